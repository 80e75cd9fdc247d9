#pragma once
// What a menu widget may ask of the form window that owns it. The form window implements this;
// the menus find it as their parent widget and stay free of the form's own classes.
#include "common/statementkind.h"

#include <QString>

class MenuOwner {
public:
    virtual ~MenuOwner() = default;
    // The running statement (Nwt::StatementKind), Nwt::NoState when none runs.
    virtual int menuOwnerState() const = 0;
    // Handles the menu command as if the user had chosen it (for example "fgl_exit_menu").
    virtual void menuOwnerCommand(const QString& command) = 0;
    // Feeds a fixed event into the form's event handling (for example "INTERRUPT").
    virtual void menuOwnerEvent(const QString& event) = 0;
};
