#include "format/keycodes.h"

#include "common/trace.h"

#include <QRegularExpression>

namespace Nwt {

namespace {

struct NamedKey {
    int code;
    const char* name;
};

// Code to name; the name of each code is also accepted back, except "accept" whose name is "enter".
constexpr NamedKey namedKeys[] = {
    { KeyCode::Return, "return" },
    { KeyCode::Escape, "escape" },
    { KeyCode::Up, "up" },
    { KeyCode::Down, "down" },
    { KeyCode::Left, "left" },
    { KeyCode::Right, "right" },
    { KeyCode::PrevPage, "prevpage" },
    { KeyCode::Help, "help" },
    { KeyCode::Accept, "accept" },
};

constexpr NamedKey acceptedNames[] = {
    { KeyCode::Return, "return" },
    { KeyCode::Escape, "esc" },
    { KeyCode::Escape, "escape" },
    { KeyCode::Up, "up" },
    { KeyCode::Down, "down" },
    { KeyCode::Left, "left" },
    { KeyCode::Right, "right" },
    { KeyCode::PrevPage, "prevpage" },
    { KeyCode::Help, "help" },
    { KeyCode::Accept, "enter" },
};

} // namespace

QString keyName(const QString& qs_keyCode)
{
    NWT_TRACE(qs_keyCode);
    bool ok = false;
    const int code = qs_keyCode.toInt(&ok);
    if (!ok)
        return qs_keyCode;
    if (code >= 0 && code < 126 && QChar(code).isPrint())
        return QString(QChar(code));
    for (const NamedKey& k : namedKeys) {
        if (k.code == code)
            return QLatin1String(k.name);
    }
    // CONTROL-A is 1 ... CONTROL-Z is 26; CONTROL-I is the Tab key itself.
    if (code == KeyCode::Tab)
        return QStringLiteral("tab");
    if (code >= 1 && code <= 26)
        return QLatin1String("control-") + QLatin1Char(char('a' + code - 1));
    if (code >= KeyCode::F1)
        return QLatin1Char('f') + QString::number(code - (KeyCode::F1 - 1));
    return qs_keyCode;
}

QString keyCode(const QString& qs_keyName)
{
    NWT_TRACE(qs_keyName);
    const QString name = qs_keyName.toLower();
    if (name.size() > 1 && name.at(0) == QLatin1Char('f')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Only plain digits: "f+1" or "f 1" are not function keys.
        if (ok && n >= 1 && n < 1000 && name.at(1).isDigit())
            return QString::number(n + KeyCode::F1 - 1);
    }
    for (const NamedKey& k : acceptedNames) {
        if (name == QLatin1String(k.name))
            return QString::number(k.code);
    }
    if (name == QLatin1String("tab"))
        return QString::number(KeyCode::Tab);
    static const QRegularExpression control(QStringLiteral("^(?:control|ctrl)[-+]([a-z])$"));
    const QRegularExpressionMatch m = control.match(name);
    if (m.hasMatch())
        return QString::number(m.captured(1).at(0).unicode() - 'a' + 1);
    return qs_keyName;
}

QString alternateKeyName(const QString& qs_keyCode)
{
    bool ok = false;
    const int code = qs_keyCode.toInt(&ok);
    if (!ok)
        return QString();
    // A terminal's F13 to F24 are Shift with F1 to F12, its F25 to F36 Control with F1 to F12: a
    // PC keyboard has no keys of their own for them.
    const int n = code - KeyCode::F1 + 1;
    if (n >= 13 && n <= 24)
        return QStringLiteral("shift-f%1").arg(n - 12);
    if (n >= 25 && n <= 36)
        return QStringLiteral("control-f%1").arg(n - 24);
    return QString();
}

} // namespace Nwt
