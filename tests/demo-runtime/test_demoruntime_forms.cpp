// The forms and resource files the demo sends, read with the client's own readers: every field the
// demo's statements address by name must be found through the form's record views, choice fields
// must hold the values the demo displays, and the resource files must give the windows something.
#include "customerstore.h"
#include "demoprogram.h"
#include "forms/formfield.h"
#include "forms/xmlparser.h"
#include "menus/action.h"
#include "menus/actions.h"
#include "menus/toolbar.h"
#include "menus/xml2menu.h"
#include "menus/xml2style.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct LinkRef {
    QString colName;
    int fieldIdRef = -1; // -1: the Link names no id, its position counts
};

// The Links of every RecordView in document order, with the id each one may carry. The client's
// parser keeps only the column names, so the ids are read beside it.
QHash<QString, QList<LinkRef>> linksOf(const QDomDocument& form)
{
    QHash<QString, QList<LinkRef>> links;
    const QDomNodeList views = form.elementsByTagName(QStringLiteral("RecordView"));
    for (int i = 0; i < views.count(); ++i) {
        const QDomElement view = views.at(i).toElement();
        QList<LinkRef>& list = links[view.attribute(QStringLiteral("tabName"))];
        for (QDomElement link = view.firstChildElement(QStringLiteral("Link")); !link.isNull();
             link = link.nextSiblingElement(QStringLiteral("Link"))) {
            bool ok = false;
            const int id = link.attribute(QStringLiteral("fieldIdRef")).toInt(&ok);
            list.append({ link.attribute(QStringLiteral("colName")), ok ? id : -1 });
        }
    }
    return links;
}

// A form parsed as the form window parses it, with the way a name leads to a field.
class ParsedForm {
public:
    explicit ParsedForm(const QString& resourceName)
        : m_parser(&m_window)
    {
        m_window.setAccessibleName(QStringLiteral("FGLFORM"));
        QString error;
        m_valid = m_document.setContent(DemoProgram::resource(resourceName), &error);
        if (!m_valid)
            m_error = resourceName + QStringLiteral(": ") + error;
        m_parser.parseForm(m_document);
        m_links = linksOf(m_document);
    }

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    const XmlParser& parser() const { return m_parser; }
    QHash<QString, QList<LinkRef>> links() const { return m_links; }

    // The field that a record's Link at `position` names: the one whose id the Link carries, or
    // else the entry at that position of the form-field list.
    FormField* linkedField(const QString& record, int position) const
    {
        const QList<FormField*> fields = m_parser.getFormFieldList();
        const int id = m_links.value(record).value(position).fieldIdRef;
        if (id < 0)
            return fields.value(position);
        for (FormField* f : fields) {
            if (f->fieldId() == id)
                return f;
        }
        return nullptr;
    }

    // Finds a field as a statement names it: "col", "record.col", "record[3].col" or "record.*"
    // (every column of the record). Empty when a name leads nowhere or to a field of another column.
    QList<FormField*> find(QString name, QString* why) const
    {
        static const QRegularExpression subscript(QStringLiteral("\\[[^\\]]*\\]"));
        name.remove(subscript);
        const QHash<QString, QStringList> views = m_parser.recordViews();
        const QString record = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, 0) : QString();
        const QString column = name.section(QLatin1Char('.'), -1);
        if (!record.isEmpty() && !views.contains(record)) {
            *why = QStringLiteral("no record view \"%1\"").arg(record);
            return {};
        }
        QList<FormField*> found;
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            if (!record.isEmpty() && it.key() != record)
                continue;
            const QStringList& columns = it.value();
            for (int n = 0; n < columns.size(); ++n) {
                if (column != QLatin1String("*") && columns.at(n) != column)
                    continue;
                FormField* f = linkedField(it.key(), n);
                if (!f || f->colName() != columns.at(n)) {
                    *why = QStringLiteral("the Link of \"%1\" in \"%2\" leads to %3")
                               .arg(columns.at(n), it.key(),
                                   f ? QStringLiteral("\"%1\"").arg(f->colName()) : QStringLiteral("no field"));
                    return {};
                }
                found.append(f);
            }
        }
        if (found.isEmpty())
            *why = QStringLiteral("no record view links \"%1\"").arg(name);
        return found;
    }

private:
    QWidget m_window;
    QDomDocument m_document;
    XmlParser m_parser;
    QHash<QString, QList<LinkRef>> m_links;
    bool m_valid = false;
    QString m_error;
};

QStringList embeddedFiles(const QString& suffix)
{
    QStringList names;
    for (const QString& name : QDir(QStringLiteral(":/demo")).entryList(QDir::Files)) {
        if (name.endsWith(suffix))
            names.append(name);
    }
    return names;
}

} // namespace

class TestDemoRuntimeForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyAddressedFieldIsFound_data();
    void everyAddressedFieldIsFound();
    void recordViewsMatchTheParser();
    void displayedValuesFitTheFields();
    void resourceFilesGiveTheWindowsSomething();

private:
    QTemporaryDir m_settings;
};

void TestDemoRuntimeForms::initTestCase()
{
    // Tables store their column state in the settings.
    QVERIFY(m_settings.isValid());
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    QVERIFY(!DemoProgram::resource(QStringLiteral("customer.xml")).isEmpty());
    QVERIFY(!DemoProgram::addressedFields().isEmpty());
}

void TestDemoRuntimeForms::everyAddressedFieldIsFound_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    for (const DemoProgram::FormFields& use : DemoProgram::addressedFields()) {
        for (const QString& name : use.names)
            QTest::addRow("%s %s", qPrintable(use.form), qPrintable(name)) << use.form << name;
    }
}

void TestDemoRuntimeForms::everyAddressedFieldIsFound()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    const ParsedForm parsed(form);
    QVERIFY2(parsed.isValid(), qPrintable(parsed.error()));
    QString why;
    const QList<FormField*> found = parsed.find(name, &why);
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(name, why)));
    if (name.endsWith(QLatin1String(".*"))) {
        // A screen record is a table of the form whose columns are the record's fields.
        const QString record = name.section(QLatin1Char('.'), 0, 0);
        const QList<QDomElement> tables = [&] {
            QList<QDomElement> list;
            QDomDocument doc;
            doc.setContent(DemoProgram::resource(form));
            const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Table"));
            for (int i = 0; i < all.count(); ++i) {
                if (all.at(i).toElement().attribute(QStringLiteral("tabName")) == record)
                    list.append(all.at(i).toElement());
            }
            return list;
        }();
        QCOMPARE(tables.size(), 1);
        QStringList columns;
        for (QDomElement c = tables.first().firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            columns.append(c.attribute(QStringLiteral("colName")));
        QStringList linked;
        for (FormField* f : found)
            linked.append(f->colName());
        QCOMPARE(linked, columns);
    }
}

void TestDemoRuntimeForms::recordViewsMatchTheParser()
{
    // Every record view the parser keeps is the one the definition holds, and every Link's id,
    // where it carries one, belongs to a field of the same column.
    for (const QString& form : embeddedFiles(QStringLiteral(".xml"))) {
        const ParsedForm parsed(form);
        QVERIFY2(parsed.isValid(), qPrintable(parsed.error()));
        const QHash<QString, QStringList> views = parsed.parser().recordViews();
        QVERIFY2(!views.isEmpty(), qPrintable(form + QStringLiteral(": no record views")));
        const QHash<QString, QList<LinkRef>> links = parsed.links();
        QCOMPARE(views.keys().size(), links.keys().size());
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            const QList<LinkRef> refs = links.value(it.key());
            QCOMPARE(refs.size(), it.value().size());
            for (int n = 0; n < refs.size(); ++n) {
                FormField* f = parsed.linkedField(it.key(), n);
                QVERIFY2(f && f->colName() == refs.at(n).colName,
                    qPrintable(QStringLiteral("%1: %2.%3").arg(form, it.key(), refs.at(n).colName)));
            }
        }
    }
}

void TestDemoRuntimeForms::displayedValuesFitTheFields()
{
    // The customer form shows what the demo displays: a choice field holds each value as the data
    // of one of its items, and money and dates come in the runtime's notation (the client formats
    // them by DBMONEY and DBDATE, which the demo sets to "EUR," and "DMY4.").
    const ParsedForm parsed(QStringLiteral("customer.xml"));
    QVERIFY2(parsed.isValid(), qPrintable(parsed.error()));
    CustomerStore store;
    store.generate(40);
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QStringList fields = DemoProgram::customerFields();
    for (const CustomerStore::Customer& c : store.customers()) {
        const QStringList values = CustomerStore::displayValues(c);
        QCOMPARE(values.size(), fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            QString why;
            const QList<FormField*> found = parsed.find(fields.at(i), &why);
            QVERIFY2(found.size() == 1, qPrintable(fields.at(i) + QStringLiteral(": ") + why));
            const FormField* f = found.first();
            const QString& value = values.at(i);
            if (auto* combo = qobject_cast<QComboBox*>(f->field()))
                QVERIFY2(combo->findData(value) >= 0,
                    qPrintable(QStringLiteral("%1 has no item for %2").arg(f->colName(), value)));
            if (f->sqlType().startsWith(QLatin1String("MONEY")) || f->sqlType().startsWith(QLatin1String("DECIMAL")))
                QVERIFY2(number.match(value).hasMatch(), qPrintable(QStringLiteral("%1: %2").arg(f->colName(), value)));
            if (f->sqlType() == QLatin1String("DATE"))
                QVERIFY2(QDate::fromString(value, QStringLiteral("dd.MM.yyyy")).isValid(),
                    qPrintable(QStringLiteral("%1: %2").arg(f->colName(), value)));
        }
    }
}

void TestDemoRuntimeForms::resourceFilesGiveTheWindowsSomething()
{
    auto document = [](const QString& name) {
        QDomDocument doc;
        QString error;
        int line = 0;
        if (!doc.setContent(DemoProgram::resource(name), &error, &line))
            qWarning().noquote() << name << error << line;
        return doc;
    };
    QWidget window;
    for (const QString& name : embeddedFiles(QStringLiteral(".4st"))) {
        XML2Style style;
        QVERIFY(style.readXML(document(name)));
        QVERIFY2(style.styleSheet().contains(QLatin1String("FglForm")), qPrintable(name));
    }
    // Toolbar buttons name commands the demo offers, or they could never be enabled.
    QStringList offered
        = { QStringLiteral("accept"), QStringLiteral("cancel"), QStringLiteral("lookup"), QStringLiteral("orders") };
    for (const QString& command : DemoProgram::menuCommands())
        offered.append(command.toLower());
    for (const QString& name : embeddedFiles(QStringLiteral(".4tb"))) {
        ToolBar toolBar(&window);
        toolBar.parseFile(document(name));
        QVERIFY2(!toolBar.items().isEmpty(), qPrintable(name));
        for (const auto* item : toolBar.items())
            QVERIFY2(
                offered.contains(item->objectName()), qPrintable(name + QStringLiteral(": ") + item->objectName()));
    }
    for (const QString& name : embeddedFiles(QStringLiteral(".4ad"))) {
        Actions actions(&window);
        actions.parseFile(document(name));
        for (const QString& command : offered)
            QVERIFY2(actions.names().contains(command),
                qPrintable(name + QStringLiteral(" has no defaults for ") + command));
    }
    for (const QString& name : embeddedFiles(QStringLiteral(".4sm"))) {
        XML2Menu menu(&window, QStringLiteral("demo"));
        QCOMPARE(menu.build(document(name)), 1);
        QVERIFY(menu.tree());
        QVERIFY2(menu.tree()->topLevelItemCount() > 0, qPrintable(name));
    }
}

QTEST_MAIN(TestDemoRuntimeForms)
#include "test_demoruntime_forms.moc"
