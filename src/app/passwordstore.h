#pragma once
// The saved login password, kept by the desktop's secret store (Secret Service, KWallet, the
// Windows credential store), never in a settings file. Both calls are asynchronous; the answer
// comes back on the GUI thread.
#include <QObject>
#include <QString>
#include <functional>

namespace PasswordStore {

// The service and key under which the login password is kept.
QString service();

// Saves (or, with an empty password, removes) the password; done(ok, error text).
void save(const QString& qs_key, const QString& qs_password, QObject* context,
          std::function<void(bool, const QString&)> done);
// Reads the password; done(ok, password). A missing entry reads as ok with an empty password.
void read(const QString& qs_key, QObject* context, std::function<void(bool, const QString&)> done);

} // namespace PasswordStore
