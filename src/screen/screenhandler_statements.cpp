// ScreenHandler: the operations on the statements, fields, screen arrays, field looks and combo
// boxes of the current window, handed to the part that carries them out. Each is traced as the
// runtime called it ("ScreenHandler::operation(arguments)").
#include "common/trace.h"
#include "screenhandler.h"

// ---- statements, events, menus and the wait for the user ---------------------------------------

void ScreenHandler::startOrEndStatement(const QString& type, bool start, int context)
{
    NWT_TRACE(type + QStringLiteral(", %1, %2").arg(start).arg(context));
    m_statements.startOrEndStatement(type, start, context);
}

void ScreenHandler::setStatementOption(const QString& type, const QString& attribute, int value)
{
    NWT_TRACE(type + QLatin1String(", ") + attribute + QLatin1String(", ") + QString::number(value));
    m_statements.setStatementOption(attribute, value);
}

void ScreenHandler::free(const QString& type)
{
    NWT_TRACE(type);
    m_statements.free(type);
}

void ScreenHandler::setEvent(const QString& name, const QString& attribute, const QString& id)
{
    NWT_TRACE(name + QLatin1String(", ") + attribute + QLatin1String(", ") + id);
    m_statements.setEvent(name, attribute, id);
}

void ScreenHandler::createMenu(const QString& title, const QString& comment, const QString& style, const QString& image)
{
    NWT_TRACE(title + QLatin1String(", ") + style);
    m_statements.createMenu(title, comment, style, image);
}

void ScreenHandler::createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text);
    m_statements.createMenuButton(id, text, description, keys);
}

void ScreenHandler::createMenuAction(int id, const QString& action)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + action);
    m_statements.createMenuAction(id, action);
}

void ScreenHandler::createActionMenu()
{
    NWT_TRACE("");
    m_statements.createActionMenu();
}

void ScreenHandler::setKeyLabel(const QString& label, const QString& text)
{
    NWT_TRACE(label + QLatin1String(", ") + text);
    m_statements.setKeyLabel(label, text);
}

void ScreenHandler::hideOption(const QString& option)
{
    NWT_TRACE(option);
    m_statements.hideOption(option);
}

void ScreenHandler::showOption(const QString& option)
{
    NWT_TRACE(option);
    m_statements.showOption(option);
}

void ScreenHandler::nextOption(const QString& option, int context)
{
    NWT_TRACE(option + QLatin1String(", ") + QString::number(context));
    m_statements.nextOption(option, context);
}

void ScreenHandler::checkFglformState()
{
    NWT_TRACE("");
    m_statements.checkFglformState();
}

void ScreenHandler::waitForEvent()
{
    NWT_TRACE("");
    m_statements.waitForEvent();
}

// ---- fields ----------------------------------------------------------------------------------

void ScreenHandler::setFieldBuffer(int index, const QString& value, int attribute)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(index).arg(value).arg(attribute));
    m_fields.setFieldBuffer(index, value, attribute);
}

void ScreenHandler::setFieldBuffer(const QStringList& names, const QStringList& values, int attribute)
{
    NWT_TRACE(names.join(QLatin1Char(',')) + QLatin1String(" = ") + values.join(QLatin1Char(',')));
    m_fields.setFieldBuffer(names, values, attribute);
}

void ScreenHandler::setFieldEnabled(const QString& name, bool enabled, bool first, int attribute)
{
    NWT_TRACE(name.trimmed() + QStringLiteral(", %1, %2, %3").arg(enabled).arg(first).arg(attribute));
    m_fields.setFieldEnabled(name, enabled, attribute);
}

void ScreenHandler::setFieldOrder(const QStringList& names)
{
    NWT_TRACE(names.join(QLatin1Char(',')));
    m_fields.setFieldOrder(names);
}

void ScreenHandler::setFieldFocus()
{
    NWT_TRACE("");
    m_fields.setFieldFocus();
}

void ScreenHandler::setFieldFocus(const QString& name)
{
    NWT_TRACE(name.trimmed());
    m_fields.setFieldFocus(name);
}

void ScreenHandler::setCursorPosition(int position)
{
    NWT_TRACE(QString::number(position));
    m_fields.setCursorPosition(position);
}

void ScreenHandler::displayAt(int y, int x, bool clearLine, const QString& text)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3, ").arg(y).arg(x).arg(clearLine) + text);
    m_fields.displayAt(y, x, clearLine, text);
}

// ---- screen arrays -----------------------------------------------------------------------------

void ScreenHandler::setArrayBuffer(int row, const QStringList& values)
{
    NWT_TRACE(QString::number(row));
    m_arrays.setArrayBuffer(row, values);
}

void ScreenHandler::setArrayBuffer(int row, const QString& fieldName, const QStringList& values)
{
    NWT_TRACE(QString::number(row) + QLatin1String(", ") + fieldName);
    m_arrays.setArrayBuffer(row, fieldName, values);
}

void ScreenHandler::setArrayRows(ArrayRows rows, const QString& fieldName)
{
    NWT_TRACE(QString::number(rows.size()) + QLatin1String(", ") + fieldName);
    m_arrays.setArrayRows(std::move(rows), fieldName);
}

void ScreenHandler::clearDisplayArrayRows(const QStringList& names)
{
    NWT_TRACE(names.join(QLatin1Char(',')));
    m_arrays.clearDisplayArrayRows(names);
}

void ScreenHandler::setScreenRecordEnabled(const QString& name, bool enabled, bool input)
{
    NWT_TRACE(name + QStringLiteral(", %1, %2").arg(enabled).arg(input));
    m_arrays.setScreenRecordEnabled(name, enabled, input);
}

void ScreenHandler::setArrLine(int line)
{
    NWT_TRACE(QString::number(line));
    m_arrays.setArrLine(line);
}

void ScreenHandler::setScrLine(int line)
{
    NWT_TRACE(QString::number(line));
    m_arrays.setScrLine(line);
}

// ---- field looks -------------------------------------------------------------------------------

void ScreenHandler::setFieldHidden(const QString& name, bool hidden)
{
    NWT_TRACE(name + QStringLiteral(", ") + QString::number(hidden));
    m_attributes.setFieldHidden(name, hidden);
}

void ScreenHandler::setElementHidden(const QString& name, bool hidden)
{
    setFieldHidden(name, hidden);
}

void ScreenHandler::setNewTabName(const QString& oldName, const QString& newName)
{
    NWT_TRACE(oldName + QStringLiteral(", ") + newName);
    m_attributes.setNewTabName(oldName, newName);
}

void ScreenHandler::setAttributes(const QString& fieldName, const QString& attribute, const QString& value)
{
    NWT_TRACE(fieldName + QStringLiteral(", ") + attribute + QStringLiteral(", ") + value);
    m_attributes.setAttributes(fieldName, attribute, value);
}

// ---- combo boxes -------------------------------------------------------------------------------

int ScreenHandler::fieldIdByName(const QString& name) const
{
    NWT_TRACE(name);
    return m_comboBoxes.fieldIdByName(name);
}

void ScreenHandler::comboBoxAddItem(int fieldId, const QString& value, const QString& text)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + value + QLatin1String(", ") + text);
    m_comboBoxes.comboBoxAddItem(fieldId, value, text);
}

void ScreenHandler::comboBoxRemoveItem(int fieldId, const QString& text)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + text);
    m_comboBoxes.comboBoxRemoveItem(fieldId, text);
}

void ScreenHandler::comboBoxClear(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    m_comboBoxes.comboBoxClear(fieldId);
}

void ScreenHandler::comboBoxGetItemCount(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    m_comboBoxes.comboBoxGetItemCount(fieldId);
}

void ScreenHandler::comboBoxGetItemName(int fieldId, int index)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + QString::number(index));
    m_comboBoxes.comboBoxGetItemName(fieldId, index);
}

void ScreenHandler::comboBoxGetItemText(int fieldId, int index)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + QString::number(index));
    m_comboBoxes.comboBoxGetItemText(fieldId, index);
}

void ScreenHandler::comboBoxGetIndexOf(int fieldId, const QString& text)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + text);
    m_comboBoxes.comboBoxGetIndexOf(fieldId, text);
}

void ScreenHandler::comboBoxGetColumnName(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    m_comboBoxes.comboBoxGetColumnName(fieldId);
}

void ScreenHandler::comboBoxGetTableName(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    m_comboBoxes.comboBoxGetTableName(fieldId);
}
