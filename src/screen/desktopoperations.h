#pragma once
// What a program does on the user's workstation outside its windows: received files opened with
// their program, mail, the Tobit link, the clipboard, the file and folder choosers, the office
// selection window, office documents filled from report data, their variables and PDF copies,
// sounds and dialling. The commands themselves come from platform/; the reply texts from
// DesktopReplies.
//
// GUI thread, except the three marked "protocol thread": they run where the connection's worker
// waits for them and show their busy window or message box through this object's thread.
//
// Names the server sends keep only their last component and are looked up in the temporary folder,
// except a document written to exactly a path the user chose in a file dialog of this program
// (rememberChosenPath, documentTarget).
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QComboBox;
class QWidget;
class ReplyPath;
class UserNotices;

class DesktopOperations : public QObject {
    Q_OBJECT
public:
    // dialogParent: the window the file choosers and the busy window stand on (none is fine).
    DesktopOperations(
        ReplyPath& replies, UserNotices& notices, std::function<QWidget*()> dialogParent, QObject* parent = nullptr);
    // The office selection window goes with the program that asked.
    ~DesktopOperations() override;

    // EXECUTE: a received file with its program, and mail.
    void openLocalFile(const QString& text);
    void openEmail(const QString& text);
    void openEmailWithAttach(const QString& text);
    void openEmailWithTobit(const QString& text);
    void setClipboard(const QString& text);

    // CALL's chooser (replies with the path, ends the runtime's wait) and "ui.nwt.filebrowser".
    void fileBrowser(
        const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4);
    void getFileBrowser(const QString& function, const QString& name);
    // Protocol thread: 1 started (and, with wait 1, ended), 0 failed to start.
    int openFileWithProgram(int wait, const QString& name);

    // "ui.nwt.getstdofficeprog": the selection window unless a choice is stored.
    void createStdProgWindow();
    bool officeSelectionOpen() const;
    // The Apply button of the office selection window: the new choice, 0 when none was chosen.
    int saveOfficeInstallation();
    int officeChoice() const { return m_officeChoice; }
    QWidget* officeSelectionWindow() const { return m_officeWindow; }

    // Protocol thread: the generator and the converter run there, the busy window on this thread.
    bool generateReport(const QString& templateFile, const QString& sedFile, const QString& destination);
    int listTemplateVariables(const QString& documentFile, const QString& outputFile);
    QString convertToPdf(const QString& document);

    void dial(const QString& number);
    // Replies "1" when playback started, else "0".
    void playSound(const QString& file);
    // "ui.nwt.printpdf": not offered on the workstation; the program waits for no answer.
    void printPdf(const QString& file);

    // The file the user chose in a file dialog of this program, remembered so that a document
    // the program then writes to exactly that path lands there. Any thread.
    void rememberChosenPath(const QString& path);
    bool wasChosen(const QString& path) const;
    // Where a document the program names goes: the path itself when the user chose exactly it
    // in this program's file dialog, else its last component in the temporary folder. Any thread.
    QString documentTarget(const QString& destination) const;

private:
    QWidget* dialogParent() const;
    void showReportProgress(const QString& title, const QString& text);
    void closeReportProgress();

    ReplyPath& m_replies;
    UserNotices& m_notices;
    const std::function<QWidget*()> m_dialogParent;

    mutable QMutex m_chosenPathsLock;
    QSet<QString> m_chosenPaths;

    int m_officeChoice = 0;
    QPointer<QWidget> m_officeWindow;
    QPointer<QComboBox> m_officeBox;
    QPointer<QWidget> m_reportProgress;
};
