#pragma once
// A one-line field with a small picture button at its right end. The button stands for a key:
// clicking it (the form window reports the click) sends that key as an action.
#include "forms/lineedit.h"


class ButtonEdit : public LineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(const QString& qs_image = QString(), QWidget* parent = nullptr);

    QPushButton* button() const { return innerButton(); }
    QString buttonKey() const { return m_buttonKey; }
    void setButtonKey(const QString& qs_buttonKey) { m_buttonKey = qs_buttonKey; }
    QString imageName() const { return m_imageName; }

public Q_SLOTS:
    void buttonClicked();

private:
    QString m_buttonKey;
    QString m_imageName;
};
