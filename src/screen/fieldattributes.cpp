#include "screen/fieldattributes.h"

#include "common/formsettings.h"
#include "common/trace.h"
#include "forms/dateedit.h"
#include "forms/fglform.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// A screen-array cell hides or shows its column in its table.
void setCellHidden(FieldEditorDelegate* cell, bool hidden)
{
    if (TableView* view = cell->view())
        view->setColumnHidden(cell->column(), hidden);
}

} // namespace

FieldAttributes::FieldAttributes(
    FormWindows& windows, CurrentStatement& statement, Dashboard& dashboard, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_statement(statement)
    , m_dashboard(dashboard)
{
}

FglForm* FieldAttributes::realWindow(const char* operation) const
{
    FglForm* form = m_windows.currentForm();
    if (form && !form->isPlaceholder())
        return form;
    nwtWarning().noquote() << QStringLiteral("%1: no window of the program is open").arg(QLatin1String(operation));
    return nullptr;
}

void FieldAttributes::setFieldHidden(const QString& name, bool hidden)
{
    FglForm* form = realWindow("setFieldHidden");
    if (!form)
        return;
    const QList<QObject*> fields = form->findFieldsByName(name.trimmed());
    for (QObject* field : fields) {
        if (auto* cell = qobject_cast<FieldEditorDelegate*>(field))
            setCellHidden(cell, hidden);
        else if (auto* widget = qobject_cast<QWidget*>(field))
            widget->setVisible(!hidden);
    }
}

void FieldAttributes::setNewTabName(const QString& oldName, const QString& newName)
{
    FglForm* form = realWindow("setNewTabName");
    if (!form)
        return;
    const QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
    for (QTabWidget* tab : tabs) {
        for (int i = 0; i < tab->count(); ++i) {
            if (tab->tabText(i) == oldName)
                tab->setTabText(i, newName);
        }
    }
}

void FieldAttributes::setAttributes(const QString& fieldName, const QString& attribute, const QString& value)
{
    FglForm* form = realWindow("setAttributes");
    if (!form)
        return;
    const QString name = attribute.toLower();
    const bool on = value.trimmed().toInt() != 0;

    if (name == QLatin1String("setwindowicon")) {
        if (value == QLatin1String("TRAINING"))
            form->setWindowIcon(QIcon(QStringLiteral(":pics/nwt_training_icon.png")));
        else if (value == QLatin1String("ECHT"))
            form->setWindowIcon(QIcon(QStringLiteral(":pics/nwt_icon.png")));
        return;
    }
    if (attribute == QLatin1String("HIDEOPTION")) {
        // The field name carries the menu commands, "|" between several.
        const QStringList commands = fieldName.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString& command : commands)
            m_statement.setOptionShown(command.trimmed(), value != QLatin1String("Y"));
        return;
    }

    QObject* field = form->findFieldByName(fieldName);
    // Screen-array cells: the one the name finds, or those whose object name contains it.
    QList<FieldEditorDelegate*> cells;
    if (auto* cell = qobject_cast<FieldEditorDelegate*>(field)) {
        cells.append(cell);
    } else if (!field) {
        const QList<QObject*> all = form->fieldList();
        for (QObject* candidate : all) {
            auto* cell = qobject_cast<FieldEditorDelegate*>(candidate);
            if (cell && cell->objectName().contains(fieldName))
                cells.append(cell);
        }
        if (cells.isEmpty()) {
            nwtWarning().noquote() << QStringLiteral("No such Field %1").arg(fieldName);
            return;
        }
    }
    if (!cells.isEmpty()) {
        for (FieldEditorDelegate* cell : std::as_const(cells)) {
            if (name == QLatin1String("noentry")) {
                cell->setReadOnly(on);
            } else if (name == QLatin1String("hidden")) {
                setCellHidden(cell, on);
            } else if (name == QLatin1String("setcolor")) {
                cell->setBackgroundColour(value.toLower());
                if (TableView* view = cell->view())
                    view->viewport()->update();
            }
        }
        return;
    }

    auto* line = qobject_cast<LineEdit*>(field);
    auto* date = qobject_cast<DateEdit*>(field);
    auto* text = qobject_cast<TextEdit*>(field);
    auto* label = qobject_cast<Label*>(field);
    auto* widget = qobject_cast<QWidget*>(field);
    if (name == QLatin1String("picture")) {
        if (line) {
            line->setPicture(value);
            line->setInputMask(value);
        }
    } else if (name == QLatin1String("hidden")) {
        if (line || text || label)
            widget->setVisible(!on);
    } else if (name == QLatin1String("noshow")) {
        if (!line && !label)
            return;
        // A column state the user saved wins over the program's default.
        if (Nwt::FormSettings(form->windowId()).columnHidden(field->objectName()).has_value())
            return;
        widget->setVisible(!on);
        if (line)
            line->setNoshow(on);
        else
            label->setNoshow(on);
    } else if (name == QLatin1String("noentry")) {
        if (date || text) {
            widget->setEnabled(!on);
        } else if (line) {
            if (on) {
                line->setEnabled(true);
                line->setNoEntry(true);
            } else {
                line->setNoEntry(false);
                line->setEnabled(false);
            }
        }
    } else if (name == QLatin1String("defaultimage")) {
        if (label) {
            const QString own = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pics/") + value);
            label->setPixmap(QPixmap(QFileInfo::exists(own) ? own : QStringLiteral(":/pics/") + value));
        }
    } else if (name == QLatin1String("dashboard")) {
        if (label) {
            label->setPixmap(QPixmap());
            m_dashboard.addDashboardItem(QStringLiteral("neue-aufgabe"), QString(), QString(), QString());
        }
    } else {
        nwtWarning().noquote() << QStringLiteral("setAttributes: unknown attribute %1 for %2").arg(attribute, fieldName);
    }
}
