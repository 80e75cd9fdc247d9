// ScreenHandler: the registry of screen handlers, the window stack, the forms laid into the
// windows and the configuration documents that shape them.
#include "common/trace.h"
#include "forms/fglform.h"
#include "forms/statusbar.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "menus/actions.h"
#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "menus/ringmenupulldown.h"
#include "protocol/screenregistry.h"
#include "screenhandler.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QThread>

// The one modifiable list of handlers; being a local static, it exists from its first use on.
QList<ScreenHandler*>& ScreenHandler::registryList()
{
    static QList<ScreenHandler*> list;
    return list;
}

// Returns a copy, so that loops over the handlers stay valid when the list changes meanwhile. The
// pointers in the copy are not guarded: do not keep it across a return to the event loop.
QList<ScreenHandler*> ScreenHandler::registry()
{
    return registryList();
}

// The live windows in stack order, the newest last. The placeholder and hidden windows are
// included; entries whose form has been deleted are skipped, so callers need no null test.
QList<FglForm*> ScreenHandler::windows() const
{
    QList<FglForm*> result;
    for (const QPointer<FglForm>& form : m_windows) {
        if (form)
            result.append(form);
    }
    return result;
}

// Counts hidden windows too, but not the placeholder: a program that has only its placeholder has
// 0 windows.
int ScreenHandler::windowCount() const
{
    int count = 0;
    for (const QPointer<FglForm>& form : m_windows) {
        if (form && form != m_placeholder)
            ++count;
    }
    return count;
}

void ScreenHandler::connectWindow(FglForm* form)
{
    connect(form, &FglForm::processResponse, this, &ScreenHandler::processResponse);
    connect(form, &FglForm::sendDirect, this, [this](const QString& text) { sendDirect(text); });
    connect(form, &FglForm::setClearEvents, this, &ScreenHandler::setClearEvents);
    connect(form, &FglForm::setArrLine, this, &ScreenHandler::setArrLineFromWindow);
    connect(form, &FglForm::fieldHiddenChanged, this, &ScreenHandler::setFieldHidden);
    connect(form, &QObject::destroyed, this, &ScreenHandler::windowGone);
}

// Only the address of the form may be used here: when destroyed arrives, its FglForm part is
// already gone. The weak pointers may have been cleared by then, which is why null entries are
// removed along with the matching one.
void ScreenHandler::windowGone(QObject* form)
{
    // A window the user closed while no statement ran: the stack forgets it.
    m_windows.removeIf([form](const QPointer<FglForm>& p) { return !p || p.data() == form; });
    if (!m_currentForm || m_currentForm.data() == form)
        makeLastWindowCurrent();
}

// Walks the stack from its end to the first live entry, which may be the placeholder. The window
// is only made current; enabling it and giving it the focus is left to the caller.
void ScreenHandler::makeLastWindowCurrent()
{
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it) {
        if (*it) {
            m_currentForm = *it;
            return;
        }
    }
    m_currentForm = nullptr;
}

void ScreenHandler::createWindow(
    const QString& name, const QString& style, int x, int y, int h, int w, const QString& source, const QString& id)
{
    NWT_TRACE(name + QLatin1String(", ") + style + QLatin1String(", ") + source + QLatin1String(", ") + id);
    Q_UNUSED(h)
    Q_UNUSED(w) // the size comes from the window's saved geometry
    if (m_currentForm)
        m_currentForm->setEnabled(false);
    auto* form = new FglForm(name, x, y);
    Nwt::setProgramEnvironment(form, m_environment);
    m_currentForm = form;
    form->setWindowId(source.trimmed());
    form->installEventFilter(&m_start);
    if (name == FglForm::placeholderName()) {
        form->hide();
        form->setHiddenWindow(true);
        m_placeholder = form;
    } else {
        m_windowShown = true;
    }
    form->setProgramId(id.trimmed().toInt());
    connectWindow(form);
    form->QWidget::setWindowTitle(m_interfaceText.isEmpty() ? name : m_interfaceText);
    form->setWindowName(name);
    // The style first: it may place the start menu ("startMenuPosition") and the tool bar.
    if (!form->isHiddenWindow())
        form->setProperty("style", style.isEmpty() ? QStringLiteral("default") : style);
    form->setStyles(m_styles);
    if (!form->isHiddenWindow()) {
        form->setStartMenu(m_startMenu);
        m_startMenu = QDomDocument();
        if (m_toolBar.hasChildNodes())
            form->setToolBar(m_toolBar);
    }
    form->setActions(m_actionDefaults[0]);
    m_windows.append(form);
}

// Also true when the placeholder is current. sendDirect relies on this: with a window and a
// runtime that is not waiting, it holds the reply back.
bool ScreenHandler::hasCurrentWindow() const
{
    return m_currentForm;
}

// The flag belongs to the current form, so a change of the current window also changes which flag
// is read. Without a window the answer is false, and setServerWaiting has no effect.
bool ScreenHandler::serverWaiting() const
{
    return m_currentForm && m_currentForm->serverWaiting();
}

void ScreenHandler::setServerWaiting(bool waiting)
{
    if (m_currentForm)
        m_currentForm->setServerWaiting(waiting);
}

// ---- forms -------------------------------------------------------------------------------------

void ScreenHandler::handleXMLForm(const QString& formName, const QString& xml, bool openWindow)
{
    NWT_TRACE(formName);
    // Stored before anything else, so that displayForm can lay out the form later by its name. The
    // text is kept unparsed, and a second form with the same name replaces the first.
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

void ScreenHandler::handleAubitForm(const QString& formName, const QString& xml, bool openWindow)
{
    handleXMLForm(formName, xml, openWindow);
}

void ScreenHandler::displayForm(const QString& formName)
{
    NWT_TRACE(formName);
    if (!m_currentForm)
        return;
    // A real window loses its hidden mark when a form is displayed in it. The placeholder keeps it
    // and is therefore not shown below.
    if (!m_currentForm->isPlaceholder())
        m_currentForm->setHiddenWindow(false);
    const auto found = m_forms.constFind(formName);
    // An unknown or unreadable form is only logged, and a form stored with empty text is skipped
    // silently. In each case the window is still shown, with the layout it had.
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

void ScreenHandler::showWindow()
{
    NWT_TRACE("");
    // The placeholder must stay invisible; it only stands in while the program has no window of
    // its own.
    if (!m_currentForm || m_currentForm == m_placeholder)
        return;
    m_currentForm->show();
    if (ActionMenu* panel = m_currentForm->actionMenu())
        panel->setEnabled(false);
}

// ---- the stack ---------------------------------------------------------------------------------

void ScreenHandler::closeWindow(const QString& name)
{
    NWT_TRACE(name);
    // The loop runs over a copy because it removes entries from m_windows. There is no break: if
    // several windows have this name, all of them are closed.
    const QList<QPointer<FglForm>> stack = m_windows;
    for (const QPointer<FglForm>& form : stack) {
        if (!form || form->windowName() != name)
            continue;
        form->setCursor(Qt::BusyCursor);
        // Set before close(), because the form's close handling runs inside that call.
        form->setClosedByProgram(true);
        initForm(windowCount() - 1);
        // Taken off the stack before it is deleted, so the count below no longer includes it and a
        // later windowGone finds nothing left to remove.
        m_windows.removeAll(form);
        form->close();
        form->deleteLater();
        // With the last real window gone the placeholder becomes current, or nothing if there is
        // none. Otherwise a count of at least 1 guarantees that makeLastWindowCurrent finds a live
        // window, so m_currentForm needs no null test there.
        if (windowCount() < 1) {
            m_currentForm = m_placeholder;
            if (m_placeholder)
                m_placeholder->setCursor(Qt::ArrowCursor);
        } else {
            makeLastWindowCurrent();
            m_currentForm->setEnabled(true);
            // The window below takes the keyboard again, so the user can go on typing.
            activeFocus();
        }
    }
}

void ScreenHandler::closeAllWindows()
{
    NWT_TRACE("");
    const QList<QPointer<FglForm>> stack = m_windows;
    // From the newest window down to the oldest, over a copy, because the loop takes each one off
    // the stack.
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
    // Cleared now, although the forms are deleted only later from the event loop. The windowGone
    // calls that follow then find an empty stack and leave the current window null.
    m_currentForm = nullptr;
    m_placeholder = nullptr;
}

void ScreenHandler::initForm(int index)
{
    NWT_TRACE(QString::number(index));
}

// Makes a window current without moving it in the stack: after a later closeWindow the end of the
// stack decides, not the window that was active before. If several windows share the name, the
// last of them ends up current.
void ScreenHandler::activeWindow(const QString& name)
{
    NWT_TRACE(name);
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack) {
        if (form->windowName() != name)
            continue;
        m_currentForm = form;
        form->setEnabled(true);
        // In a menu the ring menu is enabled, in any other state the action panel.
        if (form->state() == FglForm::Menu)
            form->setMenuEnabled(true);
        else
            form->setActionMenuEnabled(true);
        form->raise();
    }
}

void ScreenHandler::activeFocus()
{
    NWT_TRACE("");
    if (!m_currentForm)
        return;
    // An open pulldown menu comes first and takes the focus. With a dialog open nothing is
    // touched, so that the windows are not raised over it.
    if (RingMenuPulldown* pulldown = m_currentForm->pulldown()) {
        pulldown->raise();
        pulldown->activateWindow();
        return;
    }
    if (m_currentForm->dialog())
        return;
    const QList<FglForm*> stack = windows();
    // Raised in stack order, so the newest visible window ends up on top.
    for (FglForm* form : stack) {
        if (!form->isHiddenWindow())
            form->raise();
    }
    // A window that is already active is left alone. This also ends the circle in which the
    // activation below comes back through eventFilter to this method.
    if (!m_currentForm->isHiddenWindow() && !m_currentForm->isActiveWindow()) {
        // Posted and not called directly: customEvent sets the focus in the field once control is
        // back in the event loop, after the activation has been requested. The event queue owns
        // the event and deletes it.
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kFocusEventType)));
        m_currentForm->activateWindow();
    }
}

bool ScreenHandler::isProgramWindow(const QObject* window) const
{
    return m_windows.contains(qobject_cast<FglForm*>(const_cast<QObject*>(window)));
}

void ScreenHandler::customEvent(QEvent* event)
{
    if (event->type() != QEvent::Type(kFocusEventType)) {
        ScreenOperations::customEvent(event);
        return;
    }
    // Checked afresh, because the current window or its state may have changed since the event was
    // posted. Only the three states in which the user works in fields get the field focus.
    FglForm* form = m_currentForm;
    if (!form || form->isHiddenWindow() || !form->isEnabled() || !form->currentField())
        return;
    const int state = form->state();
    if (state == FglForm::Construct || state == FglForm::Input || state == FglForm::InputArray)
        focusFormField();
}

// ---- titles, cursors, options ------------------------------------------------------------------

void ScreenHandler::setWindowTitle(const QString& title)
{
    NWT_TRACE(title);
    if (m_currentForm)
        m_currentForm->QWidget::setWindowTitle(title);
}

void ScreenHandler::setInterfaceText(const QString& text)
{
    NWT_TRACE(text);
    // Remembered for windows created later, while the loop below replaces the titles of those that
    // exist, including titles set with setWindowTitle.
    m_interfaceText = text;
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack)
        form->QWidget::setWindowTitle(text);
}

void ScreenHandler::setWaitCursor()
{
    NWT_TRACE("");
    if (m_currentForm)
        m_currentForm->setCursor(Qt::BusyCursor);
}

void ScreenHandler::setUpdatesEnabled(bool enable)
{
    // This switches the input in the form, not the repainting that QWidget's method of the same
    // name controls.
    if (m_currentForm)
        m_currentForm->setFormInputEnabled(enable);
}

void ScreenHandler::setOptions(const QString& type, const QString& value)
{
    NWT_TRACE(type + QLatin1String(", ") + value);
    // OPTIONS FIELD ORDER: Tab follows the form's order of its fields, not the statement's list.
    if (type == QLatin1String("f") && m_currentForm)
        m_currentForm->setConstrained(value.toInt() != 0);
}

void ScreenHandler::closeProgramm()
{
    NWT_TRACE("");
    if (!m_currentForm)
        return;
    // The client does not close anything itself; it tells the runtime, with the program's process
    // id as envelope id. sendReply is used and not sendDirect, so the message is not held in the
    // queue while the runtime is busy.
    sendReply(QStringLiteral("<TRIGGERED ID=\"-999\" ENVELOPEID=\"%1\"/>").arg(pid));
}

// ---- configuration documents -------------------------------------------------------------------

bool ScreenHandler::parseConfiguration(const QString& xml, QDomDocument& document, bool reportErrors)
{
    QString message;
    int line = 0;
    int column = 0;
    if (document.setContent(xml, &message, &line, &column))
        return true;
    nwtWarning().noquote() << "Configuration document is not well-formed:" << message << line << column;
    // A malformed document is logged in any case; with reportErrors the user also gets a message
    // box with the position and the whole text.
    if (!reportErrors)
        return false;
    const QString text = message + QStringLiteral("\nLine:") + QString::number(line) + QStringLiteral("\nColumn")
        + QString::number(column) + QStringLiteral("\n\nProtocol : \n") + xml;
    if (ScreenRegistry* registry = ScreenRegistry::instance())
        registry->showMessageBox(
            QStringLiteral("Protocol Error"), text, QStringLiteral("Warning"), QStringLiteral("Ok"));
    return false;
}

void ScreenHandler::handleXMLStyles(const QString& xml)
{
    NWT_TRACE("");
    QDomDocument document;
    parseConfiguration(xml, document, true);
    // Only stored: createWindow hands the styles to later windows and displayError to its dialog.
    // Windows that are already open are not restyled here.
    m_styles = document;
}

void ScreenHandler::handleXMLToolBar(const QString& xml)
{
    NWT_TRACE("");
    QDomDocument document;
    parseConfiguration(xml, document, false);
    // Kept for the windows that createWindow makes from now on; the current window does not
    // change.
    m_toolBar = document;
}

void ScreenHandler::handleXMLActions(const QString& xml)
{
    NWT_TRACE("");
    QDomDocument document;
    parseConfiguration(xml, document, true);
    // Each document goes into the first free slot, and once all are taken it replaces the one at
    // index 2. createWindow reads slot 0, so the first document that was stored remains the one
    // for new windows. The reference is needed for the assignment to reach the member.
    for (QDomDocument& slot : m_actionDefaults) {
        if (slot.isNull() || !slot.hasChildNodes()) {
            slot = document;
            return;
        }
    }
    m_actionDefaults[2] = document;
}

void ScreenHandler::handleXMLStartMenu(const QString& xml)
{
    NWT_TRACE("");
    QDomDocument document;
    parseConfiguration(xml, document, false);
    // A visible real window gets the menu at once. Without a window, or with only the placeholder,
    // the menu waits for createWindow to give it to the first real one.
    if (m_currentForm && m_currentForm != m_placeholder && !m_currentForm->isHiddenWindow()) {
        m_currentForm->setStartMenu(document);
        m_startMenu = document;
    } else if (m_currentForm && m_currentForm != m_placeholder) {
        // a real window that stays hidden has no use for it
    } else {
        m_startMenu = document;
    }
}

void ScreenHandler::handleXMLColors(const QString& xml)
{
    NWT_TRACE("");
    QDomDocument document;
    parseConfiguration(xml, document, true);
    const QDomElement root = document.documentElement();
    if (root.tagName().toUpper() == QLatin1String("FORMS")) {
        for (QDomElement form = root.firstChildElement(); !form.isNull(); form = form.nextSiblingElement()) {
            // Entries add to those of earlier documents, and the same name replaces its colour.
            // Case does not matter in the tags, but it does in the attribute names.
            if (form.tagName().toUpper() == QLatin1String("FORM"))
                m_formColors.insert(form.attribute(QStringLiteral("name")), form.attribute(QStringLiteral("color")));
        }
    }
    applyFormColors();
}

void ScreenHandler::applyFormColors()
{
    const QList<FglForm*> stack = windows();
    for (FglForm* form : stack) {
        // A window without an entry gives an empty string and keeps its colour.
        const QString colour = m_formColors.value(form->windowId());
        if (!colour.isEmpty())
            form->setFormColor(QColor(colour));
    }
}

void ScreenHandler::parseXmlFile(const QDomDocument& document)
{
    NWT_TRACE("");
    // Called directly on the protocol thread: the maps move to this thread before they change.
    if (QThread::currentThread() != thread()) {
        // The lambda holds its own QDomDocument, which shares the tree with the caller's and keeps
        // it alive until the queued call runs.
        QMetaObject::invokeMethod(
            this, [this, document] { parseXmlFile(document); }, Qt::QueuedConnection);
        return;
    }
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString name = e.attribute(QStringLiteral("name"));
        const QString text = e.attribute(QStringLiteral("text"));
        // An entry without a name is filed under its text: an Icon with the text "Print" and the
        // icon "print.png" is stored under "Print", as a map with the single pair "Print" and
        // "print.png".
        const QString key = name.isEmpty() ? text : name;
        if (e.tagName() == QLatin1String("Icon"))
            m_icons.insert(key, QMap<QString, QString> { { text, e.attribute(QStringLiteral("icon")) } });
        else if (e.tagName() == QLatin1String("Shortcut"))
            m_shortcuts.insert(key, e.attribute(QStringLiteral("shortcut")));
    }
}

void ScreenHandler::setIconForCommand(const QString& command)
{
    NWT_TRACE(command);
    if (!m_currentForm)
        return;
    m_currentForm->actionReader();
    const auto found = m_icons.constFind(command);
    // An empty map must not get past this test, because firstKey and first require an entry.
    if (found == m_icons.constEnd() || found->isEmpty())
        return;
    // The lookup above uses the command exactly as given, so its case matters; only the action's
    // name is in lower case.
    auto* action = new Action(command.toLower(), found->firstKey(), m_currentForm);
    action->setImage(found->first());
    // "cancel" gets its icon but no shortcut from the document.
    if (m_shortcuts.contains(command) && command != QLatin1String("cancel"))
        action->setAcceleratorName(m_shortcuts.value(command));
    m_currentForm->addFormAction(action);
}
