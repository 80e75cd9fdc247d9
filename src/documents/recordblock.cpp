#include "recordblock.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QTextStream>
#include <algorithm>

namespace {

// How QDomNode::save(stream, -1) writes a node.
QString savedForm(const QDomNode& node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, -1);
    stream.flush();
    return text;
}

void appendEscaped(QString& out, const QString& text, bool attribute)
{
    // The document model's rules: "<" and "&" always, ">" only after "]]", and in attribute values
    // also quotes and the white space a reader would otherwise normalise.
    const QChar* begin = text.constData();
    const qsizetype size = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = begin[i].unicode();
        QLatin1String replacement;
        switch (c) {
        case u'<':
            replacement = QLatin1String("&lt;");
            break;
        case u'&':
            replacement = QLatin1String("&amp;");
            break;
        case u'>':
            if (i >= 2 && begin[i - 1] == u']' && begin[i - 2] == u']')
                replacement = QLatin1String("&gt;");
            break;
        case u'\r':
            replacement = QLatin1String("&#xd;");
            break;
        case u'"':
            if (attribute)
                replacement = QLatin1String("&quot;");
            break;
        case u'\n':
            if (attribute)
                replacement = QLatin1String("&#xa;");
            break;
        case u'\t':
            if (attribute)
                replacement = QLatin1String("&#x9;");
            break;
        default:
            break;
        }
        if (replacement.isEmpty())
            continue;
        out.append(begin + from, i - from);
        out.append(replacement);
        from = i + 1;
    }
    out.append(begin + from, size - from);
}

// The attribute names of an element, in the document model's order, after the names were added.
QStringList namesAfterAdding(QDomElement probe, const QStringList& added)
{
    for (const QString& name : added)
        probe.setAttribute(name, QString());
    QStringList names;
    const QDomNamedNodeMap attributes = probe.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    return names;
}

} // namespace

int RecordBlock::addTemplate(const QDomElement& element)
{
    Template entry;
    addNode(entry.nodes, element, -1);
    entry.text = element.text();
    m_templates.push_back(std::move(entry));
    return int(m_templates.size()) - 1;
}

int RecordBlock::addNode(std::vector<Node>& nodes, const QDomNode& domNode, int parent)
{
    Node node;
    node.parent = parent;
    if (domNode.isElement()) {
        const QDomElement element = domNode.toElement();
        node.kind = Kind::Element;
        node.name = element.tagName();
        // The record's copy is a copy of this element, and a copy lays out its attributes anew.
        const QDomElement copy = element.cloneNode(false).toElement();
        Source source;
        source.element = element;
        const QString saved = savedForm(copy);
        source.openTag = saved.left(saved.size() - 2); // without "/>"
        const QDomNamedNodeMap attributes = copy.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            source.attributes.append({ attribute.nodeName(), attribute.nodeValue() });
        }
        m_sources.push_back(std::move(source));
        node.source = int(m_sources.size()) - 1;
    } else if (domNode.isCDATASection()) {
        node.kind = Kind::CData;
        node.value = domNode.nodeValue();
    } else if (domNode.isText()) {
        node.kind = Kind::Text;
        node.value = domNode.nodeValue();
    } else {
        node.kind = Kind::Other;
        node.value = savedForm(domNode);
        if (!domNode.nextSibling().isText() && node.value.endsWith(QLatin1Char('\n'))) {
            node.value.chop(1);
            node.lineEndUnlessText = true;
        }
    }
    const int index = int(nodes.size());
    nodes.push_back(std::move(node));
    if (domNode.isElement()) {
        int previous = -1;
        for (QDomNode child = domNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
            const int childIndex = addNode(nodes, child, index);
            if (previous < 0)
                nodes[size_t(index)].firstChild = childIndex;
            else
                nodes[size_t(previous)].next = childIndex;
            previous = childIndex;
        }
    }
    return index;
}

void RecordBlock::clear()
{
    m_nodes.clear();
    m_firstTop = -1;
}

int RecordBlock::appendCopy(int templateHandle, int afterTopLevel)
{
    const std::vector<Node>& nodes = m_templates.at(templateHandle).nodes;
    const int base = int(m_nodes.size());
    const auto shifted = [base](int index) { return index < 0 ? -1 : index + base; };
    for (const Node& node : nodes) {
        m_nodes.push_back(node);
        Node& copy = m_nodes.back();
        copy.parent = shifted(copy.parent);
        copy.firstChild = shifted(copy.firstChild);
        copy.next = shifted(copy.next);
    }
    m_nodes[size_t(base)].templateHandle = templateHandle;
    if (afterTopLevel < 0) {
        m_nodes[size_t(base)].next = m_firstTop;
        m_firstTop = base;
    } else {
        m_nodes[size_t(base)].next = m_nodes[size_t(afterTopLevel)].next;
        m_nodes[size_t(afterTopLevel)].next = base;
    }
    return base;
}

bool RecordBlock::isText(int index) const
{
    const Kind kind = node(index).kind;
    return kind == Kind::Text || kind == Kind::CData;
}

bool RecordBlock::isElement(int index, QLatin1String tag) const
{
    const Node& n = node(index);
    return n.kind == Kind::Element && n.name == tag;
}

QString RecordBlock::attribute(int element, const QString& name) const
{
    const Node& n = node(element);
    for (const auto& [key, value] : n.setAttributes) {
        if (key == name)
            return value;
    }
    if (n.source >= 0) {
        for (const auto& [key, value] : m_sources[size_t(n.source)].attributes) {
            if (key == name)
                return value;
        }
    }
    return QString();
}

void RecordBlock::setAttribute(int element, const QString& name, const QString& value)
{
    Node& n = node(element);
    for (auto& [key, current] : n.setAttributes) {
        if (key == name) {
            current = value;
            return;
        }
    }
    n.setAttributes.append({ name, value });
}

int RecordBlock::insertAfter(int anchor, Node&& node)
{
    const int index = int(m_nodes.size());
    Node& before = m_nodes[size_t(anchor)];
    node.parent = before.parent;
    node.next = before.next;
    before.next = index;
    m_nodes.push_back(std::move(node));
    return index;
}

int RecordBlock::insertElementAfter(int anchor, const QString& tag)
{
    Node element;
    element.kind = Kind::Element;
    element.name = tag;
    return insertAfter(anchor, std::move(element));
}

int RecordBlock::insertTextAfter(int anchor, const QString& text)
{
    Node textNode;
    textNode.kind = Kind::Text;
    textNode.value = text;
    return insertAfter(anchor, std::move(textNode));
}

const QStringList& RecordBlock::attributeOrder(const Source& source, const QStringList& added) const
{
    for (const auto& [names, order] : source.orders) {
        if (names == added)
            return order;
    }
    // The document model is asked once per kind of change: its order depends only on the names.
    source.orders.append({ added, namesAfterAdding(source.element.cloneNode(false).toElement(), added) });
    return source.orders.last().second;
}

void RecordBlock::write(QString& out) const
{
    for (int index = m_firstTop; index >= 0; index = m_nodes[size_t(index)].next) {
        if (!m_nodes[size_t(index)].removed)
            writeNode(out, index);
    }
}

void RecordBlock::writeNode(QString& out, int index) const
{
    const Node& n = m_nodes[size_t(index)];
    switch (n.kind) {
    case Kind::Text:
        appendEscaped(out, n.value, false);
        return;
    case Kind::CData:
        out += QLatin1String("<![CDATA[");
        out += n.value;
        out += QLatin1String("]]>");
        return;
    case Kind::Other: {
        out += n.value;
        int next = n.next;
        while (next >= 0 && m_nodes[size_t(next)].removed)
            next = m_nodes[size_t(next)].next;
        if (n.lineEndUnlessText && !(next >= 0 && isText(next)))
            out += QLatin1Char('\n');
        return;
    }
    case Kind::Element:
        break;
    }
    const Source* source = n.source >= 0 ? &m_sources[size_t(n.source)] : nullptr;
    if (n.setAttributes.isEmpty() && source) {
        out += source->openTag;
    } else {
        out += QLatin1Char('<');
        out += n.name;
        QStringList added;
        for (const auto& [name, value] : n.setAttributes) {
            const bool known = source
                && std::any_of(source->attributes.cbegin(), source->attributes.cend(),
                    [&name = name](const QPair<QString, QString>& attribute) { return attribute.first == name; });
            if (!known)
                added << name;
        }
        const QStringList order
            = source ? attributeOrder(*source, added) : namesAfterAdding(QDomDocument().createElement(n.name), added);
        for (const QString& name : order) {
            out += QLatin1Char(' ');
            out += name;
            out += QLatin1String("=\"");
            appendEscaped(out, attribute(index, name), true);
            out += QLatin1Char('"');
        }
    }
    bool children = false;
    for (int child = n.firstChild; child >= 0; child = m_nodes[size_t(child)].next) {
        if (m_nodes[size_t(child)].removed)
            continue;
        if (!children) {
            out += QLatin1Char('>');
            children = true;
        }
        writeNode(out, child);
    }
    if (children) {
        out += QLatin1String("</");
        out += n.name;
        out += QLatin1Char('>');
    } else {
        out += QLatin1String("/>");
    }
}
