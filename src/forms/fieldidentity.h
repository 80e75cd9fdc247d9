#pragma once
// What every field widget knows of the column behind it: the names the program addresses it by
// and the value an input starts it with. FieldValues reaches these through one cast, whatever
// the kind of field.
#include <QString>
#include <QtGlobal>

class FieldIdentity {
public:
    virtual ~FieldIdentity() = default;

    QString sqlTabName() const { return m_sqlTabName; }
    void setSqlTabName(const QString& qs_sqlTabName) { m_sqlTabName = qs_sqlTabName; }
    QString name() const { return m_name; }
    void setName(const QString& qs_name) { m_name = qs_name; }
    QString colName() const { return m_colName; }
    void setColName(const QString& qs_colName) { m_colName = qs_colName; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& qs_defaultValue) { m_defaultValue = qs_defaultValue; }

    // A field kind that reads and writes its own value says so; FieldValues then asks it instead
    // of telling the kinds apart itself. Values travel in the runtime's notation.
    virtual bool hasOwnValue() const { return false; }
    virtual QString fieldValue() const { return QString(); }
    // Shows a value the program sends; this never counts as the user's change.
    virtual void setFieldValue(const QString& qs_value) { Q_UNUSED(qs_value) }
    // Shows the default value an input starts with.
    virtual void showDefaultValue() {}

private:
    QString m_sqlTabName;
    QString m_name;
    QString m_colName;
    QString m_defaultValue;
};
