// Putting a new release in place: the backup, the copy, and the way back when the copy fails.
#include "fixtures/update/filetree.h"
#include "update/updateinstaller.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Works on small file trees in a temporary folder: an installation, an unpacked release and the
// backup folder derived from the installation's path. install() is judged by its result and by
// comparing whole trees afterwards, so leftover files count as much as missing ones. The tests
// cover a successful install, a copy that fails and is rolled back, and a missing installation
// that is refused before anything is created.
Q_DECLARE_METATYPE(UpdateInstaller::Result)

class TestUpdateInstaller : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesBackup_data()
    {
        QTest::addColumn<QString>("install");
        QTest::addColumn<QString>("backup");
        QTest::newRow("installation NWT") << "/opt/NWT"
                                          << "/opt/NWT_BACKUP";
        // Each "/NWT" in the path gets the suffix, not just the last one. The backup of an
        // installation below a folder NWT therefore lands in another parent folder, which is the
        // case "NWT/client" used further down.
        QTest::newRow("every /NWT") << "/NWT/apps/NWT"
                                    << "/NWT_BACKUP/apps/NWT_BACKUP";
        // "/nwt" does not match "/NWT", so the suffix is appended to the whole path, as for any
        // other name.
        QTest::newRow("case-sensitive") << "/opt/nwt"
                                        << "/opt/nwt_BACKUP";
        QTest::newRow("other name") << "/opt/client"
                                    << "/opt/client_BACKUP";
    }

    void namesBackup()
    {
        QFETCH(QString, install);
        QFETCH(QString, backup);
        QCOMPARE(UpdateInstaller::backupFolder(install), backup);
    }

    // The installation is moved aside where its backup shares its parent folder, and copied
    // aside otherwise (the files are then overwritten in place). Either way the new files are in
    // place and the old ones wait in the backup.
    void installs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("NWT moved aside") << "NWT";
        QTest::newRow("other name moved aside") << "client";
        // Here the backup of NWT/client is NWT_BACKUP/client, so the two have different parents.
        QTest::newRow("copied aside below a NWT folder") << "NWT/client";
    }

    void installs()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        const QString install = root.filePath(name);
        const FileTree::Files old { { "nwt", "old" }, { "lib/a.so", "a1" }, { "old.txt", "x" } };
        const FileTree::Files fresh { { "nwt", "new" }, { "lib/a.so", "a2" }, { "lib/deep/b.so", "b" } };
        QVERIFY(FileTree::write(install, old));
        QVERIFY(FileTree::write(root.filePath("unpacked"), fresh));
        // A backup from an earlier update must be replaced, not merged: the later comparison with
        // the old files fails if "stale" is still there.
        QVERIFY(FileTree::write(UpdateInstaller::backupFolder(install), { { "stale", "from the update before" } }));

        QStringList log;
        QList<int> progress;
        UpdateInstaller installer([&](const QString& line) { log.append(line); }, [&](int p) { progress.append(p); });
        QCOMPARE(installer.install(root.filePath("unpacked"), install), UpdateInstaller::Result::Installed);

        FileTree::Files expected = fresh;
        // In this table a slash in the name marks the row that is copied aside.
        const bool copied = name.contains('/');
        if (copied)
            expected.insert("old.txt", "x"); // overwritten in place
        // old.txt is not part of the release. It disappears when the whole folder was moved away,
        // but survives when the files were only overwritten.
        QCOMPARE(FileTree::read(install), expected);
        QCOMPARE(FileTree::read(UpdateInstaller::backupFolder(install)), old);
        QCOMPARE(progress.last(), 100);
        // This log line tells which way was taken, so a row cannot pass by silently using the
        // other one.
        QCOMPARE(log.contains("[ERROR] rename failed."), copied);
    }

    // A file of the release cannot be written: the previous installation comes back whole.
    void restoresWhenCopyFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        QTest::newRow("moved aside, unreadable new file") << "NWT"
                                                          << "dangling link";
        QTest::newRow("copied aside, unreadable new file") << "NWT/client"
                                                           << "dangling link";
        // Only a row that is copied aside can meet this fault, because the old plugins.dat folder
        // is still in place when the release wants to write a file of that name. After a move the
        // target would start without it.
        QTest::newRow("copied aside, folder where a file goes") << "NWT/client"
                                                                << "folder";
    }

    void restoresWhenCopyFails()
    {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        QTemporaryDir root;
        const QString install = root.filePath(name);
        const QString unpacked = root.filePath("unpacked");
        const FileTree::Files old { { "nwt", "old" }, { "plugins.dat/x", "1" } };
        QVERIFY(FileTree::write(install, old));
        // z/c does not exist in the old release, so a restore that leaves already copied files
        // behind fails the comparison.
        QVERIFY(FileTree::write(unpacked, { { "nwt", "new" }, { "z/c", "2" } }));
        if (fault == "folder")
            QVERIFY(FileTree::write(unpacked, { { "plugins.dat", "a file now" } }));
        else
            QVERIFY(QFile::link(root.filePath("missing-target"), unpacked + "/dangling"));

        QStringList log;
        UpdateInstaller installer([&](const QString& line) { log.append(line); });
        // Restored is a result of its own: the update failed, but the installation is usable
        // again. The tree comparison below checks that claim.
        QCOMPARE(installer.install(unpacked, install), UpdateInstaller::Result::Restored);
        QCOMPARE(FileTree::read(install), old);
        QVERIFY(log.join('\n').contains("[ERROR]"));
    }

    // Without an installation there is nothing to back up, so install() stops with NotBackedUp and
    // must not create the target folder from the new files.
    void refusesWithoutInstallation()
    {
        QTemporaryDir root;
        QVERIFY(FileTree::write(root.filePath("unpacked"), { { "nwt", "new" } }));
        UpdateInstaller installer([](const QString&) {});
        QCOMPARE(installer.install(root.filePath("unpacked"), root.filePath("missing")),
            UpdateInstaller::Result::NotBackedUp);
        QVERIFY(!QFileInfo::exists(root.filePath("missing")));
    }
};

QTEST_GUILESS_MAIN(TestUpdateInstaller)
#include "test_update_installer.moc"
