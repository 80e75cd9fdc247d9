#pragma once
// The client environment of one program: the variables its runtime sends at program start
// (DBMONEY, DBDATE, A4GL_NUMERIC, DBFORMAT, DB_LOCALE, ...). Each program's screen handler owns one,
// and its windows carry it (format/programenvironment.h), so programs side by side never format
// with each other's values. The protocol thread writes it while the GUI thread formats, so every
// access is locked and formatting works on an immutable snapshot.
#include "format/valueformat.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace Nwt {

class ClientEnvironment {
public:
    ClientEnvironment() = default;
    ClientEnvironment(const ClientEnvironment&) = delete;
    ClientEnvironment& operator=(const ClientEnvironment&) = delete;

    // Stores a variable. A "DBMONEY" from the runtime gives way to the workstation's own choice
    // ("setDBMONEY" in the local settings), so the user's number format wins.
    void setEnv(const QString& qs_name, const QString& qs_value);
    QString value(const QString& qs_name) const;
    bool contains(const QString& qs_name) const;
    QHash<QString, QString> values() const;
    void clear();

    // Formatting for the current values; take one snapshot for a batch of values.
    ValueFormat valueFormat() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
    ValueFormat m_format;
};

} // namespace Nwt
