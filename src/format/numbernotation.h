#pragma once
// How a number field without a picture of its own shows its values: with the decimals of its SQL
// type ("DECIMAL(8,2)" and "MONEY(10,2)": two) or, for FLOAT, SMALLFLOAT and a DECIMAL without a
// scale, with the decimals the value has (at most 16), and with thousands separators when the user
// chose a notation with them. The notation becomes a USING picture, so the separators follow
// DBMONEY like every picture's, and a shown text reads back as the value it came from. An
// immutable value, cheap to copy and safe to use from any thread.
#include <QString>
#include <QStringList>

namespace Nwt {

// What the Options menu stores as "screenFormat" for its entries with thousands separators
// ("&1.234,56", "&1,234.56"), as earlier versions did: it asks for the notation of each field's
// type with thousands separators, not for sixteen decimals. "-" and "--" are two-decimal pictures;
// a missing value means no choice.
inline constexpr const char* kGroupedScreenFormat = "##,###,###,###,##&.&&&&&&&&&&&&&&&&";

class NumberNotation {
public:
    // The most decimals a value without a scale of its type is shown with.
    static constexpr int kMaxDecimals = 16;

    // No notation: the field shows values as its picture (or the lack of one) says.
    NumberNotation() = default;
    // The notation of a type name ("DECIMAL(8,2)", "FLOAT", "MONEY"); none for types without
    // decimals (CHAR, INTEGER, DATE, ...).
    static NumberNotation forType(const QString& qs_sqlType, bool b_grouped);

    bool isNone() const { return m_pictures.isEmpty(); }
    // The type's decimals; -1 when the value decides.
    int decimals() const { return m_decimals; }
    bool grouped() const { return m_grouped; }

    // The picture that shows this value; empty for no notation.
    QString pictureFor(const QString& qs_value) const;
    // The picture a shown or typed text is read back with: a grouped notation's, whose thousands
    // separators fall away; empty otherwise, so an ungrouped text reads as before.
    QString readingPicture() const;

    bool operator==(const NumberNotation& other) const
    {
        return m_decimals == other.m_decimals && m_grouped == other.m_grouped && isNone() == other.isNone();
    }

private:
    int m_decimals = -1;
    bool m_grouped = false;
    // One picture per number of decimals that can occur: one for a fixed scale, 0 to kMaxDecimals
    // when the value decides.
    QStringList m_pictures;
};

} // namespace Nwt
