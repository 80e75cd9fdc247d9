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

int sqlTypeLength(const QString& qs_typeName)
{
    if (!qs_typeName.contains(QLatin1String("CHAR")))
        return 0;
    const int open = qs_typeName.indexOf(QLatin1Char('('));
    const int close = qs_typeName.indexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return 0;
    return qs_typeName.mid(open + 1, close - open - 1).trimmed().toInt();
}

bool isNumericSqlType(int i_code)
{
    switch (i_code) {
    case SqlSmallInt:
    case SqlInteger:
    case SqlFloat:
    case SqlSmallFloat:
    case SqlDecimal:
    case SqlSerial:
    case SqlMoney:
        return true;
    default:
        return false;
    }
}

bool isIntegerSqlType(int i_code)
{
    return i_code == SqlSmallInt || i_code == SqlInteger || i_code == SqlSerial;
}

bool fieldAlignsRight(int i_code)
{
    return i_code >= SqlSmallInt && i_code <= SqlDecimal;
}

bool columnAlignsRight(int i_code)
{
    return i_code == SqlInteger || i_code == SqlFloat || i_code == SqlDecimal || i_code == SqlSerial;
}

} // namespace Nwt
