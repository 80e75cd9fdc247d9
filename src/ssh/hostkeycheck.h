#pragma once
// Decides whether the server a session just connected to is the one the user trusts. Known keys
// pass; an unknown key is shown to the user (type and SHA-256 fingerprint) who may trust it once,
// trust and remember it, or refuse; a key that differs from the remembered one is refused.
#include <QString>
#include <libssh/libssh.h>

class SshUserInterface;

class HostKeyCheck {
public:
    enum Result { Accepted, Refused, Changed, Failed };

    // host and port name the server as the user entered it; message receives the reason when the
    // result is not Accepted.
    static Result verify(ssh_session session, const QString& host, int port, SshUserInterface* userInterface,
                         QString* message);
    // Type and SHA-256 fingerprint of the server's key ("ssh-ed25519", "SHA256:...").
    static bool serverKey(ssh_session session, QString* keyType, QString* fingerprint);
};
