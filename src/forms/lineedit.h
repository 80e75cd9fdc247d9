#pragma once
// The one-line field of a form. It knows its column, its SQL type and display format, and installs
// the validator that fits the type and the case shift. Values go in and out through FieldValues.
#include "forms/statement/fglevent.h"

#include "forms/fieldidentity.h"
#include "format/numbernotation.h"
#include <QLineEdit>
#include <QPointer>

class QPushButton;
class QValidator;

class LineEdit : public QLineEdit, public FieldIdentity {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

    // Width in characters, as the form definition gives it.
    int fieldWidth() const { return m_width; }
    void setFieldWidth(int i_width) { m_width = i_width; }
    bool scroll() const { return m_scroll; }
    void setScroll(bool b_scroll) { m_scroll = b_scroll; }
    bool noEntry() const { return m_noEntry; }
    void setNoEntry(bool b_noEntry);
    bool autoNext() const { return m_autoNext; }
    void setAutoNext(bool b_autoNext) { m_autoNext = b_autoNext; }
    bool noshow() const { return m_noshow; }
    void setNoshow(bool b_noshow) { m_noshow = b_noshow; }
    QString shift() const { return m_shift; }
    void setShift(const QString& qs_shift) { m_shift = qs_shift; }
    QString picture() const { return m_picture; }
    void setPicture(const QString& qs_picture) { m_picture = qs_picture; }
    QString format() const { return m_format; }
    void setFormat(const QString& qs_format) { m_format = qs_format; }
    // A number field without a picture shows its values in the notation of its type.
    Nwt::NumberNotation notation() const { return m_notation; }
    void setNotation(const Nwt::NumberNotation& notation) { m_notation = notation; }
    // The picture a value is shown with, and the one a shown text is read back with.
    QString displayPicture(const QString& qs_value) const;
    QString readingPicture() const;

    // The type name ("CHAR(20)", "DECIMAL(8,2)") decides alignment, length and the validator.
    void setSqlType(const QString& qs_sqlType);
    QString sqlType() const { return m_sqlType; }
    QString previousSqlType() const { return m_previousSqlType; }
    int sqlTypeCode() const { return m_sqlTypeCode; }
    // A CONSTRUCT field takes query text ("> 100", "A*", "1:9") whatever its type: no mask, no
    // type pattern, up to this many characters.
    static constexpr int kQueryLength = 32767;
    void setQueryInput();
    // After the CONSTRUCT: the type, mask and validator the field had before.
    void restoreInput();
    bool isQueryInput() const { return m_queryInput; }
    // The type code of the column, also while the field takes query text.
    int columnTypeCode() const { return m_queryInput ? m_columnTypeCode : m_sqlTypeCode; }
    // The most characters the user may type; 0 without limit (dates).
    int maxInputLength() const { return m_maxInputLength; }
    // Pixels at the right end that a button inside the field covers; the text keeps clear of them.
    int innerButtonWidth() const;

    bool hasOwnValue() const override { return true; }
    // The shown text read back by the field's format and type.
    QString fieldValue() const override;
    // Formats the value for display; an unchanged text is not set again.
    void setFieldValue(const QString& qs_value) override;
    // Inserted as if typed, so validators and case shifting apply.
    void showDefaultValue() override;
    QPushButton* innerButton() const { return m_innerButton; }

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);
    // The field asks to go on to the next field.
    void nextFieldChosen();
    void error(const QString& qs_message);
    // A file or text dropped on the field was taken; dragSourceForm: the form window of the screen
    // array it was dragged out of, if any.
    void dropSuccess(QWidget* dragSourceForm);
    void widgetOpen();

public Q_SLOTS:
    void isTouched();
    void markup();
    void copyText();

protected:
    // A small button at the right end of the field (button fields, date fields). It takes no focus:
    // the field keeps it.
    QPushButton* addInnerButton(const QString& qs_objectName);
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void installValidator(int i_length);

    QPushButton* m_innerButton = nullptr;
    int m_width = 0;
    bool m_scroll = false;
    bool m_noEntry = false;
    bool m_autoNext = false;
    bool m_noshow = false;
    QString m_shift;
    QString m_picture;
    QString m_format;
    Nwt::NumberNotation m_notation;
    int m_sqlTypeCode = 0;
    QString m_sqlType;
    QString m_previousSqlType;
    QPointer<QValidator> m_validator;
    int m_maxInputLength = 0;
    bool m_queryInput = false;
    QString m_columnType;
    int m_columnTypeCode = 0;
};
