#pragma once
// The screen records of a form (its RecordView elements) and how a field name that the program
// sends ("field", "record.field", "record[3].field") leads to the form's field.
//
// A Link that names its field (fieldIdRef) leads to that field. A Link without one leads to the
// field at its place counted from the record's first field: the field list holds every record's
// fields one after the other, so a place inside the second record is not a place in the whole list.
#include <QDomDocument>
#include <QList>
#include <QString>

class QObject;

class FglFormRecordViews {
public:
    void read(const QDomDocument& form);
    bool isEmpty() const { return m_records.isEmpty(); }
    QStringList recordNames() const;
    QStringList columns(const QString& record) const;

    // Indexes into fieldList (the form's fields ordered by field id), in record order; an index
    // that lies beyond the list is logged as "Invalid fieldIdRef" and left out.
    QList<int> indexesOf(const QString& fieldName, const QList<QObject*>& fieldList) const;

    // The column name a field widget or a table column's editor answers to.
    static QString columnName(QObject* field);
    // The field name ("record.column") of a field widget or a table column's editor.
    static QString fieldName(QObject* field);

private:
    struct Link {
        QString column;
        int fieldIdRef = -1;
    };
    struct Record {
        QString name;
        QList<Link> links;
    };
    int firstFieldOf(const Record& record, const QList<QObject*>& fieldList) const;

    QList<Record> m_records;
};
