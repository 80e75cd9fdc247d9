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

// The declared length of a character type: "CHAR(20)" -> 20, "VARCHAR(30)" -> 30, anything else 0.
int sqlTypeLength(const QString& qs_typeName);

// The one rule of what is a number: SMALLINT, INTEGER, FLOAT, SMALLFLOAT, DECIMAL, SERIAL and
// MONEY. Their values are checked, shown, read back and sorted as numbers.
bool isNumericSqlType(int i_code);
// The numbers without decimals (SMALLINT, INTEGER, SERIAL): they sort as whole numbers.
bool isIntegerSqlType(int i_code);

// Where a value stands is not the number rule: forms and screen arrays have always placed them by
// tables of their own, and users' screens look that way. A field stands to the right for
// SMALLINT, INTEGER, FLOAT, SMALLFLOAT and DECIMAL (a SERIAL or MONEY field on the left); a
// screen array's column for INTEGER, FLOAT, DECIMAL and SERIAL.
bool fieldAlignsRight(int i_code);
bool columnAlignsRight(int i_code);

} // namespace Nwt
