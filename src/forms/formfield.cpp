/*
 * Writes a field's identity as a one-element XML document.
 */
#include "forms/formfield.h"

FormField::FormField(QObject* parent)
    : QObject(parent)
{
}

// fieldId and tabIndex come out as -1 until set; input rules and the default value are not
// written.
QDomDocument FormField::toXML() const
{
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("FormField"));
    element.setAttribute(QStringLiteral("name"), m_name);
    element.setAttribute(QStringLiteral("colName"), m_colName);
    element.setAttribute(QStringLiteral("fieldId"), m_fieldId);
    element.setAttribute(QStringLiteral("sqlTabName"), m_sqlTabName);
    element.setAttribute(QStringLiteral("sqlType"), m_sqlType);
    element.setAttribute(QStringLiteral("tabIndex"), m_tabIndex);
    doc.appendChild(element);
    return doc;
}
