/*
 * Translates key names through a fixed table first and a rule for function keys second, ignoring
 * case in both.
 */
#include "menus/keynames.h"

#include <QHash>

#include <algorithm>

namespace MenuKeys {

QString keyCodeFromName(const QString& name)
{
    const QString qs_lower = name.toLower();
    static const QHash<QString, int> codes = {
        {QStringLiteral("return"), 13},   {QStringLiteral("esc"), 27},     {QStringLiteral("escape"), 27},
        {QStringLiteral("up"), 2000},     {QStringLiteral("down"), 2001},  {QStringLiteral("left"), 2002},
        {QStringLiteral("right"), 2003},  {QStringLiteral("prevpage"), 2006}, {QStringLiteral("help"), 2008},
        {QStringLiteral("enter"), 2016},
    };
    const auto it = codes.constFind(qs_lower);
    if (it != codes.constEnd())
        return QString::number(it.value());
    // "F5" becomes "f5", the number 5 and the code 5 + 2999 = 3004. A lone "f", "f0", "fx" or a
    // number too large for int fails a check and falls through, so the caller gets the name back
    // in its original case.
    if (qs_lower.size() > 1 && qs_lower.startsWith(QLatin1Char('f'))) {
        const QString qs_number = qs_lower.mid(1);
        bool ok = std::all_of(qs_number.cbegin(), qs_number.cend(), [](QChar c) { return c.isDigit(); });
        const int n = ok ? qs_number.toInt(&ok) : 0;
        if (ok && n > 0)
            return QString::number(n + 2999);
    }
    return name;
}

} // namespace MenuKeys
