/*
 * Converts between Latin-9 bytes and QString, one unit at a time. Both directions look in the same
 * table of differences first; other values below 0x100 are equal in both encodings.
 */
#include "windows/latin9.h"

namespace Nwt {

namespace {

struct Difference {
    uchar byte;
    char16_t character;
};

// The positions where Latin-9 differs from Latin-1.
constexpr Difference kDifferences[] = {
    { 0xA4, 0x20AC },
    { 0xA6, 0x0160 },
    { 0xA8, 0x0161 },
    { 0xB4, 0x017D },
    { 0xB8, 0x017E },
    { 0xBC, 0x0152 },
    { 0xBD, 0x0153 },
    { 0xBE, 0x0178 },
};

} // namespace

QString fromLatin9(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        char16_t character = byte;
        for (const Difference& d : kDifferences) {
            if (d.byte == byte)
                character = d.character;
        }
        text.append(QChar(character));
    }
    return text;
}

QByteArray toLatin9(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        bool replaced = false;
        for (const Difference& d : kDifferences) {
            if (d.character == u) {
                byte = static_cast<char>(d.byte);
                replaced = true;
            } else if (d.byte == u) {
                // The Latin-1 character at that position has no place in Latin-9.
                replaced = true;
            }
        }
        if (!replaced && u < 0x100)
            byte = static_cast<char>(u);
        bytes.append(byte);
    }
    return bytes;
}

} // namespace Nwt
