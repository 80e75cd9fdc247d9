// The login window: what it remembers between starts (never the password in a settings file), the
// texts of its failures, and real logins against a private OpenSSH server.
#include "common/settings.h"
#include "loginform.h"
#include "passwordstore.h"
#include "sshdfixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

// Drives the login window through its own fields and its OK slot, with settings, home folder and
// servers that belong to the test. Each test writes the stored values it needs, builds a window
// with freshForm(), which returns once a saved password has been read, and fills the fields with
// fillIn(). Outcomes are read from the status messages, the error box, the override cursor and the
// stored settings. Logins by proxy fail before okPressed() returns, while those by SSH run on in
// the event loop and have to be awaited.
class TestLoginForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void storedMethodAndApplication_data();
    void storedMethodAndApplication();
    void typingStartsInTheMissingField_data();
    void typingStartsInTheMissingField();
    void passwordLivesOnlyInTheSecretStore();
    void emptyPasswordStartsNothing();
    void failureTexts_data();
    void failureTexts();
    void launcherThatIsNotThere();
    void sshLoginWithWrongPassword();
    void sshLoginReportsProgressAndMissingProgram();

private:
    // A login window built after the stored fields (and the saved password) are read.
    std::unique_ptr<LoginForm> freshForm();
    void fillIn(LoginForm& form, const QString& password, bool save);
    QTemporaryDir m_settings;
};

void TestLoginForm::initTestCase()
{
    QVERIFY(m_settings.isValid());
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    // The native store lives below the test's own HOME.
    qputenv("XDG_CONFIG_HOME", (QDir::homePath() + QStringLiteral("/config")).toUtf8());
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestLoginForm::init()
{
    // The values are overwritten with empty text, which the window treats like a first start. An
    // empty "save" also keeps freshForm() from waiting.
    for (const char* key : { "server", "user", "password", "save", "application", "checked" })
        Nwt::writeNativeSetting(QString::fromLatin1(key), QString());
    // The SSH port is kept in this file, so without the removal a port from an earlier SSH test
    // would show up in the next window.
    QFile::remove(Nwt::localSettingsFilePath());
}

std::unique_ptr<LoginForm> TestLoginForm::freshForm()
{
    auto form = std::make_unique<LoginForm>();
    QSignalSpy loaded(form.get(), &LoginForm::settingsLoaded);
    // Only with "save" set to "yes" is there a password to be read, and the signal to wait for
    // comes later through the event loop. The result of the wait is not checked; after a timeout
    // the window is returned as it is, and the test's own comparisons decide.
    if (Nwt::readNativeSetting(QStringLiteral("save")) == QLatin1String("yes"))
        loaded.wait(10000);
    return form;
}

// Leaves the login method and the port alone. The SSH tests call this first and then overwrite the
// user, because their server has its own account.
void TestLoginForm::fillIn(LoginForm& form, const QString& password, bool save)
{
    form.serverEdit()->setText(QStringLiteral("127.0.0.1"));
    form.userEdit()->setText(QStringLiteral("anna"));
    form.passwordEdit()->setText(password);
    form.applicationEdit()->setText(QStringLiteral("p_kunden"));
    form.savePasswordBox()->setChecked(save);
}

void TestLoginForm::storedMethodAndApplication_data()
{
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("shownApplication");
    // With nothing stored the method falls back to Proxy.
    QTest::newRow("first start") << "" << "" << "Proxy" << "";
    // Only SSH fills in an application name by itself; the Telnet row below has none stored either
    // and stays empty.
    QTest::newRow("SSH without application") << "ssh" << "" << "SSH" << "nwt";
    QTest::newRow("SSH with application") << "ssh" << "p_main" << "SSH" << "p_main";
    QTest::newRow("Telnet") << "telnet" << "" << "Telnet" << "";
    QTest::newRow("Proxy") << "proxy" << "p_main" << "Proxy" << "p_main";
}

void TestLoginForm::storedMethodAndApplication()
{
    QFETCH(QString, checked);
    QFETCH(QString, application);
    QFETCH(QString, method);
    QFETCH(QString, shownApplication);
    Nwt::writeNativeSetting(QStringLiteral("checked"), checked);
    Nwt::writeNativeSetting(QStringLiteral("application"), application);
    auto form = freshForm();
    const QList<QRadioButton*> buttons{form->proxyButton(), form->telnetButton(), form->sshButton()};
    // Every button is compared with the expected method, so the test also fails when a second one
    // is checked.
    for (QRadioButton* button : buttons)
        QCOMPARE(button->isChecked(), button->text() == method);
    QCOMPARE(form->applicationEdit()->text(), shownApplication);
    // No row stores a port, so this is the default for all the methods.
    QCOMPARE(form->portEdit()->text(), QStringLiteral("22"));
}

void TestLoginForm::typingStartsInTheMissingField_data()
{
    QTest::addColumn<QString>("storedUser");
    QTest::addColumn<QString>("field");
    QTest::newRow("first start") << "" << "user";
    QTest::newRow("known user") << "anna" << "password";
}

void TestLoginForm::typingStartsInTheMissingField()
{
    QFETCH(QString, storedUser);
    QFETCH(QString, field);
    Nwt::writeNativeSetting(QStringLiteral("user"), storedUser);
    auto form = freshForm();
    form->show();
    // There is no focus widget before the window is active, and the typing below needs one.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The keys go to whichever field the window gave the focus to. Typing into a named field would
    // pass even with the focus in the wrong place.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(form->findChild<QLineEdit*>(field)->text(), QStringLiteral("abc"));
}

// Goes through three windows in a row: the first saves the password, the second gets it back and
// switches saving off, the third must find nothing. Each one is destroyed before the next is
// built, so a value can only travel through storage.
void TestLoginForm::passwordLivesOnlyInTheSecretStore()
{
    const QString secret = QStringLiteral("Geheim-4711");
    {
        auto form = freshForm();
        fillIn(*form, secret, true);
        form->okPressed();
        QCOMPARE(Nwt::readNativeSetting(QStringLiteral("save")), QStringLiteral("yes"));
        QCOMPARE(Nwt::readNativeSetting(QStringLiteral("user")), QStringLiteral("anna"));
        // No method was chosen here, so what is stored is the default of a first start.
        QCOMPARE(Nwt::readNativeSetting(QStringLiteral("checked")), QStringLiteral("proxy"));
        QTest::qWait(500); // the secret store answers asynchronously
    }
    // Not in any settings file, in whatever form.
    for (const QString& folder : {m_settings.path(), QDir::homePath()}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // The shift binds more tightly than the comparison, so files above 1048576 bytes are
            // skipped, as are files that cannot be opened.
            if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly))
                continue;
            QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }
    {
        auto form = freshForm();
        // Already there without further waiting, because "save" is "yes" and freshForm() has
        // waited for the password.
        QCOMPARE(form->passwordEdit()->text(), secret);
        QVERIFY(form->savePasswordBox()->isChecked());
        // Saving switched off forgets it.
        form->savePasswordBox()->setChecked(false);
        form->okPressed();
        QCOMPARE(Nwt::readNativeSetting(QStringLiteral("save")), QStringLiteral("no"));
        // Removing the password is asynchronous too, and it has to be finished before the store is
        // asked again below.
        QTest::qWait(500);
    }
    auto form = freshForm();
    QCOMPARE(form->passwordEdit()->text(), QString());
    bool answered = false;
    // Starts with a value that differs from the expected one, so the empty result can only come
    // from the callback.
    QString stored = QStringLiteral("x");
    // The window no longer reads the store with "save" at "no", so its empty field proves little
    // and the store is asked directly. The callback writes to local variables by reference, which
    // is why its answer is awaited before the function ends.
    PasswordStore::read(QStringLiteral("password"), form.get(), [&](bool ok, const QString& password) {
        answered = ok;
        stored = password;
    });
    QTRY_VERIFY(answered);
    QCOMPARE(stored, QString());
}

void TestLoginForm::emptyPasswordStartsNothing()
{
    auto form = freshForm();
    fillIn(*form, QString(), false);
    QSignalSpy messages(form.get(), &LoginForm::statusMessage);
    form->okPressed();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Insert a Password!"));
    // init() has emptied this value, and a login that goes ahead stores the method here. Finding
    // it still empty shows that okPressed() stopped before saving.
    QCOMPARE(Nwt::readNativeSetting(QStringLiteral("checked")), QString());
    QVERIFY(!form->errorBox()->isVisible());
    // No override cursor means that no busy cursor was left behind.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestLoginForm::failureTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("text");
    const QString prefix = QStringLiteral("Can't execute command: <br/><br/>");
    // The code selects the text: 1 means that user and password do not match, while the -1 of the
    // next row gives the general message.
    QTest::newRow("wrong user or password") << "auth" << 1 << "anna"
                                            << prefix + "Die Kombination aus Username und Passwort existiert nicht. Fehlercode : 1";
    QTest::newRow("other authentication failure") << "auth" << -1 << "anna"
                                                  << prefix + "Fehler beim Authentifizieren! Abbruch! Fehlercode : -1";
    QTest::newRow("connection") << "connection" << -1 << "h" << prefix + "Verbindung zum Host : h fehlgeschlagen. Fehlercode : -1";
    // For this kind the code is not part of the text; only the program's name follows the prefix.
    QTest::newRow("command") << "command" << 0 << "p_fehlt" << prefix + "p_fehlt";
    QTest::newRow("error") << "error" << 0 << "Portforwarding konnte nicht auf dem Server initialisiert werden"
                           << prefix + "Portforwarding konnte nicht auf dem Server initialisiert werden";
}

void TestLoginForm::failureTexts()
{
    QFETCH(QString, kind);
    QFETCH(int, rc);
    QFETCH(QString, argument);
    QFETCH(QString, text);
    auto form = freshForm();
    // The row's kind selects which slot is called, just as a failing session would call it.
    // error() takes no code, so the rc of that row goes unused.
    if (kind == QLatin1String("auth"))
        form->authfailed(rc, argument);
    else if (kind == QLatin1String("connection"))
        form->connectionfailed(rc, argument);
    else if (kind == QLatin1String("command"))
        form->commandfailed(rc, argument);
    else
        form->error(argument);
    // The slot has returned and the box is visible, so showing it must not block.
    QVERIFY(form->errorBox()->isVisible());
    QCOMPARE(form->errorBox()->text(), text);
    QVERIFY(!form->errorBox()->isModal());
}

void TestLoginForm::launcherThatIsNotThere()
{
    QTcpServer probe;
    // Binding the port shows that no launcher is listening there. If one were, the login would
    // reach it and the expected failure would not come, so the test is skipped.
    if (!probe.listen(QHostAddress::LocalHost, LoginForm::kLauncherPort))
        QSKIP("the launcher port is taken on this machine");
    // Has to be closed before the login, otherwise the probe itself would accept the connection.
    probe.close();
    auto form = freshForm();
    fillIn(*form, QStringLiteral("pw"), false);
    form->okPressed();
    // Checked without waiting: the window reports the failed proxy connection before okPressed()
    // returns.
    QVERIFY(form->errorBox()->isVisible());
    QCOMPARE(form->errorBox()->text(), QStringLiteral("Can't execute command: <br/><br/>Could not connect to Host"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestLoginForm::sshLoginWithWrongPassword()
{
    SshdFixture sshd;
    QVERIFY2(sshd.start(), qPrintable(sshd.log()));
    // Enters the private server's key as known before the login, so that the password is the only
    // thing left to fail.
    QVERIFY(sshd.writeKnownHosts(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")));
    auto form = freshForm();
    fillIn(*form, QStringLiteral("falsch"), false);
    // Replaces the user set by fillIn() with the account the server knows.
    form->userEdit()->setText(SshdFixture::user());
    form->sshButton()->setChecked(true);
    form->portEdit()->setText(QString::number(sshd.port()));
    form->okPressed();
    QTRY_VERIFY_WITH_TIMEOUT(form->errorBox()->isVisible(), 30000);
    QCOMPARE(form->errorBox()->text(),
             QStringLiteral("Can't execute command: <br/><br/>Die Kombination aus Username und Passwort existiert nicht. Fehlercode : 1"));
    // The cursor may be restored a moment after the box appears, so this check waits as well.
    QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
    // The port is remembered although the login failed.
    QCOMPARE(Nwt::readLocalSetting(QString(), QStringLiteral("sshport")), QString::number(sshd.port()));
}

// The login succeeds here and only the start of the program fails, so both the progress messages
// and the final error can be seen in one run.
void TestLoginForm::sshLoginReportsProgressAndMissingProgram()
{
    SshdFixture sshd;
    QVERIFY2(sshd.start(), qPrintable(sshd.log()));
    QVERIFY(sshd.writeKnownHosts(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")));
    auto form = freshForm();
    fillIn(*form, SshdFixture::password(), false);
    form->userEdit()->setText(SshdFixture::user());
    form->applicationEdit()->setText(QStringLiteral("p_gibt_es_nicht"));
    form->sshButton()->setChecked(true);
    form->portEdit()->setText(QString::number(sshd.port()));
    // Attached before the login starts, because the progress messages come while the test waits
    // for the error box.
    QSignalSpy messages(form.get(), &LoginForm::statusMessage);
    form->okPressed();
    QTRY_VERIFY_WITH_TIMEOUT(form->errorBox()->isVisible(), 30000);
    QCOMPARE(form->errorBox()->text(), QStringLiteral("Can't execute command: <br/><br/>p_gibt_es_nicht"));
    QStringList shown;
    for (const QList<QVariant>& args : std::as_const(messages))
        shown << args.first().toString();
    QVERIFY2(shown.contains(QStringLiteral("Verbindung hergestellt!")), qPrintable(shown.join(" | ")));
    QVERIFY2(shown.contains(QStringLiteral("Authentifizierung erfolgreich!")), qPrintable(shown.join(" | ")));
    QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
    // The session can outlive the failed start. It is asked to stop and then awaited, so that it
    // is gone before the window and the server are destroyed at the end of this function.
    if (VSSH* session = form->session())
        session->requestStop();
    QTRY_VERIFY_WITH_TIMEOUT(!form->session(), 30000);
}

QTEST_MAIN(TestLoginForm)
#include "test_loginform.moc"
