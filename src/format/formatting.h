#pragma once
// The value functions of the client. Formatting depends on the program a value belongs to: widgets,
// the table view, the field checks and the reply builder take their program's ValueFormat
// (programFormat(this), format/programenvironment.h) and call it; code that formats many values at
// once takes one ValueFormat for all of them.
#include "format/keycodes.h"
#include "format/programenvironment.h"
#include "format/sqltype.h"

#include <QChar>
#include <QString>

namespace Nwt {

QString dbdateDisplayFormat(const QString& qs_dbdate);
QChar dbdateSeparator(const QString& qs_dbdate);

} // namespace Nwt
