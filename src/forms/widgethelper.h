#pragma once
// Builds the field widgets of a form from the form definition, and is the one way to read and
// write the values of any field widget.
#include "format/sqltype.h"

#include <QDomElement>
#include <QString>

class FormField;
class QObject;
class QWidget;

namespace WidgetHelper {

// One text line of a field is this many pixels high.
constexpr int kLineHeight = 21;

// The most grid lines, columns, rows, characters or page lines a form definition can ask for.
// Character screens are far smaller; a faulty definition beyond it would make a layout allocate
// until the program freezes or dies.
constexpr int kMaxFormExtent = 1000;
inline int formExtent(int i_value, int i_minimum)
{
    return i_value < i_minimum ? i_minimum : (i_value > kMaxFormExtent ? kMaxFormExtent : i_value);
}

// A number of the form definition: decimal, anything else reads as 0, a missing one as the default.
int intAttribute(const QDomElement& element, const QString& name, int defaultValue = 0);

// The declared length of a character type: "CHAR(20)" -> 20, "VARCHAR(30)" -> 30, anything else 0.
inline int getLengthBySqlType(const QString& sqlType)
{
    return Nwt::sqlTypeLength(sqlType);
}

// formField is the FormField element (or a table column element); its first child element is the
// widget element.
FormField* createFormField(const QDomElement& formField, QObject* parent);
QWidget* createFormWidget(const QDomElement& formField, QWidget* parent);

QWidget* createLabel(const QDomElement& formField, QWidget* parent);
QWidget* createImage(const QDomElement& formField, QWidget* parent);
QWidget* createEdit(const QDomElement& formField, QWidget* parent);
QWidget* createButtonEdit(const QDomElement& formField, QWidget* parent);
QWidget* createDateEdit(const QDomElement& formField, QWidget* parent);
QWidget* createTextEdit(const QDomElement& formField, QWidget* parent);
QWidget* createButton(const QDomElement& formField, QWidget* parent);
QWidget* createWebView(const QDomElement& formField, QWidget* parent);
QWidget* createComboBox(const QDomElement& formField, QWidget* parent);
QWidget* createCheckBox(const QDomElement& formField, QWidget* parent);
QWidget* createProgressBar(const QDomElement& formField, QWidget* parent);

// A form window is recognised by its accessible name "FGLFORM"; its settings group is its
// "windowId" property.
bool isFormWindow(const QWidget* widget);
QString formWindowId(const QWidget* formWindow);
// While one exists, the workstation settings every field asks for (field size factor, screen
// format) are read once instead of once per field. The parser holds one while it builds a form.
class SettingsSnapshot {
public:
    SettingsSnapshot();
    ~SettingsSnapshot();
    SettingsSnapshot(const SettingsSnapshot&) = delete;
    SettingsSnapshot& operator=(const SettingsSnapshot&) = delete;
};

// averageCharWidth x characters x fieldSizeFactor + 10.
int fieldPixelWidth(const QWidget* widget, int i_characters);

// Field values.
QString fieldText(QObject* object);
void setFieldText(QObject* object, QString fieldValue);
void setDefaultFieldText(QObject* object);
QString defaultFieldText(QObject* object);
// The bits of a display attribute as the runtime sends them ("ATTRIBUTE" of DISPLAY TO and of the
// statements); -1 stands for none.
enum DisplayAttribute : int {
    AttributeColourMask = 0x0F00,
    AttributeRed = 0x0100,
    AttributeGreen = 0x0200,
    AttributeYellow = 0x0300,
    AttributeBlue = 0x0400,
    AttributeMagenta = 0x0500,
    AttributeCyan = 0x0600,
    AttributeWhite = 0x0700,
    AttributeUnderline = 0x2000,
    AttributeBold = 0x4000,
    AttributeBoldAlternative = 0x10000,
    AttributeInvisible = 0x20000,
};
// Colour, underline, bold and hidden input (password echo) of a field.
bool applyDisplayAttributes(int i_attributes, QObject* object);
void copy(QObject* object);
void paste(QObject* object);

// Field identity.
bool isFieldWidget(QObject* object);
bool isFieldWidget(QObject* object, QString fieldName);
QString getWidgetName(QObject* widget);
QString getWidgetColName(QObject* widget);

} // namespace WidgetHelper
