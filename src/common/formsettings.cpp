/*
 * Maps each remembered property of a window to a text key in that window's settings group and
 * converts between the stored text and typed values. The methods build the key from a column,
 * table or branch name plus a fixed ending, then hand it to the functions of settings.h. Nothing
 * is cached, so a getter asks the settings again on each call. Missing or unreadable values become
 * an empty optional, 0 or false, depending on the getter.
 */
#include "formsettings.h"

#include "settings.h"

namespace Nwt {

namespace {

// These texts are the key names in users' existing settings: changing one makes the values stored
// under it unreachable. Those with a leading "/" are appended to a column or table name, so column
// "orders/Price" gives "orders/Price/hideColumn".
const QString kHideColumn = QStringLiteral("/hideColumn");
const QString kColumnId = QStringLiteral("/columnId");
const QString kColumnWidth = QStringLiteral("/columnWidth");
const QString kState = QStringLiteral("/state");
const QString kOldState = QStringLiteral("/oldstate");
const QString kColumnCount = QStringLiteral("columnCount");
const QString kSortLogicalIndex = QStringLiteral("sortLogicalIndex");
const QString kSortIndicator = QStringLiteral("sortIndicator");
const QString kAutoExpanded = QStringLiteral("setAutoExpanded");

QString geometryKey(FormSettings::Geometry key)
{
    switch (key) {
    case FormSettings::Geometry::PosX: return QStringLiteral("posX");
    case FormSettings::Geometry::PosY: return QStringLiteral("posY");
    case FormSettings::Geometry::Width: return QStringLiteral("width");
    case FormSettings::Geometry::Height: return QStringLiteral("height");
    case FormSettings::Geometry::Maximized: return QStringLiteral("windowIsMaximized");
    case FormSettings::Geometry::UserSized: return QStringLiteral("userSized");
    }
    // Reached only by a value outside the enumerators; the switch has no default so that compilers
    // can warn about an enumerator without a key.
    return QString();
}

// Tells a stored 0 from no number at all: " 12 " gives 12, while "" and "12px" give an empty
// result.
std::optional<int> number(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

FormSettings::FormSettings(const QString& windowId)
    : m_group(windowId)
{
}

std::optional<int> FormSettings::geometry(Geometry key) const
{
    const std::optional<int> value = number(readSetting(m_group, geometryKey(key)));
    // An empty optional does not equal -1 and is passed on as it is, so both cases end empty.
    return value == -1 ? std::nullopt : value;
}

void FormSettings::setGeometry(Geometry key, int value) { writeSetting(m_group, geometryKey(key), QString::number(value)); }

void FormSettings::removeGeometry(Geometry key) { removeSetting(m_group, geometryKey(key)); }

std::optional<bool> FormSettings::columnHidden(const QString& column) const
{
    // Not a number reads as 0 (shown), as it always has; -1 is what "never stored" reads as.
    const QString text = readSetting(m_group, column + kHideColumn, QStringLiteral("-1"));
    const int value = text.toInt();
    if (value == -1)
        return std::nullopt;
    // Any positive number hides the column; 0 and negative numbers other than -1 show it.
    return value > 0;
}

void FormSettings::setColumnHidden(const QString& column, bool hidden)
{
    writeSetting(m_group, column + kHideColumn, hidden ? QStringLiteral("1") : QStringLiteral("0"));
}

void FormSettings::removeColumnHidden(const QString& column) { removeSetting(m_group, column + kHideColumn); }

int FormSettings::columnId(const QString& column) const { return readSetting(m_group, column + kColumnId).toInt(); }

void FormSettings::setColumnId(const QString& column, int id)
{
    writeSetting(m_group, column + kColumnId, QString::number(id));
}

// Unlike geometry(), a stored -1 is returned as a width and not treated as missing.
std::optional<int> FormSettings::columnWidth(const QString& column) const
{
    return number(readSetting(m_group, column + kColumnWidth));
}

void FormSettings::setColumnWidth(const QString& column, int width)
{
    writeSetting(m_group, column + kColumnWidth, QString::number(width));
}

void FormSettings::removeColumnWidth(const QString& column) { removeSetting(m_group, column + kColumnWidth); }

QByteArray FormSettings::headerState(const QString& table) const { return readSettingBytes(m_group, table + kState); }

void FormSettings::setHeaderState(const QString& table, const QByteArray& state)
{
    writeSettingBytes(m_group, table + kState, state);
}

void FormSettings::removeHeaderState(const QString& table) { removeSetting(m_group, table + kState); }

// Kept under its own key, so removeHeaderState() drops the user's layout and leaves this first one
// to go back to.
QByteArray FormSettings::initialHeaderState(const QString& table) const
{
    return readSettingBytes(m_group, table + kOldState);
}

void FormSettings::setInitialHeaderState(const QString& table, const QByteArray& state)
{
    writeSettingBytes(m_group, table + kOldState, state);
}

int FormSettings::columnCount() const { return readSetting(m_group, kColumnCount).toInt(); }

void FormSettings::setColumnCount(int count) { writeSetting(m_group, kColumnCount, QString::number(count)); }

std::optional<int> FormSettings::sortColumn() const { return number(readSetting(m_group, kSortLogicalIndex)); }

QString FormSettings::sortIndicator() const { return readSetting(m_group, kSortIndicator); }

// Only the exact text "DESC" sorts descending; "desc" would sort ascending. Empty means that no
// sort was stored, which callers must tell apart from ascending.
std::optional<Qt::SortOrder> FormSettings::sortOrder() const
{
    const QString indicator = sortIndicator();
    if (indicator.isEmpty())
        return std::nullopt;
    return indicator == QLatin1String("DESC") ? Qt::DescendingOrder : Qt::AscendingOrder;
}

// Column and direction are two separate writes, and sortColumn() and sortOrder() read them
// separately, so either can be present without the other.
void FormSettings::setSortOrder(int column, Qt::SortOrder order)
{
    writeSetting(m_group, kSortIndicator, order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    writeSetting(m_group, kSortLogicalIndex, QString::number(column));
}

// Branch "Sales/Orders" is looked up as "Sales/Orders/setAutoExpanded"; a missing key means
// collapsed.
bool FormSettings::branchExpanded(const QString& path) const
{
    return readSetting(m_group, path + QLatin1Char('/') + kAutoExpanded) == QLatin1String("1");
}

void FormSettings::setBranchExpanded(const QString& path)
{
    writeSetting(m_group, path + QLatin1Char('/') + kAutoExpanded, QStringLiteral("1"));
}

// Branches are not listed anywhere here, so their keys are found by the ending they share. A new
// key in this group must not contain that text, or it would be removed too.
void FormSettings::forgetExpandedBranches() { removeSettingsContaining(m_group, kAutoExpanded); }

} // namespace Nwt
