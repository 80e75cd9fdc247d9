// ScreenHandler: the values the program writes into the fields of its form, the fields it takes
// into a statement, where the cursor goes, the character-screen text it writes at a position and
// the key labels of the action panel.
#include "common/trace.h"
#include "format/keycodes.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "screenhandler.h"

#include <QDebug>
#include <QGridLayout>
#include <QRegularExpression>

namespace {

// A name such as "orders.*" stands for several fields and is resolved with findFieldsByName; other
// names are resolved to one field with findFieldByName.
bool isPattern(const QString& name)
{
    return name.contains(QLatin1String(".*"));
}

// A table column is represented by its delegate, not by a widget that holds one value. Its values
// need a row and so go through setArrayBuffer instead of showValue.
bool isArrayCell(QObject* field)
{
    return qobject_cast<FieldEditorDelegate*>(field) != nullptr;
}

// "sr[3].col" -> row 2 and "sr.col"; without a subscript row 0.
int subscriptRow(const QString& name, QString* stripped)
{
    // The digits are optional: "sr[].col" also matches, its empty number converts to 0, and the
    // clamp below turns that into row 0.
    static const QRegularExpression subscript(QStringLiteral("\\[(\\d*)\\]"));
    const QRegularExpressionMatch match = subscript.match(name);
    if (stripped) {
        *stripped = name;
        stripped->remove(subscript);
    }
    if (!match.hasMatch())
        return 0;
    return qMax(0, match.captured(1).toInt() - 1);
}

void showValue(QObject* field, const QString& value, int attribute)
{
    FieldValues::applyDisplayAttributes(attribute, field);
    FieldValues::setFieldText(field, value);
}

} // namespace

// ---- values ------------------------------------------------------------------------------------

void ScreenHandler::setFieldBuffer(int index, const QString& value, int attribute)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(index).arg(value).arg(attribute));
    Context* context = getCurrentContext();
    if (!m_currentForm || getCurrForm() < 0 || !context)
        return;
    // The index counts the fields of the current statement in the order they were added, not the
    // fields of the form.
    const QList<QObject*> fields = context->fieldList();
    // With no fields the upper limit is -1, so an index of 0 is refused as well.
    if (index < 0 || index > fields.size() - 1) {
        nwtWarning().noquote() << "ERROR: Too many Fields for setFieldBuffer";
        return;
    }
    QObject* field = fields.at(index);
    if (field && !isArrayCell(field))
        showValue(field, value, attribute);
}

// Writes values by field name. A plain name takes the value at its own position in names, while a
// pattern hands out consecutive values, one for each field it matches. Names that match nothing
// are passed over without a message, and a missing value is written as an empty string.
void ScreenHandler::setFieldBuffer(const QStringList& names, const QStringList& values, int attribute)
{
    NWT_TRACE(names.join(QLatin1Char(',')) + QLatin1String(" = ") + values.join(QLatin1Char(',')));
    FglForm* form = m_currentForm;
    if (!form)
        return;
    int running = 0;
    for (int k = 0; k < names.size(); ++k) {
        const QString& name = names.at(k);
        if (!isPattern(name)) {
            QObject* field = form->findFieldByName(name);
            if (!field)
                continue;
            if (isArrayCell(field)) {
                QString cell;
                const int row = subscriptRow(name, &cell);
                setArrayBuffer(row, cell, QStringList { values.value(k) });
            } else {
                showValue(field, values.value(k), attribute);
            }
            continue;
        }
        // With "rec.*" matching three plain fields, the fields get values 0, 1 and 2 in the order
        // the form returns them.
        const QList<QObject*> matches = form->findFieldsByName(name);
        for (QObject* field : matches) {
            if (isArrayCell(field)) {
                QString record;
                const int row = subscriptRow(name, &record);
                // One call writes the whole record, so the loop ends here; going on would write
                // the row again for each further column. "sr[2].*" with three columns sends three
                // values to row 1.
                setArrayBuffer(row, record, values.mid(running, matches.size()));
                break;
            }
            showValue(field, values.value(running++), attribute);
        }
    }
}

// ---- fields of the statement -------------------------------------------------------------------

void ScreenHandler::setFieldEnabled(const QString& name, bool enabled, bool first, int attribute)
{
    const QString fieldName = name.trimmed();
    NWT_TRACE(fieldName + QStringLiteral(", %1, %2, %3").arg(enabled).arg(first).arg(attribute));
    Context* context = getCurrentContext();
    FglForm* form = m_currentForm;
    if (!form || getCurrForm() < 0 || !context)
        return;
    QList<QObject*> fields;
    if (isPattern(fieldName)) {
        fields = form->findFieldsByName(fieldName);
    } else if (QObject* field = form->findFieldByName(fieldName)) {
        // Only a name without ".*" can end in the warning below; a pattern without matches leaves
        // the list empty and adds nothing.
        fields.append(field);
    } else {
        nwtWarning().noquote() << QStringLiteral("No such Field %1").arg(fieldName);
        return;
    }
    // Fields leave the statement when its context ends; a disable here changes nothing.
    if (!enabled)
        return;
    for (QObject* field : std::as_const(fields)) {
        context->addField(field);
        FieldValues::applyDisplayAttributes(attribute, field);
    }
    const QList<QObject*> inStatement = context->fieldList();
    // This holds after the first field of a statement is added by itself. A pattern that adds
    // three fields at once marks none.
    if (inStatement.size() == 1)
        form->markCurrentField(qobject_cast<QWidget*>(inStatement.first()));
}

// Chains the fields pairwise in the order given. A name that is not found is skipped without
// breaking the chain: for a, x, c with x unknown, the tab key goes from a to c.
void ScreenHandler::setFieldOrder(const QStringList& names)
{
    NWT_TRACE(names.join(QLatin1Char(',')));
    FglForm* form = m_currentForm;
    if (!form)
        return;
    // Looks only at LineEdit and TextEdit fields and accepts either the full name or the column
    // name; the first match in form order wins.
    const auto find = [form](const QString& name) -> QWidget* {
        const QList<QObject*> fields = form->fieldList();
        for (QObject* field : fields) {
            if (auto* edit = qobject_cast<LineEdit*>(field)) {
                if (edit->name() == name || edit->colName() == name)
                    return edit;
            } else if (auto* text = qobject_cast<TextEdit*>(field)) {
                if (text->name() == name || text->colName() == name)
                    return text;
            }
        }
        return nullptr;
    };
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        QWidget* field = find(name.trimmed());
        if (previous && field && previous != field)
            QWidget::setTabOrder(previous, field);
        if (field)
            previous = field;
    }
}

// Starts the statement and puts the cursor into its first usable field. Table columns are not
// widgets, so the cast gives null and the loop passes over them.
void ScreenHandler::setFieldFocus()
{
    NWT_TRACE("");
    FglForm* form = m_currentForm;
    Context* context = getCurrentContext();
    if (!form || getCurrForm() < 0 || !context)
        return;
    // The statement begins: BEFORE INPUT (or CONSTRUCT) comes before the first BEFORE FIELD.
    form->sendBeforeStatementEvent();
    const QList<QObject*> fields = context->fieldList();
    for (QObject* field : fields) {
        auto* widget = qobject_cast<QWidget*>(field);
        // isHidden() is true only for a field that is itself hidden; one whose parent is not on
        // screen yet still counts, which isVisible() would reject.
        if (widget && !widget->isHidden()) {
            form->jumpToField(widget);
            return;
        }
    }
}

void ScreenHandler::setFieldFocus(const QString& name)
{
    const QString fieldName = name.trimmed();
    NWT_TRACE(fieldName);
    FglForm* form = m_currentForm;
    if (!form || getCurrForm() < 0)
        return;
    auto* field = qobject_cast<QWidget*>(form->findFieldByName(fieldName));
    if (field && field->isHidden())
        form->error(tr("Next Field %1 is required field!").arg(fieldName));
    clearEvents();
    // A click still waiting is dropped before the move, so that it cannot take the cursor away
    // from the field the program asks for.
    form->setDeferredClick(nullptr);
    // The three words are compared in any letter case and come before the field lookup result, so
    // a field called "next" cannot be reached by that name.
    const QString upper = fieldName.toUpper();
    if (upper == QLatin1String("NEXT")) {
        form->moveToNextField(false);
    } else if (upper == QLatin1String("PREVIOUS")) {
        form->moveToPreviousField(true);
    } else if (upper == QLatin1String("CURRENT")) {
        if (QWidget* current = form->currentField())
            form->jumpToField(current);
    } else if ((form->state() == FglForm::Input || form->state() == FglForm::Construct) && field) {
        form->jumpToField(field);
    } else {
        // Outside Input and Construct, or when the name gives no widget, the form is handed a name
        // instead of being told to jump. A field that was found is passed by its object name.
        form->setCurrentField(field ? field->objectName() : fieldName, true);
    }
}

void ScreenHandler::setCursorPosition(int position)
{
    NWT_TRACE(QString::number(position));
    FglForm* form = m_currentForm;
    QWidget* field = form ? form->currentField() : nullptr;
    if (auto* text = qobject_cast<TextEdit*>(field)) {
        QTextCursor cursor = text->textCursor();
        // QTextCursor refuses a position beyond the end and stays where it was, so the value is
        // limited first: position 10 in "abc" becomes 3.
        cursor.setPosition(qBound(0, position, int(text->toPlainText().size())));
        text->setTextCursor(cursor);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->deselect();
        // cursorForward() counts from where the cursor stands, so it has to start at the beginning
        // of the text.
        edit->home(false);
        edit->cursorForward(false, qBound(0, position, int(edit->text().size())));
    }
}

// ---- key labels --------------------------------------------------------------------------------

void ScreenHandler::setKeyLabel(const QString& label, const QString& text)
{
    // A text adds an action with that label to the form; an empty text takes the matching actions
    // off the panel.
    NWT_TRACE(label + QLatin1String(", ") + text);
    FglForm* form = m_currentForm;
    if (!form || getCurrForm() < 0)
        return;
    if (!form->actionMenu())
        createActionMenu();
    ActionMenu* panel = form->actionMenu();
    if (!text.isEmpty()) {
        auto* action = new Action(label, text, form);
        const QString lower = label.trimmed().toLower();
        if (lower != QLatin1String("insert") && lower != QLatin1String("delete"))
            action->setAcceleratorName(label);
        action->setDefaultView(QStringLiteral("yes"));
        action->setVisible(false);
        const QMap<QString, QString> icons = iconDefinition(label);
        if (!icons.isEmpty())
            action->setImage(icons.first());
        form->addFormAction(action);
        return;
    }
    // The label may be written differently from the stored accelerator, so both its normalized key
    // name and its raw form are compared, ignoring case.
    const QString key = Nwt::keyName(label).toLower();
    const QList<Action*> actions = form->formActions();
    for (Action* action : actions) {
        if (action->acceleratorName().toLower() != key && action->acceleratorName().toLower() != label.toLower())
            continue;
        // The panel looks up by name but removes by text. Comparing the pointers makes sure the
        // button belongs to this action and not to another of the same name.
        if (panel && panel->getAction(action->name()) == action)
            panel->removeButton(action->text());
        // Also when the panel has not placed it yet: the next check of the panel must not.
        action->setDefaultView(QStringLiteral("no"));
    }
}

// ---- character-screen text ---------------------------------------------------------------------

void ScreenHandler::displayAt(int y, int x, bool clearLine, const QString& text)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3, ").arg(y).arg(x).arg(clearLine) + text);
    FglForm* form = m_currentForm;
    if (!form || !form->formWidget())
        return;
    // With a top menu the form starts three rows lower: y = 5 is row 2, and y = 2 gives -1 and is
    // ignored.
    const int row = form->topMenu() ? y - 3 : y;
    if (row < 0)
        return;
    int column = x;
    const QList<QLabel*> labels = form->formWidget()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QVariant id = label->property("fieldId");
        // The validity check matters for row 0: a label without the property would convert to 0
        // and be taken for part of that row.
        if (!id.isValid() || id.toInt() != row)
            continue;
        const int posX = label->property("posX").toInt();
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget() ? label->parentWidget()->layout() : nullptr);
        if (column < posX) {
            QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
            if (auto* existing = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                QString shown = existing->text();
                const int from = qMin(column, int(shown.size()));
                shown.replace(from, text.size(), text);
                existing->setText(shown);
                continue;
            }
            if (grid && posX > 1) {
                auto* before = new QLabel(text.left(posX - 1), label->parentWidget());
                // The new label carries the same properties as the others, so a later call finds
                // it by row and position.
                before->setProperty("fieldId", row);
                before->setProperty("posX", column);
                grid->addWidget(before, row, column, 1, posX - 1);
            }
            column = posX;
        }
        // A label showing "OVR" ends the whole walk, so the labels after it stay unchanged too.
        if (label->text() == QLatin1String("OVR"))
            break;
        QString shown = label->text();
        // Offset inside this label: column 12 in a label that starts at 10 is character 2.
        const int from = qMax(0, column - posX);
        if (!clearLine) {
            if (shown.size() < 2) {
                shown = text;
            } else if (shown.size() < text.size()) {
                // "abc" with "hello" at offset 2 becomes "abhello"; the label grows to hold the
                // text.
                shown = shown.left(from) + text;
            } else {
                // replace() does nothing when it starts beyond the end, so the gap is filled with
                // blanks first: "abc" with "XY" at offset 5 becomes "abc  XY".
                if (from > shown.size())
                    shown = shown.leftJustified(from, QLatin1Char(' '));
                shown.replace(from, text.size(), text);
            }
        } else {
            // Must be read before truncate() changes the length. A one-character label means the
            // rest of the line sits in other grid cells, which have to go as well.
            const bool single = shown.size() == 1;
            shown.truncate(from);
            if (single && grid) {
                for (int c = column; c < grid->columnCount(); ++c) {
                    if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget() != label) {
                        QWidget* gone = item->widget();
                        // removeItem() only takes the item out of the layout; the item and its
                        // widget still have to be deleted here.
                        grid->removeItem(item);
                        delete item;
                        // Deletion is deferred because the widget may be in the labels list this
                        // loop is still walking; deleting it now would leave a dangling pointer
                        // there.
                        if (gone)
                            gone->deleteLater();
                    }
                }
            }
        }
        label->setText(shown);
        nwtDebug().noquote() << "text after: " << shown << "column: " << column
                             << " - widget->text(): " << label->text() << " - textCount: " << text.size()
                             << " - displayCount: " << shown.size();
    }
}
