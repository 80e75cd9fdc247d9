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
    void outputTree(const QDomNode& domNode);
    QString styleSheet() const { return m_styleSheet; }

private:
    QString m_selector;
    QString m_styleSheet;
};
