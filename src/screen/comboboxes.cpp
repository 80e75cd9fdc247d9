/*
 * Carries out a program's combo box calls on whichever window is current at that moment. The calls
 * that work on a box first find it by field id through one shared lookup, which logs why it found
 * none, so they need only skip their work or fall back to a default. Calls that change a box send
 * no reply; calls that ask about one send exactly one, also when the box is missing.
 */
#include "screen/comboboxes.h"

#include "common/trace.h"

#include "forms/fglform.h"
#include "forms/fieldidentity.h"
#include "forms/fieldvalues.h"
#include "forms/formnames.h"
#include "screen/replypath.h"

#include <QComboBox>

ComboBoxes::ComboBoxes(FormWindows& windows, ReplyPath& replies, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_replies(replies)
{
}

int ComboBoxes::fieldIdByName(const QString& name) const
{
    if (!currentForm())
        return -1;
    const QObject* field = currentForm()->findFieldByName(name);
    // The form's own lookup goes first; the scan below runs only when that finds nothing.
    if (!field) {
        // A form without record views: the field by its own name, "table.column" or its column.
        const QString column = name.section(QLatin1Char('.'), -1);
        const QList<QObject*> fields = currentForm()->fieldList();
        for (QObject* candidate : fields) {
            // Fields with a negative id are passed over. The first field in list order that
            // matches by full name or by column wins, so a column name shared by two tables finds
            // the earlier field.
            if (candidate && candidate->property(FormNames::fieldIdProperty).toInt() >= 0
                && (FieldValues::getWidgetName(candidate) == name
                    || FieldValues::getWidgetColName(candidate) == column)) {
                field = candidate;
                break;
            }
        }
    }
    if (!field)
        return -1;
    // A field whose id property is missing or no number also yields -1, not the 0 that toInt
    // returns for it.
    bool ok = false;
    const int id = field->property(FormNames::fieldIdProperty).toInt(&ok);
    return ok ? id : -1;
}

// The call name serves only the log lines. The first field with the id decides: if it is no combo
// box, the search ends there instead of trying later fields.
QComboBox* ComboBoxes::comboBoxById(int fieldId, const char* call) const
{
    if (!currentForm()) {
        nwtWarning().noquote() << call << "field" << fieldId << ": the program has no window";
        return nullptr;
    }
    const QList<QObject*> fields = currentForm()->fieldList();
    for (QObject* field : fields) {
        if (!field || field->property(FormNames::fieldIdProperty).toInt() != fieldId)
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(field))
            return combo;
        nwtWarning().noquote() << call << "field" << fieldId << "is no combo box but"
                               << field->metaObject()->className();
        return nullptr;
    }
    nwtWarning().noquote() << call << ": no field" << fieldId << "in window" << currentForm()->windowName();
    return nullptr;
}

void ComboBoxes::comboBoxAddItem(int fieldId, const QString& value, const QString& text)
{
    if (QComboBox* combo = comboBoxById(fieldId, "ui.combobox.additem"))
        combo->addItem(text, value);
}

void ComboBoxes::comboBoxRemoveItem(int fieldId, const QString& text)
{
    QComboBox* combo = comboBoxById(fieldId, "ui.combobox.removeitem");
    if (!combo)
        return;
    // The whole text must match, including case: "waren" does not find "Waren". Of several items
    // with the same text only the first is removed.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        nwtWarning().noquote() << "ui.combobox.removeitem: field" << fieldId << "has no item" << text;
        return;
    }
    combo->removeItem(index);
}

void ComboBoxes::comboBoxClear(int fieldId)
{
    if (QComboBox* combo = comboBoxById(fieldId, "ui.combobox.clear")) {
        combo->clear();
        // Text typed into an editable box is no item, so it is cleared separately; a box that is
        // not editable ignores this.
        combo->clearEditText();
    }
}

void ComboBoxes::comboBoxGetItemCount(int fieldId)
{
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getitemcount");
    // "0" means an empty box, "-1" no box at all.
    m_replies.sendFrontCallValue(combo ? QString::number(combo->count()) : QStringLiteral("-1"));
}

void ComboBoxes::comboBoxGetItemName(int fieldId, int index)
{
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getitemname");
    if (combo && (index < 1 || index > combo->count()))
        nwtWarning().noquote() << "ui.combobox.getitemname: field" << fieldId << "has no item" << index;
    // An index outside the list is only logged above; Qt then returns an invalid value, which
    // becomes an empty text, so the program still gets its reply.
    m_replies.sendFrontCallValue(combo ? combo->itemData(index - 1).toString() : QString());
}

void ComboBoxes::comboBoxGetItemText(int fieldId, int index)
{
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getitemtext");
    if (combo && (index < 1 || index > combo->count()))
        nwtWarning().noquote() << "ui.combobox.getitemtext: field" << fieldId << "has no item" << index;
    m_replies.sendFrontCallValue(combo ? combo->itemText(index - 1) : QString());
}

void ComboBoxes::comboBoxGetIndexOf(int fieldId, const QString& text)
{
    const QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getindexof");
    m_replies.sendFrontCallValue(
        QString::number(combo ? combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1));
}

void ComboBoxes::comboBoxGetColumnName(int fieldId)
{
    QComboBox* combo = comboBoxById(fieldId, "ui.combobox.getcolumnname");
    m_replies.sendFrontCallValue(combo ? FieldValues::getWidgetColName(combo) : QString());
}

void ComboBoxes::comboBoxGetTableName(int fieldId)
{
    QComboBox* combo = comboBoxById(fieldId, "ui.combobox.gettablename");
    // The cast gives null both for a missing box and for one that carries no field identity, so
    // one test covers both.
    const auto* identity = dynamic_cast<const FieldIdentity*>(combo);
    m_replies.sendFrontCallValue(identity ? identity->sqlTabName() : QString());
}
