#include "textrow.h"

#include <cstring>

namespace Nwt {

namespace {

void putNumber(char* at, quint32 value, int width)
{
    if (width == 2) {
        const quint16 small = quint16(value);
        memcpy(at, &small, 2);
    } else {
        memcpy(at, &value, 4);
    }
}

} // namespace

TextRow::TextRow(const QStringList& texts)
{
    Builder builder;
    for (const QString& text : texts)
        builder.append(text);
    *this = builder.take();
}

TextRow TextRow::ofEmptyCells(int count)
{
    Builder builder;
    for (int i = 0; i < count; ++i)
        builder.appendUtf8({});
    return builder.take();
}

quint32 TextRow::number(qsizetype at) const
{
    const char* data = m_data.constData() + at;
    if (width() == 2) {
        quint16 small;
        memcpy(&small, data, 2);
        return small;
    }
    quint32 value;
    memcpy(&value, data, 4);
    return value;
}

int TextRow::size() const
{
    return m_data.isEmpty() ? 0 : int(number(1));
}

QByteArrayView TextRow::utf8At(int i) const
{
    const int count = size();
    if (i < 0 || i >= count)
        return {};
    const int w = width();
    const qsizetype text = 1 + qsizetype(w) * (count + 1);
    const quint32 begin = i == 0 ? 0 : number(1 + qsizetype(w) * i);
    const quint32 end = number(1 + qsizetype(w) * (i + 1));
    return QByteArrayView(m_data.constData() + text + begin, qsizetype(end - begin));
}

QString TextRow::at(int i) const
{
    const QByteArrayView bytes = utf8At(i);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

QStringList TextRow::toStringList() const
{
    QStringList texts;
    const int count = size();
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.append(at(i));
    return texts;
}

TextRow TextRow::withCell(int i, QStringView text, int minimumSize) const
{
    if (i < 0)
        return *this;
    const int count = qMax(qMax(size(), i + 1), minimumSize);
    Builder builder;
    for (int c = 0; c < count; ++c) {
        if (c == i)
            builder.append(text);
        else
            builder.appendCellOf(*this, c);
    }
    return builder.take();
}

bool TextRow::operator==(const TextRow& other) const
{
    // One content has one encoding: the width follows from the cells.
    if (size() == 0 || other.size() == 0)
        return size() == other.size();
    return m_data == other.m_data;
}

void TextRow::Builder::appendUtf8(QByteArrayView utf8)
{
    m_text.append(utf8.data(), utf8.size());
    m_ends.append(quint32(m_text.size()));
}

void TextRow::Builder::append(QStringView text)
{
    // Most cells are ASCII: their bytes go in as they are.
    const qsizetype start = m_text.size();
    m_text.resize(start + text.size());
    char* out = m_text.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            m_text.resize(start);
            m_text.append(text.toUtf8());
            break;
        }
        out[i] = char(c);
    }
    m_ends.append(quint32(m_text.size()));
}

TextRow TextRow::Builder::take()
{
    const qsizetype count = m_ends.size();
    const int w = (count <= 0xFFFF && m_text.size() <= 0xFFFF) ? 2 : 4;
    const qsizetype head = 1 + qsizetype(w) * (count + 1);
    TextRow row;
    row.m_data = QByteArray(head + m_text.size(), Qt::Uninitialized);
    char* data = row.m_data.data();
    data[0] = char(w);
    putNumber(data + 1, quint32(count), w);
    for (qsizetype i = 0; i < count; ++i)
        putNumber(data + 1 + w * (i + 1), m_ends.at(i), w);
    if (!m_text.isEmpty())
        memcpy(data + head, m_text.constData(), size_t(m_text.size()));
    m_text.resize(0);
    m_ends.resize(0);
    return row;
}

} // namespace Nwt
