#pragma once
// The form both form benchmarks build: a grid of labelled fields of five SQL types, four to a line.
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace Bench {

enum class FieldOrder { AsWritten, Reversed };

// With Reversed the field ids run against the document order, so that ordering them costs work;
// withComments gives every field a comment.
inline QString formDefinition(int i_fields, FieldOrder order, bool withComments)
{
    QString xml;
    QTextStream out(&xml);
    out << "<Form><VBox><Grid>";
    const QStringList types = { "CHAR(20)", "INTEGER", "DECIMAL(10,2)", "DATE", "CHAR(40)" };
    for (int i = 0; i < i_fields; ++i) {
        const int row = i / 4;
        const int column = (i % 4) * 30;
        out << "<Label text=\"Feld " << i << "\" posX=\"" << column << "\" posY=\"" << row << "\" gridWidth=\"8\"/>";
        const QString type = types.at(i % types.size());
        const char* kind = type == QLatin1String("DATE") ? "DateEdit" : (i % 10 == 9 ? "ButtonEdit" : "Edit");
        const int id = order == FieldOrder::Reversed ? i_fields - 1 - i : i;
        out << "<FormField name=\"t.f" << i << "\" colName=\"f" << i << "\" sqlTabName=\"t\" sqlType=\"" << type
            << "\" fieldId=\"" << id << "\" tabIndex=\"" << i << "\">"
            << "<" << kind << " width=\"15\" posX=\"" << column + 9 << "\" posY=\"" << row << "\" gridWidth=\"15\"";
        if (withComments)
            out << " comments=\"Feld " << i << "\"";
        out << "/></FormField>";
    }
    out << "</Grid></VBox></Form>";
    return xml;
}

} // namespace Bench
