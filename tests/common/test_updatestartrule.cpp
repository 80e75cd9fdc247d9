// The one rule of the update check at a 4GL program's start, as a table of the cases that decide
// it: which program starts, what settings.ini says of the 4GL version, whether the system is too
// old for updates and where NWT runs from.
#include "common/updatestartrule.h"

#include <QtTest>

using Nwt::UpdateStartRule::AtStartup;

namespace {
// The version column's marker for a key settings.ini does not hold.
const QString kMissing = QStringLiteral("<missing>");

std::optional<QString> stored(const QString& version)
{
    return version == kMissing ? std::nullopt : std::optional<QString>(version);
}
} // namespace

class TestUpdateStartRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a program's start does in the end: nothing, the notice, or a check that runs.
    void programStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("tooOld");
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<QString>("effect");
        const QString master = QStringLiteral("./p_master.4ae");
        const QString installed = QStringLiteral("/opt/NWT/nwt");
        QTest::newRow("main program checks") << master << "7.1" << false << installed << "check";
        QTest::newRow("version missing") << master << kMissing << false << installed << "nothing";
        // At a start an empty version asks for nothing, though the check itself would count it.
        QTest::newRow("version empty") << master << "" << false << installed << "nothing";
        QTest::newRow("other program") << "./p_other.4ae"
                                       << "7.1" << false << installed << "nothing";
        QTest::newRow("name is exact") << "p_master.4ae"
                                       << "7.1" << false << installed << "nothing";
        QTest::newRow("name is case-sensitive") << "./P_MASTER.4AE"
                                                << "7.1" << false << installed << "nothing";
        QTest::newRow("system too old") << master << "7.1" << true << installed << "notice";
        QTest::newRow("too old, other program") << "./p_other.4ae"
                                                << "7.1" << true << installed << "nothing";
        QTest::newRow("backup installation") << master << "7.1" << false << "/opt/NWT_backup/nwt"
                                             << "nothing";
        QTest::newRow("backup is case-sensitive") << master << "7.1" << false << "/opt/NWT_BACKUP/nwt"
                                                  << "check";
        QTest::newRow("backup still gets the notice") << master << "7.1" << true << "/opt/NWT_backup/nwt"
                                                      << "notice";
    }
    void programStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, version);
        QFETCH(bool, tooOld);
        QFETCH(QString, programPath);
        QFETCH(QString, effect);
        const AtStartup next = Nwt::UpdateStartRule::atProgramStartup(program, stored(version), tooOld);
        QString outcome = QStringLiteral("nothing");
        if (next == AtStartup::NeedsNewerSystem)
            outcome = QStringLiteral("notice");
        else if (next == AtStartup::Check && Nwt::UpdateStartRule::checkRuns(programPath, stored(version).has_value()))
            outcome = QStringLiteral("check");
        QCOMPARE(outcome, effect);
    }

    // The check asked for on its own (the screen handler's checkForUpdate).
    void checkRuns_data()
    {
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<bool>("versionStored");
        QTest::addColumn<bool>("runs");
        QTest::newRow("installation") << "/opt/NWT/nwt" << true << true;
        QTest::newRow("no version stored") << "/opt/NWT/nwt" << false << false;
        QTest::newRow("backup installation") << "C:/Programme/NWT_backup/nwt.exe" << true << false;
        QTest::newRow("backup in the name") << "/opt/NWT_backup2/nwt" << true << false;
        QTest::newRow("no program path") << "" << true << true;
    }
    void checkRuns()
    {
        QFETCH(QString, programPath);
        QFETCH(bool, versionStored);
        QFETCH(bool, runs);
        QCOMPARE(Nwt::UpdateStartRule::checkRuns(programPath, versionStored), runs);
    }
};

QTEST_GUILESS_MAIN(TestUpdateStartRule)
#include "test_updatestartrule.moc"
