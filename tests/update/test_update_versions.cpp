// The version description and the rules that decide whether a release replaces the installed one.
#include "update/downloadmanager.h"
#include "update/versioncheck.h"
#include "update/versiondescription.h"

#include "common/settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Entries = VersionDescription::Entries;
// Lets Qt Test hold the enum as a column type for addColumn() and QFETCH().
Q_DECLARE_METATYPE(VersionCheck::Outcome)

namespace {
// A null date leaves the entry out altogether, while an empty or odd date would be stored as
// given. The two versions are stored in any case, so a null a4gl gives an entry with an empty
// value.
Entries release(const QString& date, const QString& checksum, const QString& a4gl = QStringLiteral("1.5"),
    const QString& xml = QStringLiteral("2"))
{
    Entries entries { { QStringLiteral("NWT_CHECKSUM"), checksum }, { QStringLiteral("A4GL_VERSION"), a4gl },
        { QStringLiteral("XML_VERSION"), xml } };
    if (!date.isNull())
        entries.insert(QStringLiteral("NWT_RELEASE_DATE"), date);
    return entries;
}

// Builds the form that VersionDescription reads: one element per entry inside WINDOWS. Keys and
// values go in unescaped, so test data must not contain characters such as < or &.
QByteArray document(const Entries& entries)
{
    QByteArray xml = "<NWTUPDATE><WINDOWS>";
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        xml += "<" + it.key().toUtf8() + ">" + it.value().toUtf8() + "</" + it.key().toUtf8() + ">";
    return xml + "</WINDOWS></NWTUPDATE>";
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
} // namespace

// The rules are tested first on entry maps handed straight to VersionCheck, then through
// DownloadManager, which gets the same kind of data from two files and the settings. A failure in
// the manager tests alone therefore points to the file, setting or notice handling.
class TestVersionCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    QTemporaryDir m_settings;
    QTemporaryDir m_install;

private Q_SLOTS:
    void initTestCase()
    {
        // On Unix, QDir::tempPath() follows TMPDIR. Both variables are set before any slot asks
        // for a path or a setting.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
    }

    void parsesDescription_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Entries>("expected");
        QTest::newRow("entries in order") << QByteArray("<R><WINDOWS><NWT_CHECKSUM>ab</NWT_CHECKSUM>"
                                                        "<A4GL_VERSION>1.2</A4GL_VERSION></WINDOWS></R>")
                                          << Entries { { "NWT_CHECKSUM", "ab" }, { "A4GL_VERSION", "1.2" } };
        // X=1 belongs to LINUX and is skipped. The first WINDOWS counts although it sits inside A;
        // there 3 replaces 2. The second WINDOWS is ignored, so Y never appears.
        QTest::newRow("first WINDOWS anywhere, later duplicate wins") << QByteArray(
            "<R><LINUX><X>1</X></LINUX><A><WINDOWS><X>2</X><X>3</X></WINDOWS></A>"
            "<WINDOWS><Y>4</Y></WINDOWS></R>") << Entries { { "X", "3" } };
        QTest::newRow("no WINDOWS") << QByteArray("<R><X>1</X></R>") << Entries {};
        // The elements are never closed, as with an error page saved in place of the description.
        // The result is an empty map, just as for a document without WINDOWS.
        QTest::newRow("not XML") << QByteArray("<html><body>404") << Entries {};
        QTest::newRow("empty") << QByteArray() << Entries {};
    }

    void parsesDescription()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Entries, expected);
        QCOMPARE(VersionDescription::parse(xml), expected);
    }

    void unreadableFileIsNoDescription()
    {
        // The stale entry shows that a failed read clears the output map; otherwise a caller could
        // go on with values from an earlier read.
        Entries entries { { "stale", "1" } };
        QVERIFY(!VersionDescription::readFile(m_temp.path() + "/missing.xml", &entries));
        QVERIFY(entries.isEmpty());
    }

    void comparesReleases_data()
    {
        QTest::addColumn<Entries>("server");
        QTest::addColumn<Entries>("installed");
        QTest::addColumn<QString>("clientA4gl");
        QTest::addColumn<QString>("clientXml");
        QTest::addColumn<VersionCheck::Outcome>("outcome");
        using O = VersionCheck::Outcome;
        // Most rows compare against this one: build aaa of 1 March 2024, with a client at A4GL 1.5
        // and XML 2. Each row then departs from it in the point its name gives.
        const Entries installed = release("01.03.2024", "aaa");
        QTest::newRow("newer date, other build") << release("02.03.2024", "bbb") << installed << "1.5"
                                                 << "2" << O::UpdateApplies;
        // 2024 is a leap year, so 29 February is the day before the installed date. Compared as
        // text, 29 would come after 01, so this row fails unless real dates are compared.
        QTest::newRow("older date") << release("29.02.2024", "bbb") << installed << "1.5"
                                    << "2" << O::UpToDate;
        // An equal date does not count as older; the different checksum then decides for the
        // update.
        QTest::newRow("equal dates, other build") << release("01.03.2024", "bbb") << installed << "1.5"
                                                  << "2" << O::UpdateApplies;
        // An equal checksum means the same build, and a later date does not change that.
        QTest::newRow("same build, newer date") << release("05.03.2024", "aaa") << installed << "1.5"
                                                << "2" << O::UpToDate;
        QTest::newRow("date missing") << release(QString(), "bbb") << installed << "1.5"
                                      << "2" << O::UpToDate;
        // Only the day.month.year form is read as a date. A server date that cannot be read counts
        // as older than a readable installed one.
        QTest::newRow("date malformed") << release("2024-03-05", "bbb") << installed << "1.5"
                                        << "2" << O::UpToDate;
        // With neither date readable, none is older, so the checksum alone decides, as it does for
        // equal dates.
        QTest::newRow("both dates unreadable, other build") << release("x", "bbb") << release("y", "aaa") << "1.5"
                                                            << "2" << O::UpdateApplies;
        // The reverse of the malformed server date: a readable server date wins over an unreadable
        // installed one.
        QTest::newRow("installed date unreadable") << release("02.03.2024", "bbb") << release("y", "aaa") << "1.5"
                                                   << "2" << O::UpdateApplies;
        QTest::newRow("server A4GL older") << release("02.03.2024", "bbb", "1.4") << installed << "1.5"
                                           << "2" << O::NoUpdateForA4gl;
        // As text, 10 sorts before 9 because the character 1 comes before 9. The server therefore
        // counts as older, although it is the larger number.
        QTest::newRow("A4GL as text: 10 before 9") << release("02.03.2024", "bbb", "10") << installed << "9"
                                                   << "2" << O::NoUpdateForA4gl;
        // The XML version may be newer than the client's; only an older one stops the update.
        QTest::newRow("A4GL equal, XML newer") << release("02.03.2024", "bbb", "1.5", "3") << installed << "1.5"
                                               << "2" << O::UpdateApplies;
        QTest::newRow("server XML older") << release("02.03.2024", "bbb", "1.5", "1") << installed << "1.5"
                                          << "2" << O::NoUpdateForXml;
        // No text sorts before an empty one, so a client without versions passes both version
        // checks.
        QTest::newRow("client without versions") << release("02.03.2024", "bbb") << installed << ""
                                                 << "" << O::UpdateApplies;
        // The missing version arrives as an empty text, which sorts before 1.5 and so counts as
        // older.
        QTest::newRow("server without A4GL version") << release("02.03.2024", "bbb", QString()) << installed << "1.5"
                                                     << "2" << O::NoUpdateForA4gl;
        // An empty map on either side ends the comparison with NoDescription, whatever the other
        // side holds.
        QTest::newRow("no fetched description") << Entries {} << installed << "1.5"
                                                << "2" << O::NoDescription;
        QTest::newRow("no installed description") << release("02.03.2024", "bbb") << Entries {} << "1.5"
                                                  << "2" << O::NoDescription;
    }

    void comparesReleases()
    {
        QFETCH(Entries, server);
        QFETCH(Entries, installed);
        QFETCH(QString, clientA4gl);
        QFETCH(QString, clientXml);
        QFETCH(VersionCheck::Outcome, outcome);
        QCOMPARE(VersionCheck::compare(server, installed, clientA4gl, clientXml).outcome, outcome);
    }

    void updateRequiredForcesInstall_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("updateWithoutAsk");
        QTest::addColumn<bool>("installsWithoutAsking");
        // The value 2 means ask first, but a required update overrides it.
        QTest::newRow("required beats ask first") << "1"
                                                  << "2" << true;
        QTest::newRow("not required, ask first") << "0"
                                                 << "2" << false;
        // The value -1 stands for a missing setting here, and then the update is installed without
        // a question.
        QTest::newRow("not required, setting missing") << "0"
                                                       << "-1" << true;
        QTest::newRow("not required, without asking") << ""
                                                      << "1" << true;
        // Only a number can make the update required. The text yes does not, so the setting
        // decides and the user is asked.
        QTest::newRow("required, not a number") << "yes"
                                                << "2" << false;
    }

    void updateRequiredForcesInstall()
    {
        QFETCH(QString, required);
        QFETCH(QString, updateWithoutAsk);
        QFETCH(bool, installsWithoutAsking);
        // The server release is newer, has another checksum and meets a client without versions,
        // so the outcome is UpdateApplies in every row and only the forced flag varies.
        Entries server = release("02.03.2024", "bbb");
        server.insert("UPDATE_REQUIRED", required);
        const VersionCheck::Verdict verdict = VersionCheck::compare(server, release("01.03.2024", "aaa"), "", "");
        QCOMPARE(verdict.outcome, VersionCheck::Outcome::UpdateApplies);
        // Either reason is enough: a forced update does not depend on the setting, and an update
        // that is not forced follows it.
        QCOMPARE(verdict.forced || VersionCheck::installsWithoutAsking(updateWithoutAsk), installsWithoutAsking);
    }

    void checksAtProgramStart_data()
    {
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<bool>("hasA4glVersion");
        QTest::addColumn<bool>("checks");
        QTest::newRow("installation") << "/opt/NWT/nwt" << true << true;
        QTest::newRow("backup installation") << "/opt/NWT_backup/nwt" << true << false;
        // Only the exact spelling _backup marks a backup copy, so this path is checked like a
        // normal installation.
        QTest::newRow("backup is case-sensitive") << "/opt/NWT_BACKUP/nwt" << true << true;
        // Without the a4gl_version setting there is no check, even for a normal installation path.
        QTest::newRow("no a4gl_version") << "/opt/NWT/nwt" << false << false;
    }

    void checksAtProgramStart()
    {
        QFETCH(QString, programPath);
        QFETCH(bool, hasA4glVersion);
        QFETCH(bool, checks);
        QCOMPARE(VersionCheck::checksAtProgramStart(programPath, hasA4glVersion), checks);
    }

    // The manager reads both files and the client's versions, records the installed date, and
    // speaks only when the user asked.
    void managerComparesFiles_data()
    {
        QTest::addColumn<bool>("showMessages");
        QTest::addColumn<QByteArray>("fetched");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QString>("notice");
        QTest::newRow("update applies") << true << document(release("02.03.2024", "bbb")) << true << QString();
        QTest::newRow("up to date") << true << document(release("01.03.2024", "aaa")) << false
                                    << "The Client is up to date!";
        // Same files as the row above, but without a request from the user, so no notice may
        // appear.
        QTest::newRow("up to date, silent") << false << document(release("01.03.2024", "aaa")) << false << QString();
        // 1.0 sorts before the client's 1.5, which managerComparesFiles() puts into the settings.
        QTest::newRow("A4GL too old") << true << document(release("02.03.2024", "bbb", "1.0")) << false
                                      << "No new Update found for this A4GL Version.";
        QTest::newRow("XML too old") << true << document(release("02.03.2024", "bbb", "1.5", "1")) << false
                                     << "No new Version for this XML Version!";
    }

    void managerComparesFiles()
    {
        QFETCH(bool, showMessages);
        QFETCH(QByteArray, fetched);
        QFETCH(bool, applies);
        QFETCH(QString, notice);
        Nwt::writeSetting(QString(), "a4gl_version", "1.5");
        Nwt::writeSetting(QString(), "xml_version", "2");
        // Removed so that the date read at the end must have been written by this run and not by
        // the row before.
        Nwt::removeSetting(QString(), "lastNWTUpdate");
        // The installed side is the same in every row; only the fetched description changes.
        QVERIFY(writeFile(m_install.path() + "/versions.xml", document(release("01.03.2024", "aaa"))));
        QVERIFY(writeFile(DownloadManager::fetchedDescriptionPath(), fetched));

        DownloadManager manager(showMessages);
        manager.setApplicationFolder(m_install.path());
        // A spy records only what is emitted after its creation, so it has to exist before
        // compareVersions() runs.
        QSignalSpy notices(&manager, &DownloadManager::notice);
        QCOMPARE(manager.compareVersions(), applies);
        // An empty expected text means silence, so the count must then be 0; otherwise exactly one
        // notice is due.
        QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QCOMPARE(notices.first().first().toString(), notice);
        // The recorded date is that of the installed release, even in the rows where the server
        // offers 02.03.2024.
        QCOMPARE(Nwt::readSetting(QString(), "lastNWTUpdate"), QStringLiteral("01.03.2024"));
        QCOMPARE(Nwt::readLocalSetting(QString(), "nwtInstallDir"), m_install.path());
    }

    void managerReportsMissingDescription()
    {
        // managerComparesFiles() leaves a fetched description behind, which would otherwise be
        // read here.
        QFile::remove(DownloadManager::fetchedDescriptionPath());
        Nwt::removeSetting(QString(), "lastNWTUpdate");
        DownloadManager manager(true);
        manager.setApplicationFolder(m_install.path());
        QSignalSpy notices(&manager, &DownloadManager::notice);
        QVERIFY(!manager.compareVersions());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), "Cannot open file: " + DownloadManager::fetchedDescriptionPath());
        // When the comparison cannot take place, no installed date may be recorded.
        QVERIFY(Nwt::readSetting(QString(), "lastNWTUpdate").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "test_update_versions.moc"
