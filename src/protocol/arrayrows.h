#pragma once
// The rows of one ROWS element of an array command, as the reader made them: each row's SUBSCRIPT
// and the texts of the V children of its first child element, held compactly (Nwt::TextRow).
#include "common/textrow.h"

#include <QList>

struct ArrayRow {
    int subscript = 0; // SUBSCRIPT as sent (1-based)
    Nwt::TextRow values;
};
using ArrayRows = QList<ArrayRow>;
