#pragma once
// SQL type codes of the runtime. A field's type name decides its alignment, its checks and how its
// values sort; everything else in this folder works on the code.
#include <QString>

namespace Nwt {

enum SqlType : int {
    SqlChar = 0,
    SqlSmallInt = 1,
    SqlInteger = 2,
    SqlFloat = 3,
    SqlSmallFloat = 4,
    SqlDecimal = 5,
    SqlSerial = 6,
    SqlDate = 7,
    SqlMoney = 8,
    SqlDateTime = 10,
    SqlVarChar = 13,
    SqlInterval = 14,
};

// "DECIMAL(10,2)" -> 5, "DATE" -> 7, "DATETIME YEAR TO SECOND" -> 10; unknown names give 0 (CHAR).
int sqlTypeCode(const QString& qs_typeName);

} // namespace Nwt
