/*
 * Turns a peer address into a message box and the user's click into a PeerTrust answer. The
 * handler installed in ClientTcp looks up the host name asynchronously, then passes address, name
 * and callback to ask(), which returns as soon as the box is shown. The click handler and the
 * destruction handler share one flag, so the callback runs once however the box ends.
 */
#include "programhostquestion.h"

#include "common/trace.h"
#include "protocol/clienttcp.h"

#include <QHostInfo>
#include <QMessageBox>
#include <QPushButton>

void ProgramHostQuestion::install()
{
    ClientTcp::setPeerQuestion([](const QHostAddress& peer, const std::function<void(PeerTrust::Answer)>& answer) {
        // With the application object as context the result arrives in its thread, where widgets
        // have to be made.
        QHostInfo::lookupHost(PeerTrust::displayAddress(peer), QCoreApplication::instance(),
            [peer, answer](const QHostInfo& info) {
                const QString name = info.error() == QHostInfo::NoError ? info.hostName() : QString();
                ask(peer, name, answer);
            });
    });
}

QMessageBox* ProgramHostQuestion::ask(
    const QHostAddress& peer, const QString& name, const std::function<void(PeerTrust::Answer)>& answer)
{
    const QString address = PeerTrust::displayAddress(peer);
    // When a reverse lookup finds no name, QHostInfo can hand back the address itself; showing it
    // twice would look like a confirmed name.
    const QString known = name.isEmpty() || name == address ? tr("name unknown") : name;
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(),
        tr("Allow programs from %1 (%2) to open windows on this workstation?").arg(address, known));
    box->setObjectName(QStringLiteral("programHostQuestion"));
    // The box deletes itself once closed, so the returned pointer must not be kept beyond that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* always = box->addButton(tr("Allow always"), QMessageBox::AcceptRole);
    QPushButton* once = box->addButton(tr("Allow this time"), QMessageBox::AcceptRole);
    QPushButton* refuse = box->addButton(tr("Refuse"), QMessageBox::RejectRole);
    always->setObjectName(QStringLiteral("allowAlways"));
    once->setObjectName(QStringLiteral("allowThisTime"));
    refuse->setObjectName(QStringLiteral("refuse"));
    // A key pressed by habit must not let a stranger in.
    box->setDefaultButton(refuse);
    box->setEscapeButton(refuse);
    // On the heap and shared by both lambdas, because it is still read while the box is being
    // destroyed.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [=](QAbstractButton* button) {
        if (*answered)
            return;
        *answered = true;
        const PeerTrust::Answer choice = button == always ? PeerTrust::Answer::AllowAlways
            : button == once                                ? PeerTrust::Answer::AllowThisTime
                                                            : PeerTrust::Answer::Refuse;
        nwtDebug().noquote() << "programs from" << address << "(" + known + "):" << button->text();
        answer(choice);
    });
    // Gone without a button (the application quits): refused.
    QObject::connect(box, &QObject::destroyed, [=] {
        // Destruction also follows an ordinary click; the flag is then already set and no second
        // answer goes out.
        if (!*answered) {
            *answered = true;
            answer(PeerTrust::Answer::Refuse);
        }
    });
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}
