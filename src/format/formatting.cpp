#include "format/formatting.h"

namespace Nwt {

QString displayFormat(const QString& qs_picture, const QString& qs_value, int i_typeCode)
{
    return ClientEnvironment::global().valueFormat().displayFormat(qs_picture, qs_value, i_typeCode);
}

QString moneyDecimal(const QString& qs_value)
{
    return ClientEnvironment::global().valueFormat().moneyDecimal(qs_value);
}

QString numericPicture(const QString& qs_picture, const QString& qs_value)
{
    return ClientEnvironment::global().valueFormat().numericPicture(qs_picture, qs_value);
}

QString datePicture(const QString& qs_picture, const QString& qs_value)
{
    return ClientEnvironment::global().valueFormat().datePicture(qs_picture, qs_value);
}

QString dbdateDisplayFormat(const QString& qs_dbdate)
{
    return DbDate::displayFormatOf(qs_dbdate);
}

QChar dbdateSeparator(const QString& qs_dbdate)
{
    return DbDate::separatorOf(qs_dbdate);
}

QDate dateParse(const QString& qs_text)
{
    return ClientEnvironment::global().valueFormat().dateParse(qs_text);
}

QString runtimeValue(const QString& qs_picture, const QString& qs_text, int i_typeCode)
{
    return ClientEnvironment::global().valueFormat().runtimeValue(qs_picture, qs_text, i_typeCode);
}

bool validateValue(int i_typeCode, const QString& qs_text, const QString& qs_picture)
{
    return ClientEnvironment::global().valueFormat().validate(i_typeCode, qs_text, qs_picture);
}

} // namespace Nwt
