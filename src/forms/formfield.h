/*
 * Holds one field's definition as plain values: setters store what they get without checking it,
 * emitting a signal or changing the widget. Being a QObject, it can be owned by a parent and
 * cannot be copied. The widget is only referred to, so the two may be destroyed in either order.
 */
#pragma once
// What the form definition says about one field (or one table column): its identity and its
// input rules, beside the widget that shows it.
#include <QDomDocument>
#include <QObject>
#include <QPointer>
#include <QWidget>

class FormField : public QObject {
    Q_OBJECT
public:
    explicit FormField(QObject* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& qs_name) { m_name = qs_name; }
    QString colName() const { return m_colName; }
    void setColName(const QString& qs_colName) { m_colName = qs_colName; }
    QString sqlTabName() const { return m_sqlTabName; }
    void setSqlTabName(const QString& qs_sqlTabName) { m_sqlTabName = qs_sqlTabName; }
    QString sqlType() const { return m_sqlType; }
    void setSqlType(const QString& qs_sqlType) { m_sqlType = qs_sqlType; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& qs_defaultValue) { m_defaultValue = qs_defaultValue; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool b_hidden) { m_hidden = b_hidden; }
    bool noshow() const { return m_noshow; }
    void setNoshow(bool b_noshow) { m_noshow = b_noshow; }
    bool noEntry() const { return m_noEntry; }
    void setNoEntry(bool b_noEntry) { m_noEntry = b_noEntry; }
    bool notNull() const { return m_notNull; }
    void setNotNull(bool b_notNull) { m_notNull = b_notNull; }
    bool required() const { return m_required; }
    void setRequired(bool b_required) { m_required = b_required; }
    int fieldId() const { return m_fieldId; }
    void setFieldId(int i_fieldId) { m_fieldId = i_fieldId; }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int i_tabIndex) { m_tabIndex = i_tabIndex; }
    // Kept apart from the widget's "touched" property: setting one does not change the other.
    int touched() const { return m_touched; }
    void setTouched(int i_touched) { m_touched = i_touched; }
    // Null before addField() and again once the widget has been destroyed, so test it before use.
    QWidget* field() const { return m_field; }
    // Replaces the widget held before, as there is room for one; ownership stays where it was.
    void addField(QWidget* p_field) { m_field = p_field; }

    // <FormField name="" colName="" fieldId="" sqlTabName="" sqlType="" tabIndex=""/>
    QDomDocument toXML() const;

private:
    QString m_name;
    QString m_colName;
    QString m_sqlTabName;
    QString m_sqlType;
    QString m_defaultValue;
    bool m_hidden = false;
    bool m_noshow = false;
    bool m_noEntry = false;
    bool m_notNull = false;
    bool m_required = false;
    // -1 stands for "not set", which keeps 0 usable as an id.
    int m_fieldId = -1;
    int m_tabIndex = -1;
    int m_touched = 0;
    // QPointer resets itself to null when the widget is deleted, so no dangling pointer remains
    // here.
    QPointer<QWidget> m_field;
};
