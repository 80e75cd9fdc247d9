#pragma once
// Lists the variables and block levels an OpenDocument template uses, so the server can prepare
// matching data: unpacks the document from the temporary folder and writes "EBENEN:" and one
// "depth:NAME" line per variable into an output file there.
#include <QObject>
#include <QString>
#include <QStringList>

class DocumentInfo : public QObject {
    Q_OBJECT
public:
    DocumentInfo(const QString& qs_document, const QString& qs_output, QObject* parent = nullptr);

    // 1 when the output file was written, else 0.
    int check();

    QString packageFolder() const { return m_packageFolder; }
    QString outputPath() const;

private:
    void readDescription();
    void readVariables(const QString& qs_file, QStringList& entries);

    QString m_document;
    QString m_output;
    QString m_packageFolder;
    QStringList m_descriptionWords;
    int m_level = 0;
};
