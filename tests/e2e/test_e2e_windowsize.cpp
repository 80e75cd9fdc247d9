// A form window holds its form: the real nwt on a real X server opens windows of different sizes
// (a small form with a ring menu whose title is long, a screen array of eight wide columns), and
// every widget the accessibility bus shows of them lies inside its window; the columns of the array
// fit without scrolling. A size the user gave a window by resizing it is the size the window has
// the next time it opens. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved there.
#include "accessibletree.h"
#include "e2esupport.h"

#include <QtTest>

namespace {

const QString kLongTitle = QStringLiteral("Kunden mit ihren Auftraegen und Rechnungen des laufenden Jahres");

QString reply(const QString& id)
{
    return QStringLiteral("^<TRIGGERED(?=[^>]* ID=\"%1\")").arg(id);
}

QString reply(int id)
{
    return reply(QString::number(id));
}

// More rows than the array shows at once, so the list scrolls up and down.
QString customerRows(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("<ROW SUBSCRIPT=\"%1\"><VS><V>%2</V><V>Kunde Nummer %1</V><V>Hauptstrasse %1</V>"
                               "<V>10115</V><V>Berlin</V><V>030 %2</V><V>%1000.00</V><V></V></VS></ROW>")
                    .arg(i)
                    .arg(1000 + i);
    return text;
}

// A resource of the demo application (styles, tool bar, start menu) as the runtime sends it.
QString demoFile(const QString& name)
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tools/demo-runtime/data/") + name);
    return file.open(QIODevice::ReadOnly) ? E2e::fileElement(name, file.readAll()) : QString();
}

// A small form with a ring menu whose title is longer than the form is wide, with the demo's tool
// bar and, beside the form, its start menu.
QString ringWindow(int context)
{
    const QString command = QStringLiteral("<MENUCOMMAND ID=\"%1\" TEXT=\"%2\" DESCRIPTION=\"%3\" KEYS=\"\"/>");
    return QStringLiteral("<CREATEWINDOW NAME=\"w_ring\" ID=\"71\" X=\"2\" Y=\"2\" H=\"10\" W=\"60\" "
                          "SOURCE=\"f_e2e_ring\" STYLE=\"\"/><OPENFORM FORMNAME=\"f_ring\"><XMLFORM>")
        + E2e::base64Fixture("input.xml")
        + QStringLiteral("</XMLFORM></OPENFORM><DISPLAYFORM FORMNAME=\"f_ring\"/>") + demoFile("demo.4sm")
        + QStringLiteral("<MENU CONTEXT=\"%1\" TITLE=\"%2\" COMMENT=\"\" STYLE=\"\" IMAGE=\"\">%3</MENU>")
              .arg(context)
              .arg(kLongTitle, command.arg(1).arg("Weiter").arg("Weiter") + command.arg(3).arg("Ende").arg("Ende"));
}

QString conversation()
{
    const QString command = QStringLiteral("<MENUCOMMAND ID=\"%1\" TEXT=\"%2\" DESCRIPTION=\"%3\" KEYS=\"\"/>");
    QStringList lines;
    lines << "timeout 60000"
          << "handshake"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>"
             "<PROGRAMSTARTUP PROGRAMNAME=\"p_groesse\" ID=\"71\"></PROGRAMSTARTUP>"
             "<CREATEWINDOW NAME=\"dummy_quenda\" ID=\"71\" X=\"0\" Y=\"0\" H=\"100\" W=\"100\" SOURCE=\"\" STYLE=\"\"/>"
                + demoFile("demo.4st") + demoFile("demo.4tb") + ringWindow(0) + "<WAITFOREVENT/></COMMANDS></ENVELOPE>"
          << "expect " + reply(1)
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"MENU\" CONTEXT=\"0\"/>"
             "<CLOSEWINDOW WINDOW=\"w_ring\"/>"
             "<CREATEWINDOW NAME=\"w_wide\" ID=\"71\" X=\"1\" Y=\"1\" H=\"12\" W=\"100\" SOURCE=\"f_e2e_wide\" "
             "STYLE=\"\"/><OPENFORM FORMNAME=\"f_wide\"><XMLFORM>"
                + E2e::base64Fixture("widearray.xml")
                + "</XMLFORM></OPENFORM><DISPLAYFORM FORMNAME=\"f_wide\"/>"
                  "<DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\"40\" ARRVARIABLES=\"40\" MAXARRSIZE=\"40\">"
                  "<FIELDLIST><FIELD NAME=\"s_liste.*\"/></FIELDLIST><ROWS>"
                + customerRows(40) + "</ROWS></DISPLAYARRAY><WAITFOREVENT/></COMMANDS></ENVELOPE>"
          << "expect " + reply(QStringLiteral("ACCEPT"))
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"DISPLAY\" CONTEXT=\"1\"/>"
             "<CLOSEWINDOW WINDOW=\"w_wide\"/>"
                + ringWindow(2) + "<WAITFOREVENT/></COMMANDS></ENVELOPE>"
          << "expect " + reply(3)
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"MENU\" CONTEXT=\"2\"/>"
             "<CLOSEWINDOW WINDOW=\"w_ring\"/></COMMANDS></ENVELOPE>"
          << "settle";
    return lines.join('\n') + '\n';
}

// The user gives the window the keyboard and types the key once nwt has seen it; false when nwt
// did not come to rest.
bool typeInto(qint64 nwt, const QString& window, const QString& key)
{
    E2e::runTool("xdotool", { "windowfocus", "--sync", window });
    if (!E2e::settle({ nwt }))
        return false;
    E2e::runTool("xdotool", { "key", "--window", window, key });
    return true;
}

QSize windowSize(const QString& window)
{
    const QString shape = E2e::runTool("xdotool", { "getwindowgeometry", "--shell", window });
    static const QRegularExpression width("WIDTH=(\\d+)");
    static const QRegularExpression height("HEIGHT=(\\d+)");
    return QSize(width.match(shape).captured(1).toInt(), height.match(shape).captured(1).toInt());
}

// Every widget that shows lies inside the window; the names of those that do not.
void collectOutside(const E2e::AccessibleNode& node, const QRect& window, QStringList& outside, int& checked)
{
    if (node.showing && !node.extents.isEmpty()) {
        ++checked;
        if (!window.contains(node.extents))
            outside << QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(node.path)
                           .arg(node.extents.x())
                           .arg(node.extents.y())
                           .arg(node.extents.width())
                           .arg(node.extents.height());
    }
    for (const E2e::AccessibleNode& child : node.children)
        collectOutside(child, window, outside, checked);
}

// The nodes of one role, the node itself and all below it.
void collectRole(const E2e::AccessibleNode& node, uint role, QList<const E2e::AccessibleNode*>& found)
{
    if (node.role == role)
        found << &node;
    for (const E2e::AccessibleNode& child : node.children)
        collectRole(child, role, found);
}

} // namespace

class TestE2eWindowSize : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;
    E2e::AccessibleTree m_tree;

    // The one form window on the screen (every form window has the accessible name "FGLFORM").
    E2e::AccessibleNode windowTree()
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const QList<E2e::AccessibleNode> windows = m_tree.windows(m_nwt.processId(), QStringLiteral("FGLFORM"));
            for (const E2e::AccessibleNode& window : windows) {
                if (window.showing && !window.extents.isEmpty())
                    return window;
            }
            QTest::qWait(200);
        }
        return E2e::AccessibleNode();
    }

    void verifyInside(const QString& title)
    {
        QVERIFY(E2e::settle({ m_nwt.processId() })); // the layout settles after the window maps
        const E2e::AccessibleNode window = windowTree();
        QVERIFY2(!window.extents.isEmpty(), qPrintable(title + " is not on the accessibility bus"));
        QStringList outside;
        int checked = 0;
        for (const E2e::AccessibleNode& child : window.children)
            collectOutside(child, window.extents, outside, checked);
        QVERIFY2(checked > 5, qPrintable(QStringLiteral("only %1 widgets seen in %2").arg(checked).arg(title)));
        QVERIFY2(outside.isEmpty(),
            qPrintable(QStringLiteral("%1 (%2,%3 %4x%5) does not hold:\n  ")
                           .arg(title)
                           .arg(window.extents.x())
                           .arg(window.extents.y())
                           .arg(window.extents.width())
                           .arg(window.extents.height())
                + outside.join(QStringLiteral("\n  "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(true);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY2(m_tree.connect(), "no accessibility bus in this D-Bus session (at-spi2-core)");
        // The list was closed small once, before its program laid out the array: that size is no
        // choice of the user's and does not keep the columns out of sight.
        QFile settings(m_home.filePath("settings/settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[f_e2e_wide]\nwidth=300\nheight=150\n");
        settings.close();
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        m_port = m_home.startOnXServer(m_nwt);
        QVERIFY2(m_port > 0, "nwt did not start");
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void windowsHoldTheirFormsAndKeepTheUsersSize()
    {
        QProcess runtime;
        QVERIFY(E2e::startScript(runtime, m_home.filePath("size.conv"), conversation(), m_port, m_nwt.processId()));
        const qint64 pid = m_nwt.processId();

        // A small form beside a ring menu whose title is longer than the form is wide.
        const QString ring = E2e::waitForWindow(pid, "w_ring");
        QVERIFY2(!ring.isEmpty(), "the window with the ring menu did not appear");
        verifyInside("w_ring");
        QVERIFY(!QTest::currentTestFailed());
        E2e::screenshot("ring-menu-window");
        const QSize opened = windowSize(ring);
        const QSize chosen = opened + QSize(160, 90);
        E2e::runTool("xdotool", { "windowsize", "--sync", ring, QString::number(chosen.width()),
                                    QString::number(chosen.height()) });
        QVERIFY(E2e::settle({ pid }));
        QCOMPARE(windowSize(ring), chosen);
        QVERIFY(typeInto(pid, ring, "w"));
        QVERIFY2(E2e::waitForNoWindow(pid, "w_ring"), "the window with the ring menu did not close");

        // A screen array of eight wide columns and more rows than it shows, stored small: the window
        // is wide enough for all of them beside the rows' scroll bar.
        const QString wide = E2e::waitForWindow(pid, "w_wide");
        QVERIFY2(!wide.isEmpty(), "the window with the wide array did not appear");
        verifyInside("w_wide");
        E2e::screenshot("wide-array-window");
        {
            const E2e::AccessibleNode window = windowTree();
            QList<const E2e::AccessibleNode*> tables;
            collectRole(window, E2e::AccessibleTree::Table, tables);
            QCOMPARE(tables.size(), 1);
            int headers = 0;
            for (const E2e::AccessibleNode& header : tables.first()->children) {
                if (header.role != E2e::AccessibleTree::ColumnHeader || header.extents.isEmpty())
                    continue;
                ++headers;
                QVERIFY2(tables.first()->extents.contains(header.extents),
                    qPrintable(QStringLiteral("column %1 is not inside its table").arg(header.name)));
            }
            QCOMPARE(headers, 8);
        }
        QVERIFY(typeInto(pid, wide, "Return"));
        QVERIFY2(E2e::waitForNoWindow(pid, "w_wide"), "the window with the wide array did not close");

        // The first window again: it has the size the user gave it.
        const QString again = E2e::waitForWindow(pid, "w_ring");
        QVERIFY2(!again.isEmpty(), "the window with the ring menu did not open again");
        QVERIFY(E2e::settle({ pid }));
        QCOMPARE(windowSize(again), chosen);
        verifyInside("w_ring");
        QVERIFY(typeInto(pid, again, "e"));

        QVERIFY(runtime.waitForFinished(60000));
        const QString report = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(report));
        QVERIFY2(report.contains("3 replies checked"), qPrintable(report));
    }
};

QTEST_GUILESS_MAIN(TestE2eWindowSize)
#include "test_e2e_windowsize.moc"
