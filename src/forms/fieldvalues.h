#pragma once
// The one way to read and write the value of any field widget, whatever its kind: its value, its
// default value, the program's display attributes, the clipboard, and which field it is.
#include <QString>

class QObject;

namespace FieldValues {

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

// Field identity. A screen-array table's column name is the one of its current column.
bool isFieldWidget(QObject* object);
bool isFieldWidget(QObject* object, QString fieldName);
QString getWidgetName(QObject* widget);
QString getWidgetColName(QObject* widget);

} // namespace FieldValues
