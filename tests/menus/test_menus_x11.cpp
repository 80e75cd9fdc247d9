// Menus on a real X server: keys typed through the X server's test extension reach the commands,
// and each kind of menu is photographed for the documentation and for looking at.
#include "forms/prompt.h"
#include "menus/action.h"
#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "menus/ringmenupulldown.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Qt Test runs initTestCase() first, and a skip there skips the other tests too, so they can take
// the X server, xdotool and the picture directory for granted. Each test builds its own windows;
// the one thing they share is m_shots, which is set once and afterwards only read.
class TestMenusX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ringMenu();
    void pulldown();
    void dialogMenu();
    void prompt();

private:
    // Types through the X server, as a keyboard would.
    static bool xkey(const QString& keys);
    // The checks inside mark the running test as failed, but they return from this helper alone,
    // so the calling test carries on after a bad picture.
    void shoot(QWidget* window, const QString& name);
    QString m_shots;
};

void TestMenusX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    // Names such as "pics:ja.png" are looked up in the order the paths are added: first the
    // compiled-in resources, then the source tree.
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
    // The build directory is used when the variable is not set. mkpath() creates missing parents
    // too and succeeds if the directory is already there.
    m_shots = qEnvironmentVariable("NWT_SCREENSHOT_DIR", QStringLiteral(NWT_BINARY_DIR "/screenshots/menus"));
    QVERIFY(QDir().mkpath(m_shots));
}

// The keys are separated by single spaces and become one argument each, so "Down Down" presses
// Down twice. The key goes to whichever window has the X focus, so a caller must first wait until
// its own window is active.
bool TestMenusX11::xkey(const QString& keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")}
                                                     + keys.split(QLatin1Char(' ')));
    // This blocks without running the event loop, so the window has not handled the keys yet when
    // true comes back. Callers therefore poll with the QTRY macros. A program that fails to start,
    // takes longer than five seconds or reports an error gives false.
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

void TestMenusX11::shoot(QWidget* window, const QString& name)
{
    // Runs the event loop for a moment so that pending focus changes and repaints reach the screen
    // before it is read.
    QTest::qWait(150);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    QVERIFY(!shot.isNull());
    const QImage image = shot.toImage();
    // A picture of one flat colour would mean nothing was drawn.
    QSet<QRgb> colours;
    // Every third pixel in both directions is enough, about a ninth of the picture: 300 x 200
    // pixels give 100 x 67 = 6700 samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    // 21 different colours pass and 20 fail; the picture's name appears in the failure message.
    QVERIFY2(colours.size() > 20, qPrintable(name));
    QVERIFY(shot.save(m_shots + QLatin1Char('/') + name + QLatin1String(".png")));
}

void TestMenusX11::ringMenu()
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("Kunden"));
    auto* layout = new QHBoxLayout(&form);
    auto* menu = new RingMenu(QStringLiteral("Kunden"), &form, QString(), &form);
    layout->addWidget(menu);
    auto* body = new QLabel(QStringLiteral("Kundennummer: 4711\nName: Meier"), &form);
    body->setMinimumSize(260, 200);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(body);
    for (const char* text : {"Anzeigen", "Suchen", "Neu", "Löschen", "Beenden"})
        menu->createButton(int(layout->count()), QString::fromUtf8(text), QStringLiteral("Kunden ") + QString::fromUtf8(text));
    // A RingMenu starts hidden and disabled, so both calls are needed before it takes keys.
    menu->setEnabled(true);
    menu->show();
    form.show();
    form.activateWindow();
    // Keys typed before the window is active would go to some other window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QList<QAbstractButton*> b = menu->buttons();
    b[0]->setFocus();
    QTRY_VERIFY(b[0]->hasFocus());

    QVERIFY(xkey(QStringLiteral("Up")));
    QTRY_VERIFY2(b[4]->hasFocus(), "Up on the first command wraps to the last");
    // From the last command the first Down wraps to b[0] and the second reaches b[1], "Suchen",
    // which the Return below then chooses.
    QVERIFY(xkey(QStringLiteral("Down Down")));
    QTRY_VERIFY(b[1]->hasFocus());

    // Actions are found by the command's text in lower case. The spy has to exist before the key
    // is typed, or the signal would go uncounted.
    QSignalSpy suchen(menu->getAction(QStringLiteral("suchen")), &QAction::triggered);
    QVERIFY(xkey(QStringLiteral("Return")));
    QTRY_COMPARE(suchen.count(), 1);

    QSignalSpy beenden(menu->getAction(QStringLiteral("beenden")), &QAction::triggered);
    // The letter works from another command's button, alone and with Alt. The spy keeps counting,
    // hence 1 and then 2.
    QVERIFY(xkey(QStringLiteral("b")));
    QTRY_COMPARE(beenden.count(), 1);
    QVERIFY(xkey(QStringLiteral("alt+b")));
    QTRY_COMPARE(beenden.count(), 2);

    b[2]->setFocus();
    shoot(&form, QStringLiteral("ringmenu"));
}

void TestMenusX11::pulldown()
{
    // The pulldown can delete itself when closed; the QPointer then turns null instead of
    // dangling.
    QPointer<RingMenuPulldown> pulldown =
            new RingMenuPulldown(QStringLiteral("Stammdaten"), QString(), QStringLiteral("pulldown"), QString());
    // Twelve commands go past the nine digits: 1 to 9 choose the first nine, then A is "Drucker",
    // B is "Benutzer" and C is "Ende".
    const QStringList texts = {"Kunden",   "Lieferanten", "Artikel",  "Preise",  "Lager",     "Aufträge",
                               "Rechnungen", "Mahnungen", "Berichte", "Drucker", "Benutzer", "Ende"};
    for (int i = 0; i < texts.size(); ++i)
        pulldown->createButton(i + 1, texts.at(i), QString());
    pulldown->show();
    pulldown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(pulldown));
    pulldown->selectButton();
    QTRY_VERIFY(pulldown->buttons().first()->hasFocus());

    QSignalSpy benutzer(pulldown->getAction(QStringLiteral("benutzer")), &QAction::triggered);
    QSignalSpy artikel(pulldown->getAction(QStringLiteral("artikel")), &QAction::triggered);
    // 0 stands for no command. The B after it must still choose the eleventh command, not
    // "Berichte", which starts with the same letter.
    QVERIFY(xkey(QStringLiteral("0")));
    QVERIFY(xkey(QStringLiteral("B")));
    QTRY_COMPARE(benutzer.count(), 1);
    QVERIFY(xkey(QStringLiteral("3")));
    QTRY_COMPARE(artikel.count(), 1);
    // This reads 1 on a fresh pulldown and 0 once a command has been chosen.
    QCOMPARE(pulldown->pendingTrigger(), 0);

    pulldown->buttons().at(3)->setFocus();
    shoot(pulldown, QStringLiteral("pulldown"));
    pulldown->setAttribute(Qt::WA_DeleteOnClose, false);
    delete pulldown;
}

void TestMenusX11::dialogMenu()
{
    QWidget owner;
    owner.resize(500, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QPointer<Dialog> dialog = new Dialog(QStringLiteral("Kunde löschen"),
                                         QStringLiteral("Soll der Kunde 4711 wirklich gelöscht werden?"),
                                         QStringLiteral("dialog"), QStringLiteral("question"), &owner);
    dialog->createButton(1, QStringLiteral("Ja"), QStringLiteral("Löschen"), QStringLiteral("ja.png"));
    dialog->createButton(2, QStringLiteral("Nein"), QStringLiteral("Nicht löschen"), QStringLiteral("nein.png"));
    dialog->createButton(3, QStringLiteral("Beenden"), QStringLiteral("Zurück"), QStringLiteral("beenden.png"));
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    QSignalSpy nein(dialog->getAction(QStringLiteral("nein")), &QAction::triggered);
    dialog->buttons().at(1)->setFocus();
    QTRY_VERIFY(dialog->buttons().at(1)->hasFocus());
    QVERIFY(xkey(QStringLiteral("Escape")));
    // Nothing is expected to happen, so there is no condition to poll for; a fixed wait gives
    // Escape the time to do harm.
    QTest::qWait(100);
    QVERIFY2(dialog && dialog->isVisible(), "Escape leaves a menu dialog open");
    // Also shows that Escape left the focus on "Nein", since Return triggers that command.
    QVERIFY(xkey(QStringLiteral("Return")));
    QTRY_COMPARE(nein.count(), 1);

    shoot(dialog, QStringLiteral("dialog"));

    Dialog notice(QStringLiteral("Error"), QStringLiteral("Die Verbindung zum Server wurde unterbrochen."),
                  QStringLiteral("dialog"), QStringLiteral("stop"));
    // This dialog lives on the stack, so closing it must not delete it.
    notice.setAttribute(Qt::WA_DeleteOnClose, false);
    notice.createButton(1, QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("ok.png"));
    notice.applySkin();
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    shoot(&notice, QStringLiteral("notice"));
    dialog->setClosing(true);
    dialog->close();
}

void TestMenusX11::prompt()
{
    // There is no show() here: the test relies on the prompt coming up by itself, and the wait
    // below fails if it does not.
    Prompt prompt(QStringLiteral("Bitte Kundennummer eingeben:"), false, 0, QString());
    prompt.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    QTRY_VERIFY(prompt.lineEdit()->hasFocus());
    QSignalSpy replies(&prompt, &Prompt::sendDirect);
    // The spaces only separate the keys, so the field receives "4711" without gaps.
    QVERIFY(xkey(QStringLiteral("4 7 1 1")));
    QTRY_COMPARE(prompt.lineEdit()->text(), QStringLiteral("4711"));
    shoot(&prompt, QStringLiteral("prompt"));
    QVERIFY(xkey(QStringLiteral("Return")));
    QTRY_COMPARE(replies.count(), 1);
    // The one reply carries its text as the first signal argument, compared with what replyText()
    // builds for an accepted input of 4711.
    QCOMPARE(replies.first().first().toString(), Prompt::replyText(true, QStringLiteral("4711")));
}

QTEST_MAIN(TestMenusX11)
#include "test_menus_x11.moc"
