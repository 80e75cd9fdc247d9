#include "forms/table/fieldeditordelegate.h"

#include "common/fileutils.h"
#include "format/formatting.h"
#include "format/sqltype.h"
#include "forms/buttonedit.h"
#include "forms/combobox.h"
#include "forms/fieldfactory.h"
#include "forms/fieldvalues.h"
#include "forms/lineedit.h"
#include "forms/statement/statement.h"
#include "forms/table/tableowner.h"
#include "forms/table/tablestatement.h"
#include "forms/table/tableview.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

FieldEditorDelegate::FieldEditorDelegate(const QDomElement& column, TableView* p_view, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_columnElement(column)
    , m_view(p_view)
{
    m_fieldWidget = FieldFactory::createFormWidget(column, nullptr);
    m_readOnly = column.attribute(QStringLiteral("noEntry")).toInt() != 0;
}

FieldEditorDelegate::~FieldEditorDelegate()
{
    delete m_fieldWidget;
}

QWidget* FieldEditorDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    QWidget* editor = FieldFactory::createFormWidget(m_columnElement, parent);
    editor->setEnabled(true);
    editor->setAutoFillBackground(true);
    if (qobject_cast<ComboBox*>(editor))
        editor->setStyleSheet(QStringLiteral(" QComboBox::drop-down { padding-right: 1px; } "));
    editor->setStyleSheet(QStringLiteral("%0 { border-top-width: 0; border-top-style: none; border-bottom-width: 0; "
                                         "border-bottom-style: none; }")
                              .arg(QString::fromLatin1(editor->metaObject()->className()))
        + QLatin1Char(' ') + editor->styleSheet());
    if (auto* buttonEdit = qobject_cast<ButtonEdit*>(editor))
        connect(buttonEdit, &QLineEdit::textEdited, this, &FieldEditorDelegate::textChanged);
    // A "noentry" column shows its value in the editor but takes no typing.
    if (m_readOnly) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setReadOnly(true);
        else
            editor->setEnabled(false);
    }
    if (m_view)
        m_view->setOpenEditor(editor);
    if (auto* owner = dynamic_cast<TableOwner*>(m_form.data()))
        owner->tableOwnerAttachEditor(editor);
    return editor;
}

void FieldEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<LineEdit*>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void FieldEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<LineEdit*>(editor)) {
        QString value = edit->text();
        if (value.isEmpty()) {
            value = FieldValues::fieldText(edit);
            const int code = edit->sqlTypeCode();
            if (code <= Nwt::SqlInteger || code == Nwt::SqlDate || code == Nwt::SqlDateTime)
                value = Nwt::programFormat(edit).displayFormat(edit->format(), value, code);
        }
        model->setData(index, value, Qt::EditRole);
    } else if (auto* combo = qobject_cast<ComboBox*>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void FieldEditorDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect);
}

QSize FieldEditorDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    // Rows and columns take their sizes from the form, not from their contents.
    return QSize();
}

void FieldEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // Empty cells keep the normal look even in a coloured column, so unused rows do not show as
    // coloured bars.
    if (m_backgroundColour.isEmpty() || text.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view paints its other cells with the same painter, so pen and brush must be put back.
    painter->save();
    painter->fillRect(option.rect, Nwt::colorByName(m_backgroundColour));
    painter->setPen(Qt::black);
    QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align
        = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
    // Three pixels are kept free on each side: a cell 100 wide leaves 94 for the text.
    painter->drawText(option.rect.adjusted(3, 0, -3, 0), int(align), text);
    painter->restore();
}

bool FieldEditorDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<LineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backtab) {
            if (m_view) {
                Q_EMIT m_view->previousFieldChosen();
                m_view->prevField(true);
            }
            return true;
        }
        // The 4GL moves of an INPUT ARRAY: Tab and Return to the next editable cell, Up and Down to
        // the same column of the row above or below, each with its field and row events.
        if (m_view && key->modifiers() == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                m_view->nextField(true);
                return true;
            case Qt::Key_Down:
                m_view->nextRow(true);
                return true;
            case Qt::Key_Up:
                m_view->prevRow(true);
                return true;
            default:
                break;
            }
        }
        if (edit && key->key() == Qt::Key_Left && key->modifiers() == Qt::NoModifier) {
            edit->cursorBackward(false);
            return true;
        }
        if (edit && key->key() == Qt::Key_Right && key->modifiers() == Qt::NoModifier
            && edit->cursorPosition() < edit->text().size()) {
            edit->cursorForward(false);
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::MenuBarFocusReason:
            break;
        default:
            return true;
        }
        break;
    case QEvent::ShortcutOverride:
        return true;
    case QEvent::MouseButtonDblClick:
        // The cell's editor covers the cell: a double click in it is the row's double click.
        if (m_view && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_view->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void FieldEditorDelegate::textChanged(const QString& text)
{
    auto* owner = dynamic_cast<TableOwner*>(m_form.data());
    const TableStatement* statement = owner ? owner->tableOwnerContext() : nullptr;
    if (!statement || !m_view
        || (statement->type() != Nwt::Statement::Input && statement->type() != Nwt::Statement::InputArray))
        return;
    auto* edit = qobject_cast<LineEdit*>(m_view->openEditor());
    if (!edit || !m_view->model())
        return;
    const int cursor = edit->cursorPosition();
    m_view->model()->setData(m_view->currentIndex(), text, Qt::EditRole);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}
