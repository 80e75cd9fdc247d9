// FglForm: the screen arrays of the window — moving between their rows and the form's hold on the
// editors a table opens in its cells.
#include "common/trace.h"
#include "forms/fglform.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"

#include <QTabWidget>

// Collects the enabled table views behind the form's fields, each of them once. Several columns
// can belong to one table, and their delegates then return the same view; without the contains
// check a row move would be carried out once per column. Fields that are no FieldEditorDelegate,
// and delegates without a view, are passed over.
QList<TableView*> FglForm::arrayTables() const
{
    QList<TableView*> tables;
    for (QObject* field : m_fieldList) {
        auto* delegate = qobject_cast<FieldEditorDelegate*>(field);
        TableView* view = delegate ? delegate->view() : nullptr;
        if (view && view->isEnabled() && !tables.contains(view))
            tables.append(view);
    }
    return tables;
}

void FglForm::moveToNextRow(bool change)
{
    NWT_TRACE(QString::number(change));
    for (TableView* view : arrayTables())
        view->nextRow(change);
}

void FglForm::moveToPreviousRow(bool change)
{
    NWT_TRACE(QString::number(change));
    for (TableView* view : arrayTables())
        view->prevRow(change);
}

void FglForm::moveToFirstRow()
{
    NWT_TRACE("");
    for (TableView* view : arrayTables())
        view->firstRow();
}

void FglForm::moveToLastRow()
{
    NWT_TRACE("");
    for (TableView* view : arrayTables())
        view->lastRow();
}

void FglForm::showNextTab()
{
    NWT_TRACE("");
    switchTabs(1);
}

void FglForm::showPreviousTab()
{
    NWT_TRACE("");
    switchTabs(-1);
}

// Moves the outermost tab folders by step pages, without wrapping. With three pages and page 2 in
// front, step 1 gives 3, which is not below the count, so the folder stays where it is. An empty
// folder has index -1 and count 0 and is left alone as well.
void FglForm::switchTabs(int step)
{
    if (!m_formWidget)
        return;
    const QList<QTabWidget*> folders = m_formWidget->findChildren<QTabWidget*>();
    for (QTabWidget* folder : folders) {
        bool outermost = true;
        // One tab widget between the folder and the form widget is enough to mark the folder as
        // nested, and it then keeps its page.
        for (QWidget* w = folder->parentWidget(); w && w != m_formWidget; w = w->parentWidget())
            outermost = outermost && !qobject_cast<QTabWidget*>(w);
        const int page = folder->currentIndex() + step;
        if (outermost && folder->isEnabled() && page >= 0 && page < folder->count())
            folder->setCurrentIndex(page);
    }
}

void FglForm::tableOwnerAttachEditor(QWidget* editor)
{
    if (!editor)
        return;
    // Keys and clicks in a cell pass the window's filter like those of its own fields.
    editor->installEventFilter(this);
    // A Qt event filter sees the events of the object it is installed on, not those of its
    // children, so parts such as an inner button need it too.
    const QList<QWidget*> inner = editor->findChildren<QWidget*>();
    for (QWidget* child : inner)
        child->installEventFilter(this);
    // These connections are not made unique, so attaching the same editor twice would run each
    // slot twice per signal.
    if (auto* edit = qobject_cast<LineEdit*>(editor)) {
        connect(edit, &LineEdit::fieldEvent, this, &FglForm::fieldEvent);
        connect(edit, &LineEdit::error, this, &FglForm::error);
        connect(edit, &QLineEdit::textEdited, this, &FglForm::setBufferTouched);
        connect(edit, &QLineEdit::cursorPositionChanged, this, qOverload<int, int>(&FglForm::setLastCursor));
        // The window's field checks run when the cell is left.
        connect(edit, &QLineEdit::editingFinished, this, &FglForm::checkField);
        connect(edit, &LineEdit::dropSuccess, this, &FglForm::fieldDropped);
    }
}
