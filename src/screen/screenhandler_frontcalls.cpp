// ScreenHandler: the front calls about the current form's combo boxes.
#include "screenhandler.h"

#include "common/trace.h"

#include "forms/fglform.h"
#include "forms/fieldidentity.h"
#include "forms/fieldvalues.h"

#include <QComboBox>

// ---- combo boxes -------------------------------------------------------------------------------

int ScreenHandler::fieldIdByName(const QString& name) const
{
    NWT_TRACE(name);
    if (!m_currentForm)
        return -1;
    const QObject* field = m_currentForm->findFieldByName(name);
    if (!field) {
        // A form without record views: the field by its own name, "table.column" or its column.
        const QString column = name.section(QLatin1Char('.'), -1);
        const QList<QObject*> fields = m_currentForm->fieldList();
        for (QObject* candidate : fields) {
            if (candidate && candidate->property("fieldId").toInt() >= 0
                && (FieldValues::getWidgetName(candidate) == name
                    || FieldValues::getWidgetColName(candidate) == column)) {
                field = candidate;
                break;
            }
        }
    }
    if (!field)
        return -1;
    bool ok = false;
    const int id = field->property("fieldId").toInt(&ok);
    return ok ? id : -1;
}

// Finds the combo box for all the ui.combobox calls below. Each way to a null result is logged
// here, with call as the name of the front call, so callers only have to test the pointer. They
// must still send their reply on null if the front call returns a value.
QComboBox* ScreenHandler::comboBoxById(int fieldId, const char* call) const
{
    if (!m_currentForm) {
        nwtWarning().noquote() << call << "field" << fieldId << ": the program has no window";
        return nullptr;
    }
    const QList<QObject*> fields = m_currentForm->fieldList();
    for (QObject* field : fields) {
        if (!field || field->property("fieldId").toInt() != fieldId)
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(field))
            return combo;
        // The first field with the id settles the search; when it is another kind of widget, the
        // fields behind it are not tried.
        nwtWarning().noquote() << call << "field" << fieldId << "is no combo box but" << field->metaObject()->className();
        return nullptr;
    }
    nwtWarning().noquote() << call << ": no field" << fieldId << "in window" << m_currentForm->windowName();
    return nullptr;
}

// The text is what the user sees; the value is stored behind it as item data, where
// comboBoxGetItemName reads it. No reply is sent.
void ScreenHandler::comboBoxAddItem(int fieldId, const QString& value, const QString& text)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + value + QLatin1String(", ") + text);
    if (QComboBox* combo = comboBoxById(fieldId, "ui.combobox.additem"))
        combo->addItem(text, value);
}

void ScreenHandler::comboBoxRemoveItem(int fieldId, const QString& text)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + text);
    QComboBox* combo = comboBoxById(fieldId, "ui.combobox.removeitem");
    if (!combo)
        return;
    // Items are found by their visible text, not by their value. Only the first of several items
    // with the same text is removed.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        nwtWarning().noquote() << "ui.combobox.removeitem: field" << fieldId << "has no item" << text;
        return;
    }
    combo->removeItem(index);
}

void ScreenHandler::comboBoxClear(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    if (QComboBox* combo = comboBoxById(fieldId, "ui.combobox.clear")) {
        combo->clear();
        // Text typed into an editable combo box is not one of its items, so it is cleared
        // separately. Without a line edit this does nothing.
        combo->clearEditText();
    }
}

void ScreenHandler::comboBoxGetItemCount(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getitemcount");
    // -1 means that there is no such combo box; an empty one answers 0.
    sendFrontCallValue(combo ? QString::number(combo->count()) : QStringLiteral("-1"));
}

void ScreenHandler::comboBoxGetItemName(int fieldId, int index)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + QString::number(index));
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getitemname");
    // The program counts items from 1 and Qt from 0: index 1 reads item 0, and with three items 1
    // to 3 are valid. An index outside gets a warning but no early return, because the reply must
    // still go out; Qt then yields an invalid value, which is sent as an empty string.
    if (combo && (index < 1 || index > combo->count()))
        nwtWarning().noquote() << "ui.combobox.getitemname: field" << fieldId << "has no item" << index;
    sendFrontCallValue(combo ? combo->itemData(index - 1).toString() : QString());
}

void ScreenHandler::comboBoxGetItemText(int fieldId, int index)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + QString::number(index));
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getitemtext");
    // The same counting from 1 as in comboBoxGetItemName, but the answer is the visible text and
    // not the stored value. An index out of range also answers with an empty string.
    if (combo && (index < 1 || index > combo->count()))
        nwtWarning().noquote() << "ui.combobox.getitemtext: field" << fieldId << "has no item" << index;
    sendFrontCallValue(combo ? combo->itemText(index - 1) : QString());
}

void ScreenHandler::comboBoxGetIndexOf(int fieldId, const QString& text)
{
    NWT_TRACE(QString::number(fieldId) + QLatin1String(", ") + text);
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getindexof");
    // The position in the reply counts from 0. -1 stands both for a text that is not in the list
    // and for a missing combo box.
    sendFrontCallValue(
        QString::number(combo ? combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1));
}

void ScreenHandler::comboBoxGetColumnName(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getcolumnname");
    sendFrontCallValue(combo ? FieldValues::getWidgetColName(combo) : QString());
}

void ScreenHandler::comboBoxGetTableName(int fieldId)
{
    NWT_TRACE(QString::number(fieldId));
    QComboBox* combo = comboBoxById(fieldId, "ui.combobox.gettablename");
    // FieldIdentity is a second base that a combo box may or may not have, hence the dynamic_cast.
    // It also accepts null, so a missing combo box and one without an identity both answer with an
    // empty string.
    const auto* identity = dynamic_cast<const FieldIdentity*>(combo);
    sendFrontCallValue(identity ? identity->sqlTabName() : QString());
}
