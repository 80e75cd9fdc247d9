#pragma once
// Sends a short message from the user to the maker's support: a form POST of the message and the
// user's e-mail address to the message service (local setting "messageServiceAddress"). After each
// reply, good or bad, the next message must wait five minutes. Lives in the GUI thread.
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class MessageService : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 300000;
    static constexpr int kMaximumCharacters = 500;

    explicit MessageService(QObject* parent = nullptr);

    static QString defaultAddress();
    static QUrl address();
    // The form body: "msg=" the trimmed message "&email=" the address, each URL-encoded, so an
    // "&" or "=" in the message stays inside its field. Example: "a & b ", "x@y.de" ->
    // "msg=a%20%26%20b&email=x%40y.de".
    static QByteArray body(const QString& message, const QString& email);

    // Refused (with a notice) while a message is on its way or the wait period runs.
    bool sendMessageToQuenda(const QString& message);
    bool waiting() const { return m_busy || m_wait.isActive(); }

public Q_SLOTS:
    void readMessageReply(QNetworkReply* reply);
    void removeMessageWaitTimer();

Q_SIGNALS:
    // For the user; image names the notice picture ("stop", "information").
    void notice(const QString& title, const QString& text, const QString& image);
    // The reply was read; sent: the service answered "true".
    void replied(bool sent);

private:
    QNetworkAccessManager* m_network = nullptr;
    QTimer m_wait;
    bool m_busy = false;
};
