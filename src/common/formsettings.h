#pragma once
#include <QByteArray>
#include <QString>
#include <Qt>
#include <optional>

namespace Nwt {

// The settings of one window in settings.ini, kept in the group named by the window's id: its
// geometry, its hidden fields, the columns, header and sort order of its screen arrays and the
// expanded branches of its tree start menu.
//
// A column is named as its key has always been written: "<table>/<header label>" for a column of a
// screen array, the column name for a field of the form.
//
// It holds only the id and reads or writes the file on every call, so it is cheap to make where it
// is needed and any thread may use one.
class FormSettings {
public:
    explicit FormSettings(const QString& windowId);
    QString windowId() const { return m_group; }

    // UserSized: 1 when "width" and "height" are a size the user gave the window, which it keeps
    // even where its form would need more.
    enum class Geometry { PosX, PosY, Width, Height, Maximized, UserSized };
    // Empty when never stored, not a number, or -1.
    std::optional<int> geometry(Geometry key) const;
    void setGeometry(Geometry key, int value);
    void removeGeometry(Geometry key);

    // Empty while the user never chose (the definition's "noshow" decides then).
    std::optional<bool> columnHidden(const QString& column) const;
    void setColumnHidden(const QString& column, bool hidden);
    void removeColumnHidden(const QString& column);
    int columnId(const QString& column) const; // 0 when missing
    void setColumnId(const QString& column, int id);
    std::optional<int> columnWidth(const QString& column) const;
    void setColumnWidth(const QString& column, int width);
    void removeColumnWidth(const QString& column);

    // A screen array's header as the user left it, and as the form first laid it out.
    QByteArray headerState(const QString& table) const;
    void setHeaderState(const QString& table, const QByteArray& state);
    void removeHeaderState(const QString& table);
    QByteArray initialHeaderState(const QString& table) const;
    void setInitialHeaderState(const QString& table, const QByteArray& state);
    // Number of fields in front of the screen array when its header was saved; 0 when missing.
    int columnCount() const;
    void setColumnCount(int count);

    // The sort of the window's screen array: column and indicator ("ASC" or "DESC").
    std::optional<int> sortColumn() const;
    QString sortIndicator() const; // as stored, empty when missing
    std::optional<Qt::SortOrder> sortOrder() const; // from the indicator: "DESC" descending, other text ascending
    void setSortOrder(int column, Qt::SortOrder order);

    // Tree start menu; a branch is named by the texts on its path joined with "/".
    bool branchExpanded(const QString& path) const;
    void setBranchExpanded(const QString& path);
    void forgetExpandedBranches();

private:
    QString m_group;
};

} // namespace Nwt
