// Fields and screen-array columns of every SQL type code a form can name: numbers sort by their
// value, and fields and columns stand to the right by their own tables (a SERIAL or MONEY field,
// a SMALLINT, SMALLFLOAT or MONEY column on the left, as they have always been shown).
#include "forms/lineedit.h"
#include "forms/table/tableview.h"
#include "forms/xmlparser.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

class TestNumericFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void everyTypeCode_data();
    void everyTypeCode();

private:
    QTemporaryDir m_settings;
};

void TestNumericFields::everyTypeCode_data()
{
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<bool>("fieldRight");
    QTest::addColumn<bool>("columnRight");
    // "9" sorts before "10" by value; as texts (and where the values read as no dates) it is after.
    QTest::addColumn<bool>("sortsByValue");
    QTest::newRow("CHAR") << "CHAR(10)" << false << false << false;
    QTest::newRow("SMALLINT") << "SMALLINT" << true << false << true;
    QTest::newRow("INTEGER") << "INTEGER" << true << true << true;
    QTest::newRow("FLOAT") << "FLOAT" << true << true << true;
    QTest::newRow("SMALLFLOAT") << "SMALLFLOAT" << true << false << true;
    QTest::newRow("DECIMAL") << "DECIMAL(8,2)" << true << true << true;
    QTest::newRow("SERIAL") << "SERIAL" << false << true << true;
    QTest::newRow("DATE") << "DATE" << false << false << false;
    QTest::newRow("MONEY") << "MONEY(10,2)" << false << false << true;
    QTest::newRow("DATETIME") << "DATETIME YEAR TO SECOND" << false << false << false;
    QTest::newRow("VARCHAR") << "VARCHAR(30)" << false << false << false;
    QTest::newRow("INTERVAL") << "INTERVAL DAY TO SECOND" << false << false << false;
}

void TestNumericFields::everyTypeCode()
{
    QFETCH(QString, sqlType);
    QFETCH(bool, fieldRight);
    QFETCH(bool, columnRight);
    QFETCH(bool, sortsByValue);
    QWidget form;
    QDomDocument definition;
    definition.setContent(
        QStringLiteral("<Form><VBox><Grid><FormField name=\"f.v\" colName=\"v\" fieldId=\"0\" sqlType=\"%1\">"
                       "<Edit width=\"10\" posX=\"1\" posY=\"1\" gridWidth=\"10\"/></FormField></Grid>"
                       "<Table tabName=\"t\" pageSize=\"2\"><Column colName=\"c\" name=\"t.c\" fieldId=\"1\" "
                       "sqlType=\"%1\" text=\"C\"><Edit width=\"10\"/></Column></Table></VBox></Form>")
            .arg(sqlType));
    auto* parser = new XmlParser(&form);
    parser->parseForm(definition);

    auto* field = parser->findChild<LineEdit*>(QStringLiteral("v"));
    QVERIFY(field);
    QCOMPARE(bool(field->alignment() & Qt::AlignRight), fieldRight);

    auto* view = parser->findChild<TableView*>(QStringLiteral("t"));
    QVERIFY(view);
    const QStringList values { QStringLiteral("10"), QStringLiteral("9") };
    view->setArrCount(int(values.size()));
    for (int r = 0; r < values.size(); ++r)
        view->model()->setData(view->model()->index(r, 0), values.at(r));
    const auto alignment = view->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(bool(alignment & Qt::AlignRight), columnRight);
    view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(view->model()->index(0, 0).data().toString(), sortsByValue ? QStringLiteral("9") : QStringLiteral("10"));
}

QTEST_MAIN(TestNumericFields)
#include "test_numericfields.moc"
