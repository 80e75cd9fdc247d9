#include "forms/promptfield.h"

#include "forms/edit.h"
#include "forms/fieldvalues.h"

LineEdit* createPromptField(int i_fieldAttribute, QWidget* parent)
{
    auto* edit = new Edit(parent);
    edit->setObjectName(QStringLiteral("promptField"));
    edit->setEnabled(true);
    FieldValues::applyDisplayAttributes(i_fieldAttribute, edit);
    return edit;
}
