#pragma once
// Executes one FRONTCALL command: the 4GL program calling a function on the workstation.
// Runs on the protocol thread; reaches the screen only through FrontCallOperations.
#include <QString>
#include <QStringList>

class QDomElement;
class ScreenOperations;

class FrontCallDispatcher {
public:
    // Reads MODULE, NAME, EXPECT and the parameters of frontCall and performs the call. Synchronous
    // results go to screen->sendDirect when EXPECT is above 0; asynchronous calls leave the reply to
    // the screen operation. isoEncoding: the connection's encoding name lacks "UTF8".
    // The few calls that wait for the user stop early when the calling thread is asked to
    // interrupt (QThread::requestInterruption), so a closing connection is not held up.
    static void dispatch(const QDomElement& frontCall, ScreenOperations* screen, bool isoEncoding);

    // TRIGGERED ID="-123" with one SV per value, XML-escaped (synchronous results).
    static QString syncReply(const QStringList& values);
    // The same for one value, written literally without escaping (asynchronous results).
    static QString asyncReply(const QString& value);
};
