#pragma once
// The windows of one program and what shapes them: the stack of its form windows (the hidden
// placeholder "dummy_quenda" first, then the real windows in the order they were opened), the
// current window that commands address, the form definitions sent ahead of use, and the
// configuration documents every new window gets (styles, tool bar, action defaults, start menu,
// form colours, icon and shortcut definitions).
//
// GUI thread only, except parseXmlFile: the protocol thread calls it directly, and it moves here.
//
// Example: createWindow("dummy_quenda", ...) then createWindow("w_kunden", ...): windows() is
// { placeholder, w_kunden }, windowCount() 1, w_kunden current; closeWindow("w_kunden") makes the
// placeholder current again.
#include "format/clientenvironment.h"
#include "screen/screenparts.h"

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class FglForm;

class WindowStack : public QObject, public ServerWait, public ProgramWindows, public StatementWindows {
    Q_OBJECT
public:
    // Every window carries the program's environment, through which its fields format.
    explicit WindowStack(std::shared_ptr<const Nwt::ClientEnvironment> environment, QObject* parent = nullptr);

    // ---- the stack ----
    QList<FglForm*> windows() const override;
    // The real windows open (the placeholder is not counted).
    int windowCount() const override;
    FglForm* currentForm() const override { return m_currentForm; }
    void setCurrentForm(FglForm* form) override { m_currentForm = form; }
    void makeLastWindowCurrent() override;
    FglForm* placeholder() const override { return m_placeholder; }
    // Set once a real window has been created or shown.
    bool windowShown() const override { return m_windowShown; }

    // Opens a window and makes it current; windowAdded() announces it before it is shaped.
    void createWindow(const QString& name, const QString& style, int x, int y, int h, int w, const QString& source,
        const QString& id);
    void closeWindow(const QString& name);
    // Closes every window (the program is gone); nothing is asked of the running statements.
    void closeAllWindows();
    void initForm(int index);
    void activeWindow(const QString& name) override;
    void activeFocus() override;
    // Gives the focus back to the current window's field (in a table: its cell editor).
    void focusFormField() override;
    void showWindow();
    void setWindowTitle(const QString& title);
    void setInterfaceText(const QString& text);
    QString interfaceText() const { return m_interfaceText; }
    void setWaitCursor();
    void setUpdatesEnabled(bool enable);
    void setOptions(const QString& type, const QString& value);

    // ---- the current window's wait flag ----
    bool hasCurrentWindow() const override { return m_currentForm; }
    bool serverWaiting() const override;
    void setServerWaiting(bool waiting) override;

    // ---- windows of the program ----
    QWidget* currentWindowWidget() const override;
    bool isProgramWindow(const QObject* window) const override;

    // ---- forms ----
    void handleXMLForm(const QString& formName, const QString& xml, bool openWindow);
    void displayForm(const QString& formName);
    QString formDefinition(const QString& formName) const { return m_forms.value(formName); }

    // ---- configuration documents ----
    void handleXMLStyles(const QString& xml);
    void handleXMLToolBar(const QString& xml);
    void handleXMLActions(const QString& xml);
    void handleXMLColors(const QString& xml);
    void handleXMLStartMenu(const QString& xml);
    void applyFormColors() override;
    // Icon (".4id") and shortcut (".4sc") definitions. Any thread.
    void parseXmlFile(const QDomDocument& document);
    void setIconForCommand(const QString& command);
    QMap<QString, QString> iconDefinition(const QString& command) const override { return m_icons.value(command); }
    QString shortcutDefinition(const QString& command) const { return m_shortcuts.value(command); }
    QDomDocument actionDefaults(int slot) const
    {
        return slot >= 0 && slot < 3 ? m_actionDefaults[slot] : QDomDocument();
    }
    QDomDocument styles() const override { return m_styles; }

Q_SIGNALS:
    // A new window, before it gets its title, style and documents.
    void windowAdded(FglForm* form);

protected:
    // The deferred focus of activeFocus (event type 1337).
    void customEvent(QEvent* event) override;

private:
    static constexpr int kFocusEventType = 1337;
    void windowGone(QObject* form);
    bool parseConfiguration(const QString& xml, QDomDocument& document, bool reportErrors);

    // A window of the stack, kept as the QObject it stays to its end: while a window is destroyed
    // its widget part goes first, and from then on it may be recognised (is), never used as a
    // form window (a QPointer<FglForm> would cast it).
    class WindowPointer {
    public:
        WindowPointer() = default;
        WindowPointer(FglForm* form);
        FglForm* data() const;
        operator FglForm*() const { return data(); }
        FglForm* operator->() const { return data(); }
        bool isNull() const { return m_object.isNull(); }
        bool is(const QObject* object) const { return !m_object.isNull() && m_object.data() == object; }

    private:
        QPointer<QObject> m_object;
    };

    const std::shared_ptr<const Nwt::ClientEnvironment> m_environment;
    QList<WindowPointer> m_windows;
    WindowPointer m_currentForm;
    WindowPointer m_placeholder;
    bool m_windowShown = false;
    QString m_interfaceText;
    QHash<QString, QString> m_forms;
    QMap<QString, QString> m_formColors;
    QDomDocument m_startMenu;
    QDomDocument m_toolBar;
    QDomDocument m_actionDefaults[3];
    QDomDocument m_styles;
    QMap<QString, QMap<QString, QString>> m_icons;
    QMap<QString, QString> m_shortcuts;
};
