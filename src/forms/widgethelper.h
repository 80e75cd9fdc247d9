#pragma once
// The form definition's documentation knows the field factory and the field values as one
// "WidgetHelper", and code written against it (the tests of both among it) still names them so.
// This header gives both under that name; new code names FieldFactory or FieldValues.
#include "format/sqltype.h"
#include "forms/fieldfactory.h"
#include "forms/fieldvalues.h"

namespace WidgetHelper {

using namespace FieldFactory;
using namespace FieldValues;

// The declared length of a character type: "CHAR(20)" -> 20, "VARCHAR(30)" -> 30, anything else 0.
inline int getLengthBySqlType(const QString& sqlType)
{
    return Nwt::sqlTypeLength(sqlType);
}

} // namespace WidgetHelper
