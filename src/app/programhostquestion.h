#pragma once
// The question to the user when a host that is neither loopback, nor logged into, nor allowed
// wants to open programs on this workstation. Non-modal: the rest of the client goes on while
// it waits; the held connection waits with it.
#include "protocol/peertrust.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <functional>

class QMessageBox;

class ProgramHostQuestion {
    Q_DECLARE_TR_FUNCTIONS(ProgramHostQuestion)
public:
    // Makes the listener ask through this question (the host's name is looked up first).
    static void install();
    // Shows the question for peer, known by name (empty: the address alone); answer runs once
    // with the choice, Escape and closing the window refuse.
    static QMessageBox* ask(
        const QHostAddress& peer, const QString& name, const std::function<void(PeerTrust::Answer)>& answer);
};
