#pragma once
// The event record passed between field widgets, contexts, the form window and the screen handler.
#include <QMetaType>
#include <QString>

namespace Fgl {

enum EventType : int {
    // No kind: a statement's ACCEPT and INTERRUPT, and a record made empty.
    UNTYPED_EVENT = -1,
    BEFORE_FIELD_EVENT = 0,
    AFTER_FIELD_EVENT = 1,
    BEFORE_ROW_EVENT = 2,
    AFTER_ROW_EVENT = 3,
    MENU_COMMAND_EVENT = 4,
    ACTION_EVENT = 5,
    KEY_EVENT = 6,
    BEFORE_INPUT_EVENT = 7,
    AFTER_INPUT_EVENT = 8,
    BEFORE_CONSTRUCT_EVENT = 9,
    AFTER_CONSTRUCT_EVENT = 10,
    BEFORE_DISPLAY_EVENT = 11,
    AFTER_DISPLAY_EVENT = 12,
    BEFORE_INSDEL_EVENT = 15,
    AFTER_INSDEL_EVENT = 16,
    BEFORE_INSERT_EVENT = 17,
    AFTER_INSERT_EVENT = 18,
    BEFORE_DELETE_EVENT = 19,
    AFTER_DELETE_EVENT = 20,
    ROW_OPERATION_KEY_EVENT = 21,
};

struct Event {
    int type = UNTYPED_EVENT;
    QString id;
    QString attribute;
    QString extra;
};

} // namespace Fgl

Q_DECLARE_METATYPE(Fgl::Event)
