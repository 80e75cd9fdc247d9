#pragma once
// The editor of one screen-array column: cells are edited with the column's own field widget.
#include "forms/table/columneditor.h"

#include <QDomElement>
#include <QPointer>
#include <QStyledItemDelegate>

class TableView;

class FieldEditorDelegate : public QStyledItemDelegate, public ColumnEditor {
    Q_OBJECT
public:
    FieldEditorDelegate(const QDomElement& column, TableView* p_view, QObject* parent = nullptr);
    ~FieldEditorDelegate() override;

    // The column's field widget, as the form definition builds it; editors are made like it.
    QWidget* fieldWidget() const { return m_fieldWidget; }
    TableView* view() const { return m_view; }
    bool isReadOnly() const override { return m_readOnly; }
    // "noentry" from the program: the column's cells take no input.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    QString backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const QString& qs_colour) { m_backgroundColour = qs_colour; }
    QWidget* form() const { return m_form; }
    void setForm(QWidget* p_form) { m_form = p_form; }
    int column() const { return m_columnIndex; }
    void setColumn(int i_column) { m_columnIndex = i_column; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public Q_SLOTS:
    // A button field's text as the user types it goes into the cell at once, so the button's
    // lookup sees it.
    void textChanged(const QString& text);

protected:
    // Keeps the cell editor open and its cursor inside the cell; the form decides where focus goes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDomElement m_columnElement;
    QPointer<TableView> m_view;
    QWidget* m_fieldWidget = nullptr;
    bool m_readOnly = false;
    QString m_backgroundColour;
    QPointer<QWidget> m_form;
    int m_columnIndex = 0;
};
