#pragma once
// A display field or static text of a form; with the image flag it shows a picture instead.
#include "forms/fieldidentity.h"
#include <QLabel>

class Label : public QLabel, public FieldIdentity {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    bool isImage() const { return m_image; }
    void setImage(bool b_image) { m_image = b_image; }
    // The last text or picture file shown.
    QString currentSource() const { return m_currentSource; }
    void setCurrentSource(const QString& qs_source) { m_currentSource = qs_source; }
    // Characters, or pixels for an image; table headers are matched by it.
    int fieldWidth() const { return m_width; }
    void setFieldWidth(int i_width) { m_width = i_width; }
    bool isHiddenField() const { return m_hidden; }
    void setHiddenField(bool b_hidden) { m_hidden = b_hidden; }
    bool noshow() const { return m_noshow; }
    void setNoshow(bool b_noshow) { m_noshow = b_noshow; }

private:
    bool m_image = false;
    QString m_currentSource;
    int m_width = 0;
    bool m_hidden = false;
    bool m_noshow = false;
};
