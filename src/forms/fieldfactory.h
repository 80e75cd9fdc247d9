#pragma once
// Builds the field widgets of a form from the form definition: the makers the form parser (and a
// screen-array column for its cell editors) calls, one per kind of field.
#include <QDomElement>
#include <QString>

class FormField;
class QObject;
class QWidget;

namespace FieldFactory {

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

} // namespace FieldFactory
