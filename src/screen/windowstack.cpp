/*
 * Keeps the form windows of one program in the order they were opened and sends each command to
 * the current one. createWindow() disables the window below, makes the new one current and shapes
 * it from the stored documents; closeWindow() goes the other way, picking the last live window and
 * enabling it again. The handleXML methods parse and store what arrives, and some also change open
 * windows at once. An entry turns null when its window is destroyed, so pointers are tested before
 * use. Nothing is locked: parseXmlFile() queues itself onto this object's thread when called from
 * another.
 */
#include "screen/windowstack.h"

#include "common/trace.h"
#include "format/programenvironment.h"
#include "forms/fglform.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/statusbar.h"
#include "forms/table/tableview.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "menus/actions.h"
#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "menus/statementmenu.h"
#include "protocol/screenregistry.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QThread>
#include <algorithm>

WindowStack::WindowStack(std::shared_ptr<const Nwt::ClientEnvironment> environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
}

WindowStack::WindowPointer::WindowPointer(FglForm* form)
    : m_object(form)
{
}

FglForm* WindowStack::WindowPointer::data() const
{
    // The cast holds because the constructor accepts nothing but an FglForm. Once the window is
    // destroyed the QPointer is empty and this returns null.
    return static_cast<FglForm*>(m_object.data());
}

QList<FglForm*> WindowStack::windows() const
{
    // Destroyed windows are left out, so callers need no null test; the placeholder and hidden
    // windows are included. The result is a separate list, so the stack may change while a caller
    // walks through it.
    QList<FglForm*> result;
    for (const WindowPointer& form : m_windows) {
        if (form)
            result.append(form);
    }
    return result;
}

int WindowStack::windowCount() const
{
    int count = 0;
    for (const WindowPointer& form : m_windows) {
        // With no placeholder, m_placeholder is null and every live window counts.
        if (form && form != m_placeholder)
            ++count;
    }
    return count;
}

void WindowStack::windowGone(QObject* form)
{
    // A window the user closed while no statement ran: the stack forgets it, recognising it
    // without looking at it (its widget part is gone already).
    m_windows.removeIf([form](const WindowPointer& p) { return p.isNull() || p.is(form); });
    // Qt clears its QPointers before it emits destroyed(), so a lost current window normally shows
    // up here as null. If a different window went away, the current one stays.
    if (m_currentForm.isNull() || m_currentForm.is(form))
        makeLastWindowCurrent();
}

void WindowStack::makeLastWindowCurrent()
{
    // Searches from the newest window down: { placeholder, w_a, destroyed w_b } gives w_a. The
    // window found is neither enabled nor raised here; closeWindow() does that itself.
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it) {
        if (*it) {
            m_currentForm = *it;
            return;
        }
    }
    m_currentForm = nullptr;
}

void WindowStack::createWindow(
    const QString& name, const QString& style, int x, int y, int h, int w, const QString& source, const QString& id)
{
    Q_UNUSED(h)
    Q_UNUSED(w) // the size comes from the window's saved geometry
    if (m_currentForm)
        m_currentForm->setEnabled(false);
    auto* form = new FglForm(name, x, y);
    Nwt::setProgramEnvironment(form, m_environment);
    m_currentForm = form;
    form->setWindowId(source.trimmed());
    if (name == FglForm::placeholderName()) {
        form->hide();
        form->setHiddenWindow(true);
        m_placeholder = form;
    } else {
        m_windowShown = true;
    }
    form->setProgramId(id.trimmed().toInt());
    connect(form, &QObject::destroyed, this, &WindowStack::windowGone);
    // Listeners already find the form through currentForm(), but not yet in windows(), because it
    // joins the stack at the end of this method.
    Q_EMIT windowAdded(form);
    form->QWidget::setWindowTitle(m_interfaceText.isEmpty() ? name : m_interfaceText);
    form->setWindowName(name);
    // The style first: it may place the start menu ("startMenuPosition") and the tool bar.
    if (!form->isHiddenWindow())
        form->setProperty(FormNames::styleProperty, style.isEmpty() ? QStringLiteral("default") : style);
    form->setStyles(m_styles);
    if (!form->isHiddenWindow()) {
        // The start menu is handed over once: the first window that is not hidden takes it and the
        // stored copy is emptied. The tool bar stays stored and goes to later windows too. The
        // placeholder skips this block, so it does not use up the menu.
        form->setStartMenu(m_startMenu);
        m_startMenu = QDomDocument();
        if (m_toolBar.hasChildNodes())
            form->setToolBar(m_toolBar);
    }
    form->setActions(m_actionDefaults[0]);
    m_windows.append(form);
}

bool WindowStack::serverWaiting() const
{
    // The flag belongs to the window, not to the stack, so the answer can change when another
    // window becomes current. Without a window it is false, and setServerWaiting() has no effect.
    return m_currentForm && m_currentForm->serverWaiting();
}

void WindowStack::setServerWaiting(bool waiting)
{
    if (m_currentForm)
        m_currentForm->setServerWaiting(waiting);
}

// ---- forms -------------------------------------------------------------------------------------

void WindowStack::handleXMLForm(const QString& formName, const QString& xml, bool openWindow)
{
    // Stored before anything is parsed, so displayForm() can find the definition later by its
    // name. A second definition with the same name replaces the first.
    m_forms.insert(formName, xml);
    if (!openWindow || !m_currentForm)
        return;
    QDomDocument document;
    if (!document.setContent(xml)) {
        nwtWarning().noquote() << "Form definition is not readable:" << formName;
        return;
    }
    m_currentForm->setFormLayout(document);
}

void WindowStack::displayForm(const QString& formName)
{
    if (!m_currentForm)
        return;
    // The hidden mark is removed before the lookup, so a real window is shown below even if its
    // definition is missing, empty or unreadable. The placeholder keeps its mark and stays out of
    // sight.
    if (!m_currentForm->isPlaceholder())
        m_currentForm->setHiddenWindow(false);
    const auto found = m_forms.constFind(formName);
    if (found == m_forms.constEnd()) {
        nwtWarning().noquote() << QStringLiteral("No such form %1").arg(formName);
    } else if (!found->isEmpty()) {
        QDomDocument document;
        if (document.setContent(*found))
            m_currentForm->setFormLayout(document);
        else
            nwtWarning().noquote() << "Form definition is not readable:" << formName;
    }
    if (!m_currentForm->isHiddenWindow()) {
        m_currentForm->show();
        m_windowShown = true;
    }
}

void WindowStack::showWindow()
{
    NWT_TRACE("");
    if (!m_currentForm || m_currentForm == m_placeholder)
        return;
    m_currentForm->show();
    if (ActionMenu* panel = m_currentForm->actionMenu())
        panel->setEnabled(false);
}

// ---- the stack ---------------------------------------------------------------------------------

void WindowStack::closeWindow(const QString& name)
{
    // The loop walks a copy because entries are removed from m_windows on the way. It does not
    // stop at the first match: all windows with this name are closed.
    const QList<WindowPointer> stack = m_windows;
    for (const WindowPointer& form : stack) {
        if (!form || form->windowName() != name)
            continue;
        form->setCursor(Qt::BusyCursor);
        form->setClosedByProgram(true);
        initForm(windowCount() - 1);
        // Removed before close() because deleteLater() keeps the object alive for now, and the
        // counting below would still see it. From { placeholder, w_a, w_b }, closing w_b leaves a
        // count of 1 and makes w_a current; closing w_a then gives 0 and the placeholder takes
        // over.
        m_windows.removeAll(form);
        form->close();
        form->deleteLater();
        if (windowCount() < 1) {
            m_currentForm = m_placeholder;
            if (m_placeholder)
                m_placeholder->setCursor(Qt::ArrowCursor);
        } else {
            makeLastWindowCurrent();
            // createWindow() disabled this window when the next one opened. The pointer cannot be
            // null here, since a count of at least 1 means a live entry was found.
            m_currentForm->setEnabled(true);
            // The window below takes the keyboard again, so the user can go on typing.
            activeFocus();
        }
    }
}

void WindowStack::closeAllWindows()
{
    NWT_TRACE("");
    // Closes from the newest window down, the placeholder included, so a new one must be created
    // before the stack has a placeholder again. m_windowShown keeps its value.
    const QList<WindowPointer> stack = m_windows;
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        FglForm* form = *it;
        if (!form)
            continue;
        form->setClosedByProgram(true);
        m_windows.removeAll(form);
        form->close();
        form->deleteLater();
    }
    m_windows.clear();
    m_currentForm = nullptr;
    m_placeholder = nullptr;
}

void WindowStack::initForm(int index)
{
    // Changes no state; the index goes to the trace only.
    NWT_TRACE(QString::number(index));
}

void WindowStack::activeWindow(const QString& name)
{
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack) {
        if (form->windowName() != name)
            continue;
        // The previously current window is not disabled, and the stack order stays as it was, so
        // makeLastWindowCurrent() still goes by opening order. An unknown name changes nothing.
        m_currentForm = form;
        form->setEnabled(true);
        if (form->state() == FglForm::Menu)
            form->setMenuEnabled(true);
        else
            form->setActionMenuEnabled(true);
        form->raise();
    }
}

void WindowStack::activeFocus()
{
    NWT_TRACE("");
    if (!m_currentForm)
        return;
    if (StatementMenu* menu = m_currentForm->menuWindow()) {
        menu->bringToFront();
        return;
    }
    // Raising in opening order leaves the newest visible window on top.
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack) {
        if (!form->isHiddenWindow())
            form->raise();
    }
    if (!m_currentForm->isHiddenWindow() && !m_currentForm->isActiveWindow()) {
        // Posted rather than called, so customEvent() sets the field focus only after this method
        // has returned and the activation has been requested. A window that is already active gets
        // no event.
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kFocusEventType)));
        m_currentForm->activateWindow();
    }
}

QWidget* WindowStack::currentWindowWidget() const
{
    return m_currentForm;
}

bool WindowStack::isProgramWindow(const QObject* window) const
{
    // Compares addresses only. A null argument matches nothing, not even an entry whose window is
    // gone.
    return std::any_of(m_windows.cbegin(), m_windows.cend(), [window](const WindowPointer& p) { return p.is(window); });
}

void WindowStack::focusFormField()
{
    FglForm* form = m_currentForm;
    if (!form || !form->currentField())
        return;
    QWidget* field = form->currentField();
    if (auto* view = qobject_cast<TableView*>(field)) {
        if (QWidget* editor = view->indexWidget(view->currentIndex()))
            field = editor;
    }
    // Entering a field marks its text, so what the user types replaces it, as on a Tab.
    const bool entering = !field->hasFocus();
    // hasFocus() had to be read before this call, which may change it. A field that already had
    // the focus keeps its selection.
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<LineEdit*>(field); edit && entering)
        edit->markup();
}

void WindowStack::customEvent(QEvent* event)
{
    if (event->type() != QEvent::Type(kFocusEventType)) {
        QObject::customEvent(event);
        return;
    }
    FglForm* form = m_currentForm;
    // The current window may have changed or been disabled between posting and delivery, so
    // everything is tested again here.
    if (!form || form->isHiddenWindow() || !form->isEnabled() || !form->currentField())
        return;
    const int state = form->state();
    if (state == FglForm::Construct || state == FglForm::Input || state == FglForm::InputArray)
        focusFormField();
}

// ---- titles, cursors, options ------------------------------------------------------------------

void WindowStack::setWindowTitle(const QString& title)
{
    if (m_currentForm)
        m_currentForm->QWidget::setWindowTitle(title);
}

void WindowStack::setInterfaceText(const QString& text)
{
    // Kept for later windows as well: createWindow() prefers this text to the window's name. An
    // empty text blanks the open titles, while new windows go back to their names.
    m_interfaceText = text;
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack)
        form->QWidget::setWindowTitle(text);
}

void WindowStack::setWaitCursor()
{
    if (m_currentForm)
        m_currentForm->setCursor(Qt::BusyCursor);
}

void WindowStack::setUpdatesEnabled(bool enable)
{
    if (m_currentForm)
        m_currentForm->setFormInputEnabled(enable);
}

// The value counts as a number: "1" turns the option on, "0" or text that is not a number turns it
// off. Other types are ignored.
void WindowStack::setOptions(const QString& type, const QString& value)
{
    // OPTIONS FIELD ORDER: Tab follows the form's order of its fields, not the statement's list.
    if (type == QLatin1String("f") && m_currentForm)
        m_currentForm->setConstrained(value.toInt() != 0);
}

// ---- configuration documents -------------------------------------------------------------------

bool WindowStack::parseConfiguration(const QString& xml, QDomDocument& document, bool reportErrors)
{
    QString message;
    int line = 0;
    int column = 0;
    if (document.setContent(xml, &message, &line, &column))
        return true;
    nwtWarning().noquote() << "Configuration document is not well-formed:" << message << line << column;
    // A parse error is logged in either case; reportErrors decides whether the user also sees a
    // message box. Styles, actions and colours ask for it, tool bar and start menu do not.
    if (!reportErrors)
        return false;
    const QString text = message + QStringLiteral("\nLine:") + QString::number(line) + QStringLiteral("\nColumn")
        + QString::number(column) + QStringLiteral("\n\nProtocol : \n") + xml;
    if (ScreenRegistry* registry = ScreenRegistry::instance())
        registry->showMessageBox(
            QStringLiteral("Protocol Error"), text, QStringLiteral("Warning"), QStringLiteral("Ok"));
    return false;
}

void WindowStack::handleXMLStyles(const QString& xml)
{
    QDomDocument document;
    parseConfiguration(xml, document, true);
    m_styles = document;
}

void WindowStack::handleXMLToolBar(const QString& xml)
{
    QDomDocument document;
    parseConfiguration(xml, document, false);
    m_toolBar = document;
}

void WindowStack::handleXMLActions(const QString& xml)
{
    QDomDocument document;
    parseConfiguration(xml, document, true);
    // Fills the three slots in order of arrival; once all are taken, each further document
    // replaces the last slot. After five non-empty documents the slots hold the first, second and
    // fifth. createWindow() uses slot 0 only.
    for (QDomDocument& slot : m_actionDefaults) {
        if (slot.isNull() || !slot.hasChildNodes()) {
            slot = document;
            return;
        }
    }
    m_actionDefaults[2] = document;
}

void WindowStack::handleXMLStartMenu(const QString& xml)
{
    QDomDocument document;
    parseConfiguration(xml, document, false);
    // A visible real window takes the menu at once, and the stored copy also serves the next
    // window. With no window, or just the placeholder, the menu waits for createWindow().
    if (m_currentForm && m_currentForm != m_placeholder && !m_currentForm->isHiddenWindow()) {
        m_currentForm->setStartMenu(document);
        m_startMenu = document;
    } else if (m_currentForm && m_currentForm != m_placeholder) {
        // a real window that stays hidden has no use for it
    } else {
        m_startMenu = document;
    }
}

void WindowStack::handleXMLColors(const QString& xml)
{
    QDomDocument document;
    parseConfiguration(xml, document, true);
    const QDomElement root = document.documentElement();
    if (root.tagName().toUpper() == QLatin1String("FORMS")) {
        // New entries are merged into the map, so colours of forms not named in this document
        // stay.
        for (QDomElement form = root.firstChildElement(); !form.isNull(); form = form.nextSiblingElement()) {
            if (form.tagName().toUpper() == QLatin1String("FORM"))
                m_formColors.insert(form.attribute(QStringLiteral("name")), form.attribute(QStringLiteral("color")));
        }
    }
    applyFormColors();
}

void WindowStack::applyFormColors()
{
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack) {
        // The lookup key is the window id, which createWindow() sets from its trimmed source
        // argument, not the window name.
        const QString colour = m_formColors.value(form->windowId());
        if (!colour.isEmpty())
            form->setFormColor(QColor(colour));
    }
}

void WindowStack::parseXmlFile(const QDomDocument& document)
{
    // Called directly on the protocol thread: the maps move to this thread before they change.
    if (QThread::currentThread() != thread()) {
        // The captured document shares its nodes with the caller's, so the caller must not change
        // it afterwards. The definitions can be looked up only once the queued call has run.
        QMetaObject::invokeMethod(
            this, [this, document] { parseXmlFile(document); }, Qt::QueuedConnection);
        return;
    }
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString name = e.attribute(QStringLiteral("name"));
        const QString text = e.attribute(QStringLiteral("text"));
        // Name "save", text "Sichern" and icon "disk.png" are stored as "save" -> { "Sichern":
        // "disk.png" }; without a name the key is "Sichern". A repeated key replaces the earlier
        // entry.
        const QString key = name.isEmpty() ? text : name;
        if (e.tagName() == QLatin1String("Icon"))
            m_icons.insert(key, QMap<QString, QString> { { text, e.attribute(QStringLiteral("icon")) } });
        else if (e.tagName() == QLatin1String("Shortcut"))
            m_shortcuts.insert(key, e.attribute(QStringLiteral("shortcut")));
    }
}

void WindowStack::setIconForCommand(const QString& command)
{
    if (!m_currentForm)
        return;
    m_currentForm->actionReader();
    const auto found = m_icons.constFind(command);
    if (found == m_icons.constEnd() || found->isEmpty())
        return;
    // The lookups use the command as given, case included, while the action gets the lower-case
    // name. The single map entry supplies the label as its key and the image as its value.
    // "cancel" never takes a shortcut from the definitions.
    auto* action = new Action(command.toLower(), found->firstKey(), m_currentForm);
    action->setImage(found->first());
    if (m_shortcuts.contains(command) && command != QLatin1String("cancel"))
        action->setAcceleratorName(m_shortcuts.value(command));
    m_currentForm->addFormAction(action);
}
