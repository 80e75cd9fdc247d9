#pragma once
// The running statement as a screen-array table and its cell editors see it: its kind (the
// numbers of Nwt::StatementKind) and its integer options, of which a table reads and writes
// ARRCOUNT, ARRLINE and SCRLINE. The statement's context implements it, so the table classes do
// not include the context, which includes them.
#include <QString>

class TableStatement {
public:
    virtual ~TableStatement() = default;
    virtual int type() const = 0;
    // A missing option reads as 0.
    virtual int option(const QString& name) const = 0;
    virtual void setOption(const QString& name, int value) = 0;
};
