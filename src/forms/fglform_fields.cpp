// FglForm: the fields of INPUT and CONSTRUCT — moving between them with the field events the
// program registered, the checks on leaving a field, and what keys and clicks mean on a field.
#include "common/trace.h"
#include "format/formatting.h"
#include "format/sqltype.h"
#include "forms/buttonedit.h"
#include "forms/combobox.h"
#include "forms/dateedit.h"
#include "forms/edit.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/statement/fieldmoves.h"
#include "forms/statusbar.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QValidator>

namespace {

// Separates the statements that move from field to field from the screen arrays, whose tables
// handle their own movement.
bool isFieldStatement(int state)
{
    return state == FglForm::Input || state == FglForm::Construct;
}

// The form field a child widget belongs to (the open list of a combo box, the button of a button
// field), or the widget itself.
QWidget* owningField(QWidget* widget, const QList<QObject*>& fields)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (fields.contains(w))
            return w;
        // The climb ends at a window without a parent. A popup list is a window too but has a
        // parent, so the climb goes on through it to the combo box.
        if (w->isWindow() && !qobject_cast<QAbstractItemView*>(w) && w->parentWidget() == nullptr)
            break;
    }
    return widget;
}

// Shows every folder page that holds the field.
void showPagesOf(QWidget* field)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is a widget whose parent
    // is a stack and whose grandparent is the tab widget. The loop goes on to the top, which
    // brings forward the pages of nested folders too.
    for (QWidget* w = field; w && w->parentWidget(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs)
            tabs->setCurrentWidget(w);
    }
}

// A date column may be edited in a plain line edit, so the column type is tested as well as the
// widget class. edit must not be null.
bool isDateField(LineEdit* edit)
{
    return qobject_cast<DateEdit*>(edit) || edit->columnTypeCode() == Nwt::SqlDate;
}

// Query text of a date field: a date, a range "a:b", alternatives "a|b", with comparison signs.
// Empty text asks for nothing and is valid.
bool isValidQueryDate(const Nwt::ValueFormat& format, const QString& text)
{
    QString criteria = text;
    // The signs go before the dates are parsed: ">=a" is checked as "a", and a lone "=" counts as
    // empty and therefore valid.
    criteria.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char('='));
    criteria = criteria.trimmed();
    if (criteria.isEmpty())
        return true;
    // The colon goes before the bar. "a:b" gives the parts a and b; in "a:b|c" the split is at the
    // colon, and "b|c" is parsed as one part.
    const QStringList parts
        = criteria.contains(QLatin1Char(':')) ? criteria.split(QLatin1Char(':')) : criteria.split(QLatin1Char('|'));
    for (const QString& part : parts) {
        if (!format.dateParse(part.trimmed()).isValid())
            return false;
    }
    return true;
}

// Relies on Qt numbering the letter keys and the digit keys without gaps. Space and punctuation
// give false.
bool isLetterOrDigitKey(int key)
{
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

} // namespace

// ---- candidates --------------------------------------------------------------------------------

QList<QWidget*> FglForm::getConstrainList() const
{
    QList<QWidget*> list;
    for (QObject* field : m_fieldList) {
        auto* widget = qobject_cast<QWidget*>(field);
        // isHidden() speaks of the widget itself, not of its ancestors. A field on a folder page
        // at the back therefore stays a candidate, and showPagesOf brings its page forward.
        if (!widget || widget->isHidden() || !widget->isEnabled())
            continue;
        if (auto* edit = qobject_cast<LineEdit*>(widget)) {
            if (!edit->noEntry())
                list.append(widget);
        } else if (auto* text = qobject_cast<TextEdit*>(widget)) {
            if (!text->noEntry())
                list.append(widget);
        }
    }
    return list;
}

// Gives the fields in the order in which Tab visits them. In constrained mode this is the form's
// own list of enterable fields; otherwise it is the statement's list, which may hold hidden and
// disabled fields. Their state travels along in MoveField. Without a context the list is empty.
QList<QWidget*> FglForm::navigationCandidates() const
{
    if (m_constrained)
        return getConstrainList();
    QList<QWidget*> list;
    if (!m_context)
        return list;
    const QList<QObject*> fields = m_context->fieldList();
    for (QObject* field : fields) {
        // A widget listed twice would make indexOf report its first place, and the next move would
        // start from there.
        if (auto* widget = qobject_cast<QWidget*>(field); widget && !list.contains(widget))
            list.append(widget);
    }
    return list;
}

// ---- moving the focus --------------------------------------------------------------------------

Nwt::MoveField FglForm::moveField(QWidget* field)
{
    // Copies names and state so that FieldMoves can decide without touching widgets. field must
    // not be null.
    Nwt::MoveField move;
    for (const QString& name : { field->objectName(), field->accessibleName() }) {
        if (!name.isEmpty())
            move.names << name;
    }
    move.enabled = field->isEnabled();
    move.hidden = field->isHidden();
    return move;
}

// Keeps the order and length of the input: callers use one index for both lists.
QList<Nwt::MoveField> FglForm::moveFields(const QList<QWidget*>& fields)
{
    QList<Nwt::MoveField> moves;
    for (QWidget* field : fields)
        moves.append(moveField(field));
    return moves;
}

// Checks the field being left, works out the events of the move and makes target the current
// field. The order matters: the check may change or empty the old field's text, so it comes before
// its events are queued. A null target does nothing.
void FglForm::moveFocusToField(QWidget* target, bool sendEvents)
{
    if (!target)
        return;
    NWT_TRACE(target->objectName() + QLatin1String(", ") + QString::number(sendEvents));
    // Taken before m_currentField is overwritten below.
    QWidget* current = m_currentField;
    if (current && current != target) {
        // The check runs here, once, before the field's events are collected; the signal that
        // runs it on a plain focus change stays quiet.
        const bool blocked = current->blockSignals(true);
        current->clearFocus();
        current->blockSignals(blocked);
        if (auto* edit = qobject_cast<LineEdit*>(current))
            checkLineEdit(edit);
    }
    const QList<QWidget*> list = navigationCandidates();
    const bool wrap = m_context && m_context->option(FormNames::wrapOption) != 0;
    // -1 stands for no current field, or one outside the order; both rule out a walk from field to
    // field.
    const int c = current ? int(list.indexOf(current)) : -1;
    QList<Nwt::MoveField> fields = moveFields(list);
    int t = int(list.indexOf(target));
    if (t < 0) {
        // A field outside the statement's order still raises its own BEFORE FIELD.
        fields.append(moveField(target));
        // The appended target gets the index list.size(): with four fields in order, t becomes 4.
        // The tests t < list.size() below use this to tell that it is outside the order, and
        // events() is then given -1 as the start.
        t = int(fields.size()) - 1;
    }
    const QList<Fgl::Event> raised
        = Nwt::FieldMoves::events(m_statements.current(), fields, t < list.size() ? c : -1, t, wrap, sendEvents);
    QStringList collected;
    for (const Fgl::Event& event : raised)
        collected << event.id;
    // The type of the first event stands for the whole batch. The -1 is not sent, because an empty
    // batch takes the branch that returns early.
    const int collectedType = raised.isEmpty() ? -1 : raised.first().type;
    // A walk goes from one field of the order to another with events wanted. Its events are sent
    // as one at the end; in other cases they are queued singly here.
    const bool walk = c >= 0 && t < list.size() && sendEvents;
    if (!walk)
        addToQueue(raised);

    // Set before setFocus, so that code reacting to the focus change already sees the new field.
    m_currentField = target;
    showPagesOf(target);
    // With no events to wait for, the field takes the focus at once. On a walk that raised events
    // neither the focus nor a deferred click is carried out here; the click stays stored.
    if (!walk || collected.isEmpty()) {
        auto* edit = qobject_cast<LineEdit*>(target);
        // A read-only edit that already has the focus keeps its cursor and selection.
        if (!(edit && edit->isReadOnly() && edit->hasFocus())) {
            target->setFocus(Qt::OtherFocusReason);
            if (edit)
                edit->markup();
        }
        performDeferredClick(target);
        return;
    }
    // The ids travel as one comma-separated event, "3" and "5" as "3,5", so the program gets the
    // whole move in a single response.
    addToQueue(Fgl::Event { collectedType, collected.join(QLatin1Char(',')), QString(), QString() });
}

// Picks the event by the current statement; INPUT and INPUT ARRAY share one type. As it goes
// through fieldEvent, it is queued when the program registered it. Other states raise nothing.
void FglForm::sendBeforeStatementEvent()
{
    if (state() == Input)
        fieldEvent(Fgl::Event { Fgl::BEFORE_INPUT_EVENT, QString(), QString(), QString() });
    else if (state() == Construct)
        fieldEvent(Fgl::Event { Fgl::BEFORE_CONSTRUCT_EVENT, QString(), QString(), QString() });
    else if (state() == DisplayArray)
        fieldEvent(Fgl::Event { Fgl::BEFORE_DISPLAY_EVENT, QString(), QString(), QString() });
    else if (state() == InputArray)
        fieldEvent(Fgl::Event { Fgl::BEFORE_INPUT_EVENT, QString(), QString(), QString() });
}

void FglForm::performDeferredClick(QWidget* field)
{
    QWidget* clicked = m_deferredClick;
    // Cleared before anything else, so a click is carried out at most once, and one meant for
    // another field is dropped instead of waiting.
    m_deferredClick = nullptr;
    if (!clicked || clicked != field)
        return;
    if (auto* date = qobject_cast<DateEdit*>(clicked))
        date->buttonClicked();
    else if (auto* button = qobject_cast<ButtonEdit*>(clicked))
        button->buttonClicked();
}

void FglForm::setCurrentField(const QString& fieldName, bool sendEvents)
{
    NWT_TRACE(fieldName + QLatin1String(", ") + QString::number(sendEvents));
    if (fieldName.isEmpty() || !m_context)
        return;
    if (state() == DisplayArray)
        return;
    // NEXT FIELD in an INPUT ARRAY: the cell of that column in the current row.
    if (state() == InputArray) {
        // The table knows its columns without the prefix: "orders.price" becomes "price", and a
        // name without a dot stays whole.
        const QString column = fieldName.section(QLatin1Char('.'), -1);
        for (TableView* view : arrayTables()) {
            const int at = view->columnOfName(column);
            if (at < 0) {
                nwtDebug().noquote() << "NO FIELD FOUND: " << fieldName;
                return;
            }
            view->moveToColumn(at, sendEvents);
            // In a screen array the current field is the table, not the open cell editor.
            // clearCurrentFocus and the key and mouse filters cast it to TableView to get at the
            // cell.
            m_currentField = view;
        }
        return;
    }
    QWidget* current = m_currentField;
    QWidget* target = nullptr;
    // The current field is compared first, so it can be named even when it is not among the
    // candidates.
    if (current && current->objectName() == fieldName) {
        target = current;
    } else {
        const QList<QWidget*> list = navigationCandidates();
        for (QWidget* field : list) {
            if (field->objectName() == fieldName) {
                target = field;
                break;
            }
        }
    }
    if (!target) {
        nwtDebug().noquote() << "NO FIELD FOUND: " << fieldName;
        return;
    }
    moveFocusToField(target, sendEvents);
}

// ---- navigation --------------------------------------------------------------------------------

void FglForm::moveToNextField(bool change)
{
    // change says whether the move raises field events. It is handed on to the table in a screen
    // array and to moveFocusToField elsewhere.
    NWT_TRACE(QString::number(change));
    if (!m_context)
        return;
    const int top = state();
    if (top == DisplayArray || top == InputArray) {
        // Inside the screen array: the next editable cell (INPUT ARRAY) or the next row.
        for (TableView* view : arrayTables())
            view->nextField(change);
        return;
    }
    const QList<QWidget*> fields = navigationCandidates();
    const int at = m_currentField ? int(fields.indexOf(m_currentField)) : -1;
    const bool wrap = m_context->option(FormNames::wrapOption) != 0;
    const Nwt::NextFieldMove move = Nwt::FieldMoves::next(moveFields(fields), at, wrap, isFieldStatement(top));
    // Here the move ends the statement instead of reaching another field, so no target is looked
    // at.
    if (move.accepts) {
        accept();
        return;
    }
    // Wrapping from the last field. A move that collects events reports the field's AFTER FIELD
    // itself; passing it here as well would send it twice.
    if (move.leavesLast && !change && m_currentField)
        fieldEvent(Fgl::Event { Fgl::AFTER_FIELD_EVENT, QString(), m_currentField->objectName(), QString() });
    // A negative target means there is nowhere to go, and the focus stays.
    if (move.target >= 0)
        moveFocusToField(fields.at(move.target), change);
}

void FglForm::moveToPreviousField(bool change)
{
    NWT_TRACE(QString::number(change));
    if (!m_context)
        return;
    const int top = state();
    if (top == DisplayArray || top == InputArray) {
        for (TableView* view : arrayTables())
            view->prevField(change);
        return;
    }
    const QList<QWidget*> fields = navigationCandidates();
    const int at = m_currentField ? int(fields.indexOf(m_currentField)) : -1;
    // Unlike next(), this takes no wrap flag and cannot accept the statement. Without a target the
    // focus stays.
    const int target = Nwt::FieldMoves::previous(moveFields(fields), at);
    if (target >= 0)
        moveFocusToField(fields.at(target), change);
}

bool FglForm::focusNextPrevChild(bool next)
{
    // Tab and Backtab are the window's own keys (eventFilter); the toolkit's chain never moves.
    Q_UNUSED(next)
    return false;
}

// ---- checks on leaving a field -----------------------------------------------------------------

void FglForm::connectFieldChecks(QObject* field)
{
    if (auto* edit = qobject_cast<LineEdit*>(field)) {
        connect(edit, &QLineEdit::editingFinished, this, &FglForm::checkField, Qt::UniqueConnection);
        connect(edit, &LineEdit::dropSuccess, this, &FglForm::fieldDropped, Qt::UniqueConnection);
        // A lambda cannot be connected uniquely, so this relies on being run once per edit; a
        // second connection would move on twice.
        connect(edit, &LineEdit::nextFieldChosen, this, [this] { moveToNextField(true); });
    } else if (auto* text = qobject_cast<TextEdit*>(field)) {
        connect(
            text, &QTextEdit::cursorPositionChanged, this, qOverload<>(&FglForm::setLastCursor), Qt::UniqueConnection);
    }
}

void FglForm::setLastCursor()
{
    // The signal carries no position, so it is read from the sender; this works when called
    // through the signal.
    if (auto* text = qobject_cast<TextEdit*>(sender()))
        m_lastCursor = text->textCursor().position();
}

void FglForm::checkField()
{
    if (auto* edit = qobject_cast<LineEdit*>(sender()))
        checkLineEdit(edit);
}

// Checks the date fields of the whole statement, not just the current one, before acceptTriggered
// lets a query go. Without a context there is nothing to refuse.
bool FglForm::queryDatesValid() const
{
    if (!m_context)
        return true;
    const Nwt::ValueFormat format = Nwt::programFormat(this);
    const QList<QObject*> fields = m_context->fieldList();
    for (QObject* field : fields) {
        auto* edit = qobject_cast<LineEdit*>(field);
        if (edit && isDateField(edit) && !isValidQueryDate(format, edit->text().trimmed()))
            return false;
    }
    return true;
}

void FglForm::checkLineEdit(LineEdit* edit)
{
    const int top = state();
    // Editors of table cells are connected to this check as well. They are turned away here, since
    // it works for INPUT and CONSTRUCT and for fields in the statement's list.
    if (!edit || !m_context || !isFieldStatement(top) || !m_context->fieldList().contains(edit))
        return;
    NWT_TRACE(edit->objectName());
    const QString conversionError = tr("ERROR in Character conversion");
    if (top != Construct) {
        // In INPUT the text is a value of the field's type. If it validates, it is written back
        // through FieldValues; if not, the field is emptied, so the unreadable text does not stay
        // in it.
        const QString value = FieldValues::fieldText(edit);
        if (Nwt::programFormat(this).validate(edit->sqlTypeCode(), value, edit->format())) {
            FieldValues::setFieldText(edit, value);
        } else {
            error(conversionError);
            edit->clear();
        }
        return;
    }
    const QString text = edit->text().trimmed();
    // An empty field sets no condition in a query.
    if (text.isEmpty())
        return;
    const int code = edit->columnTypeCode();
    if (isDateField(edit)) {
        // Accept refuses the query while the date stays unreadable (acceptTriggered).
        if (!isValidQueryDate(Nwt::programFormat(this), text))
            error(tr("Date Field is not Valid."));
        return;
    }
    bool valid = true;
    switch (code) {
    case Nwt::SqlDecimal:
    case Nwt::SqlFloat:
    case Nwt::SqlSmallFloat:
    case Nwt::SqlMoney: {
        // Works on a copy, so the query text keeps its signs. The check sees what is left as one
        // number: ">=10" becomes "10", "10:20" becomes "1020" and "1,5" becomes "15".
        QString number = text;
        for (const QChar sign : { u'>', u'<', u'=', u'|', u':', u',' })
            number.remove(sign);
        valid = Nwt::programFormat(this).validate(Nwt::SqlDecimal, number, QString());
        break;
    }
    case Nwt::SqlInteger:
        valid = Nwt::programFormat(this).validate(Nwt::SqlInteger, text, QString());
        // The check may run while the focus is on its way to another widget, which would undo a
        // direct setFocus. The queued call runs afterwards and is dropped if the edit is gone by
        // then.
        if (!valid)
            QMetaObject::invokeMethod(
                edit, [edit] { edit->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        break;
    case Nwt::SqlSerial:
        valid = Nwt::programFormat(this).validate(Nwt::SqlSerial, text, QString());
        // A wrong SERIAL is emptied, while the number types above keep their text for correction.
        if (!valid)
            edit->clear();
        break;
    // Other column types take any query text.
    default:
        break;
    }
    if (!valid)
        error(conversionError);
}

// ---- keys and clicks ---------------------------------------------------------------------------

bool FglForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == this)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterFieldKey(widget, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        // The release of F9 is swallowed like its press when a date field took it; other releases
        // go to the widget.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9)
            return filterFieldKey(widget, static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::MouseButtonPress:
        checkActivateInputClick(widget, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::MouseButtonRelease:
        checkActivateInputClick(widget, static_cast<QMouseEvent*>(event));
        return filterFieldMouse(widget, static_cast<QMouseEvent*>(event));
    case QEvent::ShortcutOverride:
        if (!isProgramKey(static_cast<QKeyEvent*>(event)))
            return false;
        // Accepting a ShortcutOverride would claim the key for the widget as normal input.
        // Ignoring it and stopping it here keeps the widget from doing so, and the key stays
        // available as a shortcut.
        event->ignore();
        return true;
    default:
        return false;
    }
}

// Returns true when the key is used up and must not reach the widget. F9 is handled before the
// test for a waiting server, so it works while the program is busy; the navigation keys come after
// that test.
bool FglForm::filterFieldKey(QWidget* widget, QKeyEvent* event)
{
    const int key = event->key();
    auto* lineEdit = qobject_cast<LineEdit*>(widget);
    auto* textEdit = qobject_cast<TextEdit*>(widget);
    // The key may arrive at a child of the text edit, so the parent is tried too.
    if (!textEdit && widget->parentWidget())
        textEdit = qobject_cast<TextEdit*>(widget->parentWidget());
    QWidget* field = owningField(widget, m_fieldList);
    auto* combo = qobject_cast<ComboBox*>(field);

    if (event->type() == QEvent::KeyPress && (lineEdit || textEdit)) {
        QWidget* target = lineEdit ? static_cast<QWidget*>(lineEdit) : textEdit;
        if (target->isEnabled() && !target->hasFocus())
            target->setFocus(Qt::OtherFocusReason);
    }
    if (key == Qt::Key_F9) {
        // In a screen array the date field is the open cell editor.
        auto* view = qobject_cast<TableView*>(m_currentField.data());
        if (auto* date = qobject_cast<DateEdit*>(view ? view->openEditor() : m_currentField.data())) {
            // The button is worked on the press alone; the release is swallowed without a second
            // click.
            if (event->type() == QEvent::KeyPress)
                date->buttonClicked();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_serverWaiting)
        return false;
    const int top = state();
    // Screen arrays interpret their own keys.
    if (!isFieldStatement(top) || qobject_cast<TableView*>(field))
        return key == Qt::Key_Insert ? (m_statusBar ? (m_statusBar->toggleOverwriteMode(), true) : false) : false;

    switch (key) {
    case Qt::Key_Backtab:
        moveToPreviousField(true);
        return true;
    case Qt::Key_Tab:
        if (textEdit && textEdit->wantTabs())
            return false;
        moveToNextField(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = key == Qt::Key_Up;
        // The arrows choose a value in a combo box, so they do not leave it.
        if (combo)
            return false;
        if (textEdit) {
            // In the last field of the order a text edit keeps both arrows for its own cursor.
            const QList<QWidget*> fields = navigationCandidates();
            if (!fields.isEmpty() && fields.last() == textEdit)
                return false;
        }
        up ? moveToPreviousField(true) : moveToNextField(true);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift with Return puts a line break into a text edit even when it does not ask for
        // returns.
        if (textEdit && ((event->modifiers() & Qt::ShiftModifier) || textEdit->wantReturns()))
            return false;
        moveToNextField(true);
        return true;
    case Qt::Key_Insert:
        if (m_statusBar)
            m_statusBar->toggleOverwriteMode();
        return true;
    default:
        break;
    }

    // A field that fills up moves on once the key has reached it.
    if (isLetterOrDigitKey(key)) {
        bool moveOn = false;
        if (lineEdit && lineEdit->autoNext()) {
            const int length = lineEdit->maxInputLength() > 0 ? lineEdit->maxInputLength() : lineEdit->maxLength();
            // Counted before the key arrives, hence the + 1 below: with a length of 5 and 4
            // characters present, the fifth key moves on. A selection would be replaced by the
            // key, so the field is not yet full then. A one-character field that holds its
            // character moves on even with a selection.
            const int filled = int(lineEdit->text().size());
            if (length == 1 && filled == 1)
                moveOn = true;
            else if (filled + 1 >= length && !lineEdit->hasSelectedText())
                moveOn = true;
        } else if (textEdit && textEdit->autoNext()) {
            const int length = Nwt::sqlTypeLength(textEdit->sqlType());
            moveOn = length > 0 && textEdit->toPlainText().size() >= length && !textEdit->textCursor().hasSelection();
        }
        if (moveOn)
            QMetaObject::invokeMethod(
                this, [this] { moveToNextField(true); }, Qt::QueuedConnection);
    }

    const bool overwrite = m_statusBar && m_statusBar->overwriteMode();
    if (textEdit)
        textEdit->setOverwriteMode(overwrite);
    const QString text = event->text();
    // QLineEdit has no overwrite mode of its own, so the key is carried out by overwriteKey.
    // Returning true keeps the edit from inserting the character a second time.
    if (overwrite && lineEdit && !text.isEmpty() && text.at(0).isPrint() && key != Qt::Key_Delete
        && key != Qt::Key_Backspace && !lineEdit->isReadOnly()) {
        overwriteKey(lineEdit, event);
        return true;
    }
    return false;
}

void FglForm::overwriteKey(QWidget* widget, QKeyEvent* event)
{
    auto* edit = qobject_cast<LineEdit*>(widget);
    if (!edit)
        return;
    if (edit->hasSelectedText())
        edit->clear();
    QString shown = edit->text();
    const int at = edit->cursorPosition();
    const QString typed = event->text();
    // With "abcd" and the cursor at 1, typing X gives "aXcd"; at the end of the text the character
    // is added.
    if (at < shown.size())
        shown.replace(at, typed.size(), typed);
    else
        shown.append(typed);
    // The field's own checks still apply: an INTEGER field takes no letter in overwrite mode either.
    if (const QValidator* validator = edit->validator()) {
        // validate() may change both the text and the position it is given, so it works on copies.
        // An invalid result leaves without writing the new text.
        int position = at + 1;
        QString candidate = shown;
        if (validator->validate(candidate, position) == QValidator::Invalid)
            return;
        shown = candidate;
    }
    edit->setText(shown);
    edit->setCursorPosition(qMin(at + int(typed.size()), int(shown.size())));
    // setText does not emit textEdited, the signal for changes by the user, so the touched marks
    // are set by hand.
    edit->setProperty(FormNames::touchedProperty, 1);
    setBufferTouched();
}

// Returns true when the release is used up. A click on another field of the statement becomes a
// move with events, and a click on an inner button becomes a move followed by the button's action.
bool FglForm::filterFieldMouse(QWidget* widget, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_context)
        return false;
    const int top = state();
    // The button inside a button field or a date field.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        auto* edit = qobject_cast<LineEdit*>(button->parentWidget());
        if (edit && edit->innerButton() == button && isFieldStatement(top) && m_context->fieldList().contains(edit)) {
            if (edit == m_currentField) {
                m_deferredClick = edit;
                performDeferredClick(edit);
            } else {
                // Stored before the move, because moveFocusToField carries the click out itself
                // when the field gets the focus at once.
                m_deferredClick = edit;
                moveFocusToField(edit, true);
            }
            return true;
        }
        // A cell editor is not in the statement's field list, so it is recognised as the open
        // editor of the current table.
        auto* view = qobject_cast<TableView*>(m_currentField.data());
        if (edit && top == InputArray && view && view->openEditor() == edit) {
            m_deferredClick = edit;
            performDeferredClick(edit);
            return true;
        }
        return false;
    }
    if (!isFieldStatement(top))
        return false;
    QWidget* field = owningField(widget, m_fieldList);
    if (!m_context->fieldList().contains(field))
        return false;
    if (field == m_currentField) {
        // A click inside the current field moves nothing. The release is swallowed except for a
        // combo box, which still needs it.
        auto* combo = qobject_cast<ComboBox*>(field);
        if (!combo)
            return true;
        // A value chosen from the open list moves on, as Return does. The list takes the release
        // first; a release it ignored (the one that opened it) leaves it open and moves nothing.
        if (widget->window() != combo->window()) {
            // The call is queued, and the combo box may be destroyed before it runs.
            QPointer<ComboBox> chosen = combo;
            QMetaObject::invokeMethod(
                this,
                [this, chosen] {
                    // Asked again after the list has dealt with the release: the move is made if
                    // the combo box is still the current field and its list has closed.
                    if (chosen && chosen == m_currentField && !chosen->view()->isVisible())
                        moveToNextField(true);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    if (!field->isEnabled())
        return false;
    // The move raises the field events, so the program hears of a field change by mouse as it does
    // by Tab.
    moveFocusToField(field, true);
    return true;
}
