#pragma once
// Turns a style file (".4st") into a style sheet. Window behaviour travels as "qproperty-"
// declarations, so the windows and menus read it as ordinary properties.
#include <QDomDocument>
#include <QObject>
#include <QString>

class XML2Style : public QObject {
    Q_OBJECT
public:
    XML2Style() = default;

    bool readXML(const QDomDocument& doc);
    QString styleSheet() const { return m_styleSheet; }
    // The fonts of the window styles once more, for every widget inside such a window: a style
    // sheet's font reaches only the widgets its selector names, not their children, so without
    // these rules a "Window" font would change the window and none of its fields and labels.
    QString childFontSheet() const { return m_childFontSheet; }

private:
    // The Style and StyleAttribute elements below domNode, in document order.
    void readStyleElements(const QDomNode& domNode);

    QString m_selector;
    QString m_styleSheet;
    QString m_childFontSheet;
};
