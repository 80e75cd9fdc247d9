/*
 * Keeps the field attribute as a dynamic property, to be read back by name.
 */
#include "menus/promptfield.h"

#include <QLineEdit>

QLineEdit* createPromptField(int i_fieldAttribute, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("promptField"));
    edit->setProperty("fieldAttribute", i_fieldAttribute);
    return edit;
}
