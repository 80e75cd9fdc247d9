// ComboBoxes on its own, over a real window stack and reply path: a field's id by its names, the
// items a program adds and removes and what it asks about them, answered as front-call results,
// and the answers for a field that is no combo box or a program without a window.
#include "formfixture.h"
#include "forms/fglform.h"
#include "protocol/frontcalldispatcher.h"
#include "screen/comboboxes.h"
#include "screen/replypath.h"
#include "screen/windowstack.h"
#include "screenpartsupport.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A program's parts as the screen handler puts them together, on the form "input" (the combo box
// art.gruppe is field 7, the line edit art.nr field 0).
struct Program {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    WindowStack windows { environment };
    ReplyPath replies { windows, [] { return nullptr; }, [] { return 2; } };
    ComboBoxes combos { windows, replies };
    QSignalSpy out { &replies, &ReplyPath::replyReady };

    explicit Program(bool window = true)
    {
        if (!window)
            return;
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "2");
        windows.createWindow("w_art", QString(), 1, 1, 20, 80, "f_art", "2");
        windows.handleXMLForm("f_art", formXml("input.xml"), false);
        windows.displayForm("f_art");
        windows.setServerWaiting(true);
    }
    ~Program()
    {
        windows.closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The values the answers carried, in order.
    QStringList answers()
    {
        QStringList values;
        for (const QString& text : texts(out)) {
            const qsizetype from = text.indexOf("<SV>") + 4;
            values << text.mid(from, text.indexOf("</SV>") - from);
            if (text != FrontCallDispatcher::asyncReply(values.last()))
                values.last() = QStringLiteral("not a front-call result: ") + text;
        }
        out.clear();
        return values;
    }
};

} // namespace

class TestComboBoxes : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void fieldIdByName_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("table and column") << true << "art.gruppe" << 7;
        QTest::newRow("the column") << true << "gruppe" << 7;
        QTest::newRow("another table's column") << true << "lager.gruppe" << 7;
        QTest::newRow("a line edit") << true << "art.nr" << 0;
        QTest::newRow("no such field") << true << "art.farbe" << -1;
        QTest::newRow("no window") << false << "art.gruppe" << -1;
    }
    void fieldIdByName()
    {
        QFETCH(bool, window);
        QFETCH(QString, name);
        QFETCH(int, id);
        Program program(window);
        QCOMPARE(program.combos.fieldIdByName(name), id);
    }

    // Items count from 1 for the program; every question gets one answer.
    void itemsAndQuestions()
    {
        Program program;
        program.combos.comboBoxClear(7);
        program.combos.comboBoxGetItemCount(7);
        QCOMPARE(program.answers(), QStringList { "0" });
        program.combos.comboBoxAddItem(7, "W", "Waren");
        program.combos.comboBoxAddItem(7, "D", "Dienste");
        program.combos.comboBoxGetItemCount(7);
        program.combos.comboBoxGetItemName(7, 1);
        program.combos.comboBoxGetItemText(7, 2);
        program.combos.comboBoxGetIndexOf(7, "Dienste");
        program.combos.comboBoxGetIndexOf(7, "dienste");
        program.combos.comboBoxGetItemName(7, 3);
        QCOMPARE(program.answers(), (QStringList { "2", "W", "Dienste", "1", "-1", "" }));
        program.combos.comboBoxRemoveItem(7, "Waren");
        program.combos.comboBoxRemoveItem(7, "Obst");
        program.combos.comboBoxGetItemCount(7);
        program.combos.comboBoxGetColumnName(7);
        program.combos.comboBoxGetTableName(7);
        QCOMPARE(program.answers(), (QStringList { "1", "gruppe", "art" }));
    }

    // A field that is no combo box, or none at all, still gets its answer.
    void answersWithoutACombo_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<int>("field");
        QTest::newRow("a line edit") << true << 0;
        QTest::newRow("no such field") << true << 42;
        QTest::newRow("no window") << false << 7;
    }
    void answersWithoutACombo()
    {
        QFETCH(bool, window);
        QFETCH(int, field);
        Program program(window);
        program.combos.comboBoxAddItem(field, "W", "Waren");
        program.combos.comboBoxGetItemCount(field);
        program.combos.comboBoxGetItemName(field, 1);
        program.combos.comboBoxGetIndexOf(field, "Waren");
        program.combos.comboBoxGetTableName(field);
        QCOMPARE(program.answers(), (QStringList { "-1", "", "-1", "" }));
    }
};

QTEST_MAIN(TestComboBoxes)
#include "test_comboboxes.moc"
