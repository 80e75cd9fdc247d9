#pragma once
// The runtime's date notation, DBDATE: the order of the letters D, M and Y, a 2 or 4 after Y for
// the year width, and a final separator ("/", ".", "-", or "0" for none), as in "DMY4.".
#include <QDate>
#include <QString>

namespace Nwt {

class DbDate {
public:
    // An empty or unusable DBDATE reads as "MDY4/", the runtime's own default.
    explicit DbDate(const QString& dbdate = QString());

    QString dbdate() const { return m_dbdate; }
    // "/", ".", "-" or "0" (no separator).
    QChar separator() const { return m_separator; }
    // The date format of the toolkit: "DMY4/" gives "dd/MM/yyyy", "MDY2-" gives "MM-dd-yy".
    QString displayFormat() const { return m_displayFormat; }
    // The toolkit format that reads a date with a four-digit year in this order: "DMY2." gives
    // "dd.MM.yyyy", "YMD4-" gives "yyyy-MM-dd".
    QString parseFormat() const;
    // The date in the display format, without the toolkit's general format parser.
    QString format(const QDate& date) const;
    // Position (0-2) of the day, month and year in a date text.
    int dayIndex() const { return m_order.indexOf(QLatin1Char('D')); }
    int monthIndex() const { return m_order.indexOf(QLatin1Char('M')); }
    int yearIndex() const { return m_order.indexOf(QLatin1Char('Y')); }

    // A date typed or sent in this order: with the separator "/", "-" or ".", or as 6 or 8 digits
    // ("010226", "01022026"). Two-digit years belong to the current century. Invalid when the text
    // is not a date.
    QDate parse(const QString& text) const;
    QDate parse(const QString& text, int currentYear) const;

    static QChar separatorOf(const QString& dbdate);
    static QString displayFormatOf(const QString& dbdate);

private:
    QString m_dbdate;
    QString m_order; // "DMY", "MDY", "YMD", ...
    QChar m_separator;
    QString m_displayFormat;
    int m_yearWidth = 4; // of the display format
    int m_currentYear = 0; // two-digit years take its century
};

} // namespace Nwt
