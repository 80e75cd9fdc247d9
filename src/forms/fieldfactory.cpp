/*
 * Turns the field elements of a form definition into Qt widgets. createFormWidget chooses a maker
 * by the tag of the field's first child element; the makers read general properties from the field
 * element (f) and kind-specific ones from that child (w). They share helpers for names, size,
 * number display and hiding, and the line edits run setLineEditAttributes before setNumberDisplay
 * because the latter needs the SQL type. Sizes and number formats depend on workstation settings,
 * which a live SettingsSnapshot keeps in one shared cache for the duration of a build.
 */
#include "forms/fieldfactory.h"

#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"
#include "format/numbernotation.h"
#include "format/sqltype.h"
#include "forms/browserfield.h"
#include "forms/button.h"
#include "forms/buttonedit.h"
#include "forms/checkbox.h"
#include "forms/combobox.h"
#include "forms/dateedit.h"
#include "forms/edit.h"
#include "forms/formfield.h"
#include "forms/formnames.h"
#include "forms/formwindowid.h"
#include "forms/label.h"
#include "forms/progressbar.h"
#include "forms/textedit.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QUrl>

namespace {

using FieldFactory::formExtent;
using FieldFactory::intAttribute;

// Settings read once while a form is built; only the GUI thread builds forms.
struct SnapshotValues {
    // Number of SettingsSnapshot objects alive. The cached values below count only while it is
    // above 0.
    int depth = 0;
    bool factorRead = false;
    double factor = 1.0;
    // A separate flag is needed because an empty screenFormat is a valid cached answer and could
    // not be told from "not read yet".
    bool screenFormatRead = false;
    QString screenFormat;
};

SnapshotValues& snapshot()
{
    static SnapshotValues values;
    return values;
}

double sizeFactor()
{
    SnapshotValues& s = snapshot();
    // Outside a snapshot the setting is fetched on each call, so a change shows at once. Inside
    // one, the first answer holds until the last snapshot is gone.
    if (s.depth == 0)
        return Nwt::fieldSizeFactor();
    if (!s.factorRead) {
        s.factor = Nwt::fieldSizeFactor();
        s.factorRead = true;
    }
    return s.factor;
}

QString screenFormatSetting()
{
    SnapshotValues& s = snapshot();
    if (s.depth == 0)
        return Nwt::setting(Nwt::Settings::screenFormat);
    if (!s.screenFormatRead) {
        s.screenFormat = Nwt::setting(Nwt::Settings::screenFormat);
        s.screenFormatRead = true;
    }
    return s.screenFormat;
}

bool boolAttribute(const QDomElement& element, const QString& name)
{
    // Flags are numbers: "1" is true, while a missing attribute, "0" or a word such as "true"
    // reads as 0 and is false.
    return intAttribute(element, name) != 0;
}

QString textAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name);
}

QDomElement widgetElement(const QDomElement& formField)
{
    return formField.firstChildElement();
}

// Names, default value and tooltip are the same for every kind.
void setIdentity(QWidget* widget, const QDomElement& f, const QDomElement& w)
{
    widget->setAccessibleName(textAttribute(f, QStringLiteral("name")));
    // The column name goes into objectName so that a widget without FieldIdentity, such as the
    // plain QWidget made for an unknown kind, can still be found by its column.
    widget->setObjectName(textAttribute(f, QStringLiteral("colName")));
    if (auto* field = dynamic_cast<FieldIdentity*>(widget)) {
        field->setName(textAttribute(f, QStringLiteral("name")));
        field->setColName(textAttribute(f, QStringLiteral("colName")));
        field->setSqlTabName(textAttribute(f, QStringLiteral("sqlTabName")));
        field->setDefaultValue(textAttribute(f, QStringLiteral("defaultValue")));
    }
    const QString comments = textAttribute(w, QStringLiteral("comments"));
    if (!comments.isEmpty())
        widget->setToolTip(comments);
}

// The user may have hidden a column of the form (context menu of the form window); the definition
// may hide it as well.
void applyColumnHiding(QWidget* widget, const QDomElement& f, QWidget* parent, bool noshow)
{
    // The stored choice has three states. If the user decided, that decision replaces noshow in
    // both directions, so a stored "shown" keeps a noshow column visible; without a decision
    // noshow applies. Under a parent that is not a form window, noshow has no effect here.
    if (isFormWindow(parent)) {
        const std::optional<bool> hidden
            = Nwt::FormSettings(formWindowId(parent)).columnHidden(textAttribute(f, QStringLiteral("colName")));
        if (hidden ? *hidden : noshow)
            widget->setVisible(false);
    }
    // Tested separately and after the user's choice, so a field defined as hidden stays hidden
    // even if the user chose to show the column.
    if (boolAttribute(f, QStringLiteral("hidden")))
        widget->setVisible(false);
}

// Line edits in a form have a fixed width; in a table cell they only take the cell's size. A
// button inside the field adds its own width, or a date would vanish under its calendar button.
void sizeLineEdit(LineEdit* edit, int i_characters, QWidget* parent)
{
    const int width = FieldFactory::fieldPixelWidth(edit, i_characters) + edit->innerButtonWidth();
    // Without a parent or directly in a form window the width is fixed. Under another parent the
    // edit gets just a starting size that the parent may change, and under a disabled parent its
    // size is left alone.
    if (!parent || isFormWindow(parent))
        edit->setFixedWidth(width);
    else if (parent->isEnabled())
        edit->resize(width, FieldFactory::kLineHeight);
}

void setLineEditAttributes(LineEdit* edit, const QDomElement& f, const QDomElement& w, QWidget* parent, bool withScroll)
{
    setIdentity(edit, f, w);
    const bool noshow = boolAttribute(f, QStringLiteral("noshow"));
    edit->setNoshow(noshow);
    const bool noEntry = boolAttribute(f, QStringLiteral("noEntry"));
    edit->setNoEntry(noEntry);
    // The flag is also kept as a dynamic property, which can be read through a plain QObject
    // pointer without knowing the widget's class.
    edit->setProperty(FormNames::noEntryProperty, noEntry);
    const int width = intAttribute(w, QStringLiteral("width"));
    edit->setFieldWidth(width);
    edit->setShift(textAttribute(w, QStringLiteral("shift")));
    edit->setAutoNext(boolAttribute(w, QStringLiteral("autoNext")));
    if (withScroll)
        edit->setScroll(boolAttribute(w, QStringLiteral("scroll")));
    const QString picture = textAttribute(w, QStringLiteral("picture")).trimmed();
    edit->setPicture(picture);
    // The picture doubles as the input mask. It was trimmed above, so a picture of blanks alone
    // counts as none and sets no mask.
    if (!picture.isEmpty())
        edit->setInputMask(picture);
    // setNumberDisplay reads the type code from the edit, so the type has to be set before it is
    // called.
    edit->setSqlType(textAttribute(f, QStringLiteral("sqlType")));
    sizeLineEdit(edit, width, parent);
    applyColumnHiding(edit, f, parent, noshow);
}

// How a number field shows its values: the picture of the form, or of the user's choice under
// Options where that is a picture ("-", "--", or one written into the settings by hand); without
// one, the decimals of the field's type, grouped in thousands when the user chose a notation with
// thousands separators. The grouped choice used to be stored as a picture of sixteen decimals and
// is still stored so; it means the notation, not sixteen digits.
void setNumberDisplay(LineEdit* edit, const QString& qs_definitionFormat, bool b_buttonEdit)
{
    const int code = edit->sqlTypeCode();
    // Money is kept apart on purpose in the flow below: it skips the pictures and goes straight to
    // the notation of its type. Types that are neither money nor one of these three leave the edit
    // untouched.
    const bool withDecimals = code == Nwt::SqlFloat || code == Nwt::SqlSmallFloat || code == Nwt::SqlDecimal;
    if (!withDecimals && code != Nwt::SqlMoney)
        return;
    QString choice = screenFormatSetting();
    // A stored "-1" is handled like an empty setting, as no choice at all.
    if (choice == QLatin1String("-1"))
        choice.clear();
    const bool grouped = choice == QLatin1String(Nwt::kGroupedScreenFormat);
    // The user's picture comes first, then the definition's. The grouped choice is not a picture,
    // so an edit with a format in its definition still shows that format, and grouping takes
    // effect only where no picture is found. A button edit ignores the definition's format and
    // takes the longer picture for "-" and "--".
    if (withDecimals) {
        QString picture;
        if (choice == QLatin1String("-") || choice == QLatin1String("--"))
            picture = b_buttonEdit ? QStringLiteral("######&.&&&&&&&&&&&&&&&&") : QStringLiteral("######&.&&");
        else if (!choice.isEmpty() && !grouped)
            picture = choice;
        else if (!b_buttonEdit)
            picture = qs_definitionFormat;
        if (!picture.isEmpty()) {
            edit->setFormat(picture);
            return;
        }
    }
    edit->setNotation(Nwt::NumberNotation::forType(edit->sqlType(), grouped));
}

} // namespace

namespace FieldFactory {

int intAttribute(const QDomElement& element, const QString& name, int defaultValue)
{
    // The default serves only a missing attribute. With a default of 1, no attribute gives 1, " 12
    // " gives 12, and "abc" or an empty value gives 0.
    if (!element.hasAttribute(name))
        return defaultValue;
    bool ok = false;
    const int value = element.attribute(name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

SettingsSnapshot::SettingsSnapshot()
{
    // Counting instead of setting a flag lets snapshots nest. Copying is deleted in the class,
    // which keeps the constructor and destructor calls balanced.
    ++snapshot().depth;
}

SettingsSnapshot::~SettingsSnapshot()
{
    // An inner snapshot that ends leaves the cache to the outer one. The last one resets
    // everything, so the next build reads the settings afresh.
    if (--snapshot().depth == 0)
        snapshot() = SnapshotValues();
}

int fieldPixelWidth(const QWidget* widget, int i_characters)
{
    // With an average character width of 7, 20 characters and a factor of 1.0 this gives 7 * 20 *
    // 1.0 + 10 = 150. The character count is held within 0 to 1000, so a negative width leaves the
    // 10 pixels of margin; fractions are cut off, not rounded.
    const double factor = sizeFactor();
    return int(widget->fontMetrics().averageCharWidth() * formExtent(i_characters, 0) * factor + 10);
}

// Copies the properties of the field element alone; the widget element inside it is not consulted.
// Missing numbers and flags become 0 and false, missing texts become empty.
FormField* createFormField(const QDomElement& f, QObject* parent)
{
    NWT_TRACE(f.attribute(QStringLiteral("name")));
    auto* field = new FormField(parent);
    field->setName(textAttribute(f, QStringLiteral("name")));
    field->setColName(textAttribute(f, QStringLiteral("colName")));
    field->setSqlTabName(textAttribute(f, QStringLiteral("sqlTabName")));
    field->setSqlType(textAttribute(f, QStringLiteral("sqlType")));
    field->setDefaultValue(textAttribute(f, QStringLiteral("defaultValue")));
    field->setHidden(boolAttribute(f, QStringLiteral("hidden")));
    field->setNoshow(boolAttribute(f, QStringLiteral("noshow")));
    field->setNoEntry(boolAttribute(f, QStringLiteral("noEntry")));
    field->setNotNull(boolAttribute(f, QStringLiteral("notNull")));
    field->setRequired(boolAttribute(f, QStringLiteral("required")));
    field->setFieldId(intAttribute(f, QStringLiteral("fieldId")));
    field->setTabIndex(intAttribute(f, QStringLiteral("tabIndex")));
    return field;
}

QWidget* createFormWidget(const QDomElement& f, QWidget* parent)
{
    // A field element without a child gives a null element, whose tag name is empty, and so ends
    // up as a label. Tags are compared case-sensitively.
    const QString kind = widgetElement(f).tagName();
    NWT_TRACE(kind);
    if (kind.isEmpty() || kind == QLatin1String("Label") || kind == QLatin1String("RipLabel")
        || kind == QLatin1String("BlankLine"))
        return createLabel(f, parent);
    if (kind == QLatin1String("Edit"))
        return createEdit(f, parent);
    if (kind == QLatin1String("ButtonEdit"))
        return createButtonEdit(f, parent);
    if (kind == QLatin1String("DateEdit"))
        return createDateEdit(f, parent);
    if (kind == QLatin1String("TextEdit"))
        return createTextEdit(f, parent);
    if (kind == QLatin1String("Image"))
        return createImage(f, parent);
    if (kind == QLatin1String("Button"))
        return createButton(f, parent);
    if (kind == QLatin1String("Browser"))
        return createWebView(f, parent);
    if (kind == QLatin1String("ComboBox"))
        return createComboBox(f, parent);
    if (kind == QLatin1String("CheckBox"))
        return createCheckBox(f, parent);
    if (kind == QLatin1String("ProgressBar"))
        return createProgressBar(f, parent);
    // A kind this client does not know keeps the field's place and name.
    auto* widget = new QWidget(parent);
    setIdentity(widget, f, widgetElement(f));
    return widget;
}

QWidget* createLabel(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* label = new Label(parent);
    setIdentity(label, f, w);
    // The width is passed on in characters here, while createImage gives the same setter pixels.
    label->setFieldWidth(intAttribute(w, QStringLiteral("width")));
    label->setHiddenField(boolAttribute(f, QStringLiteral("hidden")));
    const bool noshow = boolAttribute(f, QStringLiteral("noshow"));
    label->setNoshow(noshow);
    applyColumnHiding(label, f, parent, noshow);
    return label;
}

QWidget* createImage(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* label = new Label(parent);
    setIdentity(label, f, w);
    label->setImage(true);
    label->setEnabled(true);
    const int pixelWidth = intAttribute(w, QStringLiteral("pixelWidth"));
    const int pixelHeight = intAttribute(w, QStringLiteral("pixelHeight"));
    const QString image = textAttribute(w, QStringLiteral("image"));
    if (!image.isEmpty()) {
        // A picture that is not there leaves the place empty.
        const QPixmap pixmap(QStringLiteral("pics:") + image);
        // "pics:" is a Qt search path prefix, looked up in the directories registered under that
        // name. A file that cannot be loaded gives a null pixmap, and then no source is recorded
        // either.
        if (!pixmap.isNull()) {
            label->setPixmap(pixmap);
            label->setCurrentSource(QStringLiteral("pics:") + image);
        }
    }
    // Missing sizes read as 0, and negative ones are raised to 0 because Qt does not accept
    // negative widget sizes. The size comes from the definition, not from the picture; autoScale
    // decides whether the picture is stretched to fill it.
    label->setFixedSize(qMax(0, pixelWidth), qMax(0, pixelHeight));
    label->setScaledContents(boolAttribute(w, QStringLiteral("autoScale")));
    label->setFieldWidth(pixelWidth);
    label->setHiddenField(boolAttribute(f, QStringLiteral("hidden")));
    if (label->isHiddenField())
        label->setVisible(false);
    return label;
}

QWidget* createEdit(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* edit = new Edit(parent);
    // The last argument lets the scroll attribute through; button and date edits pass false and
    // leave the widget's scroll setting as constructed.
    setLineEditAttributes(edit, f, w, parent, true);
    setNumberDisplay(edit, textAttribute(w, QStringLiteral("format")), false);
    return edit;
}

QWidget* createButtonEdit(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* edit = new ButtonEdit(textAttribute(w, QStringLiteral("image")), parent);
    setLineEditAttributes(edit, f, w, parent, false);
    // The command the button stands for: an action name ("zoom") or a key ("F2").
    edit->setButtonKey(textAttribute(w, QStringLiteral("action")));
    // The empty format matches setNumberDisplay, which does not use a definition format for button
    // edits: without a user's picture the type's notation applies.
    setNumberDisplay(edit, QString(), true);
    return edit;
}

QWidget* createDateEdit(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* edit = new DateEdit(parent);
    // Includes the width of the calendar button, since sizeLineEdit adds innerButtonWidth to the
    // text width.
    setLineEditAttributes(edit, f, w, parent, false);
    return edit;
}

QWidget* createTextEdit(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* edit = new TextEdit(parent);
    setIdentity(edit, f, w);
    const bool noEntry = boolAttribute(f, QStringLiteral("noEntry"));
    edit->setNoEntry(noEntry);
    edit->setProperty(FormNames::noEntryProperty, noEntry);
    edit->setSqlType(textAttribute(f, QStringLiteral("sqlType")));
    edit->setAutoNext(boolAttribute(w, QStringLiteral("autoNext")));
    edit->setWantTabs(boolAttribute(w, QStringLiteral("wantTabs")));
    // On unless the definition turns it off: a missing attribute counts as 1, while "0" or a value
    // that is not a number switches it off.
    edit->setWantReturns(intAttribute(w, QStringLiteral("wantReturns"), 1) != 0);
    edit->setProperty(FormNames::styleProperty, textAttribute(w, QStringLiteral("style")));

    // Lower-cased so that "Both" and "both" mean the same; a missing value becomes "none", which
    // fixes both dimensions below.
    QString stretch = textAttribute(w, QStringLiteral("stretch")).toLower();
    if (stretch.isEmpty())
        stretch = QStringLiteral("none");
    edit->setStretch(stretch);
    edit->setGrows(stretch != QLatin1String("none"));

    // At least one row, even if the height is missing or negative, and at most kMaxFormExtent.
    const int rows = formExtent(intAttribute(w, QStringLiteral("height")), 1);
    const int lineHeight = edit->fontMetrics().height();
    const int width = fieldPixelWidth(edit, intAttribute(w, QStringLiteral("width")));
    // In a direction that stretches, the defined size is a minimum the layout may exceed; in the
    // other it is fixed. Three rows at a font height of 16 give 3 * 16 + 6 = 54 pixels.
    if (stretch == QLatin1String("both")) {
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        edit->setMinimumSize(width, rows * lineHeight + 6);
    } else if (stretch == QLatin1String("y")) {
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        edit->setMinimumHeight(rows * lineHeight + 6);
        edit->setFixedWidth(width);
    } else if (stretch == QLatin1String("x")) {
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height counts in form lines here, not in font lines: three rows give 3 * 21 = 63
        // pixels.
        edit->setFixedHeight(rows * kLineHeight);
        edit->setMinimumWidth(width);
    } else {
        edit->setFixedHeight(rows * lineHeight + 6);
        edit->setFixedWidth(width);
    }

    const QString scrollBars = textAttribute(w, QStringLiteral("scrollBars")).toLower();
    // Sideways scrolling needs wrapping switched off, because text wrapped at the widget's edge
    // does not grow wider than the view. For other values the wrap mode and the horizontal policy
    // stay as the widget was constructed.
    if (scrollBars == QLatin1String("both") || scrollBars == QLatin1String("x")) {
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (scrollBars == QLatin1String("both") || scrollBars == QLatin1String("y"))
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    applyColumnHiding(edit, f, parent, boolAttribute(f, QStringLiteral("noshow")));
    return edit;
}

QWidget* createButton(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* button = new Button(parent);
    setIdentity(button, f, w);
    button->setAction(textAttribute(w, QStringLiteral("action")));
    const int width = intAttribute(w, QStringLiteral("width"));
    // Without the field's margin, except a one-character button, which would be too narrow.
    int pixels = fieldPixelWidth(button, width) - 10;
    // With an average character width of 7 and a factor of 1.0, a button of width 5 gets 35 pixels
    // and one of width 1 gets 7 + 10 = 17. A missing width gives 0.
    if (width == 1)
        pixels += 10;
    button->setFixedWidth(qMax(0, pixels));
    if (boolAttribute(f, QStringLiteral("hidden")))
        button->setVisible(false);
    return button;
}

QWidget* createWebView(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    QWidget* view = BrowserField::create(parent);
    // If no browser can be created, a plain widget takes its place, so the names and sizes set
    // below still apply and the form keeps its layout.
    if (!view)
        view = new QWidget(parent);
    setIdentity(view, f, w);
    const int pixelWidth = intAttribute(w, QStringLiteral("pixelWidth"));
    const int pixelHeight = intAttribute(w, QStringLiteral("pixelHeight"));
    const int height = intAttribute(w, QStringLiteral("height"));
    // A pixel size of 1 or more wins; otherwise the size in characters and lines is used. Without
    // any height the view is one line, 21 pixels, high.
    view->setFixedWidth(pixelWidth >= 1 ? pixelWidth : fieldPixelWidth(view, intAttribute(w, QStringLiteral("width"))));
    view->setFixedHeight(pixelHeight >= 1 ? pixelHeight : formExtent(height, 1) * kLineHeight);
    const QString url = textAttribute(w, QStringLiteral("url"));
    auto* browser = dynamic_cast<BrowserField*>(view);
    // fromUserInput also accepts an address written without its scheme, which the plain QUrl
    // constructor would take for a relative path.
    if (browser && !url.isEmpty())
        browser->showUrl(QUrl::fromUserInput(url));
    if (boolAttribute(f, QStringLiteral("hidden")))
        view->setVisible(false);
    return view;
}

QWidget* createComboBox(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* combo = new ComboBox(parent);
    setIdentity(combo, f, w);
    for (QDomElement item = w.firstChildElement(QStringLiteral("Item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Item")))
        combo->addItem(item.attribute(QStringLiteral("name")), item.attribute(QStringLiteral("text")));
    // Qt selects the first item added to an empty combo box. Clearing that keeps the field from
    // showing a value nobody has set.
    combo->setCurrentIndex(-1);
    if (boolAttribute(f, QStringLiteral("hidden")))
        combo->setVisible(false);
    combo->setFixedWidth(fieldPixelWidth(combo, intAttribute(w, QStringLiteral("width"))));
    combo->setFixedHeight(formExtent(intAttribute(w, QStringLiteral("height")), 1) * kLineHeight);
    return combo;
}

QWidget* createCheckBox(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* box = new CheckBox(textAttribute(w, QStringLiteral("text")), parent);
    setIdentity(box, f, w);
    // Testing for presence rather than for empty text lets a definition set an empty string as the
    // value; if the attribute is missing, the box keeps its own.
    if (w.hasAttribute(QStringLiteral("valueChecked")))
        box->setValueChecked(textAttribute(w, QStringLiteral("valueChecked")));
    if (w.hasAttribute(QStringLiteral("valueUnchecked")))
        box->setValueUnchecked(textAttribute(w, QStringLiteral("valueUnchecked")));
    // A field that may be null needs a third state besides checked and unchecked, and it starts
    // there. A notNull field has two states and starts unchecked.
    if (boolAttribute(f, QStringLiteral("notNull"))) {
        box->setTristate(false);
        box->setCheckState(Qt::Unchecked);
    } else {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
    box->setFixedHeight(formExtent(intAttribute(w, QStringLiteral("height")), 1) * kLineHeight);
    box->setFixedWidth(fieldPixelWidth(box, intAttribute(w, QStringLiteral("width"))));
    return box;
}

QWidget* createProgressBar(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* bar = new ProgressBar(parent);
    setIdentity(bar, f, w);
    // A missing limit reads as 0, so a definition with valueMax="50" alone gives the range 0 to
    // 50.
    bar->setRange(intAttribute(w, QStringLiteral("valueMin")), intAttribute(w, QStringLiteral("valueMax")));
    if (boolAttribute(f, QStringLiteral("hidden")))
        bar->setVisible(false);
    // A height of 2 gives 42 pixels, and a missing height counts as one line.
    bar->setFixedHeight(formExtent(intAttribute(w, QStringLiteral("height")), 1) * kLineHeight);
    bar->setFixedWidth(fieldPixelWidth(bar, intAttribute(w, QStringLiteral("width"))));
    return bar;
}

} // namespace FieldFactory
