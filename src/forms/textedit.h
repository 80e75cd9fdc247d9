#pragma once
// The multi-line field. Its length limit is kept by checkLength; its stretch mode says in which
// directions it grows with the form.
#include "forms/statement/fglevent.h"

#include "forms/fieldidentity.h"
#include <QTextEdit>

class TextEdit : public QTextEdit, public FieldIdentity {
    Q_OBJECT
public:
    explicit TextEdit(QWidget* parent = nullptr);

    bool grows() const { return m_grows; }
    void setGrows(bool b_grows) { m_grows = b_grows; }
    // "none", "both", "x" or "y".
    QString stretch() const { return m_stretch; }
    void setStretch(const QString& qs_stretch) { m_stretch = qs_stretch; }
    bool noEntry() const { return m_noEntry; }
    void setNoEntry(bool b_noEntry);
    bool autoNext() const { return m_autoNext; }
    void setAutoNext(bool b_autoNext) { m_autoNext = b_autoNext; }
    bool wantTabs() const { return m_wantTabs; }
    void setWantTabs(bool b_wantTabs);
    bool wantReturns() const { return m_wantReturns; }
    void setWantReturns(bool b_wantReturns) { m_wantReturns = b_wantReturns; }
    QString sqlType() const { return m_sqlType; }
    void setSqlType(const QString& qs_sqlType);
    int sqlTypeCode() const { return m_sqlTypeCode; }
    // The most characters the text may hold; 0 without limit.
    int maxInputLength() const { return m_maxInputLength; }

    bool hasOwnValue() const override { return true; }
    QString fieldValue() const override { return toPlainText(); }
    void setFieldValue(const QString& qs_value) override;
    void showDefaultValue() override;

Q_SIGNALS:
    void returnPressed();
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void copyText();
    void checkLength();
    void isTouched();

private:
    bool m_grows = false;
    QString m_stretch = QStringLiteral("none");
    bool m_noEntry = false;
    bool m_autoNext = false;
    bool m_wantTabs = false;
    bool m_wantReturns = true;
    QString m_sqlType;
    int m_sqlTypeCode = 0;
    int m_maxInputLength = 0;
    // Set while the program's value is written: only typing touches the field.
    bool m_programChange = false;
};
