#pragma once
// What the user changes on the header of a screen array and the form keeps for the next time: the
// order and widths of the columns, the columns hidden through the header's menu, and the sort
// order, all in the settings group of the form window (Nwt::FormSettings). A column's settings are
// kept under its header label's name, so they follow it wherever the user moves it.
//
// Works on any table view; the screen-array table makes one and hears from it what the program
// must be told.
#include "common/formsettings.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QTableView;

class TableHeaderSettings : public QObject {
    Q_OBJECT
public:
    // Follows the header of p_view from now on; p_form is the form window whose settings these are.
    TableHeaderSettings(QTableView* p_view, QWidget* p_form);

    // Shows the sort order the form kept on the header, without sorting and without saving it.
    void showSavedSortIndicator();

    // The label that heads a column; its object name names the column's settings.
    void setColumnLabel(int i_column, QLabel* p_label);
    QLabel* columnLabel(int i_column) const;
    // The width a column has before the user changes it; "Reset the width of all columns" goes
    // back to it.
    void setNaturalWidth(int i_column, int i_width);

    // The header's context menu: one entry per labelled column to show or hide it, then the two
    // resets.
    QMenu* createHeaderMenu(QWidget* parent);
    void saveHeaderState();

Q_SIGNALS:
    // The user sorted the rows in another order, and it was kept.
    void sortOrderSaved();
    // The user showed or hid a column through the header's menu.
    void columnShownOrHidden();

public Q_SLOTS:
    void writeSettings(QAction* action);
    void resetSettings();
    void oldSectionOrder();
    void saveNewSectionOrder(int i_logicalIndex, int i_oldVisualIndex, int i_newVisualIndex);
    void updateSectionWidth(int i_logicalIndex, int i_oldSize, int i_newSize);
    void saveSortOrder(int i_logicalIndex, Qt::SortOrder order);
    // Sorts the rows as the form kept it; the order is the form's, not a new one of the user's.
    void restoreSortOrder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Nwt::FormSettings formSettings() const;
    QString tableName() const;
    QString columnSettingsName(int i_column) const;
    int columnOfLabel(const QString& qs_labelName) const;

    QTableView* m_view;
    QPointer<QWidget> m_form;
    QList<QPointer<QLabel>> m_columnLabels;
    QList<int> m_naturalWidths;
    bool m_resettingWidths = false;
};
