#pragma once
// The record block of a report as a compact tree of its own: every record takes a fresh copy of the
// template's block, fills it and writes it out. The document model cost more per record than
// everything else together (a deep copy, a walk through handles, its writer and the freeing of its
// nodes); here a copy is a few plain values per node.
//
// A block is written exactly as QDomNode::save (without indentation) writes the same nodes: the
// start tags of the template's elements are the document model's own, attributes in its order
// (which follows its hash, not the template), and an element whose attributes change while it is
// filled gets the order the document model would give it after the same changes.
//
//   RecordBlock block;
//   const int row = block.addTemplate(rowElement);  // once per template element
//   block.clear();                                   // per record
//   const int copy = block.appendCopy(row, -1);
//   block.setAttribute(copy, "office:value", "1.5"); // ... fill ...
//   block.write(text);
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

class RecordBlock {
public:
    enum class Kind : quint8 { Element, Text, CData, Other };
    struct Node {
        Kind kind = Kind::Element;
        bool removed = false;
        // Other: the document model ends the node's line unless a text node follows it (comments,
        // processing instructions), and it is written without that line end here.
        bool lineEndUnlessText = false;
        int parent = -1;
        int firstChild = -1;
        int next = -1;
        int source = -1; // a template element's start tag and attributes; -1 for a new element
        int templateHandle = -1; // on the root of a copy: the template it copies
        QString name; // element tag
        QString value; // Text, CData: the text; Other: the node as the document model writes it
        QList<QPair<QString, QString>> setAttributes; // set while filling, in the order first set
    };

    // Takes a template element with everything below it; the copies are written as copies of
    // `element` made by QDomNode::cloneNode would be. Returns the template's handle.
    int addTemplate(const QDomElement& element);
    // The text of a template element and its descendants (QDomElement::text()).
    const QString& templateText(int templateHandle) const { return m_templates.at(templateHandle).text; }

    // Forgets the copies of the last record.
    void clear();
    // Copies a template below the block root, after `afterTopLevel` (-1: at the front); returns
    // the copy's node.
    int appendCopy(int templateHandle, int afterTopLevel);
    int firstTopLevel() const { return m_firstTop; }

    // Every node of the current copies, those added while filling included.
    int size() const { return int(m_nodes.size()); }
    Node& node(int index) { return m_nodes[size_t(index)]; }
    const Node& node(int index) const { return m_nodes[size_t(index)]; }
    bool isText(int index) const;
    bool isElement(int index, QLatin1String tag) const;
    // The current value of an attribute (empty when the element has none).
    QString attribute(int element, const QString& name) const;
    void setAttribute(int element, const QString& name, const QString& value);
    // A new node after `anchor`, under the same parent; returns it.
    int insertElementAfter(int anchor, const QString& tag);
    int insertTextAfter(int anchor, const QString& text);

    // Appends the block's top-level elements as the document model writes them.
    void write(QString& out) const;

private:
    struct Source {
        QDomElement element;
        QString openTag; // "<tag a=\"1\"" as the document model writes a copy of the element
        QList<QPair<QString, QString>> attributes; // in the document model's order
        // Attribute orders after attributes were added, by the names added (in order).
        mutable QList<QPair<QStringList, QStringList>> orders;
    };
    struct Template {
        std::vector<Node> nodes; // pre-order; indices relative to the first
        QString text;
    };

    int addNode(std::vector<Node>& nodes, const QDomNode& domNode, int parent);
    int insertAfter(int anchor, Node&& node);
    const QStringList& attributeOrder(const Source& source, const QStringList& added) const;
    void writeNode(QString& out, int index) const;

    std::vector<Source> m_sources;
    std::vector<Template> m_templates;
    std::vector<Node> m_nodes;
    int m_firstTop = -1;
};
