#pragma once
// The traffic window of "-D" as the listener and the main frame see it. It lives in the widget
// layer, made by the factory its library installs (ClientTcp::setDebugWindowFactory); the
// listener finds this interface in the window it made.
#include <QObject>

class QString;

class TrafficView {
public:
    // One line of traffic ("<< " received, ">> " sent), on the window's thread.
    virtual void debugOut(const QString& text) = 0;
    virtual void showTraffic() = 0;

protected:
    ~TrafficView() = default;
};

Q_DECLARE_INTERFACE(TrafficView, "nwt.protocol.TrafficView")
