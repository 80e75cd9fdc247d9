// The program's start-up environment reaches value formatting: DBDATE and DBMONEY decide how the
// program's dates and numbers are shown, the user's own "setDBMONEY" still wins, and two programs
// on one connection each keep their own.
#include "common/settings.h"
#include "format/programenvironment.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/lineedit.h"
#include "protocol/protocolhandler.h"
#include "protocol/screenregistry.h"
#include "screen/screenhandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hands each program id its own screen handler of the test.
class ProgramsRegistry : public ScreenRegistry {
public:
    // The map holds plain pointers to screens on the test's stack. The tests declare the screens
    // before the registry, so it is destroyed first and does not outlive what it points to.
    explicit ProgramsRegistry(QMap<int, ScreenHandler*> screens)
        : m_screens(std::move(screens))
    {
        // Done on construction, so the registry has to exist before a test feeds the protocol
        // handler.
        ScreenRegistry::setInstance(this);
    }
    // Clears the instance at the end of the scope, so the next data row does not find a pointer to
    // a destroyed registry.
    ~ProgramsRegistry() override { ScreenRegistry::setInstance(nullptr); }
    // An id missing from the map gives a null pointer, the default of QMap::value.
    ScreenOperations* requestScreenHandler(int id, int) override { return m_screens.value(id); }
    // Does nothing on purpose: the screens belong to the test's stack, and deleting one here would
    // destroy it twice.
    void deleteScreenHandler(int, int) override { }
    void debugText(const QString&) override { }
    void showMessageBox(const QString&, const QString&, const QString&, const QString&) override { }
    QList<ScreenOperations*> screenHandlers() const override
    {
        QList<ScreenOperations*> all;
        for (ScreenHandler* screen : m_screens)
            all << screen;
        return all;
    }

private:
    QMap<int, ScreenHandler*> m_screens;
};

// PID is 1 in each envelope, so the ID alone tells the two programs of a connection apart.
QByteArray envelope(int id, const QByteArray& commands)
{
    return "<ENVELOPE ID=\"" + QByteArray::number(id) + "\" PID=\"1\"><COMMANDS>" + commands + "</COMMANDS></ENVELOPE>";
}

QByteArray startup(int id, const QByteArray& environment)
{
    // The environment goes in as raw XML, so the caller passes complete ENV elements, one per
    // variable.
    return envelope(id, "<PROGRAMSTARTUP PROGRAMNAME=\"kunden\" ID=\"" + QByteArray::number(id) + "\">" + environment
            + "</PROGRAMSTARTUP>");
}

// A window with the input form, showing a date and an amount.
QByteArray windowWithValues(int id, const QByteArray& date)
{
    QFile form(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/input.xml"));
    // Base64 keeps the form's own markup out of the markup of the envelope. A file that cannot be
    // opened is sent as an empty form.
    const QByteArray base64 = form.open(QIODevice::ReadOnly) ? form.readAll().toBase64() : QByteArray();
    // Values belong to the fields by position: the first V to "datum", the second to "preis". The
    // amount is sent as 1234.5 to both programs, so a difference on screen comes from their
    // environment; the date has to arrive in the program's own notation.
    return envelope(id,
        "<OPENWINDOWWITHFORM WINDOW=\"w_art\" ID=\"" + QByteArray::number(id)
            + "\" X=\"1\" Y=\"1\" SOURCE=\"f_art\" STYLE=\"\"><XMLFORM>" + base64
            + "</XMLFORM></OPENWINDOWWITHFORM><DISPLAYTO ATTRIBUTE=\"0\"><FIELDLIST><FIELD NAME=\"datum\"/>"
              "<FIELD NAME=\"preis\"/></FIELDLIST><VS><V>"
            + date + "</V><V>1234.5</V></VS></DISPLAYTO>");
}

// A missing form, a missing field or a widget that is not a LineEdit gives "(no field)", so a
// comparison fails with a readable text instead of a crash.
QString shown(ScreenHandler& screen, const QString& field)
{
    FglForm* form = screen.currForm();
    auto* edit = form ? qobject_cast<LineEdit*>(form->findFieldByName(field)) : nullptr;
    return edit ? edit->text() : QStringLiteral("(no field)");
}

// Returns the value FieldValues takes from the widget, which may differ from the text on screen:
// "1234,50" shown can be "1234.50" here.
QString readBack(ScreenHandler& screen, const QString& field)
{
    FglForm* form = screen.currForm();
    QObject* widget = form ? form->findFieldByName(field) : nullptr;
    return widget ? FieldValues::fieldText(widget) : QStringLiteral("(no field)");
}

} // namespace

class TestScreenEnvironment : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_settings;

private Q_SLOTS:
    // Set before the first test, so that what the tests store lands in the temporary directory and
    // not in the user's settings.
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    // Runs before each data row. Rows without a local value rely on it, because a "setDBMONEY"
    // written by an earlier row would otherwise still be there.
    void init() { Nwt::removeLocalSetting(QString(), QStringLiteral("setDBMONEY")); }

    void startupEnvironmentIsStored_data()
    {
        QTest::addColumn<QString>("localDbmoney");
        QTest::addColumn<QString>("dbmoney");
        QTest::newRow("the program's DBMONEY") << QString() << "EUR,";
        QTest::newRow("\"-1\" leaves it to the program") << "-1" << "EUR,";
        QTest::newRow("the user's choice wins") << "." << ".";
    }

    void startupEnvironmentIsStored()
    {
        QFETCH(QString, localDbmoney);
        QFETCH(QString, dbmoney);
        // The user's choice has to be stored before the start-up is fed, since it is weighed
        // against the program's DBMONEY there.
        if (!localDbmoney.isEmpty())
            Nwt::writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), localDbmoney);
        ScreenHandler screen;
        ProgramsRegistry registry({ { 4, &screen } });
        ProtocolHandler handler;
        handler.feed(startup(4,
            "<ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/><ENV NAME=\"DBMONEY\" VALUE=\"EUR,\"/>"
            "<ENV NAME=\"DBFORMAT\" VALUE=\"*:.:,:DM\"/>"));
        QVERIFY(handler.waitUntilIdle(10000));
        const std::shared_ptr<const Nwt::ClientEnvironment> environment = screen.clientEnvironment();
        QCOMPARE(environment->value(QStringLiteral("DBDATE")), QStringLiteral("DMY4."));
        QCOMPARE(environment->value(QStringLiteral("DBMONEY")), dbmoney);
        QCOMPARE(environment->value(QStringLiteral("DBFORMAT")), QStringLiteral("*:.:,:DM"));
        // "DMY4." reads as day, month, four-digit year with a dot between them, hence dd.MM.yyyy.
        QCOMPARE(environment->valueFormat().dbdate().displayFormat(), QStringLiteral("dd.MM.yyyy"));
        // The handler carries it for its statements, which have no window of their own.
        QCOMPARE(Nwt::programEnvironment(&screen).get(), environment.get());
    }

    // Two programs start on one connection before either shows a value: each window shows the
    // date and the amount in its own program's notation and reads them back in it.
    void twoProgramsKeepTheirOwnEnvironment_data()
    {
        QTest::addColumn<QString>("localDbmoney"); // empty: none stored
        QTest::addColumn<QStringList>("firstShown"); // date, amount; then date, amount read back
        QTest::addColumn<QStringList>("secondShown");
        QTest::newRow("each program's DBMONEY")
            << QString() << QStringList { "24.12.2026", "1234,50", "24.12.2026", "1234,50" }
            << QStringList { "12/24/2026", "1234.50", "12/24/2026", "1234.50" };
        // The user's number format applies to both; their dates and A4GL_NUMERIC stay their own.
        QTest::newRow("the user's DBMONEY for both")
            << "," << QStringList { "24.12.2026", "1234,50", "24.12.2026", "1234,50" }
            << QStringList { "12/24/2026", "1234,50", "12/24/2026", "1234.50" };
    }

    void twoProgramsKeepTheirOwnEnvironment()
    {
        QFETCH(QString, localDbmoney);
        QFETCH(QStringList, firstShown);
        QFETCH(QStringList, secondShown);
        if (!localDbmoney.isEmpty())
            Nwt::writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), localDbmoney);
        ScreenHandler first;
        ScreenHandler second;
        ProgramsRegistry registry({ { 5, &first }, { 6, &second } });
        ProtocolHandler handler;
        // Both start-ups come before both windows. With one environment shared by the connection,
        // program 6 would have replaced the notation of program 5 before its first value is shown.
        handler.feed(startup(5,
                         "<ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/><ENV NAME=\"DBMONEY\" VALUE=\",\"/>"
                         "<ENV NAME=\"A4GL_NUMERIC\" VALUE=\",\"/>")
            + startup(6,
                "<ENV NAME=\"DBDATE\" VALUE=\"MDY4/\"/><ENV NAME=\"DBMONEY\" VALUE=\".\"/>"
                "<ENV NAME=\"A4GL_NUMERIC\" VALUE=\".\"/>")
            + windowWithValues(5, "24.12.2026") + windowWithValues(6, "12/24/2026"));
        QVERIFY(handler.waitUntilIdle(10000));
        // The amount of program 6 is the last value fed, so the comparisons wait until it is
        // there.
        QTRY_VERIFY(first.currForm() && second.currForm() && !shown(second, "preis").isEmpty());
        QCOMPARE(QStringList({ shown(first, "datum"), shown(first, "preis"), readBack(first, "datum"),
                     readBack(first, "preis") }),
            firstShown);
        // With the user's "," program 6 shows 1234,50 but reads back 1234.50: DBMONEY governs the
        // display, its own A4GL_NUMERIC "." the value read back.
        QCOMPARE(QStringList({ shown(second, "datum"), shown(second, "preis"), readBack(second, "datum"),
                     readBack(second, "preis") }),
            secondShown);
    }
};

QTEST_MAIN(TestScreenEnvironment)
#include "test_screenenvironment.moc"
