#pragma once
// ISO-8859-15 ("Latin-9"), the encoding the programs' report and editor files use. Qt 6 has no
// built-in codec for it; it differs from Latin-1 in eight positions (the euro sign among them).
#include <QByteArray>
#include <QString>

namespace Nwt {

// "\xA4" gives the euro sign; every byte gives one character.
QString fromLatin9(const QByteArray& bytes);
// A character without a Latin-9 byte becomes "?".
QByteArray toLatin9(const QString& text);

} // namespace Nwt
