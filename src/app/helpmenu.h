#pragma once
// The login window's "&Help" menu: the documentation page, a message to the maker's support, the
// remote-support program and the about box. The addresses are local settings with the maker's
// defaults ("documentationAddress", "messageServiceAddress", "remoteSupportProgram").
#include "aboutwindow.h"
#include "messagewindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class MessageService;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class HelpMenu : public QObject {
    Q_OBJECT
public:
    HelpMenu(QMenuBar* menuBar, QWidget* window);

    QMenu* menu() const { return m_menu; }
    QAction* action(const QString& name) const;
    MessageService* messageService() const { return m_service; }
    MessageWindow* messageWindow() const { return m_messageWindow; }
    AboutWindow* aboutWindow() const { return m_about; }

    static QUrl documentationUrl();
    // The remote-support program: the setting, else "Fernwartung/QUENDA_QS.exe" beside the
    // installation folder ("nwtInstallDir", or the program's own folder).
    static QString quickSupportProgram();

    // Opens a web page in the program's browser window; main() installs it, so that only the
    // program (not its tests) links the web engine. Without it the desktop's browser opens it.
    using PageOpener = std::function<void(const QUrl&)>;
    static void setPageOpener(PageOpener opener);

public Q_SLOTS:
    void showDocumentation();
    void sendMessageWidget();
    void openQuickSupport();
    void aboutNWT();

private:
    QAction* addEntry(const QString& name, const QString& text);

    QWidget* m_window = nullptr;
    QMenu* m_menu = nullptr;
    MessageService* m_service = nullptr;
    QPointer<MessageWindow> m_messageWindow;
    QPointer<AboutWindow> m_about;
};
