/*
 * Reads the RecordView elements of a form into an ordered list of records and turns a field name
 * sent by the program into positions in the caller's field list. read fills m_records, and the
 * lookups answer from it, so before read they find no records. indexesOf does the resolving; for a
 * link without a field id it asks firstFieldOf, which compares the names that columnName and
 * fieldName give for a widget or a table column's editor.
 */
#include "forms/fglformrecordviews.h"

#include "common/trace.h"
#include "forms/formnames.h"

#include "forms/fieldidentity.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"

#include <QDebug>
#include <QRegularExpression>

void FglFormRecordViews::read(const QDomDocument& form)
{
    m_records.clear();
    const QDomNodeList views = form.elementsByTagName(QStringLiteral("RecordView"));
    for (int i = 0; i < views.size(); ++i) {
        const QDomElement view = views.at(i).toElement();
        Record record;
        record.name = view.attribute(QStringLiteral("tabName"));
        for (QDomElement link = view.firstChildElement(QStringLiteral("Link")); !link.isNull();
             link = link.nextSiblingElement(QStringLiteral("Link"))) {
            // A missing, empty or non-numeric fieldIdRef fails toInt and is stored as -1, which
            // makes indexesOf count by place instead.
            bool ok = false;
            const int ref = link.attribute(QStringLiteral("fieldIdRef")).trimmed().toInt(&ok);
            record.links.append({ link.attribute(QStringLiteral("colName")), ok ? ref : -1 });
        }
        m_records.append(record);
    }
}

QStringList FglFormRecordViews::recordNames() const
{
    QStringList names;
    for (const Record& record : m_records)
        names.append(record.name);
    return names;
}

QStringList FglFormRecordViews::columns(const QString& record) const
{
    QStringList result;
    for (const Record& r : m_records) {
        if (r.name == record) {
            for (const Link& link : r.links)
                result.append(link.column);
        }
    }
    return result;
}

QString FglFormRecordViews::columnName(QObject* field)
{
    // The delegate's inner widget carries the column name. If there is none, field becomes null,
    // the cast below yields null too, and the result is an empty string.
    if (auto* delegate = qobject_cast<FieldEditorDelegate*>(field))
        field = delegate->fieldWidget();
    if (const auto* identity = dynamic_cast<const FieldIdentity*>(field))
        return identity->colName();
    return field ? field->objectName() : QString();
}

QString FglFormRecordViews::fieldName(QObject* field)
{
    // Here the delegate answers with its own objectName, whereas columnName steps through to the
    // widget.
    if (auto* delegate = qobject_cast<FieldEditorDelegate*>(field))
        return delegate->objectName();
    if (const auto* identity = dynamic_cast<const FieldIdentity*>(field))
        return identity->name();
    return QString();
}

int FglFormRecordViews::firstFieldOf(const Record& record, const QList<QObject*>& fieldList) const
{
    if (record.links.isEmpty())
        return -1;
    // The record's first column may also be a column of another record; the field whose name
    // carries the record's name wins, else the first field of that column.
    const QString column = record.links.first().column;
    int first = -1;
    for (int i = 0; i < fieldList.size(); ++i) {
        if (columnName(fieldList.at(i)) != column)
            continue;
        // With record "orders", a field named "orders.id" returns at once, while "items.id" is
        // only remembered as the fallback.
        if (fieldName(fieldList.at(i)).section(QLatin1Char('.'), 0, 0) == record.name)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

QList<int> FglFormRecordViews::indexesOf(const QString& fieldName, const QList<QObject*>& fieldList) const
{
    QString name = fieldName.trimmed();
    // The index has to go before the split at the dot: "record[3].field" becomes "record.field",
    // otherwise "record[3]" would match no record name.
    name.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
    QString recordName;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Without a dot, all records are searched, so a column that occurs in two records can yield
    // two indexes.
    if (dot >= 0) {
        recordName = name.left(dot);
        name = name.mid(dot + 1);
    }
    QList<int> found;
    for (const Record& record : m_records) {
        if (dot >= 0 && record.name != recordName)
            continue;
        for (int position = 0; position < record.links.size(); ++position) {
            const Link& link = record.links.at(position);
            // "record.*" names every field of the record, in its order.
            if (link.column != name && name != QLatin1String("*"))
                continue;
            int index = -1;
            if (link.fieldIdRef >= 0) {
                for (int i = 0; i < fieldList.size() && index < 0; ++i) {
                    if (fieldList.at(i)
                        && fieldList.at(i)->property(FormNames::fieldIdProperty).toInt() == link.fieldIdRef)
                        index = i;
                }
                if (index < 0)
                    index = int(fieldList.size()); // names a field the form does not have
            } else {
                const int first = firstFieldOf(record, fieldList);
                // If the record's first field is at 4, its third link (position 2) leads to 6. The
                // list's size stands for "not found" and is caught by the check below.
                index = first < 0 ? int(fieldList.size()) : first + position;
            }
            if (index >= fieldList.size()) {
                nwtWarning().noquote() << "Invalid fieldIdRef" << record.name + QLatin1Char('.') + name;
                continue;
            }
            // Links that lead to the same field give one index, at the place of the first.
            if (!found.contains(index))
                found.append(index);
        }
    }
    return found;
}
