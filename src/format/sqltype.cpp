#include "format/sqltype.h"

#include "common/trace.h"

namespace Nwt {

int sqlTypeCode(const QString& qs_typeName)
{
    NWT_TRACE(qs_typeName);
    const QString name = qs_typeName.trimmed();
    // Prefix tests in this order: "DATETIME" must be seen before "DATE".
    static const struct {
        const char* prefix;
        int code;
    } prefixes[] = {
        { "DECIMAL", SqlDecimal },
        { "CHAR", SqlChar },
        { "VARCHAR", SqlVarChar },
        { "DATETIME", SqlDateTime },
        { "DATE", SqlDate },
        { "INTERVAL", SqlInterval },
    };
    for (const auto& p : prefixes) {
        if (name.startsWith(QLatin1String(p.prefix)))
            return p.code;
    }
    static const struct {
        const char* name;
        int code;
    } exact[] = {
        { "SERIAL", SqlSerial },
        { "SMALLINT", SqlSmallInt },
        { "INTEGER", SqlInteger },
        { "FLOAT", SqlFloat },
        { "SMALLFLOAT", SqlSmallFloat },
        { "MONEY", SqlMoney },
    };
    for (const auto& e : exact) {
        if (name == QLatin1String(e.name))
            return e.code;
    }
    // A money column declared with its precision ("MONEY(16,2)") is still money; read as CHAR it
    // would lose its alignment and its decimal separator.
    if (name.startsWith(QLatin1String("MONEY(")))
        return SqlMoney;
    return SqlChar;
}

} // namespace Nwt
