/*
 * Builds a form's widgets from its XML definition: parseForm walks the document through the
 * recursive parseElement, then puts the resulting container into the top layout and sorts the
 * fields by id. Where a new widget lands depends on shared state rather than arguments:
 * m_currentContainer and m_currentLayout name the place, and m_hide says whether it shows.
 * parseElement moves these as it descends and restores the layout after a nested container.
 * addWidgets turns form positions into layout cells and records the fields. handleTable looks for
 * its column titles among the fields collected just before it, so m_fieldList must stay in
 * document order until parsing is over.
 */
#include "forms/xmlparser.h"

#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"
#include "forms/fieldfactory.h"
#include "forms/formfield.h"
#include "forms/formnames.h"
#include "forms/formwindowid.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tablesortproxy.h"
#include "forms/table/tableview.h"
#include "forms/tabwidget.h"
#include "forms/textedit.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <algorithm>

namespace {

using FieldFactory::intAttribute;

// Grid and Screen both become a grid layout in parseElement; VBox and HBox become boxes, the only
// layouts that can take another one in.
bool isContainerLayout(const QString& tag)
{
    return tag == QLatin1String("Grid") || tag == QLatin1String("Screen") || tag == QLatin1String("VBox")
            || tag == QLatin1String("HBox");
}

bool isLabelElement(const QString& tag)
{
    return tag == QLatin1String("Label") || tag == QLatin1String("RipLABEL") || tag == QLatin1String("BlankLine");
}

// The natural height of a widget before any layout has sized it.
int currentHeight(const QWidget* widget)
{
    // Equal limits mean a fixed height. A widget fixed at 24 gives 24, one with only a minimum of
    // 40 gives 40, and a widget with neither is asked for its size hint.
    if (widget->minimumHeight() == widget->maximumHeight())
        return widget->maximumHeight();
    if (widget->minimumHeight() > 0)
        return widget->minimumHeight();
    return widget->sizeHint().height();
}

// The width a header section needs to show text whole: the text and the header's margins.
int headerTextWidth(const QTableView* view, const QString& text)
{
    const QHeaderView* header = view->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // A text 60 pixels wide with a header margin of 4 needs 60 + 8 + 2 = 70. Trimming keeps
    // padding blanks in a title from widening the column.
    return header->fontMetrics().horizontalAdvance(text.trimmed()) + 2 * margin + 2;
}

} // namespace

XmlParser::XmlParser(QWidget* p_fglform)
    : QWidget(p_fglform)
    , m_form(p_fglform)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* top = new QHBoxLayout(this);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    m_topLayout = top;
    // Not added to the top layout yet: parseForm adds whichever container is current at the end,
    // and that may be a folder instead.
    m_rootContainer = new QWidget(this);
    m_rootContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_currentContainer = m_rootContainer;
}

XmlParser::~XmlParser()
{
    // These layouts have no parent, so no other object deletes them. A layout that a box in this
    // list has taken in is that box's child and goes with it.
    qDeleteAll(m_unplacedLayouts);
}

// Expects to run once per parser: the field lists and the current container are not reset here, so
// a second document would add to the first one's fields.
void XmlParser::parseForm(QDomDocument xmlForm)
{
    NWT_TRACE("");
    // Named so that it lives until the end of the function; an unnamed temporary would be gone
    // before parseElement ran.
    const FieldFactory::SettingsSnapshot settings;
    parseElement(xmlForm.documentElement());
    if (m_currentContainer != m_rootContainer) {
        // A folder is the form's root; the empty root container must not lie over its tabs.
        m_rootContainer->hide();
    }
    m_currentContainer->setParent(this);
    // The cast holds because the constructor stores a QHBoxLayout in m_topLayout.
    static_cast<QBoxLayout*>(m_topLayout)->addWidget(m_currentContainer, 0, Qt::AlignLeft | Qt::AlignTop);
    // A folder was hidden when it was created, so it has to be shown explicitly.
    m_currentContainer->show();
    orderByFieldId(m_fieldList);
}

// Ids 3, 0, -1, 0, 1 become 0, 0, 1, 3: the negative one is dropped and the two zeros keep their
// order. An object without the property reads as 0 and so sorts to the front.
void XmlParser::orderByFieldId(QList<QObject*>& list)
{
    // Field ids are meant to be exactly 0 ... n-1, and then sorting puts every field at the index
    // its id names. Duplicate or missing ids from a faulty definition keep document order among
    // themselves instead of sending the ordering round in circles.
    list.erase(std::remove_if(list.begin(), list.end(),
                   [](QObject* o) { return !o || o->property(FormNames::fieldIdProperty).toInt() < 0; }),
        list.end());
    std::stable_sort(list.begin(), list.end(), [](QObject* a, QObject* b) {
        return a->property(FormNames::fieldIdProperty).toInt() < b->property(FormNames::fieldIdProperty).toInt();
    });
}

// Handles the children of xmlNode, not xmlNode itself, so the root element's own tag builds
// nothing. The flags and layoutBefore are locals, which gives each recursion level its own record
// of what to undo.
void XmlParser::parseElement(const QDomNode& xmlNode)
{
    for (QDomNode node = xmlNode.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        bool nested = false;
        bool setHide = false;
        bool folderOpened = false;
        QLayout* layoutBefore = m_currentLayout;

        if (isContainerLayout(tag)) {
            QLayout* layout = nullptr;
            if (tag == QLatin1String("VBox") || tag == QLatin1String("HBox")) {
                layout = tag == QLatin1String("VBox") ? static_cast<QLayout*>(new QVBoxLayout)
                                                      : static_cast<QLayout*>(new QHBoxLayout);
                layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            } else {
                auto* grid = new QGridLayout;
                grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                grid->setSpacing(0);
                grid->setVerticalSpacing(3);
                grid->setHorizontalSpacing(3);
                layout = grid;
            }
            if (m_currentLayout) {
                addLayout(layout);
                // addLayout moves m_currentLayout on only when a box took the new layout in. A
                // pointer that did not change therefore means refusal, as for a Grid inside a
                // Grid.
                if (m_currentLayout != layout) {
                    // Only boxes nest layouts; this one has no place in the form.
                    m_unplacedLayouts.append(layout);
                }
                nested = true;
            } else if (m_currentContainer->layout()) {
                // The container already has a layout, and QWidget::setLayout does not replace an
                // existing one, so the new layout is kept aside for the destructor to delete.
                m_unplacedLayouts.append(layout);
                nested = true;
            } else {
                m_currentContainer->setLayout(layout);
            }
            // Made current even when it found no place, so that its children go into it and
            // addWidgets hides them, instead of mixing with the widgets of the surrounding layout.
            m_currentLayout = layout;
            if (intAttribute(element, QStringLiteral("hidden")) != 0) {
                m_hide = true;
                setHide = true;
            }
        } else if (tag == QLatin1String("Folder")) {
            // Owned by the form from the start: only the last folder becomes the form's root, and an
            // earlier one of a faulty definition must not linger as a window of its own.
            auto* folder = new TabWidget(this);
            folder->hide();
            folder->setAccessibleName(QStringLiteral("Folder"));
            m_currentContainer = folder;
            folderOpened = true;
        } else if (tag == QLatin1String("Page")) {
            // For a folder's first page the current container is the folder itself. For later ones
            // it is the previous page, whose parent is the tab widget's internal stack and whose
            // grandparent is the folder.
            QWidget* grandparent = m_currentContainer->parentWidget() ? m_currentContainer->parentWidget()->parentWidget()
                                                                      : nullptr;
            auto* folder = qobject_cast<TabWidget*>(m_currentContainer);
            if (!folder)
                folder = qobject_cast<TabWidget*>(grandparent);
            if (folder) {
                const QString text = element.attribute(QStringLiteral("text"));
                auto* page = new QWidget;
                page->setAccessibleName(text);
                folder->addTab(page, text);
                m_currentContainer = page;
                // Without this, the page's first container would be nested into the previous
                // page's layout instead of becoming the layout of the new page.
                m_currentLayout = nullptr;
            }
        } else if (tag == QLatin1String("FormField")) {
            FormField* formField = FieldFactory::createFormField(element, this);
            m_formFieldList.append(formField);
            QWidget* widget = FieldFactory::createFormWidget(element, m_form);
            formField->addField(widget);
            widget->setProperty(FormNames::fieldIdProperty, intAttribute(element, QStringLiteral("fieldId")));
            // The position stands on the widget element inside the field, while the field id
            // stands on the field element itself.
            const QDomElement w = element.firstChildElement();
            addWidgets(widget, true, intAttribute(w, QStringLiteral("posY")), intAttribute(w, QStringLiteral("posX")),
                       intAttribute(w, QStringLiteral("gridWidth")), 1);
            // The child element has been used up as the description of the widget; going on would
            // let the recursion visit it as a form element of its own.
            continue;
        } else if (tag == QLatin1String("Matrix")) {
            QWidget* widget = FieldFactory::createFormWidget(element, m_form);
            const int pageSize = FieldFactory::formExtent(intAttribute(element, QStringLiteral("pageSize")), 1);
            // A widget 24 high with a page size of 5 becomes 120 high. The product is formed in 64
            // bits and capped at QWIDGETSIZE_MAX, so a huge page size cannot overflow int.
            const int height = int(qMin<qint64>(qint64(qMax(0, currentHeight(widget))) * pageSize, QWIDGETSIZE_MAX));
            auto* textEdit = qobject_cast<TextEdit*>(widget);
            // A growing text edit gets the height only as a lower limit, because a fixed height
            // would stop it from growing.
            if (textEdit && textEdit->grows())
                widget->setMinimumHeight(height);
            else
                widget->setFixedHeight(height);
            widget->setProperty(FormNames::fieldIdProperty, intAttribute(element, QStringLiteral("fieldId")));
            const QDomElement w = element.firstChildElement();
            addWidgets(widget, true, intAttribute(w, QStringLiteral("posY")), intAttribute(w, QStringLiteral("posX")),
                       intAttribute(w, QStringLiteral("gridWidth")), pageSize);
            continue;
        } else if (tag == QLatin1String("HLine")) {
            auto* line = new QFrame(m_form);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setAccessibleName(QStringLiteral("HLine"));
            if (intAttribute(element, QStringLiteral("hidden")) != 0)
                line->setVisible(false);
            addWidgets(line, false, intAttribute(element, QStringLiteral("posY")),
                       intAttribute(element, QStringLiteral("posX")), intAttribute(element, QStringLiteral("gridWidth")),
                       1);
        } else if (isLabelElement(tag)) {
            const QString text = element.attribute(QStringLiteral("text"));
            if (text == QLatin1String(":"))
                continue;
            auto* label = new Label(text, m_form);
            label->setEnabled(true);
            const int posX = intAttribute(element, QStringLiteral("posX"));
            const int posY = intAttribute(element, QStringLiteral("posY"));
            // The label's row is stored under the field id property. This does not disturb
            // orderByFieldId, since labels built here are passed on with add false and stay out of
            // m_fieldList.
            label->setProperty(FormNames::fieldIdProperty, posY);
            label->setProperty(FormNames::posXProperty, posX);
            if (tag == QLatin1String("BlankLine"))
                label->setObjectName(QStringLiteral("BlankLine"));
            addWidgets(label, false, posY, posX, intAttribute(element, QStringLiteral("gridWidth")), 1);
        } else if (tag == QLatin1String("Table")) {
            handleTable(element);
        } else if (tag == QLatin1String("RecordView")) {
            handleRecordView(element);
        }

        // Reached for unknown tags too: they build nothing themselves, but known elements below
        // them are still found.
        parseElement(element);

        if (setHide)
            m_hide = false;
        if (nested)
            m_currentLayout = layoutBefore;
        // After its pages, the current container is the folder's last page. Stepping back to the
        // folder makes the folder, not that page, what parseForm puts into the form. A folder
        // without pages is still current and stays so.
        if (folderOpened) {
            QWidget* parent = m_currentContainer->parentWidget();
            if (auto* folder = qobject_cast<TabWidget*>(parent ? parent->parentWidget() : nullptr))
                m_currentContainer = folder;
        }
    }
}

void XmlParser::addLayout(QLayout* newLayout)
{
    if (auto* box = qobject_cast<QBoxLayout*>(m_currentLayout)) {
        box->addLayout(newLayout);
        m_currentLayout = newLayout;
    }
}

// Here x is the row and y the column, the order QGridLayout uses, so callers pass posY before
// posX. span is the number of rows, which only a Matrix sets above 1. With add true the widget is
// also recorded as a field.
void XmlParser::addWidgets(QWidget* widget, bool add, int x, int y, int gridWidth, int span)
{
    if (!m_currentLayout) {
        // Nowhere to go: the widget is not part of the form.
        widget->hide();
        // Returns before the lists are touched: such a field is missing from m_fieldList, although
        // a FormField element has already entered its object into m_formFieldList.
        return;
    }
    // The list check catches a layout that found no place. The parentWidget check catches one
    // nested inside it, which is not in the list but leads up to no widget either.
    if (m_hide || m_unplacedLayouts.contains(m_currentLayout) || !m_currentLayout->parentWidget())
        widget->setVisible(false);
    if (add) {
        // m_fieldListConst leaves labels out and is not sorted by parseForm, so its indexes do not
        // match those of m_fieldList.
        if (!qobject_cast<Label*>(widget))
            m_fieldListConst.append(widget);
        m_fieldList.append(widget);
    }
    x = FieldFactory::formExtent(x, 0);
    y = FieldFactory::formExtent(y, 0);
    const int columns = FieldFactory::formExtent(gridWidth, 1);
    const int rows = FieldFactory::formExtent(span, 1);
    if (auto* grid = qobject_cast<QGridLayout*>(m_currentLayout)) {
        grid->setColumnMinimumWidth(y, 0);
        grid->setRowMinimumHeight(x, 0);
        auto* label = qobject_cast<Label*>(widget);
        auto* textEdit = qobject_cast<TextEdit*>(widget);
        if (label && label->isImage()) {
            // A column span of -1 reaches to the right edge of the grid; a row span of -1, used
            // below, reaches to its bottom edge.
            grid->addWidget(widget, x, y, rows, -1, Qt::AlignTop);
        } else if (widget->accessibleName() == QLatin1String("HLine")) {
            // The line is recognised by the accessible name parseElement gave it, so both strings
            // must change together. Without a horizontal alignment it fills the width of its
            // columns.
            grid->addWidget(widget, x, y, rows, columns, Qt::AlignTop);
        } else if (textEdit && textEdit->stretch() == QLatin1String("both")) {
            // The stretching text edits get no alignment: an alignment would hold them at their
            // preferred size instead of letting them fill their cells.
            grid->addWidget(widget, x, y);
        } else if (textEdit && textEdit->stretch() == QLatin1String("y")) {
            grid->addWidget(widget, x, y, -1, columns);
        } else if (textEdit && textEdit->stretch() == QLatin1String("x")) {
            grid->addWidget(widget, x, y, rows, -1);
        } else {
            grid->addWidget(widget, x, y, rows, columns, Qt::AlignLeft | Qt::AlignTop);
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(m_currentLayout)) {
        box->addWidget(widget, 0);
    }
}

void XmlParser::handleRecordView(const QDomNode& xmlNode)
{
    const QDomElement element = xmlNode.toElement();
    const QString tabName = element.attribute(QStringLiteral("tabName"));
    // The index operator creates the entry, so a record view without links is still known, with an
    // empty list. A second one with the same tabName adds to the first one's columns.
    QStringList& columns = m_recordViews[tabName];
    for (QDomElement link = element.firstChildElement(QStringLiteral("Link")); !link.isNull();
         link = link.nextSiblingElement(QStringLiteral("Link")))
        columns.append(link.attribute(QStringLiteral("colName")));
}

// Builds the view, its model and sort proxy, then gives each column a title, a width, a delegate
// and its model data. Stored header settings are mixed in on the way, so the order of the steps
// matters.
void XmlParser::handleTable(const QDomNode& xmlNode)
{
    const QDomElement element = xmlNode.toElement();
    const int pageSize = FieldFactory::formExtent(intAttribute(element, QStringLiteral("pageSize")), 0);
    const QString tabName = element.attribute(QStringLiteral("tabName"));
    NWT_TRACE(tabName);
    QList<QDomElement> columns;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        columns.append(c);
    const int n = int(columns.size());
    Nwt::FormSettings settings(formWindowId(m_form));

    auto* view = new TableView(m_form);
    auto* model = new TableModel(pageSize, n, view);
    auto* filter = new TableSortProxy(view);
    filter->setForm(m_form);
    filter->setSourceModel(model);
    view->setModel(filter);
    view->setPageSize(pageSize);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setScreenRecordName(tabName);
    view->setAccessibleName(tabName);
    view->setObjectName(tabName);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would not reach it.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view, &TableView::fieldChanged);
    // The row height setting can make rows taller, but not lower than the font height plus 2.
    view->verticalHeader()->setDefaultSectionSize(qMax(view->fontMetrics().height() + 2, Nwt::tableviewRowHeight()));

    // A saved header only fits the form it was saved with; a changed form starts afresh.
    const QByteArray state = settings.headerState(tabName);
    // Counts the fields collected before this table, not its own columns, whose delegates are
    // appended further down. It is also a fixed bound for the title search, which must not run
    // into those delegates.
    const int collected = int(m_fieldList.size());
    bool restored = false;
    if (!state.isEmpty()) {
        const int storedCount = settings.columnCount();
        // A stored count of 0 does not rule out the saved state. With 12 stored and 10 collected,
        // the saved header is dropped.
        if (storedCount != collected && storedCount != 0) {
            settings.removeHeaderState(tabName);
            for (QObject* field : std::as_const(m_fieldList))
                settings.removeColumnHidden(tabName + QLatin1Char('/') + field->objectName());
        } else {
            restored = view->horizontalHeader()->restoreState(state);
        }
    }
    settings.setColumnCount(collected);

    QList<QLabel*> usedLabels;
    for (int i = 0; i < n; ++i) {
        const QDomElement column = columns.at(i);
        const QDomElement w = column.firstChildElement();
        view->setColumnName(i, column.attribute(QStringLiteral("colName")));

        // Built without a parent and deleted again below: it exists to tell how wide the column's
        // field is.
        QWidget* measure = FieldFactory::createFormWidget(column, nullptr);
        FormField* formField = FieldFactory::createFormField(column, view);
        m_formFieldList.append(formField);
        formField->addField(measure);
        const int naturalWidth = measure->width() - 5;
        delete measure;

        const QString text = column.attribute(QStringLiteral("text"));
        if (!text.isEmpty()) {
            auto* header = new Label(text, view);
            header->setObjectName(column.attribute(QStringLiteral("colName")));
            header->setAccessibleName(column.attribute(QStringLiteral("name")));
            header->hide();
            view->setColumnLabel(i, header);
        } else {
            const int width = intAttribute(w, QStringLiteral("width"));
            // Searches the last n fields before the table: with 10 collected and 4 columns,
            // indexes 6 to 9. The first unused label of the same width becomes the title, so two
            // columns of width 20 take two different labels, in document order.
            for (int k = qMax(0, collected - n); k < collected; ++k) {
                auto* label = qobject_cast<Label*>(m_fieldList.at(k));
                if (!label || label->fieldWidth() != width || usedLabels.contains(label))
                    continue;
                if (!view->getColumnLabel(i)) {
                    view->setColumnLabel(i, label);
                    usedLabels.append(label);
                    label->setVisible(false);
                }
                break;
            }
        }

        QLabel* header = view->getColumnLabel(i);
        // A column is at least as wide as its title, so the header names every column in full.
        const int natural = header ? qMax(naturalWidth, headerTextWidth(view, header->text())) : naturalWidth;
        // A field width of 100 and a title needing 120 give a section of 121. A saved width of at
        // least 1 replaces that, while setNaturalWidth below still receives 121.
        int sectionWidth = natural + 1;
        const QString labelKey = header ? tabName + QLatin1Char('/') + header->objectName() : QString();
        if (header) {
            if (settings.columnHidden(labelKey).value_or(false))
                view->horizontalHeader()->hideSection(settings.columnId(labelKey));
            const int saved = settings.columnWidth(labelKey).value_or(0);
            if (saved >= 1)
                sectionWidth = saved;
        }
        view->horizontalHeader()->resizeSection(i, sectionWidth);
        view->setNaturalWidth(i, natural + 1);

        auto* delegate = new FieldEditorDelegate(column, view, view);
        delegate->setObjectName(column.attribute(QStringLiteral("name")));
        // The delegate stands in m_fieldList for the column's field, so it needs the id that
        // orderByFieldId sorts by.
        delegate->setProperty(FormNames::fieldIdProperty, intAttribute(column, QStringLiteral("fieldId")));
        delegate->setForm(m_form);
        delegate->setColumn(i);
        view->setItemDelegateForColumn(i, delegate);
        // What the model and the sort need of the column, read once from its field.
        TableColumn info = model->column(i);
        info.fieldName = column.attribute(QStringLiteral("name"));
        info.colName = column.attribute(QStringLiteral("colName"));
        if (auto* edit = qobject_cast<LineEdit*>(delegate->fieldWidget())) {
            info.lineEdit = true;
            info.sqlTypeCode = edit->sqlTypeCode();
            info.picture = edit->readingPicture();
            // The notation is passed on only for a field without a format of its own.
            if (edit->format().isEmpty())
                info.notation = edit->notation();
        }
        model->setColumn(i, info);

        // noshow is only a starting value: it applies while no hidden setting is stored for the
        // column, and afterwards the stored one decides, through the check further up. The first
        // column ignores it, and so does a column without a named title, which has no usable key.
        if (i > 0 && intAttribute(column, QStringLiteral("noshow")) != 0 && header && !header->objectName().isEmpty()) {
            if (!settings.columnHidden(labelKey)) {
                settings.setColumnHidden(labelKey, true);
                settings.setColumnId(labelKey, i);
                view->setColumnHidden(i, true);
            }
        }
        // Unlike noshow, hidden applies on every build, whatever the settings say.
        if (intAttribute(column, QStringLiteral("hidden")) != 0)
            view->setColumnHidden(i, true);
        m_fieldList.append(delegate);
    }
    // Comes after the loop so that the recorded state includes the widths and hidden columns just
    // set. After a restore, the initial state stored earlier is left alone.
    if (!restored)
        settings.setInitialHeaderState(tabName, view->horizontalHeader()->saveState());

    // A table takes the first cell of a grid whatever its element says. It is not recorded as a
    // field itself, because its delegates already are.
    addWidgets(view, false, 0, 0, 0, 1);
}
