// The program's start-up environment reaches value formatting: DBDATE and DBMONEY decide how the
// program's dates and numbers are shown, and the user's own "setDBMONEY" still wins.
#include "common/settings.h"
#include "format/clientenvironment.h"
#include "protocol/protocolhandler.h"
#include "protocol/screenregistry.h"
#include "screen/screenhandler.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hands every program the one screen handler of the test.
class OneScreenRegistry : public ScreenRegistry {
public:
    explicit OneScreenRegistry(ScreenHandler* screen)
        : m_screen(screen)
    {
        ScreenRegistry::setInstance(this);
    }
    ~OneScreenRegistry() override { ScreenRegistry::setInstance(nullptr); }
    ScreenOperations* requestScreenHandler(int, int) override { return m_screen; }
    void deleteScreenHandler(int, int) override { }
    void debugText(const QString&) override { }
    void showMessageBox(const QString&, const QString&, const QString&, const QString&) override { }
    QList<ScreenOperations*> screenHandlers() const override { return { m_screen }; }

private:
    ScreenHandler* m_screen;
};

void runStartup(const QByteArray& environment)
{
    ScreenHandler screen;
    OneScreenRegistry registry(&screen);
    ProtocolHandler handler;
    handler.feed("<ENVELOPE ID=\"4\" PID=\"1\"><COMMANDS><PROGRAMSTARTUP PROGRAMNAME=\"kunden\" ID=\"4\">"
                           + environment + "</PROGRAMSTARTUP></COMMANDS></ENVELOPE>");
    QVERIFY(handler.waitUntilIdle(10000));
}

} // namespace

class TestScreenEnvironment : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void init() { Nwt::ClientEnvironment::global().clear(); }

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
        if (localDbmoney.isEmpty())
            Nwt::removeLocalSetting(QString(), QStringLiteral("setDBMONEY"));
        else
            Nwt::writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), localDbmoney);
        runStartup("<ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/><ENV NAME=\"DBMONEY\" VALUE=\"EUR,\"/>");
        const Nwt::ClientEnvironment& environment = Nwt::ClientEnvironment::global();
        QCOMPARE(environment.value(QStringLiteral("DBDATE")), QStringLiteral("DMY4."));
        QCOMPARE(environment.value(QStringLiteral("DBMONEY")), dbmoney);
        QCOMPARE(environment.valueFormat().dbdate().displayFormat(), QStringLiteral("dd.MM.yyyy"));
    }
};

QTEST_MAIN(TestScreenEnvironment)
#include "test_screenenvironment.moc"
