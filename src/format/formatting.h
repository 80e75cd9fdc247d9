#pragma once
// The value functions of the client, reading the process-wide client environment. Widgets, the
// table view, the field checks and the reply builder use these; code that formats many values at
// once may take ClientEnvironment::global().valueFormat() once and call it directly.
#include "format/clientenvironment.h"
#include "format/keycodes.h"
#include "format/sqltype.h"

#include <QDate>
#include <QString>

namespace Nwt {

QString displayFormat(const QString& qs_picture, const QString& qs_value, int i_typeCode);
QString moneyDecimal(const QString& qs_value);
QString numericPicture(const QString& qs_picture, const QString& qs_value);
QString datePicture(const QString& qs_picture, const QString& qs_value);
QString dbdateDisplayFormat(const QString& qs_dbdate);
QChar dbdateSeparator(const QString& qs_dbdate);
QDate dateParse(const QString& qs_text);
QString runtimeValue(const QString& qs_picture, const QString& qs_text, int i_typeCode);
bool validateValue(int i_typeCode, const QString& qs_text, const QString& qs_picture);

} // namespace Nwt
