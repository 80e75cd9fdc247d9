#pragma once
// The data file of a chart as the program writes it: one "label|value" per line, the first line
// the header "chart title|value axis title". Pure data; any thread.
//
//   Umsatz 2026|EUR        title "Umsatz 2026", axis title "EUR"
//   Jan|12,5               entry ("Jan", 12.5): a decimal comma reads like a point
//   Feb|x                  entry ("Feb") without a number, noted in badLines: the charts leave it out
//   Mär                    entry ("Mär") without a number as well
//   (empty line)           skipped
#include <QList>
#include <QString>
#include <QStringList>

struct ChartEntry {
    QString label;
    double value = 0;
    // False when the line gave no number; such an entry is not drawn.
    bool hasNumber = true;
};

class ChartData {
public:
    // False when the file cannot be read (debug message "Failed to read file: " and the name).
    bool readFile(const QString& path);
    void parseLines(const QStringList& lines);

    bool hasLines() const { return m_hasLines; }
    QString title() const { return m_title; }
    QString axisTitle() const { return m_axisTitle; }
    const QList<ChartEntry>& entries() const { return m_entries; }
    // 1-based line numbers of lines whose value was not a number.
    const QList<int>& badLines() const { return m_badLines; }

private:
    bool m_hasLines = false;
    QString m_title;
    QString m_axisTitle;
    QList<ChartEntry> m_entries;
    QList<int> m_badLines;
};
