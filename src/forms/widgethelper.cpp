/*
 * Turns the field elements of a form definition into widgets and later reads, writes, colours and
 * names those widgets by their kind. createFormWidget picks the builder by the tag of the
 * element's first child; the builders share the identity, sizing and hiding steps. The access
 * functions ask FieldIdentity first and fall back to casts for widgets that hold no value of their
 * own. While a SettingsSnapshot lives, the size factor and the screen format are read from the
 * settings at most once and shared through one static object.
 */
#include "forms/widgethelper.h"

#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"
#include "format/formatting.h"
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
#include "forms/label.h"
#include "forms/progressbar.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMovie>
#include <QPixmap>
#include <QUrl>

namespace {

using WidgetHelper::formExtent;
using WidgetHelper::intAttribute;

// Settings read once while a form is built; only the GUI thread builds forms.
struct SnapshotValues {
    // The number of SettingsSnapshot objects alive. At 0 nothing is cached.
    int depth = 0;
    bool factorRead = false;
    double factor = 1.0;
    // A flag of its own is needed because an empty screen format is a valid setting and could not
    // be told from one not read yet.
    bool screenFormatRead = false;
    QString screenFormat;
};

SnapshotValues& snapshot()
{
    static SnapshotValues values;
    return values;
}

// Outside a snapshot a changed setting takes effect at the next call; inside one the first value
// read holds until the outermost snapshot ends, so the fields of one form are sized alike.
double sizeFactor()
{
    SnapshotValues& s = snapshot();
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

// Any number other than 0 is true. A missing attribute is false, and so is the word "true",
// because it does not read as a number.
bool boolAttribute(const QDomElement& element, const QString& name)
{
    return intAttribute(element, name) != 0;
}

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask hasAttribute.
QString textAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name);
}

// The first child element describes the widget, its parent the field. A field without a child
// gives a null element, whose attributes read as missing.
QDomElement widgetElement(const QDomElement& formField)
{
    return formField.firstChildElement();
}

// Names, default value and tooltip are the same for every kind.
void setIdentity(QWidget* widget, const QDomElement& f, const QDomElement& w)
{
    widget->setAccessibleName(textAttribute(f, QStringLiteral("name")));
    widget->setObjectName(textAttribute(f, QStringLiteral("colName")));
    // FieldIdentity is a plain second base beside the Qt class, which qobject_cast cannot reach,
    // so dynamic_cast is used. A bare QWidget gets just the Qt names above.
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
    if (WidgetHelper::isFormWindow(parent)) {
        const std::optional<bool> hidden = Nwt::FormSettings(WidgetHelper::formWindowId(parent))
                                               .columnHidden(textAttribute(f, QStringLiteral("colName")));
        // The user's stored choice overrules noshow in both directions: a stored "not hidden"
        // keeps a noshow column visible, and noshow counts only when nothing is stored. The hidden
        // attribute below hides the widget regardless of either.
        if (hidden ? *hidden : noshow)
            widget->setVisible(false);
    }
    if (boolAttribute(f, QStringLiteral("hidden")))
        widget->setVisible(false);
}

// Line edits in a form have a fixed width; in a table cell they only take the cell's size. A
// button inside the field adds its own width, or a date would vanish under its calendar button.
void sizeLineEdit(LineEdit* edit, int i_characters, QWidget* parent)
{
    const int width = WidgetHelper::fieldPixelWidth(edit, i_characters) + edit->innerButtonWidth();
    // A field without a parent gets the fixed width as well. Under any other parent the size is
    // only a starting value, and a disabled parent leaves it untouched.
    if (!parent || WidgetHelper::isFormWindow(parent))
        edit->setFixedWidth(width);
    else if (parent->isEnabled())
        edit->resize(width, WidgetHelper::kLineHeight);
}

// The part that Edit, ButtonEdit and DateEdit have in common. It must run before setNumberDisplay,
// which reads the SQL type set here.
void setLineEditAttributes(LineEdit* edit, const QDomElement& f, const QDomElement& w, QWidget* parent, bool withScroll)
{
    setIdentity(edit, f, w);
    const bool noshow = boolAttribute(f, QStringLiteral("noshow"));
    edit->setNoshow(noshow);
    const bool noEntry = boolAttribute(f, QStringLiteral("noEntry"));
    edit->setNoEntry(noEntry);
    edit->setProperty("noEntry", noEntry);
    const int width = intAttribute(w, QStringLiteral("width"));
    edit->setFieldWidth(width);
    edit->setShift(textAttribute(w, QStringLiteral("shift")));
    edit->setAutoNext(boolAttribute(w, QStringLiteral("autoNext")));
    // Without withScroll the attribute is not looked at, and the edit keeps its own scroll
    // setting.
    if (withScroll)
        edit->setScroll(boolAttribute(w, QStringLiteral("scroll")));
    const QString picture = textAttribute(w, QStringLiteral("picture")).trimmed();
    edit->setPicture(picture);
    // The picture also serves as Qt's input mask; without one no mask is set.
    if (!picture.isEmpty())
        edit->setInputMask(picture);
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
    // Field types without decimals leave at once, with neither a picture nor a notation. Money
    // never takes a picture and goes straight to the notation at the end.
    const int code = edit->sqlTypeCode();
    const bool withDecimals = code == Nwt::SqlFloat || code == Nwt::SqlSmallFloat || code == Nwt::SqlDecimal;
    if (!withDecimals && code != Nwt::SqlMoney)
        return;
    QString choice = screenFormatSetting();
    // The stored "-1" is handled like an empty setting: the user has chosen nothing.
    if (choice == QLatin1String("-1"))
        choice.clear();
    const bool grouped = choice == QLatin1String(Nwt::kGroupedScreenFormat);
    if (withDecimals) {
        QString picture;
        // The order of the cases decides. With "-" an Edit shows "######&.&&" even if the form has
        // a picture of its own. With the grouped choice the form's picture still wins in an Edit,
        // and only a field without one gets the grouped notation. A ButtonEdit never takes a
        // picture from the form.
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

const FieldIdentity* identity(const QObject* object)
{
    return dynamic_cast<const FieldIdentity*>(object);
}

// The extension may stand anywhere in the value, and its case matters: "logo.png" names a picture,
// "LOGO.PNG" does not.
bool isImageName(const QString& value)
{
    // ".jepg" is how older form generators misspell the extension; both spellings name a picture.
    return value.contains(QLatin1String(".png")) || value.contains(QLatin1String(".jpg"))
            || value.contains(QLatin1String(".jpeg")) || value.contains(QLatin1String(".jepg"))
            || value.contains(QLatin1String(".gif"));
}

void setLabelText(Label* label, const QString& value)
{
    // A label that shows a picture or a movie takes each further value as a file name, even one
    // without a known extension.
    const bool showsPicture = !label->pixmap().isNull() || label->movie() != nullptr;
    if (showsPicture || isImageName(value)) {
        QString file = value;
        // The file is looked up under Qt's "pics:" search path first, then as the path given, and
        // is otherwise assumed to be in the temporary directory. That last place is not checked; a
        // file missing there loads as an empty picture.
        if (QFile::exists(QStringLiteral("pics:") + value))
            file = QStringLiteral("pics:") + value;
        else if (!QFile::exists(value))
            file = QDir::tempPath() + QLatin1Char('/') + value;
        // The same source is not loaded again, so a running animation does not start over. A file
        // replaced under the same name is therefore not reread either.
        if (file == label->currentSource())
            return;
        if (file.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            QMovie* old = label->movie();
            auto* movie = new QMovie(file, QByteArray(), label);
            label->setMovie(movie);
            movie->start();
            // The old movie goes only after the label has taken the new one, and deleteLater lets
            // pending signals finish first.
            if (old)
                old->deleteLater();
        } else {
            // The movie is detached before the picture is set, so the label no longer refers to it
            // when it is deleted.
            if (QMovie* old = label->movie()) {
                label->setMovie(nullptr);
                old->deleteLater();
            }
            label->setPixmap(QPixmap(file));
        }
        label->setCurrentSource(file);
        return;
    }
    label->setText(value);
    label->setCurrentSource(value);
    // Paints at once instead of waiting for the event loop, so the text shows even while the
    // program keeps the client busy.
    label->repaint();
}

} // namespace

namespace WidgetHelper {

// The default stands in for a missing attribute only. With a default of 1, no attribute gives 1, "
// 12 " gives 12, and "abc" gives 0, not 1.
int intAttribute(const QDomElement& element, const QString& name, int defaultValue)
{
    if (!element.hasAttribute(name))
        return defaultValue;
    bool ok = false;
    const int value = element.attribute(name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Snapshots may be nested; each one only raises the depth, and values are read when first asked
// for.
SettingsSnapshot::SettingsSnapshot()
{
    ++snapshot().depth;
}

SettingsSnapshot::~SettingsSnapshot()
{
    // Only the end of the outermost snapshot drops the cached values, so the next form reads the
    // settings afresh.
    if (--snapshot().depth == 0)
        snapshot() = SnapshotValues();
}

// Form windows are recognised by their accessible name alone. Whoever changes that name also
// changes how child fields are sized and hidden here.
bool isFormWindow(const QWidget* widget)
{
    return widget && widget->accessibleName() == QLatin1String("FGLFORM");
}

// Without a window, or without the property, the id is an empty string.
QString formWindowId(const QWidget* formWindow)
{
    return formWindow ? formWindow->property("windowId").toString().trimmed() : QString();
}

int fieldPixelWidth(const QWidget* widget, int i_characters)
{
    const double factor = sizeFactor();
    // The 10 pixels are added after scaling, so they do not grow with the factor, and the fraction
    // is cut off. An extent of 10 with 7-pixel characters and a factor of 1.5 gives 7 * 10 * 1.5 +
    // 10 = 115. createButton takes the same 10 off again, so the two must change together.
    return int(widget->fontMetrics().averageCharWidth() * formExtent(i_characters, 0) * factor + 10);
}

// Reads the field element alone, not its widget child, so the result does not depend on the kind
// of widget.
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
    // A field without a child element has an empty tag name and becomes a label. The names are
    // compared exactly, including their case.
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
    label->setFieldWidth(intAttribute(w, QStringLiteral("width")));
    label->setHiddenField(boolAttribute(f, QStringLiteral("hidden")));
    const bool noshow = boolAttribute(f, QStringLiteral("noshow"));
    label->setNoshow(noshow);
    // The hidden and noshow flags stored above only record the definition; this call is what takes
    // the label off the screen.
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
        if (!pixmap.isNull()) {
            label->setPixmap(pixmap);
            // The source is stored with its prefix, the form in which setLabelText compares it, so
            // the same picture sent again by the program is not reloaded.
            label->setCurrentSource(QStringLiteral("pics:") + image);
        }
    }
    // A missing size reads as 0, which leaves the label without any extent; negative sizes are
    // raised to 0 because Qt does not accept them.
    label->setFixedSize(qMax(0, pixelWidth), qMax(0, pixelHeight));
    label->setScaledContents(boolAttribute(w, QStringLiteral("autoScale")));
    label->setFieldWidth(pixelWidth);
    label->setHiddenField(boolAttribute(f, QStringLiteral("hidden")));
    // An image follows the hidden attribute only; noshow and the user's column choice are not
    // consulted.
    if (label->isHiddenField())
        label->setVisible(false);
    return label;
}

QWidget* createEdit(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* edit = new Edit(parent);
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
    // The empty picture stands for the form's format, which a ButtonEdit does not use: it shows
    // the user's picture or the notation of its type.
    setNumberDisplay(edit, QString(), true);
    return edit;
}

QWidget* createDateEdit(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    auto* edit = new DateEdit(parent);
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
    edit->setProperty("noEntry", noEntry);
    edit->setSqlType(textAttribute(f, QStringLiteral("sqlType")));
    edit->setAutoNext(boolAttribute(w, QStringLiteral("autoNext")));
    edit->setWantTabs(boolAttribute(w, QStringLiteral("wantTabs")));
    // Returns are wanted unless the definition says otherwise, hence the default of 1 where the
    // other flags have 0.
    edit->setWantReturns(intAttribute(w, QStringLiteral("wantReturns"), 1) != 0);
    edit->setProperty("style", textAttribute(w, QStringLiteral("style")));

    QString stretch = textAttribute(w, QStringLiteral("stretch")).toLower();
    if (stretch.isEmpty())
        stretch = QStringLiteral("none");
    edit->setStretch(stretch);
    edit->setGrows(stretch != QLatin1String("none"));

    const int rows = formExtent(intAttribute(w, QStringLiteral("height")), 1);
    const int lineHeight = edit->fontMetrics().height();
    const int width = fieldPixelWidth(edit, intAttribute(w, QStringLiteral("width")));
    // In a direction that stretches, the size from the definition is a minimum; in the other it is
    // fixed. With "y", three rows of 17 pixels give a minimum height of 3 * 17 + 6 = 57 under a
    // fixed width.
    if (stretch == QLatin1String("both")) {
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        edit->setMinimumSize(width, rows * lineHeight + 6);
    } else if (stretch == QLatin1String("y")) {
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        edit->setMinimumHeight(rows * lineHeight + 6);
        edit->setFixedWidth(width);
    } else if (stretch == QLatin1String("x")) {
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        edit->setFixedHeight(rows * kLineHeight);
        edit->setMinimumWidth(width);
    } else {
        edit->setFixedHeight(rows * lineHeight + 6);
        edit->setFixedWidth(width);
    }

    const QString scrollBars = textAttribute(w, QStringLiteral("scrollBars")).toLower();
    if (scrollBars == QLatin1String("both") || scrollBars == QLatin1String("x")) {
        // Wrapped lines never run past the edge, so a horizontal scroll bar is of use only with
        // wrapping turned off.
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
    if (width == 1)
        pixels += 10;
    // A fixed width must not be negative, whatever the definition asks for.
    button->setFixedWidth(qMax(0, pixels));
    if (boolAttribute(f, QStringLiteral("hidden")))
        button->setVisible(false);
    return button;
}

QWidget* createWebView(const QDomElement& f, QWidget* parent)
{
    const QDomElement w = widgetElement(f);
    QWidget* view = BrowserField::create(parent);
    // When no browser can be created, an empty widget takes its place, with the same names and
    // size, so the layout of the form holds.
    if (!view)
        view = new QWidget(parent);
    setIdentity(view, f, w);
    const int pixelWidth = intAttribute(w, QStringLiteral("pixelWidth"));
    const int pixelHeight = intAttribute(w, QStringLiteral("pixelHeight"));
    const int height = intAttribute(w, QStringLiteral("height"));
    // A size in pixels wins if it is at least 1; otherwise the width in characters, and below the
    // height in lines, decides.
    view->setFixedWidth(pixelWidth >= 1 ? pixelWidth : fieldPixelWidth(view, intAttribute(w, QStringLiteral("width"))));
    view->setFixedHeight(pixelHeight >= 1 ? pixelHeight : formExtent(height, 1) * kLineHeight);
    const QString url = textAttribute(w, QStringLiteral("url"));
    auto* browser = dynamic_cast<BrowserField*>(view);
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
    // Filling an empty combo box makes its first item current. Taking that back lets the field
    // start without a value instead of one nobody chose.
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
    // Asking for the attribute itself keeps an empty value apart from a missing one:
    // valueUnchecked="" is set as the empty string, while without the attribute the box keeps its
    // own value.
    if (w.hasAttribute(QStringLiteral("valueChecked")))
        box->setValueChecked(textAttribute(w, QStringLiteral("valueChecked")));
    if (w.hasAttribute(QStringLiteral("valueUnchecked")))
        box->setValueUnchecked(textAttribute(w, QStringLiteral("valueUnchecked")));
    // A field that may be null needs a third state and starts in it; a notNull field has two
    // states and starts unchecked.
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
    // A bound that is missing from the definition, or is not a number, is 0.
    bar->setRange(intAttribute(w, QStringLiteral("valueMin")), intAttribute(w, QStringLiteral("valueMax")));
    if (boolAttribute(f, QStringLiteral("hidden")))
        bar->setVisible(false);
    bar->setFixedHeight(formExtent(intAttribute(w, QStringLiteral("height")), 1) * kLineHeight);
    bar->setFixedWidth(fieldPixelWidth(bar, intAttribute(w, QStringLiteral("width"))));
    return bar;
}

// Widgets that hold their own value answer first; the casts below serve the rest. The text for an
// unknown object is an ordinary string, so a caller has to compare it to notice the failure.
QString fieldText(QObject* object)
{
    if (const FieldIdentity* field = identity(object); field && field->hasOwnValue())
        return field->fieldValue();
    if (auto* label = qobject_cast<Label*>(object))
        return label->text();
    if (auto* button = qobject_cast<Button*>(object))
        return button->text();
    if (auto* browser = dynamic_cast<BrowserField*>(object))
        return browser->url();
    if (auto* bar = qobject_cast<ProgressBar*>(object))
        return QString::number(bar->value());
    return QStringLiteral("Widget not found");
}

void setFieldText(QObject* object, QString fieldValue)
{
    NWT_TRACE(fieldValue);
    if (auto* field = dynamic_cast<FieldIdentity*>(object); field && field->hasOwnValue()) {
        field->setFieldValue(fieldValue);
    } else if (auto* label = qobject_cast<Label*>(object)) {
        setLabelText(label, fieldValue);
    } else if (auto* button = qobject_cast<Button*>(object)) {
        button->setText(fieldValue);
    } else if (auto* browser = dynamic_cast<BrowserField*>(object)) {
        // The file is looked for without its query, because the name on disk has none:
        // "report.html?id=1" is tested as "report.html", and if that exists the whole value, query
        // included, gets the directory in front.
        const QString fileName = fieldValue.section(QLatin1Char('?'), 0, 0);
        // An empty name has to be ruled out, since the path would then be the temporary directory
        // itself, which exists.
        if (!fileName.isEmpty() && QFile::exists(QDir::tempPath() + QLatin1Char('/') + fileName))
            fieldValue = QStringLiteral("file:///") + QDir::tempPath() + QLatin1Char('/') + fieldValue;
        browser->showUrl(QUrl::fromUserInput(fieldValue), fieldValue.contains(QLatin1String("nwt_google_api")));
    } else if (auto* bar = qobject_cast<ProgressBar*>(object)) {
        // Text that is not a whole number sets the bar to 0.
        bar->setValue(fieldValue.trimmed().toInt());
    }
}

// Follows the order of setFieldText. A browser without a default keeps its page, whereas a
// progress bar without one goes to 0. There is no branch for a label here.
void setDefaultFieldText(QObject* object)
{
    NWT_TRACE("");
    if (auto* field = dynamic_cast<FieldIdentity*>(object); field && field->hasOwnValue()) {
        field->showDefaultValue();
    } else if (auto* button = qobject_cast<Button*>(object)) {
        button->setText(button->defaultValue());
    } else if (auto* browser = dynamic_cast<BrowserField*>(object)) {
        if (!browser->defaultValue().isEmpty())
            browser->showUrl(QUrl::fromUserInput(browser->defaultValue()));
    } else if (auto* bar = qobject_cast<ProgressBar*>(object)) {
        bar->setValue(bar->defaultValue().trimmed().toInt());
    }
}

QString defaultFieldText(QObject* object)
{
    // A label shows values but has none to start an input with.
    const FieldIdentity* field = identity(object);
    if (!field || qobject_cast<Label*>(object))
        return QStringLiteral("Widget not found");
    return field->defaultValue();
}

// Sets colour, underline, weight and echo mode anew on each call, so attributes of 0 bring back
// black, plain, readable text. The result is true even when the object is not a widget and nothing
// was done.
bool applyDisplayAttributes(int i_attributes, QObject* object)
{
    NWT_TRACE(QString::number(i_attributes));
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return true;
    // In -1 every bit is set, so it would otherwise switch on underline, bold and the password
    // display all at once.
    if (i_attributes == -1)
        i_attributes = 0;

    QPalette palette = widget->palette();
    if (qobject_cast<Label*>(widget)) {
        // A label starts from the application's palette and font, so nothing of an earlier display
        // remains. Other widgets build on their present palette.
        palette = QApplication::palette("QLabel");
        widget->setFont(QApplication::font("QLabel"));
    } else if (qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget)) {
        palette.setColor(QPalette::Inactive, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    }

    QColor colour;
    // The colour is one value within the masked bits, not a flag per colour, so exactly one case
    // applies; a value not listed gives black. Underline, bold and invisible are separate bits and
    // combine with any colour.
    switch (i_attributes & AttributeColourMask) {
    case AttributeRed:
        colour = QColor(QStringLiteral("red"));
        break;
    case AttributeGreen:
        colour = QColor(QStringLiteral("green"));
        break;
    case AttributeYellow:
        colour = QColor(QStringLiteral("yellow"));
        break;
    case AttributeBlue:
        colour = QColor(25, 59, 165);
        break;
    case AttributeMagenta:
        colour = QColor(QStringLiteral("magenta"));
        break;
    case AttributeCyan:
        colour = QColor(QStringLiteral("cyan"));
        break;
    case AttributeWhite:
        colour = QColor(QStringLiteral("white"));
        break;
    default:
        colour = QColor(QStringLiteral("black"));
        break;
    }
    // Without a colour group, setColor covers the active, inactive and disabled state, so the
    // colour stays when the field is disabled.
    palette.setColor(QPalette::Text, colour);
    // A label paints its text in the window-text role, so the colour goes there too.
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))
        palette.setColor(QPalette::WindowText, colour);
    // Buttons draw their caption in a role of their own.
    if (qobject_cast<QAbstractButton*>(widget))
        palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);

    QFont font = widget->font();
    font.setUnderline(i_attributes & AttributeUnderline);
    font.setWeight(i_attributes & (AttributeBold | AttributeBoldAlternative) ? QFont::Bold : QFont::Normal);
    widget->setFont(font);

    // Only the display is masked; the edit still holds the real text, and fieldText is not
    // affected.
    if (auto* edit = qobject_cast<LineEdit*>(widget))
        edit->setEchoMode(i_attributes & AttributeInvisible ? QLineEdit::Password : QLineEdit::Normal);
    return true;
}

// Objects other than line and text edits are ignored. A TextEdit without a selection copies its
// whole text.
void copy(QObject* object)
{
    if (auto* edit = qobject_cast<LineEdit*>(object))
        edit->copyText();
    else if (auto* edit = qobject_cast<TextEdit*>(object))
        edit->copyText();
}

void paste(QObject* object)
{
    if (auto* edit = qobject_cast<LineEdit*>(object))
        edit->paste();
    else if (auto* edit = qobject_cast<TextEdit*>(object))
        edit->paste();
}

bool isFieldWidget(QObject* object)
{
    // inherits compares class names up the chain of base classes, so ButtonEdit and DateEdit count
    // as line edits. It also lets WebView be tested without including the web engine's header.
    // Buttons, combo boxes and check boxes are not field widgets in this sense.
    return object
            && (object->inherits("LineEdit") || object->inherits("TextEdit") || object->inherits("Label")
                || object->inherits("ProgressBar") || object->inherits("WebView"));
}

bool isFieldWidget(QObject* object, QString fieldName)
{
    const FieldIdentity* field = isFieldWidget(object) ? identity(object) : nullptr;
    // Either the field's name or its column name may match, and the comparison is exact. A widget
    // that fails the test above never matches.
    return field && (field->name() == fieldName || field->colName() == fieldName);
}

QString getWidgetName(QObject* widget)
{
    const FieldIdentity* field = identity(widget);
    // Narrower than getWidgetColName: a combo box gives an empty name here but does report its
    // column there.
    if (field && (qobject_cast<Label*>(widget) || qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget)))
        return field->name();
    return QString();
}

QString getWidgetColName(QObject* widget)
{
    // A table has no single column name, so it answers with that of the column its cursor stands
    // in.
    if (auto* view = qobject_cast<TableView*>(widget))
        return view->getColumnName(view->currentIndex().column());
    const FieldIdentity* field = identity(widget);
    if (field
        && (qobject_cast<Label*>(widget) || qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget)
            || qobject_cast<ComboBox*>(widget)))
        return field->colName();
    return QString();
}

} // namespace WidgetHelper
