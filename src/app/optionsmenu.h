#pragma once
// The login window's "&Options" menu: workstation settings that other parts of the program read
// (compression, number format, field width factor, start menu, updates, office program, text
// conversion, debug window) and maintenance (reset of the saved screen forms, update search).
// Every choice is written to the settings at once; the ticks are read from them when the menu is
// built.
#include "compressionwindow.h"
#include "officechoicewindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class OptionsMenu : public QObject {
    Q_OBJECT
public:
    // The format entries: label, "screenFormat", "setDBMONEY".
    struct Format {
        const char* label;
        const char* screenFormat;
        const char* dbmoney;
    };
    static const Format kFormats[4];

    // window: the login window; the tool windows and notices open beside it.
    OptionsMenu(QMenuBar* menuBar, QWidget* window);

    QMenu* menu() const { return m_menu; }
    // An entry by its object name ("searchForUpdate", "format2", "toggleDebug", ...).
    QAction* action(const QString& name) const;
    CompressionWindow* compressionWindow() const { return m_compression; }
    OfficeChoiceWindow* officeWindow() const { return m_office; }

public Q_SLOTS:
    void checkForUpdate();
    void showUpdateError();
    void setOfficeInstallation();
    void saveSettingsOnServer();
    void openCompOptions();
    void font();
    void setFormat(const QString& value);
    void setFactorWidth(const QString& value);
    void resetFactor();
    void removeIni();
    void clearIniFile();
    void setAutoUpdate();
    void setRememberMenu();
    void setMainMenu();
    void debugToggle(bool on);
    void convertTextToIso();
    // The debug window closed: the debug entry follows it.
    void debugCheck();

Q_SIGNALS:
    void updateRequested();
    void fontRequested();
    void debugWindowRequested(bool visible);

private:
    QAction* addEntry(const QString& name, const QString& text, const QString& statusTip = QString());
    void tickFormat(const QString& screenFormat, const QString& dbmoney);

    QWidget* m_window = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<CompressionWindow> m_compression;
    QPointer<OfficeChoiceWindow> m_office;
};
