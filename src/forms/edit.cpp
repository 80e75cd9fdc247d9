/*
 * Passes the parent on to LineEdit and adds nothing else.
 */
#include "forms/edit.h"

Edit::Edit(QWidget* parent)
    : LineEdit(parent)
{
}
