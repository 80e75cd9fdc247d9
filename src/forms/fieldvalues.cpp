/*
 * Sorts out by casts how a field's value, default, look and clipboard are handled. Reading,
 * writing and defaulting first ask whether the object is a FieldIdentity with a value of its own
 * and hand the work to it; labels, buttons, browser fields and progress bars are told apart only
 * after that. Nothing is kept here between calls: what must be remembered, such as a label's
 * current source, lives in the widget. Writing a value to null or to an object of no known kind
 * changes nothing, and reading one gives a fixed text.
 */
#include "forms/fieldvalues.h"

#include "common/trace.h"
#include "forms/browserfield.h"
#include "forms/button.h"
#include "forms/combobox.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/progressbar.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMovie>
#include <QPixmap>
#include <QUrl>

namespace {

// FieldIdentity is no QObject, so qobject_cast cannot reach it; dynamic_cast crosses over inside
// the widget. Null, or an object without an identity, gives null.
const FieldIdentity* identity(const QObject* object)
{
    return dynamic_cast<const FieldIdentity*>(object);
}

// The search is case-sensitive and finds the extension anywhere: "logo.png?v=2" counts, "LOGO.PNG"
// does not.
bool isImageName(const QString& value)
{
    // ".jepg" is how older form generators misspell the extension; both spellings name a picture.
    return value.contains(QLatin1String(".png")) || value.contains(QLatin1String(".jpg"))
        || value.contains(QLatin1String(".jpeg")) || value.contains(QLatin1String(".jepg"))
        || value.contains(QLatin1String(".gif"));
}

void setLabelText(Label* label, const QString& value)
{
    // Once a label shows a picture, further values are taken as file names too, even without a
    // picture extension.
    const bool showsPicture = !label->pixmap().isNull() || label->movie() != nullptr;
    if (showsPicture || isImageName(value)) {
        // Looked for under the "pics:" search path first, then as the path given; a name found in
        // neither place is taken to lie in the temp directory.
        QString file = value;
        if (QFile::exists(QStringLiteral("pics:") + value))
            file = QStringLiteral("pics:") + value;
        else if (!QFile::exists(value))
            file = QDir::tempPath() + QLatin1Char('/') + value;
        // Sending the same picture again must not reload it or restart a running animation.
        if (file == label->currentSource())
            return;
        if (file.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
            // setMovie() takes no ownership and forgets the old movie, so that one is fetched
            // first and deleted here; as a child of the label it would otherwise stay until the
            // label goes.
            QMovie* old = label->movie();
            auto* movie = new QMovie(file, QByteArray(), label);
            label->setMovie(movie);
            movie->start();
            if (old)
                old->deleteLater();
        } else {
            if (QMovie* old = label->movie()) {
                label->setMovie(nullptr);
                old->deleteLater();
            }
            label->setPixmap(QPixmap(file));
        }
        // Holds the resolved name, not the value sent, because the comparison above needs it.
        label->setCurrentSource(file);
        return;
    }
    label->setText(value);
    label->setCurrentSource(value);
    // Paints at once instead of waiting for the event loop.
    label->repaint();
}

} // namespace

namespace FieldValues {

QString fieldText(QObject* object)
{
    // Must come before the casts below: a field with its own value answers in the runtime's
    // notation, not with the text it shows.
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
        // A value may carry a query: for "report.html?id=5" only "report.html" is looked up in the
        // temp directory, but the file address keeps "?id=5". Without the test for an empty name,
        // an empty value would match the directory itself.
        const QString fileName = fieldValue.section(QLatin1Char('?'), 0, 0);
        if (!fileName.isEmpty() && QFile::exists(QDir::tempPath() + QLatin1Char('/') + fileName))
            fieldValue = QStringLiteral("file:///") + QDir::tempPath() + QLatin1Char('/') + fieldValue;
        browser->showUrl(QUrl::fromUserInput(fieldValue), fieldValue.contains(QLatin1String("nwt_google_api")));
    } else if (auto* bar = qobject_cast<ProgressBar*>(object)) {
        // Text that is no whole number counts as 0, and QProgressBar ignores a value outside its
        // range.
        bar->setValue(fieldValue.trimmed().toInt());
    }
}

// A label has no branch here and keeps what it shows.
void setDefaultFieldText(QObject* object)
{
    NWT_TRACE("");
    if (auto* field = dynamic_cast<FieldIdentity*>(object); field && field->hasOwnValue()) {
        field->showDefaultValue();
    } else if (auto* button = qobject_cast<Button*>(object)) {
        button->setText(button->defaultValue());
    } else if (auto* browser = dynamic_cast<BrowserField*>(object)) {
        // Without a default the browser keeps its page, whereas a progress bar below goes to 0.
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

// Sets colour, underline, weight and echo mode anew on each call, so a bit left out the next time
// takes its effect back.
bool applyDisplayAttributes(int i_attributes, QObject* object)
{
    NWT_TRACE(QString::number(i_attributes));
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return true;
    // As a bit pattern -1 has every bit set and would turn on underline, bold and password echo
    // together.
    if (i_attributes == -1)
        i_attributes = 0;

    QPalette palette = widget->palette();
    // A label starts again from the application's own palette and font, which drops whatever was
    // set on it before.
    if (qobject_cast<Label*>(widget)) {
        palette = QApplication::palette("QLabel");
        widget->setFont(QApplication::font("QLabel"));
    } else if (qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget)) {
        palette.setColor(QPalette::Inactive, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    }

    QColor colour;
    // The colour is a number within the mask, not one bit per colour: 0x6100 gives 0x0100, red,
    // and leaves 0x2000 and 0x4000 for underline and bold. No colour, or an unlisted one, becomes
    // black.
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
    // Without a colour group the call covers the disabled state too, which matters because labels
    // and input fields start disabled.
    palette.setColor(QPalette::Text, colour);
    // A label paints its text in the window-text role, so the colour goes there too.
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))
        palette.setColor(QPalette::WindowText, colour);
    if (qobject_cast<QAbstractButton*>(widget))
        palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);

    // Read only now, after a label's font was reset above; family and size stay as they are.
    QFont font = widget->font();
    font.setUnderline(i_attributes & AttributeUnderline);
    font.setWeight(i_attributes & (AttributeBold | AttributeBoldAlternative) ? QFont::Bold : QFont::Normal);
    widget->setFont(font);

    if (auto* edit = qobject_cast<LineEdit*>(widget))
        edit->setEchoMode(i_attributes & AttributeInvisible ? QLineEdit::Password : QLineEdit::Normal);
    return true;
}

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
    // Compares class names along the inheritance chain, so classes derived from these count as
    // well.
    return object
        && (object->inherits("LineEdit") || object->inherits("TextEdit") || object->inherits("Label")
            || object->inherits("ProgressBar") || object->inherits("WebView"));
}

bool isFieldWidget(QObject* object, QString fieldName)
{
    // Either name may match, but exactly, including case.
    const FieldIdentity* field = isFieldWidget(object) ? identity(object) : nullptr;
    return field && (field->name() == fieldName || field->colName() == fieldName);
}

QString getWidgetName(QObject* widget)
{
    const FieldIdentity* field = identity(widget);
    if (field && (qobject_cast<Label*>(widget) || qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget)))
        return field->name();
    return QString();
}

QString getWidgetColName(QObject* widget)
{
    // A table has no single column, so the current cell decides; with no current cell the column
    // number is -1.
    if (auto* view = qobject_cast<TableView*>(widget))
        return view->getColumnName(view->currentIndex().column());
    const FieldIdentity* field = identity(widget);
    if (field
        && (qobject_cast<Label*>(widget) || qobject_cast<LineEdit*>(widget) || qobject_cast<TextEdit*>(widget)
            || qobject_cast<ComboBox*>(widget)))
        return field->colName();
    return QString();
}

} // namespace FieldValues
