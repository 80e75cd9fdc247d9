#pragma once
// Reads a SED substitution file: header entries first, then the entries of one record at a time.
// An entry is "@[path]NAME%attribute/value@#", possibly spread over several lines.
#include <QDomElement>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class SedParser : public QObject {
    Q_OBJECT
public:
    SedParser(const QString& qs_folder, const QString& qs_filename, QObject* parent = nullptr);

    bool readHeader(const QString& qs_templateType);
    bool nextRecord(const QString& qs_templateType);
    int subRecordCount(int i_record, int i_level2, int i_level3, int i_level4) const;
    // The sub-record number of a key "PREFIX<n>[_<m>...][_]<NAME>" (NAME from a capital letter
    // on), 0 when the key is no such key.
    static int subRecordNumber(QStringView key, QStringView prefix);
    // One entry "@KEY%attribute/value@#" taken apart: KEY of A-Z, 0-9 and "_", the attribute up
    // to the first "/" (no "%" in it), the value up to the "@#" that ends the entry. The record is
    // the key's leading number (a key of digits only keeps its last digit as the name); 0 when
    // the key has none. `valid` is false when the text is no entry.
    struct Entry {
        bool valid = false;
        QString key;
        int record = 0;
        QString attribute;
        QString value;
    };
    static Entry parseEntry(const QString& text);
    // The record of a key ("@12_3NAME": 12), as parseEntry reads it.
    static int recordOf(QStringView key);
    // Media type and the picture's source path; rewrites the frame's image reference to "Pictures/<file>".
    QStringList pictureEntry(QDomElement frame, const QString& qs_key) const;
    // The source path of the picture that an image reference ("@NAME") names for the record at the
    // position key: empty when the data names none; nothing when the record has no values at all.
    std::optional<QString> pictureSource(const QString& reference, const QString& key) const;
    // Where a picture lies in the document: "Pictures/" and its file name.
    static QString pictureReference(const QString& source);
    static bool isNumber(const QString& qs_text);
    void close();
    // Forgets the attributes of every record but the current one. Lookups go by position keys,
    // which begin with the record's number: a reader that only asks about the current record
    // (the report generator) keeps the memory of a long report flat this way.
    void forgetOtherRecordsAttributes();

    int currentRecord() const { return m_currentRecord; }
    const QHash<QString, QString>& headerValues() const { return m_headerValues; }
    const QHash<QString, QString>& recordValues() const { return m_recordValues; }
    const QHash<QString, QString>& attributes() const { return m_attributes; }
    QString headerValue(const QString& key) const { return m_headerValues.value(key); }
    QString recordValue(const QString& key) const { return m_recordValues.value(key); }
    QString attribute(const QString& key) const { return m_attributes.value(key); }

private:
    enum class Reading { Header, Record };
    bool hasMore() const;
    // The next line of the file, line feed included; valid until the next call.
    bool nextLine(QByteArrayView& line);
    QString readEntry(Reading reading, const QString& qs_templateType);

    QFile m_file;
    QByteArray m_lines; // read from the file, not yet cut into lines from m_lineStart on
    qsizetype m_lineStart = 0;
    QString m_filename;
    QString m_folder;
    QString m_pendingEntry;
    int m_currentRecord = 0;
    QHash<QString, QString> m_headerValues;
    QHash<QString, QString> m_recordValues;
    QHash<QString, QString> m_attributes;
};
