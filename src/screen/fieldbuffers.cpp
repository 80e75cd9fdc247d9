#include "screen/fieldbuffers.h"

#include "common/trace.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/formnames.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "screen/screenarrays.h"

#include <QDebug>
#include <QGridLayout>
#include <QRegularExpression>

namespace {

bool isPattern(const QString& name)
{
    return name.contains(QLatin1String(".*"));
}

bool isArrayCell(QObject* field)
{
    return qobject_cast<FieldEditorDelegate*>(field) != nullptr;
}

// "sr[3].col" -> row 2 and "sr.col"; without a subscript row 0.
int subscriptRow(const QString& name, QString* stripped)
{
    static const QRegularExpression subscript(QStringLiteral("\\[(\\d*)\\]"));
    const QRegularExpressionMatch match = subscript.match(name);
    if (stripped) {
        *stripped = name;
        stripped->remove(subscript);
    }
    if (!match.hasMatch())
        return 0;
    return qMax(0, match.captured(1).toInt() - 1);
}

void showValue(QObject* field, const QString& value, int attribute)
{
    FieldValues::applyDisplayAttributes(attribute, field);
    FieldValues::setFieldText(field, value);
}

} // namespace

FieldBuffers::FieldBuffers(FormWindows& windows, CurrentStatement& statement, ScreenArrays& arrays, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_statement(statement)
    , m_arrays(arrays)
{
}

// ---- values ------------------------------------------------------------------------------------

void FieldBuffers::setFieldBuffer(int index, const QString& value, int attribute)
{
    Context* context = m_statement.currentContext();
    if (!currentForm() || !realWindowOpen() || !context)
        return;
    const QList<QObject*> fields = context->fieldList();
    if (index < 0 || index > fields.size() - 1) {
        nwtWarning().noquote() << "ERROR: Too many Fields for setFieldBuffer";
        return;
    }
    QObject* field = fields.at(index);
    if (field && !isArrayCell(field))
        showValue(field, value, attribute);
}

void FieldBuffers::setFieldBuffer(const QStringList& names, const QStringList& values, int attribute)
{
    FglForm* form = currentForm();
    if (!form)
        return;
    int running = 0;
    for (int k = 0; k < names.size(); ++k) {
        const QString& name = names.at(k);
        if (!isPattern(name)) {
            QObject* field = form->findFieldByName(name);
            if (!field)
                continue;
            if (isArrayCell(field)) {
                QString cell;
                const int row = subscriptRow(name, &cell);
                m_arrays.setArrayBuffer(row, cell, QStringList { values.value(k) });
            } else {
                showValue(field, values.value(k), attribute);
            }
            continue;
        }
        const QList<QObject*> matches = form->findFieldsByName(name);
        for (QObject* field : matches) {
            if (isArrayCell(field)) {
                QString record;
                const int row = subscriptRow(name, &record);
                m_arrays.setArrayBuffer(row, record, values.mid(running, matches.size()));
                break;
            }
            showValue(field, values.value(running++), attribute);
        }
    }
}

// ---- fields of the statement -------------------------------------------------------------------

void FieldBuffers::setFieldEnabled(const QString& name, bool enabled, int attribute)
{
    const QString fieldName = name.trimmed();
    Context* context = m_statement.currentContext();
    FglForm* form = currentForm();
    if (!form || !realWindowOpen() || !context)
        return;
    QList<QObject*> fields;
    if (isPattern(fieldName)) {
        fields = form->findFieldsByName(fieldName);
    } else if (QObject* field = form->findFieldByName(fieldName)) {
        fields.append(field);
    } else {
        nwtWarning().noquote() << QStringLiteral("No such Field %1").arg(fieldName);
        return;
    }
    // Fields leave the statement when its context ends; a disable here changes nothing.
    if (!enabled)
        return;
    for (QObject* field : std::as_const(fields)) {
        context->addField(field);
        FieldValues::applyDisplayAttributes(attribute, field);
    }
    const QList<QObject*> inStatement = context->fieldList();
    if (inStatement.size() == 1)
        form->markCurrentField(qobject_cast<QWidget*>(inStatement.first()));
}

void FieldBuffers::setFieldOrder(const QStringList& names)
{
    FglForm* form = currentForm();
    if (!form)
        return;
    const auto find = [form](const QString& name) -> QWidget* {
        const QList<QObject*> fields = form->fieldList();
        for (QObject* field : fields) {
            if (auto* edit = qobject_cast<LineEdit*>(field)) {
                if (edit->name() == name || edit->colName() == name)
                    return edit;
            } else if (auto* text = qobject_cast<TextEdit*>(field)) {
                if (text->name() == name || text->colName() == name)
                    return text;
            }
        }
        return nullptr;
    };
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        QWidget* field = find(name.trimmed());
        if (previous && field && previous != field)
            QWidget::setTabOrder(previous, field);
        if (field)
            previous = field;
    }
}

void FieldBuffers::setFieldFocus()
{
    FglForm* form = currentForm();
    Context* context = m_statement.currentContext();
    if (!form || !realWindowOpen() || !context)
        return;
    // The statement begins: BEFORE INPUT (or CONSTRUCT) comes before the first BEFORE FIELD.
    form->sendBeforeStatementEvent();
    const QList<QObject*> fields = context->fieldList();
    for (QObject* field : fields) {
        auto* widget = qobject_cast<QWidget*>(field);
        if (widget && !widget->isHidden()) {
            form->jumpToField(widget);
            return;
        }
    }
}

void FieldBuffers::setFieldFocus(const QString& name)
{
    const QString fieldName = name.trimmed();
    FglForm* form = currentForm();
    if (!form || !realWindowOpen())
        return;
    auto* field = qobject_cast<QWidget*>(form->findFieldByName(fieldName));
    if (field && field->isHidden())
        form->error(tr("Next Field %1 is required field!").arg(fieldName));
    m_statement.clearEvents();
    form->setDeferredClick(nullptr);
    const QString upper = fieldName.toUpper();
    if (upper == QLatin1String("NEXT")) {
        form->moveToNextField(false);
    } else if (upper == QLatin1String("PREVIOUS")) {
        form->moveToPreviousField(true);
    } else if (upper == QLatin1String("CURRENT")) {
        if (QWidget* current = form->currentField())
            form->jumpToField(current);
    } else if ((form->state() == FglForm::Input || form->state() == FglForm::Construct) && field) {
        form->jumpToField(field);
    } else {
        form->setCurrentField(field ? field->objectName() : fieldName, true);
    }
}

void FieldBuffers::setCursorPosition(int position)
{
    FglForm* form = currentForm();
    QWidget* field = form ? form->currentField() : nullptr;
    if (auto* text = qobject_cast<TextEdit*>(field)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(qBound(0, position, int(text->toPlainText().size())));
        text->setTextCursor(cursor);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->deselect();
        edit->home(false);
        edit->cursorForward(false, qBound(0, position, int(edit->text().size())));
    }
}

// ---- character-screen text ---------------------------------------------------------------------

void FieldBuffers::displayAt(int y, int x, bool clearLine, const QString& text)
{
    FglForm* form = currentForm();
    if (!form || !form->formWidget())
        return;
    const int row = form->topMenu() ? y - 3 : y;
    if (row < 0)
        return;
    int column = x;
    const QList<QLabel*> labels = form->formWidget()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QVariant id = label->property(FormNames::fieldIdProperty);
        if (!id.isValid() || id.toInt() != row)
            continue;
        const int posX = label->property(FormNames::posXProperty).toInt();
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget() ? label->parentWidget()->layout() : nullptr);
        if (column < posX) {
            QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
            if (auto* existing = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                QString shown = existing->text();
                const int from = qMin(column, int(shown.size()));
                shown.replace(from, text.size(), text);
                existing->setText(shown);
                continue;
            }
            if (grid && posX > 1) {
                auto* before = new QLabel(text.left(posX - 1), label->parentWidget());
                before->setProperty(FormNames::fieldIdProperty, row);
                before->setProperty(FormNames::posXProperty, column);
                grid->addWidget(before, row, column, 1, posX - 1);
            }
            column = posX;
        }
        if (label->text() == QLatin1String("OVR"))
            break;
        QString shown = label->text();
        const int from = qMax(0, column - posX);
        if (!clearLine) {
            if (shown.size() < 2) {
                shown = text;
            } else if (shown.size() < text.size()) {
                shown = shown.left(from) + text;
            } else {
                if (from > shown.size())
                    shown = shown.leftJustified(from, QLatin1Char(' '));
                shown.replace(from, text.size(), text);
            }
        } else {
            const bool single = shown.size() == 1;
            shown.truncate(from);
            if (single && grid) {
                for (int c = column; c < grid->columnCount(); ++c) {
                    if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget() != label) {
                        QWidget* gone = item->widget();
                        grid->removeItem(item);
                        delete item;
                        if (gone)
                            gone->deleteLater();
                    }
                }
            }
        }
        label->setText(shown);
        nwtDebug().noquote() << "text after: " << shown << "column: " << column
                             << " - widget->text(): " << label->text() << " - textCount: " << text.size()
                             << " - displayCount: " << shown.size();
    }
}
