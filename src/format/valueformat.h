#pragma once
// Value formatting for one client environment: DBMONEY, DBDATE and A4GL_NUMERIC. A ValueFormat is
// an immutable snapshot, cheap to copy and safe to use from any thread.
#include "format/dbdate.h"
#include "format/usingpicture.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace Nwt {

class ValueFormat {
public:
    ValueFormat();
    ValueFormat(const QString& dbmoney, const QString& dbdate, const QString& a4glNumeric);
    static ValueFormat fromEnvironment(const QHash<QString, QString>& environment);

    QString dbmoney() const;
    QString a4glNumeric() const;
    const DbDate& dbdate() const;
    // Separators as shown to the user: the decimal separator of DBMONEY ("." when it names none)
    // and the thousands separator that goes with it ("." beside ",", "," otherwise).
    QString decimalSeparator() const;
    QString thousandsSeparator() const;

    // The text to show for a value of the runtime in a field or table cell.
    QString displayFormat(const QString& qs_picture, const QString& qs_value, int i_typeCode) const;
    // Whether displayFormat gives back every value of this picture and type as it is, whatever the
    // formats: the cells of such a column need not be formatted one by one.
    static bool showsValuesAsSent(const QString& qs_picture, int i_typeCode);
    // Every "." of the value in the DBMONEY decimal separator; currency texts are not added.
    QString moneyDecimal(const QString& qs_value) const;
    // The value formatted with a USING picture.
    QString numericPicture(const QString& qs_picture, const QString& qs_value) const;
    // The date of a value in a date picture ("dd.mm.yyyy", "mmm dd yyyy") or, without picture, in the
    // DBDATE display format; empty when the value is not a date.
    QString datePicture(const QString& qs_picture, const QString& qs_value) const;
    QDate dateParse(const QString& qs_text) const;
    // An entered or shown text converted back to the runtime's notation.
    QString runtimeValue(const QString& qs_picture, const QString& qs_text, int i_typeCode) const;
    // True when the text is acceptable for the type; INTEGER and SERIAL also accept query conditions.
    bool validate(int i_typeCode, const QString& qs_text, const QString& qs_picture) const;

    // A 4GL date picture in the toolkit's notation ("dd.mm.yyyy" -> "dd.MM.yyyy").
    static QString toolkitDatePicture(const QString& qs_picture);

private:
    QString withoutPictureMarks(const QString& shown, const QString& picture) const;
    QDate readDatePicture(const QString& picture, const QString& text) const;

    struct Data;
    std::shared_ptr<const Data> d;
};

} // namespace Nwt
