#include "forms/response.h"

#include "common/trace.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/formnames.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "menus/statementmenu.h"

#include <QDebug>
#include <QXmlStreamWriter>
#include <limits>

namespace {
// Turns a number counted from 0 into one counted from 1: 0 gives 1, 4 gives 5. The largest int
// gives 1, since adding to it would overflow, which is undefined for signed values.
int plusOne(int value)
{
    return value == std::numeric_limits<int>::max() ? 1 : value + 1;
}
} // namespace

QString Response::encodeLineFeeds(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\n'), QLatin1String("&#x0A;"));
    return text;
}

namespace {
int attributeRank(const QString& name)
{
    static const QStringList order { FormNames::idAttribute, QStringLiteral("CNT"), QStringLiteral("MAXCNT"),
        QStringLiteral("ENVELOPEID"), QStringLiteral("INFIELD"), QStringLiteral("BUFFERTOUCHED"),
        QStringLiteral("LASTCURSOR"), FormNames::arrCountOption, FormNames::scrLineOption, FormNames::arrLineOption,
        QStringLiteral("SUBSCRIPT"), QStringLiteral("FN"), QStringLiteral("T") };
    const qsizetype at = order.indexOf(name);
    return at < 0 ? int(order.size()) : int(at);
}

// Writes the element and its children recursively, in document order. Child nodes that are neither
// elements nor text, such as comments, are left out.
void writeElement(QXmlStreamWriter& writer, const QDomElement& element)
{
    writer.writeStartElement(element.tagName());
    const QDomNamedNodeMap map = element.attributes();
    QList<QDomAttr> attributes;
    for (int i = 0; i < map.count(); ++i)
        attributes.append(map.item(i).toAttr());
    // QDomNamedNodeMap guarantees no order, so the attributes are sorted here. Names of equal
    // rank, the unlisted ones, are ordered alphabetically to keep the result stable.
    std::sort(attributes.begin(), attributes.end(), [](const QDomAttr& a, const QDomAttr& b) {
        const int ra = attributeRank(a.name());
        const int rb = attributeRank(b.name());
        return ra != rb ? ra < rb : a.name() < b.name();
    });
    for (const QDomAttr& attribute : std::as_const(attributes))
        writer.writeAttribute(attribute.name(), attribute.value());
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            writeElement(writer, child.toElement());
        else if (child.isText())
            writer.writeCharacters(child.nodeValue());
    }
    writer.writeEndElement();
}
} // namespace

// No document start is written, so the result has no XML declaration; without auto-formatting no
// white space is added between elements.
QString Response::toText(const QDomElement& element)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(false);
    writeElement(writer, element);
    return text;
}

// Letters and digits are judged by Unicode, not just ASCII. "key12" passes, while "on-key" and
// "key 12" fail.
bool Response::isValidId(const QString& id)
{
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (!c.isLetterOrNumber())
            return false;
    }
    return true;
}

Response::Response(const Fgl::Event& event, FglForm* p_currForm, bool cursorPos)
    : m_form(p_currForm)
    , m_cursorPos(cursorPos)
{
    NWT_TRACE(event.id);
    if (event.id.isEmpty()) {
        nwtCritical().noquote() << "TRIGGERED ID is empty";
        m_valid = false;
        return;
    }
    if (!isValidId(event.id)) {
        nwtCritical().noquote() << "Invalid TRIGGERED ID" << event.id;
        m_valid = false;
        return;
    }
    if (!m_form) {
        m_valid = false;
        return;
    }
    FglForm* form = m_form;
    Context* context = form->currentContext();
    const int state = form->state();
    const bool array = state == FglForm::DisplayArray || state == FglForm::InputArray;

    QString id = event.id;
    if (id != FormNames::acceptId && id != FormNames::interruptId) {
        bool found = false;
        const QList<Fgl::Event> events = form->currentEvents();
        for (const Fgl::Event& registered : events) {
            if (registered.id != id)
                continue;
            found = true;
            if ((registered.type == Fgl::BEFORE_FIELD_EVENT || registered.type == Fgl::BEFORE_ROW_EVENT) && array
                && context)
                context->screenRecordRowChanged();
            break;
        }
        if (!found) {
            nwtWarning().noquote() << "Event not found" << id;
            id.clear();
        }
    }

    m_root = m_document.createElement(FormNames::triggeredElement);
    m_document.appendChild(m_root);
    m_root.setAttribute(FormNames::idAttribute, id);
    m_root.setAttribute(QStringLiteral("BUFFERTOUCHED"), form->bufferTouched() ? 1 : 0);
    m_root.setAttribute(QStringLiteral("LASTCURSOR"), form->lastCursor());
    if (event.type == Fgl::AFTER_FIELD_EVENT)
        form->setBufferNotTouched();

    const QString infield = !event.extra.isEmpty() ? event.extra : FieldValues::getWidgetColName(form->currentField());
    const StatementMenu* menu = form->statementMenu();
    if (!infield.isEmpty() && !(menu && menu->blocksFields()))
        m_root.setAttribute(QStringLiteral("INFIELD"), infield);

    if (array && context) {
        m_root.setAttribute(FormNames::arrCountOption, qMax(1, context->option(FormNames::arrCountOption)));
        m_root.setAttribute(FormNames::scrLineOption, plusOne(context->option(FormNames::scrLineOption)));
        m_root.setAttribute(FormNames::arrLineOption, plusOne(context->option(FormNames::arrLineOption)));
    }
    if (!form->sendValues())
        return;
    if (state == FglForm::Input || state == FglForm::Construct)
        addSyncValues();
    else if (array)
        addScreenRecSyncValues(event.id);
}

void Response::addSyncValues()
{
    Context* context = m_form ? m_form->currentContext() : nullptr;
    if (!context)
        return;
    QDomElement values = m_document.createElement(FormNames::valuesElement);
    m_root.appendChild(values);
    const QList<QObject*> fields = context->fieldList();
    for (QObject* field : fields) {
        QDomElement value = m_document.createElement(FormNames::valueElement);
        if (qobject_cast<FieldEditorDelegate*>(field)) {
            value.setAttribute(QStringLiteral("FN"), field->objectName());
            value.setAttribute(QStringLiteral("T"), 0);
        } else {
            value.setAttribute(QStringLiteral("FN"), field->objectName());
            value.setAttribute(QStringLiteral("T"), field->property(FormNames::touchedProperty).toInt());
            const QString text = encodeLineFeeds(FieldValues::fieldText(field));
            if (!text.isEmpty())
                value.appendChild(m_document.createTextNode(text));
        }
        values.appendChild(value);
    }
}

void Response::addScreenRecSyncValues(const QString& id)
{
    Context* context = m_form ? m_form->currentContext() : nullptr;
    if (!context || context->type() != Context::InputArray)
        return;
    const int count = context->option(FormNames::arrCountOption);
    const int line = plusOne(context->option(FormNames::scrLineOption));
    QDomElement rows = m_document.createElement(QStringLiteral("SYNCROWS"));
    m_root.appendChild(rows);
    const auto addRow = [this, &rows, context](int row) {
        QDomElement element = m_document.createElement(QStringLiteral("ROW"));
        element.setAttribute(QStringLiteral("SUBSCRIPT"), row + 1);
        QDomElement values = m_document.createElement(FormNames::valuesElement);
        const QStringList texts = context->getScreenRecordValues(row);
        for (const QString& text : texts) {
            QDomElement value = m_document.createElement(FormNames::valueElement);
            if (!text.isEmpty())
                value.appendChild(m_document.createTextNode(encodeLineFeeds(text)));
            values.appendChild(value);
        }
        element.appendChild(values);
        rows.appendChild(element);
    };
    if (id == FormNames::acceptId || id == FormNames::interruptId) {
        for (int row = 0; row < count; ++row)
            addRow(row);
    } else if (context->rowsChanged()) {
        context->setRowsChanged(false);
        if (count < 2) {
            addRow(count);
        } else {
            addRow(count - 2);
            addRow(count - 1);
        }
    } else {
        addRow(line - 1);
    }
}
