#pragma once
// What a screen-array table asks of the form window that owns it: the registered event that
// matches one of its row or field events, the running statement's context, and the error line.
// The form window implements this; the table finds it as its form and stays free of the form's
// own classes.
#include "forms/statement/fglevent.h"

class QString;
class TableStatement;
class QWidget;

class TableOwner {
public:
    virtual ~TableOwner() = default;
    // The registered event of the running statement that matches; the incoming event unchanged
    // (its id empty) when the program did not ask for it.
    virtual Fgl::Event tableOwnerFormEvent(const Fgl::Event& event, QWidget* widget) = 0;
    // The context of the running statement, or none.
    virtual TableStatement* tableOwnerContext() const = 0;
    virtual void tableOwnerError(const QString& text) = 0;
    // A cell editor was opened: the form hears its field events, typing (buffer touched), cursor
    // moves and leaving (field checks), as it does for its own fields.
    virtual void tableOwnerAttachEditor(QWidget* editor) { (void)editor; }
};
