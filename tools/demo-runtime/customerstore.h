#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The demo application's own data: customers with their orders, kept in memory.
class CustomerStore
{
public:
    struct Order
    {
        int number = 0;
        QDate date;
        QString item;
        int quantity = 0;
        double amount = 0;
    };
    struct Customer
    {
        int number = 0;
        QString name;
        QString zip;
        QString city;
        QDate since;
        QString category; // "A", "B" or "C"
        bool active = true;
        double credit = 0;
        QString notes;
        QList<Order> orders;
    };

    // A reproducible set of `count` customers (the same names and numbers on every run).
    void generate(int count);
    QList<Customer>& customers() { return m_customers; }
    const QList<Customer>& customers() const { return m_customers; }
    int nextNumber() const;
    int indexOfNumber(int number) const;

    // City of a zip code the demo knows; empty when unknown.
    static QString cityOfZip(const QString& zip);

    // Indices of the customers that satisfy every criterion of a CONSTRUCT (column -> text);
    // empty texts are no criterion. Texts follow the query rules of the 4GL: "*" and "?"
    // wildcards, "|" alternatives, "a:b" ranges and leading comparison operators.
    QList<int> query(const QHash<QString, QString>& criteria) const;
    // One criterion against one value; `numeric` compares as numbers, otherwise as texts.
    static bool matches(const QString& criterion, const QString& value, bool numeric);

    // The values of the form's fields in the order of the form, as the runtime sends them: numbers
    // with a decimal point and dates in DBDATE's order, for the client to format.
    static QStringList displayValues(const Customer& c);
    static QString formatDate(const QDate& date);    // DBDATE "DMY4."
    static QDate parseDate(const QString& text);
    static QString formatMoney(double value);        // "1234.50"
    // A money amount inside a text the program writes (a message, the report), as the runtime
    // writes money into text: DBMONEY "EUR," gives "EUR1234,50".
    static QString moneyText(double value);
    // A number as the runtime reads one: decimal point, no thousands separators.
    static bool parseNumber(const QString& text, double* value);
    // The values of the category field.
    static QStringList categories();
    static QStringList orderValues(const Order& o);

private:
    QList<Customer> m_customers;
};
