// The browser, HTML editor, chart and dashboard windows through the real nwt on a real X server,
// with this test as the 4GL runtime: the program sends its files (FILE), opens the windows with
// front calls and reads files back (REQUESTFILE); the user acts through xdotool. Every window
// answers its program exactly once. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved
// there for each window.
#include "e2esupport.h"
#include "windowmanagerclose.h"

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

namespace {

QByteArray asyncAnswer(const QString& value)
{
    return QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>%1</SV></SVS></TRIGGERED>").arg(value).toUtf8();
}

// A synchronous front call's answer of one value, as the client serialises it.
QByteArray syncAnswer(const QString& value)
{
    return QStringLiteral("<TRIGGERED ID=\"-123\">\n <SVS>\n  <SV>%1</SV>\n </SVS>\n</TRIGGERED>").arg(value).toUtf8();
}

// The program waits for its user: a synchronous front call's result, and any reply that is not
// an answer to a front call (a tile's EXEC), is held until the program waits.
const QString kWaitForEvent = QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>");

QString startup(int id, const QString& program)
{
    return QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"%1\" ID=\"%2\"/>").arg(program).arg(id);
}

// How many rows of the area differ between two pictures of one window (-1: not the same size).
int differingRows(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.size() != b.size())
        return -1;
    const QRect inside = area & a.rect();
    int rows = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The browser's page: a report as a program writes it.
const QByteArray kReport("<html><head><title>Umsatzbericht 2026</title></head><body>"
                         "<h1>Umsatz je Quartal</h1><p>Quartal 1: 1.234,50 EUR</p><p>Quartal 2: 987,25 EUR</p>"
                         "<p>Die Zahlen sind vorlaeufig.</p></body></html>");
const QString kReportTitle = QStringLiteral("Umsatzbericht 2026");

// A web server on loopback that answers every request with one page.
class PageServer : public QObject {
public:
    explicit PageServer(const QByteArray& page)
        : m_page(page)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++m_requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                        + QByteArray::number(m_page.size()) + "\r\nConnection: close\r\n\r\n" + m_page);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    QByteArray m_page;
    int m_requests = 0;
};

// ISO-8859-1, as the program writes it.
const QByteArray kLetter("<html><body><p>Sehr geehrter Herr M\xfcller,</p>"
                         "<p><span class=\"rot\">Zahlung ueberfaellig</span></p></body></html>");

const QString kDashboard = QStringLiteral("Dashboard");
// Tiles are 180 x 90 pixels, one every 195 pixels from x = 21 on the first row.
constexpr int kTileLeft = 21;
constexpr int kTileStep = 195;
QPoint tileCentre(int column)
{
    return QPoint(kTileLeft + column * kTileStep + 90, kTileLeft + 45);
}

} // namespace

class TestE2eAuxWindows : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;
    int m_lastProgram = 80;

    // Each case is a program of its own: the previous one's program may still be ending.
    int nextProgram() { return ++m_lastProgram; }
    qint64 pid() const { return m_nwt.processId(); }
    QString temporaryFile(const QString& name) const { return m_home.temporaryFolder() + "/" + name; }

    // nwt has carried out all it had; false (with the reason as a warning) when it did not come
    // to rest.
    bool settle() const { return E2e::settle({ pid() }); }

    // Once nwt has come to rest, whatever it was to send its program has arrived: nothing did.
    bool heardNothingMore(E2e::RuntimeConnection& runtime) const { return settle() && runtime.readLine(200).isEmpty(); }

    // The user gives the window the keyboard; false when nwt did not come to rest after it.
    bool focusWindow(const QString& window) const
    {
        E2e::runTool("xdotool", { "windowfocus", "--sync", window });
        return settle();
    }

    // The user clicks into the window once the pointer's move has been seen; false when nwt did
    // not come to rest after the move.
    bool clickAt(const QString& window, int x, int y) const
    {
        // Without --sync: it would wait for ever when the pointer is already there.
        E2e::runTool("xdotool", { "mousemove", "--window", window, QString::number(x), QString::number(y) });
        if (!settle())
            return false;
        E2e::runTool("xdotool", { "click", "1" });
        return true;
    }

    // The window's picture as the X server shows it.
    QImage windowImage(const QString& window, const QString& name) const
    {
        const QString path = m_home.filePath(name + ".png");
        E2e::runTool("import", { "-window", window, path });
        return QImage(path);
    }

    // The window's picture once it has stopped changing: the web engine paints a page in a
    // process of its own, which the wait for rest does not watch. A null picture when it kept
    // changing.
    QImage stillImage(const QString& window, const QString& name) const
    {
        QImage last = windowImage(window, name);
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            QTest::qWait(200);
            const QImage now = windowImage(window, name);
            if (!now.isNull() && now == last)
                return now;
            last = now;
        }
        return QImage();
    }

    // Whether every area of the window comes to differ from the reference picture in time.
    bool waitForChange(const QString& window, const QImage& reference, const QList<QRect>& areas) const
    {
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const QImage now = windowImage(window, "now");
            if (std::all_of(areas.begin(), areas.end(),
                    [&](const QRect& area) { return differingRows(reference, now, area) > 0; }))
                return true;
            QTest::qWait(200);
        }
        return false;
    }

    QStringList shownWindows() const { return E2e::windowsMatching(pid(), ".*"); }

    // The titles of the client's visible windows that were not shown before (the main window
    // always is), for the cases that must show nothing.
    QString newWindows(const QStringList& before) const
    {
        QStringList titles;
        for (const QString& window : shownWindows()) {
            if (!before.contains(window))
                titles << E2e::runTool("xdotool", { "getwindowname", window });
        }
        return titles.join(", ");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY2(QFileInfo(E2e::nwtProgram()).isExecutable(), qPrintable(E2e::nwtProgram()));
        for (const char* tool : { "xdotool", "import" }) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/install-deps.sh installs it)").arg(tool)));
        }
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the X server of the test wrapper");
        m_port = E2e::freePort();
        QVERIFY(m_port > 0);
        m_nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = m_home.environment(QString());
        // The web engine's sandbox cannot start as root (test machines run as root).
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        m_nwt.setProcessEnvironment(env);
        m_nwt.setWorkingDirectory(m_home.filePath("work"));
        m_nwt.start(E2e::nwtProgram(), { "-p", QString::number(m_port), "-squish" });
        QVERIFY(m_nwt.waitForStarted(10000));
        // The main window is there before any case counts the windows a program showed.
        QVERIFY(!E2e::waitForWindowMatching(pid(), "Quenda Desktop Client", 30000).isEmpty());
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void cleanup()
    {
        // No row may take the client down.
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }

    // ---- browser ---------------------------------------------------------------------------

    void browserShowsTheProgramsReport()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        runtime.sendEnvelope(id,
            startup(id, "e2ereport") + E2e::fileElement("bericht.html", kReport)
                + E2e::frontCall("ui.browser.create", 1, {}));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        // The bare name of the file the program sent.
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.openurl", 1, { "0", "bericht.html" }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        // The web engine starts with the first browser: give it time on a busy machine.
        const QString browser = E2e::waitForWindow(pid(), kReportTitle, 90000);
        QVERIFY2(!browser.isEmpty(), "the report did not appear (the title follows the page's title)");
        QVERIFY(heardNothingMore(runtime));

        // Ctrl+F opens the search bar at the bottom; typing a word searches at once.
        const QImage before = stillImage(browser, "browser-before-search");
        QVERIFY2(!before.isNull(), "the page did not stop changing");
        E2e::screenshot("browser-report");
        QVERIFY(focusWindow(browser));
        E2e::runTool("xdotool", { "key", "ctrl+f" });
        QVERIFY(settle());
        E2e::runTool("xdotool", { "type", "--delay", "30", "Quartal" });
        // The bar at the bottom, the marked words on the page.
        QVERIFY2(waitForChange(browser, before,
                     { QRect(0, before.height() - 30, before.width(), 30),
                         QRect(0, 80, before.width(), before.height() - 140) }),
            "no search bar appeared, or the word was not marked on the page");
        E2e::screenshot("browser-search");

        // A page the server names is shown in the same window.
        PageServer server("<html><head><title>Lagerbestand</title></head><body><p>Schrauben: 1200</p></body></html>");
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.openurl", 1, { "0", server.url("lager.html") }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        QVERIFY2(!E2e::waitForWindow(pid(), "Lagerbestand", 30000).isEmpty(), "the server's page did not appear");
        QVERIFY(server.requests() > 0);
        QVERIFY(heardNothingMore(runtime));
        E2e::screenshot("browser-server-page");

        // The program closes its browser: the window goes, nothing is answered.
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.close", 0, { "0" }));
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "^(Lagerbestand|QUENDA.browser)$"), "the browser did not close");
        QVERIFY(heardNothingMore(runtime));
    }

    void browserClosedByTheUserOpensAgain()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        runtime.sendEnvelope(id,
            startup(id, "e2ereport") + E2e::fileElement("bericht.html", kReport)
                + E2e::frontCall("ui.browser.create", 1, {})
                + E2e::frontCall("ui.browser.openurl", 1, { "0", "bericht.html" }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        const QString browser = E2e::waitForWindow(pid(), kReportTitle, 90000);
        QVERIFY2(!browser.isEmpty(), "the report did not appear");
        QVERIFY(E2e::closeLikeWindowManager(browser.toULong()));
        QVERIFY2(E2e::waitForNoWindow(pid(), kReportTitle), "the browser did not close");
        QVERIFY(heardNothingMore(runtime));
        // The program shows its next page under the same number; closing it twice harms nothing.
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.openurl", 1, { "0", "bericht.html" }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        QVERIFY2(!E2e::waitForWindow(pid(), kReportTitle, 60000).isEmpty(), "the report did not appear again");
        runtime.sendEnvelope(
            id, E2e::frontCall("ui.browser.close", 0, { "0" }) + E2e::frontCall("ui.browser.close", 0, { "0" }));
        QVERIFY2(E2e::waitForNoWindow(pid(), kReportTitle), "the browser did not close");
        QVERIFY(heardNothingMore(runtime));
    }

    void browserRefusesWhatIsNotTheProgramsFile_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("file URL outside the temporary folder") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("absolute path outside") << QStringLiteral("/etc/passwd");
        QTest::newRow("file URL climbing out of the temporary folder") << QStringLiteral("@TMP@/../settings/x.ini");
        QTest::newRow("link in the temporary folder to a file outside") << QStringLiteral("ausweg.html");
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)");
    }

    void browserRefusesWhatIsNotTheProgramsFile()
    {
        QFETCH(QString, location);
        location.replace("@TMP@", "file://" + m_home.temporaryFolder());
        QFile outside(m_home.filePath("settings/x.ini"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("geheim=1\n");
        outside.close();
        QFile::link(outside.fileName(), temporaryFile("ausweg.html"));

        const QStringList before = shownWindows();
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        runtime.sendEnvelope(id, startup(id, "e2ereport") + E2e::frontCall("ui.browser.create", 1, {}));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.openurl", 1, { "0", location }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("-1"));
        // A window shown is on the screen once nwt has come to rest.
        QVERIFY(heardNothingMore(runtime));
        QVERIFY2(newWindows(before).isEmpty(), qPrintable("shown: " + newWindows(before)));
    }

    void browserOfAnotherIdIsNotThere()
    {
        const QStringList before = shownWindows();
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        runtime.sendEnvelope(id,
            startup(id, "e2ereport") + E2e::frontCall("ui.browser.create", 1, {})
                + E2e::frontCall("ui.browser.create", 1, {}));
        QCOMPARE(runtime.nextReply(), asyncAnswer("0"));
        QCOMPARE(runtime.nextReply(), asyncAnswer("1"));
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.openurl", 1, { "2", "bericht.html" }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("408"));
        runtime.sendEnvelope(id, E2e::frontCall("ui.browser.openurl", 1, { "-1", "bericht.html" }));
        QCOMPARE(runtime.nextReply(), asyncAnswer("408"));
        QVERIFY(heardNothingMore(runtime));
        QVERIFY2(newWindows(before).isEmpty(), qPrintable("shown: " + newWindows(before)));
    }

    // ---- HTML editor -----------------------------------------------------------------------

    void htmlEditorSavesTheTypedTextOnOk()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        runtime.sendEnvelope(id,
            startup(id, "e2eletter") + E2e::fileElement("brief.html", kLetter)
                + E2e::frontCall("ui.nwt.setclipboard", 0, { "Preis: 5 \u20ac" })
                + E2e::frontCall("ui.nwt.openeditor", 1, { "", "brief.html" }) + kWaitForEvent);
        const QString title = QStringLiteral("brief.html - NWT HTML Editor");
        const QString editor = E2e::waitForWindow(pid(), title);
        QVERIFY2(!editor.isEmpty(), "the HTML editor did not appear");
        // The program waits until the editor is closed.
        QVERIFY(heardNothingMore(runtime));
        QVERIFY(focusWindow(editor));
        E2e::runTool("xdotool", { "key", "ctrl+End" });
        E2e::runTool("xdotool", { "type", "--delay", "20", " Bitte bis Freitag. " });
        QVERIFY(!E2e::waitForWindow(pid(), title + " - Modified", 5000).isEmpty());
        // A text from elsewhere, with a character ISO-8859-1 does not have.
        E2e::runTool("xdotool", { "key", "ctrl+v" });
        QVERIFY(settle());
        E2e::screenshot("htmleditor-typed");
        E2e::runTool("xdotool", { "key", "F12" }); // &Ok: save and close

        QCOMPARE(runtime.nextReply(), syncAnswer("0"));
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "NWT HTML Editor"), "the editor did not close");
        QVERIFY(heardNothingMore(runtime));
        const QString saved = QString::fromLatin1(E2e::requestFile(runtime, id, "brief.html"));
        QVERIFY2(saved.contains("Zahlung ueberfaellig Bitte bis Freitag. Preis: 5 &#8364;"), qPrintable(saved));
        // ISO-8859-1 throughout, and the file says so: a browser shows the letters as written.
        QVERIFY2(saved.contains(QStringLiteral("Herr M\u00fcller")), qPrintable(saved));
        QVERIFY2(!saved.contains("utf-8", Qt::CaseInsensitive), qPrintable(saved));
        QVERIFY2(saved.contains("color:#ff0000", Qt::CaseInsensitive), qPrintable(saved));
        QVERIFY2(!saved.contains("class="), qPrintable(saved));
    }

    void htmlEditorPreviewFramedByHeaderAndFooter()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        runtime.sendEnvelope(id,
            startup(id, "e2eletter")
                + E2e::fileElement("kopf.html",
                    "<html><head><title>Briefvorschau</title></head><body>"
                    "<div><img src=\"images/logo.png\"/>Quenda Beispiel AG</div>")
                + E2e::fileElement("fuss.html", "<div>Amtsgericht Musterstadt</div></body></html>")
                + E2e::fileElement("vorschau.html", kLetter)
                + E2e::frontCall("ui.nwt.openeditor", 1, { "", "vorschau.html" }) + kWaitForEvent);
        const QString editor = E2e::waitForWindow(pid(), "vorschau.html - NWT HTML Editor");
        QVERIFY2(!editor.isEmpty(), "the HTML editor did not appear");
        QVERIFY(settle());
        // "Preview", the sixth control of the toolbar (no key reaches it).
        QVERIFY(clickAt(editor, 421, 19));
        const QString preview = E2e::waitForWindow(pid(), "Briefvorschau", 60000);
        QVERIFY2(!preview.isEmpty(), "the preview did not appear");
        E2e::screenshot("htmleditor-preview");
        QVERIFY(heardNothingMore(runtime));

        // The preview goes with the editor; the program hears once.
        QVERIFY(E2e::closeLikeWindowManager(editor.toULong()));
        QCOMPARE(runtime.nextReply(), syncAnswer("0"));
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "NWT HTML Editor|Briefvorschau"), "a window stayed");
        QVERIFY(heardNothingMore(runtime));
        const QByteArray framed = E2e::requestFile(runtime, id, "previewvorschau.html");
        const qsizetype header = framed.indexOf("Quenda Beispiel AG");
        const qsizetype letter = framed.indexOf("Herr M\xfcller");
        const qsizetype footer = framed.indexOf("Amtsgericht Musterstadt");
        QVERIFY2(header >= 0 && header < letter && letter < footer, framed.constData());
        QVERIFY2(!framed.contains("qrichtext") && !framed.contains("images/"), framed.constData());
    }

    void htmlEditorClosedByTheWindowManager_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unchanged: no question") << false << QString() << false;
        QTest::newRow("changed, Ok (F12) saves") << true << QStringLiteral("F12") << true;
        QTest::newRow("changed, Cancel (Escape) discards") << true << QStringLiteral("Escape") << false;
    }

    void htmlEditorClosedByTheWindowManager()
    {
        QFETCH(bool, modified);
        QFETCH(QString, key);
        QFETCH(bool, saved);
        const int id = nextProgram();
        const QString file = QStringLiteral("brief-%1.html").arg(id);
        const QString title = file + " - NWT HTML Editor";
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        runtime.sendEnvelope(id,
            startup(id, "e2eletter") + E2e::fileElement(file, kLetter)
                + E2e::frontCall("ui.nwt.openeditor", 1, { "", file }) + kWaitForEvent);
        const QString editor = E2e::waitForWindow(pid(), title);
        QVERIFY2(!editor.isEmpty(), "the HTML editor did not appear");
        if (modified) {
            QVERIFY(focusWindow(editor));
            E2e::runTool("xdotool", { "key", "ctrl+End" });
            E2e::runTool("xdotool", { "type", "--delay", "20", " Neu" });
            QVERIFY(!E2e::waitForWindow(pid(), title + " - Modified", 5000).isEmpty());
        }
        QVERIFY(E2e::closeLikeWindowManager(editor.toULong()));
        if (modified) {
            const QString question = E2e::waitForWindow(pid(), "File is modified", 10000);
            QVERIFY2(!question.isEmpty(), "no question about the changed text");
            QVERIFY(heardNothingMore(runtime));
            E2e::screenshot("htmleditor-question");
            // The question has settled before the key reaches its button.
            QVERIFY(focusWindow(question));
            E2e::runTool("xdotool", { "key", key });
        }
        QCOMPARE(runtime.nextReply(), syncAnswer("0"));
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "NWT HTML Editor|File is modified"), "the editor did not close");
        QVERIFY(heardNothingMore(runtime));
        const QByteArray content = E2e::requestFile(runtime, id, file);
        if (saved)
            QVERIFY2(content.contains("Zahlung ueberfaellig Neu"), content.constData());
        else
            QCOMPARE(content, kLetter);
    }

    void htmlEditorOutlivesItsConnection()
    {
        const QString title = QStringLiteral("notiz.html - NWT HTML Editor");
        {
            E2e::RuntimeConnection runtime;
            QVERIFY(runtime.connectTo(m_port));
            const int id = nextProgram();
            runtime.sendEnvelope(id,
                startup(id, "e2eletter") + E2e::fileElement("notiz.html", kLetter)
                    + E2e::frontCall("ui.nwt.openeditor", 1, { "", "notiz.html" }) + kWaitForEvent);
            QVERIFY2(!E2e::waitForWindow(pid(), title).isEmpty(), "the HTML editor did not appear");
            runtime.abort();
        }
        // nwt has seen the connection end.
        QVERIFY(settle());
        // The user keeps the text; closing the editor later answers no one and harms nothing.
        const QString editor = E2e::waitForWindow(pid(), title);
        QVERIFY2(!editor.isEmpty(), "the editor closed with the connection");
        QVERIFY(E2e::closeLikeWindowManager(editor.toULong()));
        QVERIFY2(E2e::waitForNoWindow(pid(), title), "the editor did not close");
        QVERIFY(settle());
        QCOMPARE(m_nwt.state(), QProcess::Running);

        // The next program is served as before.
        E2e::RuntimeConnection next;
        QVERIFY(next.connectTo(m_port));
        const int id = nextProgram();
        next.sendEnvelope(id,
            startup(id, "e2eletter") + E2e::fileElement("notiz.html", kLetter)
                + E2e::frontCall("ui.nwt.openeditor", 1, { "", "notiz.html" }) + kWaitForEvent);
        const QString again = E2e::waitForWindow(pid(), title);
        QVERIFY2(!again.isEmpty(), "the HTML editor did not appear for the next program");
        QVERIFY(E2e::closeLikeWindowManager(again.toULong()));
        QCOMPARE(next.nextReply(), syncAnswer("0"));
        QVERIFY(heardNothingMore(next));
    }

    // ---- charts ----------------------------------------------------------------------------

    void chartOfTheProgramsData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("answer");
        const QByteArray orders("Auftraege 2026|Betrag in EUR\nJanuar|1234,50\nFebruar|987,25\nMaerz|1500\n");
        QTest::newRow("bar") << "bar" << orders << "0";
        QTest::newRow("line") << "line" << orders << "0";
        QTest::newRow("pie") << "pie" << orders << "0";
        QTest::newRow("header only: an empty chart") << "bar" << QByteArray("Keine Auftraege|EUR\n") << "0";
        QTest::newRow("line without a number")
            << "line" << QByteArray("Umsatz|EUR\nJanuar|viel\nFebruar|12,5\n") << "0";
        QTest::newRow("empty file") << "pie" << QByteArray() << "-1";
        QTest::newRow("missing file") << "bar" << QByteArray("@missing") << "-1";
        QTest::newRow("unknown kind") << "torte" << orders << "-1";
    }

    void chartOfTheProgramsData()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, data);
        QFETCH(QString, answer);
        const int id = nextProgram();
        const QString file = QStringLiteral("auftraege-%1-%2.txt").arg(id).arg(kind);
        const QString title = "QUENDA - Chart - " + file;
        QString commands = startup(id, "e2echart");
        if (data != "@missing")
            commands += E2e::fileElement(file, data);
        const QStringList before = shownWindows();
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        QFile::remove(m_home.filePath("work/test.png"));
        runtime.sendEnvelope(id, commands + E2e::frontCall("ui.nwt.openchartwindow", 1, { kind, file }));
        QCOMPARE(runtime.nextReply(30000), asyncAnswer(answer));
        if (answer != "0") {
            // A window shown is on the screen once nwt has come to rest.
            QVERIFY(settle());
            QVERIFY2(newWindows(before).isEmpty(), qPrintable("shown: " + newWindows(before)));
            QVERIFY(!QFile::exists(m_home.filePath("work/test.png")));
            QVERIFY(heardNothingMore(runtime));
            return;
        }
        const QString chart = E2e::waitForWindow(pid(), title);
        QVERIFY2(!chart.isEmpty(), "the chart did not appear");
        QVERIFY(settle());
        E2e::screenshot("chart-" + QString::fromLatin1(QTest::currentDataTag()).section(':', 0, 0).replace(' ', '-'));
        // The window's picture, saved in the working folder.
        const QImage picture(m_home.filePath("work/test.png"));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(1000, 600));
        // The chart answered when it was shown; closing it answers nothing more.
        QVERIFY(E2e::closeLikeWindowManager(chart.toULong()));
        QVERIFY2(E2e::waitForNoWindow(pid(), title), "the chart did not close");
        QVERIFY(heardNothingMore(runtime));
    }

    // ---- dashboard -------------------------------------------------------------------------

    void dashboardTilesStartTheirPrograms()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const int id = nextProgram();
        QString commands = startup(id, "e2emenu");
        commands += E2e::frontCall("ui.dashboard.additem", 0, { "neue-aufgabe", "neu", "Neue Aufgabe", "" });
        commands += E2e::frontCall("ui.dashboard.additem", 0, { "auftraege", "auftraege", "Auftraege", "auftrag.4gl" });
        commands += E2e::frontCall("ui.dashboard.additem", 0, { "kunden", "blatt", "Kunden", "kunden.4gl" });
        commands += E2e::frontCall("ui.dashboard.getabonnements", 1, {});
        // The program then waits at its menu while the user works on the board.
        runtime.sendEnvelope(id, commands + kWaitForEvent);
        // Nothing is subscribed yet.
        QCOMPARE(runtime.nextReply(), asyncAnswer(""));
        const QString dashboard = E2e::waitForWindow(pid(), kDashboard);
        QVERIFY2(!dashboard.isEmpty(), "the dashboard did not appear");
        QVERIFY(settle());
        E2e::screenshot("dashboard-new");
        // Only "neue-aufgabe" is shown: where the next tile would be, a click starts nothing.
        QVERIFY(clickAt(dashboard, tileCentre(1).x(), tileCentre(1).y()));
        QVERIFY(heardNothingMore(runtime));

        // "neue-aufgabe" lists the activities not subscribed; the user ticks "kunden".
        const QStringList before = E2e::windowsMatching(pid(), ".*");
        QVERIFY(clickAt(dashboard, tileCentre(0).x(), tileCentre(0).y()));
        QString list;
        QDeadlineTimer deadline(20000);
        while (list.isEmpty() && !deadline.hasExpired()) {
            for (const QString& window : E2e::windowsMatching(pid(), ".*")) {
                if (!before.contains(window))
                    list = window;
            }
            QTest::qWait(100);
        }
        QVERIFY2(!list.isEmpty(), "the list of activities did not open");
        QVERIFY(heardNothingMore(runtime));
        QVERIFY(focusWindow(list));
        E2e::runTool("xdotool", { "key", "Home", "Down" });
        QVERIFY(settle());
        const QImage unticked = windowImage(list, "dashboard-list-unticked");
        E2e::runTool("xdotool", { "key", "space" });
        // The user sees the tick: the entries' check boxes are at the left of the rows on top.
        QVERIFY2(waitForChange(list, unticked, { QRect(0, 0, 40, 60) }), "the tick does not show");
        E2e::screenshot("dashboard-list");
        E2e::runTool("xdotool", { "key", "Tab", "space" }); // "Fertig"
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "^" + E2e::runTool("xdotool", { "getwindowname", list }) + "$"),
            "the list did not close");
        QVERIFY(settle());
        E2e::screenshot("dashboard-subscribed");

        runtime.sendEnvelope(id, E2e::frontCall("ui.dashboard.getabonnements", 1, {}) + kWaitForEvent);
        QCOMPARE(runtime.nextReply(), asyncAnswer("kunden|"));

        // The tile now shows next to "neue-aufgabe"; a click starts its program, once.
        QVERIFY(clickAt(dashboard, tileCentre(1).x(), tileCentre(1).y()));
        QCOMPARE(runtime.readLine(), QByteArray("<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"kunden.4gl\"/>\n"));
        QVERIFY(heardNothingMore(runtime));

        // A tile added again takes the new command (here with characters XML must escape).
        runtime.sendEnvelope(id,
            E2e::frontCall(
                "ui.dashboard.additem", 0, { "kunden", "blatt", "Kunden & Lieferanten", "kunden.4gl \"alle\"" })
                + kWaitForEvent);
        QVERIFY(settle());
        QVERIFY(clickAt(dashboard, tileCentre(1).x(), tileCentre(1).y()));
        QCOMPARE(
            runtime.readLine(), QByteArray("<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"kunden.4gl &quot;alle&quot;\"/>\n"));
        QVERIFY(heardNothingMore(runtime));

        // The program has ended: its board can start nothing any more and goes.
        runtime.abort();
        QVERIFY2(E2e::waitForNoWindow(pid(), kDashboard), "the dashboard stayed without its program");
    }
};

QTEST_GUILESS_MAIN(TestE2eAuxWindows)
#include "test_e2e_auxwindows.moc"
