// The form window's right-click menus, the user's choice of shown columns and the window's hard
// copies (a picture file or a printed page).
#include "common/formsettings.h"
#include "common/trace.h"
#include "forms/fglform.h"
#include "forms/formfield.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "menus/menunames.h"
#include "menus/ringmenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Casts to the Qt base classes, so fields derived from them match too. A null widget or one of
// another kind gives an empty string.
QString fieldText(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return text->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return QString();
}

// Tests for the form's own LineEdit and TextEdit, not for their Qt bases. commandContextMenu
// relies on this: for a widget that passes here, contextMenuFor returns a menu and not null,
// whether the field is enabled or disabled.
bool isTextField(QWidget* widget)
{
    return qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget);
}

// Looks through the whole list, so one matching statement counts wherever it stands and whatever
// else runs with it.
bool inputStatementRuns(const QList<int>& states)
{
    for (int state : states) {
        if (state == FglForm::Input || state == FglForm::Construct || state == FglForm::DisplayArray
            || state == FglForm::InputArray)
            return true;
    }
    return false;
}

} // namespace

// Can run again on the same form: text fields are connected uniquely and tables drop their old
// connection first, so one right click still opens one menu.
void FglForm::connectContextMenus()
{
    for (QObject* field : std::as_const(m_fieldList)) {
        auto* widget = qobject_cast<QWidget*>(field);
        if (!isTextField(widget))
            continue;
        // With this policy Qt emits customContextMenuRequested instead of opening the edit's
        // built-in menu.
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, &FglForm::createContextMenu, Qt::UniqueConnection);
    }
    if (!m_formWidget)
        return;
    const QList<TableView*> tables = m_formWidget->findChildren<TableView*>();
    for (TableView* table : tables) {
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        // A lambda cannot be connected uniquely (Qt refuses and connects nothing), so an earlier
        // connection of this form is dropped before the one that serves the table now.
        disconnect(table, &QWidget::customContextMenuRequested, this, nullptr);
        // The table was found by a cast to TableView, so contextMenuFor takes its table branch and
        // the menu is not null here. The position of this signal is relative to the viewport of a
        // scroll area, hence the mapping through viewport().
        connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint& pos) {
            QMenu* menu = contextMenuFor(table);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(table->viewport()->mapToGlobal(pos));
        });
    }
}

void FglForm::addHardCopyEntries(QMenu* menu)
{
    menu->addAction(QStringLiteral("&HardCopy save"), this, &FglForm::saveScreenshot);
    menu->addAction(QStringLiteral("&HardCopy print"), this, &FglForm::printScreenshot);
}

// Builds the menu for one widget, or returns null when there is no widget or it is neither a table
// nor a text field and is enabled. The menu is a child of the form, so the caller has to delete it
// or set WA_DeleteOnClose; otherwise it lives as long as the window. Tables are handled before the
// enabled test and get the same entries in both states.
QMenu* FglForm::contextMenuFor(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (auto* table = qobject_cast<TableView*>(widget)) {
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("&Copy table"), table, &TableView::copyTable);
        menu->addAction(QStringLiteral("&Copy row"), table, &TableView::copyRow);
        menu->addAction(QStringLiteral("&Copy cell"), table, &TableView::copyCell);
        menu->addAction(QStringLiteral("&Copy column"), table, &TableView::copyColumn);
        addHardCopyEntries(menu);
        return menu;
    }
    // A disabled field can be copied from but offers no Paste. Its text is read when the entry is
    // chosen, not when the menu is built.
    if (!widget->isEnabled()) {
        auto* menu = new QMenu(this);
        // popup() returns while the menu is still open, so the field may be destroyed before the
        // entry is chosen. The action is bound to the form and not to the field, therefore the
        // lambda has to check the pointer itself.
        QPointer<QWidget> field(widget);
        menu->addAction(QStringLiteral("&Copy"), this, [field] {
            if (field)
                QApplication::clipboard()->setText(fieldText(field));
        });
        menu->addSeparator();
        menu->addMenu(showHideFieldsMenu(menu));
        menu->addSeparator();
        addHardCopyEntries(menu);
        return menu;
    }
    auto* menu = new QMenu(this);
    if (auto* edit = qobject_cast<LineEdit*>(widget)) {
        menu->addAction(QStringLiteral("Copy"), edit, &LineEdit::copyText);
        menu->addAction(QStringLiteral("Paste"), edit, &QLineEdit::paste);
    } else if (auto* text = qobject_cast<TextEdit*>(widget)) {
        menu->addAction(QStringLiteral("Copy"), text, &TextEdit::copyText);
        menu->addAction(QStringLiteral("Paste"), text, &QTextEdit::paste);
    } else {
        // The form would otherwise keep the unused menu as a child until the window goes.
        delete menu;
        return nullptr;
    }
    menu->addSeparator();
    menu->addMenu(showHideFieldsMenu(menu));
    addHardCopyEntries(menu);
    return menu;
}

// Joins the entries of a text field with the commands of the running statement. The result is not
// null but may have no entries, which createContextMenu checks for. The caller owns it.
QMenu* FglForm::commandContextMenu(QWidget* sender)
{
    QMenu* menu = isTextField(sender) ? contextMenuFor(sender) : new QMenu(this);
    // Only commands the user can also reach on a visible ring-menu button are offered.
    RingMenu* ring = topMenu();
    // While one of the four input statements runs, the commands come from the action menu,
    // otherwise from the ring menu. A missing menu gives an empty list. The button test below
    // applies to both sources, so without a ring menu no command is added.
    const QList<Action*> commands = inputStatementRuns(states())
        ? (m_actionMenu ? m_actionMenu->actions() : QList<Action*>())
        : (ring ? ring->actions() : QList<Action*>());
    QList<QAbstractButton*> buttons;
    if (ring)
        buttons = ring->buttons();
    bool separated = false;
    for (Action* command : commands) {
        if (!command)
            continue;
        // This changes the Action itself, not just its entry here, so the command stays invisible
        // wherever that action is shown until something makes it visible again.
        if (command->text().toLower().trimmed() == MenuNames::exitMenuCommand)
            command->setVisible(false);
        // The button's text has to contain the command's text, not equal it: a button "Print list"
        // lets a command "Print" through.
        const bool onButton = std::any_of(buttons.cbegin(), buttons.cend(), [command](QAbstractButton* button) {
            return button && !button->isHidden() && button->text().contains(command->text());
        });
        if (!onButton)
            continue;
        if (!separated && !menu->actions().isEmpty()) {
            menu->addSeparator();
            separated = true;
        }
        // Adding an existing action does not hand it over to the menu, so deleting the menu on
        // close leaves the command alive.
        menu->addAction(command);
    }
    return menu;
}

// Meant to run as a slot, since the clicked widget is found through sender(). Without a widget as
// sender, pos is taken as relative to the window.
void FglForm::createContextMenu(const QPoint& pos)
{
    auto* origin = qobject_cast<QWidget*>(sender());
    QMenu* menu = commandContextMenu(origin);
    // A menu without entries is dropped here because WA_DeleteOnClose is set further down and
    // would not clean it up.
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(origin ? origin->mapToGlobal(pos) : mapToGlobal(pos));
}

void FglForm::contextMenuEvent(QContextMenuEvent* event)
{
    // A disabled field gets no events of its own; its right click arrives here.
    QWidget* widget = childAt(event->pos());
    // childAt returns the innermost widget, for instance the viewport of a table. The climb ends
    // at the nearest form field or table, or at the window itself, which then counts as no field.
    while (widget && widget != this && !m_fieldList.contains(widget) && !qobject_cast<TableView*>(widget))
        widget = widget->parentWidget();
    QMenu* menu = (widget && widget != this) ? contextMenuFor(widget) : nullptr;
    if (!menu) {
        QMainWindow::contextMenuEvent(event);
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// ---- Show/Hide Fields ----------------------------------------------------------------------------

QMenu* FglForm::showHideFieldsMenu(QWidget* parent)
{
    // As a child of the menu it opens from, the submenu is deleted together with it.
    auto* menu = new QMenu(QStringLiteral("Show/Hide Fields"), parent);
    const Nwt::FormSettings settings(m_windowId);
    for (FormField* formField : std::as_const(m_formFieldList)) {
        auto* label = formField ? qobject_cast<Label*>(formField->field()) : nullptr;
        // Entries are made for labels; the fields below a label follow it in saveFieldSettings. A
        // label marked as a hidden field gets no entry.
        if (!label || label->isHiddenField())
            continue;
        const QString column = formField->colName();
        QAction* entry = nullptr;
        if (!label->text().isEmpty()) {
            entry = menu->addAction(label->text());
            entry->setCheckable(true);
            // A saved choice goes before the form's default. Saved as hidden gives an unchecked
            // entry; with nothing saved, a label without noshow is checked.
            const std::optional<bool> hidden = settings.columnHidden(column);
            entry->setChecked(hidden ? !*hidden : !label->noshow());
        } else {
            entry = menu->addAction(column);
        }
        // saveFieldSettings reads the column back from the object name, because the visible text
        // may be the label's caption instead.
        entry->setObjectName(column);
        connect(entry, &QAction::triggered, this, [this, entry] { saveFieldSettings(entry); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("show default fields"), this, &FglForm::resetFieldSettings);
    return menu;
}

// Stores the choice under the window's id and announces it. No widget is touched here; showing or
// hiding is left to the receivers of the signal.
void FglForm::setColumnHidden(const QString& colName, bool hidden)
{
    Nwt::FormSettings(m_windowId).setColumnHidden(colName, hidden);
    Q_EMIT fieldHiddenChanged(colName, hidden);
}

// Switches one label and the fields it heads. The label is looked up by column name among the
// fields whose widget is a Label, so a data field of the same name is not mistaken for it.
void FglForm::saveFieldSettings(QAction* action)
{
    if (!action)
        return;
    const QString column = action->objectName();
    qsizetype labelIndex = -1;
    for (qsizetype i = 0; i < m_formFieldList.size() && labelIndex < 0; ++i) {
        FormField* formField = m_formFieldList.at(i);
        if (formField && formField->colName() == column && qobject_cast<Label*>(formField->field()))
            labelIndex = i;
    }
    if (labelIndex < 0) {
        nwtWarning().noquote() << QStringLiteral("Show/Hide Fields: the form has no label %1").arg(column);
        return;
    }
    FormField* labelField = m_formFieldList.at(labelIndex);
    // The new state is the opposite of what the label is now. The entry's check mark is not
    // consulted, so entries that have none work the same way.
    const bool hidden = !labelField->field()->isHidden();
    NWT_TRACE(column + (hidden ? QStringLiteral(" hidden") : QStringLiteral(" shown")));
    setColumnHidden(column, hidden);

    // The fields a label heads follow it up to the next label.
    qsizetype first = -1;
    // The run starts at the field whose tab index follows the label's: for a label with index 4 it
    // is the one with index 5. From there the loop below goes on in list order, not by tab index.
    for (qsizetype i = 0; i < m_formFieldList.size() && first < 0; ++i) {
        if (m_formFieldList.at(i) && m_formFieldList.at(i)->tabIndex() == labelField->tabIndex() + 1)
            first = i;
    }
    // No field follows the label, so the label alone has been switched.
    if (first < 0)
        return;
    for (qsizetype i = first; i < m_formFieldList.size(); ++i) {
        FormField* formField = m_formFieldList.at(i);
        if (!formField)
            continue;
        // The end of the run is recognised by the column name, not by the class of the widget.
        if (formField->colName().contains(QLatin1String("txx_")))
            break;
        setColumnHidden(formField->colName(), hidden);
    }
}

// Removes the choices saved as hidden and announces those columns as shown. Columns with no saved
// choice, or one saved as shown, are skipped and raise no signal.
void FglForm::resetFieldSettings()
{
    NWT_TRACE(m_windowId);
    Nwt::FormSettings settings(m_windowId);
    for (FormField* formField : std::as_const(m_formFieldList)) {
        if (!formField)
            continue;
        const QString column = formField->colName();
        const std::optional<bool> hidden = settings.columnHidden(column);
        if (!hidden || !*hidden)
            continue;
        settings.removeColumnHidden(column);
        Q_EMIT fieldHiddenChanged(column, false);
    }
}

// ---- hard copies -------------------------------------------------------------------------------

void FglForm::saveScreenshot()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save File"),
        QStringLiteral("Screenshot.png"), QStringLiteral("Image File(*.png *.gif *.jpg *.jpeg)"));
    // An empty name means the dialog was cancelled, which ends quietly. A failed save is logged by
    // saveScreenshotTo and shown to the user here.
    if (!fileName.isEmpty() && !saveScreenshotTo(fileName))
        error(QStringLiteral("The picture could not be saved to %1").arg(fileName));
}

bool FglForm::saveScreenshotTo(const QString& fileName)
{
    // The format follows the name's extension.
    if (grab().save(fileName))
        return true;
    nwtWarning().noquote() << QStringLiteral("Hard copy: could not write %1").arg(fileName);
    return false;
}

void FglForm::printScreenshot()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(600);
    // The dialog works on this printer object, so the page size and resolution set above are what
    // it starts from.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QImage image(size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled before the window is rendered into it.
    image.fill(Qt::white);
    render(&image);
    QPainter painter;
    if (!painter.begin(&printer)) {
        nwtWarning() << "Hard copy: the printer did not start";
        error(QStringLiteral("The window could not be printed"));
        return;
    }
    // The picture is drawn unscaled from the top left corner, one image pixel to one printer dot:
    // at 600 dots per inch a window 1200 pixels wide takes two inches.
    painter.drawImage(0, 0, image);
    painter.end();
}
