#pragma once
// What an SSH session must ask the user while it logs in. The login window provides it with small
// dialogs on the GUI thread; the session thread that calls it waits until the user has answered.
// Tests answer directly.
#include <QString>

class SshUserInterface {
public:
    enum class HostKeyAnswer { Refuse, TrustOnce, TrustAndRemember };

    virtual ~SshUserInterface() = default;

    // The server's host key is not in the known-hosts file (keyType e.g. "ssh-ed25519",
    // fingerprint "SHA256:...").
    virtual HostKeyAnswer askUnknownHostKey(const QString& host, int port, const QString& keyType,
                                            const QString& fingerprint)
            = 0;
    // One keyboard-interactive prompt of the server. False when the user cancelled.
    virtual bool askKeyboardInteractive(const QString& name, const QString& instruction, const QString& prompt,
                                        bool echo, QString& answer)
            = 0;

    // The process-wide interface used by sessions that were not given one of their own.
    static SshUserInterface* instance();
    static void setInstance(SshUserInterface* userInterface);
};
