// FieldAttributes on its own, over a real window stack with stand-ins for the running statement
// and the dashboard: the attributes that reach beyond the field (HIDEOPTION to the statement's
// menu, "dashboard" of a label to the dashboard, "setwindowicon" to the window), cells found by a
// part of their name, and nothing asked of anyone without a real window.
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "screen/fieldattributes.h"
#include "screen/windowstack.h"
#include "screenpartsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The dashboard items a form's label asked for.
struct RecordingDashboard : Dashboard {
    // Keeps the first argument of each request, in call order; the other three are dropped, so a
    // test can compare activities but not the rest of an item.
    QStringList activities;
    void addDashboardItem(const QString& activity, const QString&, const QString&, const QString&) override
    {
        activities << activity;
    }
};

// A program's parts as the screen handler puts them together.
struct Program {
    // Members are built in this order and destroyed in reverse: attributes is constructed from the
    // three parts above it, so it has to stay last.
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    WindowStack windows { environment };
    RunningStatement statement;
    RecordingDashboard dashboard;
    FieldAttributes attributes { windows, statement, dashboard };

    // Without a form name only the placeholder window exists, the state a program is in before it
    // opens a window of its own.
    explicit Program(const QString& form = QString())
    {
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "6");
        if (form.isEmpty())
            return;
        // The window, the XML and the display call have to agree on the form's name: "labelled" is
        // read from labelled.xml and known as "f_labelled" in all three.
        windows.createWindow("w", QString(), 1, 1, 20, 80, "f_" + form, "6");
        windows.handleXMLForm("f_" + form, formXml(form + ".xml"), false);
        windows.displayForm("f_" + form);
    }
    ~Program()
    {
        windows.closeAllWindows();
        // No event loop runs between the tests, so widgets released with deleteLater would
        // otherwise linger into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FglForm* form() const { return windows.currentForm(); }
};

} // namespace

class TestFieldAttributes : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    // Set before the first Program exists, so that settings are looked up in the temporary folder
    // and not in the user's own.
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // What leaves the field: HIDEOPTION names menu commands, "dashboard" only acts on a label.
    void attributesThatReachFurther_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        // Expected entries read name=shown, the reverse of the attribute's value: HIDEOPTION "Y"
        // gives 0, "N" gives 1.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("dashboard");
        // The bar separates commands, and each is passed on by itself, in the order written.
        QTest::newRow("hide two commands") << "Suchen|Beenden"
                                           << "HIDEOPTION"
                                           << "Y" << QStringList { "Suchen=0", "Beenden=0" } << QStringList();
        // The blanks around the name must be gone when it reaches the statement.
        QTest::newRow("show a command") << " Suchen "
                                        << "HIDEOPTION"
                                        << "N" << QStringList { "Suchen=1" } << QStringList();
        QTest::newRow("hideoption is written in capitals") << "Suchen"
                                                           << "hideoption"
                                                           << "Y" << QStringList() << QStringList();
        // The expected activity is not among the arguments, the value being just "1"; it has to
        // come from the label in the form.
        QTest::newRow("a label's dashboard") << "formonly.txx_kunde"
                                             << "dashboard"
                                             << "1" << QStringList() << QStringList { "neue-aufgabe" };
        QTest::newRow("no dashboard for an edit") << "formonly.kd_nr"
                                                  << "dashboard"
                                                  << "1" << QStringList() << QStringList();
    }
    void attributesThatReachFurther()
    {
        QFETCH(QString, field);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QStringList, options);
        QFETCH(QStringList, dashboard);
        Program program("labelled");
        program.attributes.setAttributes(field, attribute, value);
        // Both recordings are compared in every row, so an attribute that also reaches the wrong
        // receiver fails.
        QCOMPARE(program.statement.optionsShown, options);
        QCOMPARE(program.dashboard.activities, dashboard);
    }

    void theWindowsIcon()
    {
        Program program("allwidgets");
        // QIcon has no comparison operator; the cache key stands in for one, as it changes when
        // another icon is set.
        const qint64 before = program.form()->windowIcon().cacheKey();
        program.attributes.setAttributes(QString(), "setwindowicon", "TRAINING");
        const qint64 training = program.form()->windowIcon().cacheKey();
        QVERIFY(training != before);
        QVERIFY(!program.form()->windowIcon().isNull());
        program.attributes.setAttributes(QString(), "setwindowicon", "anything else");
        // An unknown value leaves the icon set before in place rather than clearing it.
        QCOMPARE(program.form()->windowIcon().cacheKey(), training);
    }

    // A name no field has stands for the screen-array cells whose name contains it.
    void cellsByAPartOfTheirName()
    {
        Program program("statements");
        // Gives null when the name is missing or belongs to another kind of field, hence the check
        // before the cells are used.
        const auto cell = [&program](const char* name) {
            return qobject_cast<FieldEditorDelegate*>(program.form()->findFieldByName(name));
        };
        QVERIFY(cell("sr_pos.artikel") && cell("sr_pos.menge"));
        // "sr_pos.m" is contained in "sr_pos.menge" but not in "sr_pos.artikel", so just one of
        // the two becomes read-only.
        program.attributes.setAttributes("sr_pos.m", "noentry", "1");
        QVERIFY(cell("sr_pos.menge")->isReadOnly());
        QVERIFY(!cell("sr_pos.artikel")->isReadOnly());
        program.attributes.setFieldHidden("sr_pos.artikel", true);
        // A cell's delegate is no widget that could be hidden; the effect shows on its column in
        // the table view.
        QVERIFY(cell("sr_pos.artikel")->view()->isColumnHidden(cell("sr_pos.artikel")->column()));
    }

    void nothingWithoutARealWindow()
    {
        Program program;
        // Has to be announced before the call; the test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setAttributes: no window"));
        program.attributes.setAttributes("Suchen", "HIDEOPTION", "Y");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setFieldHidden: no window"));
        program.attributes.setFieldHidden("kunde.name", true);
        QVERIFY(program.statement.optionsShown.isEmpty());
    }
};

// Windows and icons need a full QApplication, which this macro creates.
QTEST_MAIN(TestFieldAttributes)
#include "test_fieldattributes.moc"
