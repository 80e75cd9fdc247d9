#pragma once
// What a connection offers the screen handlers of its programs when it takes their replies by
// direct call instead of through their signal (an SSH tunnel's handler): the finished reply text,
// on the screen handler's thread. The connection sets itself as the reply target
// (ScreenOperations::setReplyTarget); the screen handler finds this interface in it.
#include <QObject>

class QString;

class ReplySink {
public:
    virtual void fglFormResponse(const QString& qs_id) = 0;

protected:
    ~ReplySink() = default;
};

Q_DECLARE_INTERFACE(ReplySink, "nwt.protocol.ReplySink")
