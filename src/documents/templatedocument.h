#pragma once
// An unpacked OpenDocument template: its "content.xml" as a DOM and the elements that its block
// markers "[P1[" ... "]P1]" to "[P5[" ... "]P5]" enclose, one ordered list per level.
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

class TemplateDocument {
public:
    static constexpr int kLevels = 5;

    TemplateDocument(const QString& qs_folder, const QString& qs_filename);

    QString folder() const { return m_folder; }
    QString fileName() const { return m_fileName; }
    QString packageFolder() const;
    QString templateType() const; // "ods" or "odt"

    bool loadContent();
    QDomDocument& content() { return m_content; }
    void collectRegions(const QDomElement& parent);
    const QList<QDomElement>& region(int i_level) const { return m_regions[i_level - 1]; }

    // The DOM drops text that is only blanks, such as the blank between two differently formatted
    // words; this turns such blanks inside a paragraph into the document's own space elements first.
    static QByteArray keepInlineBlanks(const QByteArray& xml);

    // Whether an element can open or close a block: table rows of spreadsheets, paragraphs and
    // spans of text documents.
    bool qualifies(const QDomElement& element) const;

private:
    QString m_folder;
    QString m_fileName;
    QDomDocument m_content;
    QList<QDomElement> m_regions[kLevels];
};
