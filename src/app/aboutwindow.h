#pragma once
// The about box: the program's revision, the release it belongs to, the 4GL runtime and protocol
// versions the server reported, the toolkit version the program runs on, and where the log is.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    struct Facts {
        QString revision;
        QString releaseDate;
        QString a4glVersion;
        QString xmlVersion;
        QString qtVersion;
        QString logFile;
    };

    explicit AboutWindow(QWidget* parent = nullptr);

    // What this installation says about itself: the build's revision, the release date of the
    // program folder's "versions.xml", the versions in settings.ini, the running toolkit's version
    // and the file the log goes to. Missing values read "unknown".
    static Facts currentFacts();
    static QString buildRevision();
    // The first text under "WINDOWS" in a version description; "unknown" when there is none.
    static QString releaseDate(const QString& versionsFile);
    static QString aboutText(const Facts& facts);

    QLabel* textLabel() const { return m_text; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
