/*
 * Passes a DBDATE text straight to DbDate's static functions for its display format and separator.
 */
#include "format/formatting.h"

namespace Nwt {

QString dbdateDisplayFormat(const QString& qs_dbdate)
{
    return DbDate::displayFormatOf(qs_dbdate);
}

QChar dbdateSeparator(const QString& qs_dbdate)
{
    return DbDate::separatorOf(qs_dbdate);
}

} // namespace Nwt
