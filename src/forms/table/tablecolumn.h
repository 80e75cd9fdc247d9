#pragma once
// What the model and the sort proxy need to know of one screen-array column, taken from the form
// definition when the form is built. Plain values: no widget is consulted while rows are shown
// or sorted.
#include "format/numbernotation.h"
#include "format/sqltype.h"

#include <QString>
#include <QVector>

struct TableColumn {
    // The form field behind the column ("sr_cust.name") and its column name ("name").
    QString fieldName;
    QString colName;
    // The header: the label's text, or its field name when the label has no text.
    QString header;
    // The column edits with a line edit (an Edit field); only those align and sort by type.
    bool lineEdit = false;
    int sqlTypeCode = 0;
    // The column's USING picture or date format, empty without one; for a number column without
    // a picture, the picture its shown texts are read back with.
    QString picture;
    // A number column without a picture of its own shows its values in the notation of its type.
    Nwt::NumberNotation notation;

    // The picture a value of the column is shown with.
    QString displayPicture(const QString& value) const
    {
        return notation.isNone() ? picture : notation.pictureFor(value);
    }

    // Numbers stand to the right, everything else to the left.
    bool rightAligned() const { return lineEdit && Nwt::columnAlignsRight(sqlTypeCode); }
};

using TableColumns = QVector<TableColumn>;
