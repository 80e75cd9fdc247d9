#pragma once
// The screen operations the protocol layer drives, one virtual per operation. ScreenHandler
// (one per running program) implements them on the GUI thread; tests record the calls.
#include "frontcalloperations.h"

#include <QObject>
#include <QString>

class ScreenOperations : public QObject, public FrontCallOperations {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenOperations() override = default;

    int pid = 0;   // envelope ID of the program
    int p_pid = 0; // envelope PID (parent program)

Q_SIGNALS:
    // A finished reply for the runtime; the protocol handler writes it to the connection.
    void fglFormResponse(const QString& qs_id);
};
