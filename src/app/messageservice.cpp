/*
 * Posts one support message at a time and turns the service's answer into a notice and a replied
 * signal. sendMessageToQuenda builds the form body, sets m_busy and posts; the finished signal
 * leads to readMessageReply, which clears m_busy and starts m_wait. waiting() looks at both, so
 * the lock passes from the request to the timer without a gap.
 */
#include "messageservice.h"

#include "common/settings.h"
#include "common/trace.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
const QString kTitle = QStringLiteral("QUENDA");
constexpr int kTransferTimeoutMs = 30000;
} // namespace

MessageService::MessageService(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWaitMs);
    connect(&m_wait, &QTimer::timeout, this, &MessageService::removeMessageWaitTimer);
}

QString MessageService::defaultAddress()
{
    return QStringLiteral("https://www.quenda.de/register-nwt/sendmessage.php");
}

QUrl MessageService::address()
{
    // Read again on every call, so a changed setting counts from the next message; blanks alone
    // mean the default.
    const QString stored = Nwt::setting(Nwt::Settings::messageServiceAddress).trimmed();
    return QUrl(stored.isEmpty() ? defaultAddress() : stored);
}

QByteArray MessageService::body(const QString& message, const QString& email)
{
    return QByteArrayLiteral("msg=") + QUrl::toPercentEncoding(message.trimmed()) + QByteArrayLiteral("&email=")
        + QUrl::toPercentEncoding(email);
}

bool MessageService::sendMessageToQuenda(const QString& message)
{
    if (waiting()) {
        Q_EMIT notice(kTitle, tr("Please wait 5 minutes until you send a message again"), QStringLiteral("stop"));
        return false;
    }
    const QByteArray data = body(message, Nwt::setting(Nwt::Settings::supportEmail));
    nwtDebug().noquote() << "postData: " + QString::fromUtf8(data);
    QNetworkRequest request(address());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // A stalled transfer is aborted after 30 seconds and still ends in finished, which lets
    // readMessageReply clear m_busy.
    request.setTransferTimeout(kTransferTimeoutMs);
    m_busy = true;
    QNetworkReply* reply = m_network->post(request, data);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { readMessageReply(reply); });
    return true;
}

void MessageService::readMessageReply(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    m_busy = false;
    // Started before the signals go out, so a slot called by them already sees waiting() as true.
    m_wait.start();
    if (reply->error() != QNetworkReply::NoError) {
        nwtDebug().noquote() << "message service:" << reply->errorString();
        Q_EMIT notice(
            kTitle, tr("Unable to send message. Error Code: ") + reply->errorString(), QStringLiteral("stop"));
        Q_EMIT replied(false);
        return;
    }
    const QString answer = QString::fromUtf8(reply->readAll()).trimmed();
    nwtDebug().noquote() << "errorCode: " + answer;
    // The answer was trimmed, so "true" with a line end counts. The comparison is case-sensitive,
    // and other text, even an empty one, is shown as the error code.
    if (answer == QLatin1String("true")) {
        Q_EMIT notice(kTitle, tr("Message has been send to QUENDA."), QStringLiteral("information"));
        Q_EMIT replied(true);
        return;
    }
    Q_EMIT notice(kTitle, tr("Unable to send message. Error Code: ") + answer, QStringLiteral("stop"));
    Q_EMIT replied(false);
}

void MessageService::removeMessageWaitTimer()
{
    m_wait.stop();
}
