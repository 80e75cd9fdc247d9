#pragma once
// Runs an update check for the options menu ("&Search for Update", with notices) and for a
// program's start (silent): refreshes the updater, checks the release, asks or starts the updater,
// closes the running programs and ends NWT. The window layer of the update library: the checks
// themselves (MasterUpdate, DownloadManager) show nothing.
#include "update/downloadmanager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Dialog;
class MasterUpdate;

class UpdateLauncher : public QObject {
    Q_OBJECT
public:
    struct Login {
        QString user;
        QString password;
        QString server;
        int sshPort = 0;
    };
    // How long NWT stays after the updater started (11 x 200 ms), so the updater finds it gone.
    static constexpr int kQuitDelayMs = 2200;

    // Notices and the question stand on their own, on top, at the same place on the screen.
    explicit UpdateLauncher(QObject* parent = nullptr);

    // Where the login fields come from, how the running programs are closed, how NWT ends.
    void setLoginSource(std::function<Login()> source) { m_loginSource = std::move(source); }
    void setProgramCloser(std::function<void()> closer) { m_programCloser = std::move(closer); }
    void setQuitFunction(std::function<void()> quit) { m_quit = std::move(quit); }
    // The installation being checked; the program's own folder by default.
    void setApplicationFolder(const QString& folder) { m_applicationFolder = folder; }

    bool isRunning() const { return m_running; }
    // The notice of a package install, whose updates come through the system's package manager.
    static QString packageUpdateText();
    DownloadManager* downloadManager() const { return m_manager; }

public Q_SLOTS:
    // showMessages: the user asked (menu); false at a program's start, where every outcome is silent.
    // A package install never checks: the user's request is answered with packageUpdateText().
    void check(bool showMessages);

Q_SIGNALS:
    void checkEnded();

private:
    void showUpdateNotice(const QString& text, const QString& image);
    void askToInstall();

    MasterUpdate* m_master = nullptr;
    QPointer<DownloadManager> m_manager;
    std::function<Login()> m_loginSource;
    std::function<void()> m_programCloser;
    std::function<void()> m_quit;
    QString m_applicationFolder;
    bool m_running = false;
};
