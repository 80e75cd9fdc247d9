#pragma once
// Fills an OpenDocument template (spreadsheet or text document) with the data of a SED file:
// header variables anywhere, one copy of the record block per data record, nested sub-blocks per
// sub-record, cell colours, line breaks, numbers, pictures and barcodes; then packs the result.
#include "recordblock.h"
#include "sedparser.h"
#include "templatedocument.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class ReportGenerator : public QObject {
    Q_OBJECT
public:
    // Relative template and SED names are taken from the temporary folder, where the server puts them.
    ReportGenerator(const QString& qs_template, const QString& qs_sedFile, const QString& qs_destination);
    ~ReportGenerator() override;

    // True when the destination file was written.
    bool generate();
    void replaceVarsInStylesFile();

    QString workingFolder() const { return m_workingFolder; }
    // Where the document ends up: the destination itself when it names a folder, otherwise the
    // temporary folder.
    QString destinationPath() const;

private:
    struct Position {
        int record = 0;
        int a = 0;
        int b = 0;
        int c = 0;
    };

    // What the fill needs to know of a template element of the record block, worked out once.
    struct BlockElement {
        bool qualifies = false;
        bool opens[3] = {}; // "[P2[", "[P3[", "[P4["
        bool closes[3] = {}; // "]P2]", "]P3]", "]P4]"
    };

    void replaceBarcodes(QDomNode node);
    bool fillRecords(const QString& qs_positionFile);
    int addBlockTemplate(RecordBlock& block, const QDomElement& element);
    void fillBlock(RecordBlock& block, int i_record);
    // Takes the block markers out of the texts of paragraphs and spans below the node.
    void removeMarkers(RecordBlock& block, int node) const;
    int fillElement(RecordBlock& block, int element, const QString& qs_key, int i_level, int i_markers);
    void substituteDocument(QDomNode node);
    QString substitute(const QString& qs_value, const QString& qs_key, QString* attribute) const;
    void lineBreaksAndNumbers(QDomNode textNode);
    void lineBreaksAndNumbers(RecordBlock& block, int textNode);
    void colourCell(RecordBlock& block, int textNode, const QString& qs_attribute);
    QString derivedStyle(const QString& baseName, const QString& qs_attribute);
    void insertPicture(RecordBlock& block, int frame, const QString& qs_key);
    void copyPicture(const QStringList& entry);
    void addManifestEntry(const QString& qs_mediaType, const QString& qs_fullPath);
    void removeUnfilledPictures(const QDomElement& root);
    void removeUnfilledPictures(RecordBlock& block) const;
    bool writeContent(const QString& qs_positionFile);
    bool pack();
    QDomElement cellOf(QDomNode node) const;
    int cellOf(const RecordBlock& block, int node) const;
    QDomElement styleNamed(const QString& name);

    // Generators of different connections share the working folder of the process; one at a time
    // uses it, from construction to destruction.
    std::unique_lock<QRecursiveMutex> m_workingFolderLock;
    QString m_workingFolder;
    QString m_destination;
    std::unique_ptr<TemplateDocument> m_template;
    std::unique_ptr<SedParser> m_data;
    bool m_ods = false;
    QHash<QString, QDomElement> m_styles;
    bool m_stylesIndexed = false;
    QHash<QString, QString> m_copiedPictures; // file name in "Pictures/" -> source path
    std::vector<BlockElement> m_blockElements; // by template handle of the record block
    QList<int> m_regionTemplates[TemplateDocument::kLevels]; // the block's templates of each region
};
