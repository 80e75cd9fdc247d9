// FieldBuffers on its own, over a real window stack and screen arrays and a stand-in for the
// running statement: values written by field number and by name (a pattern in form order, a
// screen-array cell handed to the screen arrays), the fields a statement takes, and NEXT FIELD.
#include "forms/dateedit.h"
#include "forms/lineedit.h"
#include "forms/statusbar.h"
#include "forms/table/tablemodel.h"
#include "screen/fieldbuffers.h"
#include "statementprogram.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The statement's parts with the fields' buffers, an INPUT running unless the test says otherwise.
struct Program : StatementProgram {
    FieldBuffers fields { windows, statement, arrays };

    explicit Program(int type = FglForm::Input)
        : StatementProgram(type)
    {
    }
    template <typename T = QWidget> T* field(const QString& name) const
    {
        return qobject_cast<T*>(form()->findFieldByName(name));
    }
    QString text(const QString& name) const
    {
        auto* edit = field<QLineEdit>(name);
        return edit ? edit->text() : QStringLiteral("no line edit");
    }
};

} // namespace

class TestFieldBuffers : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // DISPLAY ... TO by number counts in the running statement's list of fields.
    void valuesByNumber_data()
    {
        QTest::addColumn<bool>("statementRuns");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("shown"); // name, ort
        QTest::newRow("the first") << true << 0 << QStringList { "Meier", "" };
        QTest::newRow("the second") << true << 1 << QStringList { "", "Meier" };
        QTest::newRow("one past the last") << true << 2 << QStringList { "", "" };
        QTest::newRow("negative") << true << -1 << QStringList { "", "" };
        QTest::newRow("no statement") << false << 0 << QStringList { "", "" };
    }
    void valuesByNumber()
    {
        QFETCH(bool, statementRuns);
        QFETCH(int, index);
        QFETCH(QStringList, shown);
        Program program;
        program.context->addField(program.field("name"));
        program.context->addField(program.field("ort"));
        if (!statementRuns)
            program.statement.context = nullptr;
        program.fields.setFieldBuffer(index, "Meier", 0);
        QCOMPARE((QStringList { program.text("name"), program.text("ort") }), shown);
    }

    // A pattern takes the values in form order; a screen-array cell's value goes into its row.
    void valuesByName()
    {
        Program program(FglForm::InputArray);
        program.context->addScreenRecord(program.table(), true);
        for (int row = 0; row < 3; ++row)
            program.arrays.setArrayBuffer(row, { QString::number(row + 1), "Schraube", "1" });
        program.fields.setFieldBuffer({ "kunde.*" }, { "Meier", "Köln" }, 0);
        QCOMPARE(program.text("name"), QString("Meier"));
        QCOMPARE(program.text("ort"), QString("Köln"));
        program.fields.setFieldBuffer({ "ort", "gibt.es.nicht" }, { "Bonn", "x" }, 0);
        QCOMPARE(program.text("ort"), QString("Bonn"));
        program.fields.setFieldBuffer({ "sr_pos[2].artikel" }, { "Mutter" }, 0);
        QCOMPARE(program.table()->tableModel()->text(1, 1), QString("Mutter"));
        QCOMPARE(program.table()->tableModel()->text(0, 1), QString("Schraube"));
        // A value the program writes is no input of the user's.
        QVERIFY(!program.field("ort")->property("touched").toBool());
    }

    // The fields a name stands for join the statement; with one field it is the current one.
    void fieldsJoinTheStatement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("inStatement");
        QTest::addColumn<QString>("current");
        QTest::newRow("one field") << " ort " << true << 1 << "ort";
        QTest::newRow("a record") << "kunde.*" << true << 3 << "";
        QTest::newRow("no such field") << "plz" << true << 0 << "";
        QTest::newRow("disabled") << "ort" << false << 0 << "";
    }
    void fieldsJoinTheStatement()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(int, inStatement);
        QFETCH(QString, current);
        Program program;
        program.fields.setFieldEnabled(name, enabled, 0);
        QCOMPARE(program.context->fieldList().size(), inStatement);
        QWidget* field = program.form()->currentField();
        QCOMPARE(field ? field->objectName() : QString(), current);
    }

    // NEXT FIELD drops what the window has queued and moves the cursor; a hidden field is named
    // in the error line, and the cursor goes there all the same.
    void nextField()
    {
        Program program;
        for (const char* name : { "name", "ort", "seit" })
            program.fields.setFieldEnabled(name, true, 0);
        program.fields.setFieldFocus();
        QCOMPARE(program.form()->currentField(), program.field("name"));
        program.fields.setFieldFocus("seit");
        QCOMPARE(program.form()->currentField(), program.field("seit"));
        QCOMPARE(program.statement.clearedEvents, 1);
        program.field("ort")->hide();
        program.fields.setFieldFocus(" ort ");
        QCOMPARE(program.form()->statusBar()->messageLabel()->text().trimmed(),
            QString("Next Field ort is required field!"));
        QCOMPARE(program.form()->currentField(), program.field("ort"));
        QCOMPARE(program.statement.clearedEvents, 2);
    }

    // Without a real window (only the placeholder) nothing is written and nothing moves.
    void nothingWithoutARealWindow()
    {
        auto environment = std::make_shared<Nwt::ClientEnvironment>();
        WindowStack windows(environment);
        RunningStatement statement;
        Context context(FglForm::Input);
        statement.context = &context;
        ScreenArrays arrays(windows, statement, environment);
        FieldBuffers fields(windows, statement, arrays);
        fields.setFieldBuffer(0, "Meier", 0);
        fields.setFieldFocus("NEXT");
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "4");
        fields.setFieldBuffer(0, "Meier", 0);
        fields.setFieldEnabled("name", true, 0);
        fields.setFieldFocus();
        fields.setFieldFocus("NEXT");
        QVERIFY(context.fieldList().isEmpty());
        QCOMPARE(statement.clearedEvents, 0);
        windows.closeAllWindows();
    }
};

QTEST_MAIN(TestFieldBuffers)
#include "test_fieldbuffers.moc"
