/*
 * Wraps QtKeychain jobs: each call builds one, gives it the key, connects its finished signal and
 * only then starts it. A lambda bound to the caller's context turns the job's error into the
 * arguments of done; if context is destroyed first, done never runs.
 */
#include "passwordstore.h"

#include <qt6keychain/keychain.h>

namespace PasswordStore {

QString service()
{
    return QStringLiteral("Quenda Desktop Client");
}

void save(const QString& qs_key, const QString& qs_password, QObject* context,
          std::function<void(bool, const QString&)> done)
{
    QKeychain::Job* job = nullptr;
    if (qs_password.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(service());
    } else {
        auto* write = new QKeychain::WritePasswordJob(service());
        write->setTextData(qs_password);
        job = write;
    }
    // Without a secret store nothing is saved: never fall back to a file.
    job->setInsecureFallback(false);
    job->setKey(qs_key);
    // The removal flag is copied because the qs_password reference may be gone when the job
    // finishes. Deleting an entry that does not exist counts as success, since the wanted state
    // already holds.
    QObject::connect(job, &QKeychain::Job::finished, context, [done, removing = qs_password.isEmpty()](QKeychain::Job* j) {
        const bool ok = j->error() == QKeychain::NoError || (removing && j->error() == QKeychain::EntryNotFound);
        if (done)
            done(ok, ok ? QString() : j->errorString());
    });
    job->start();
}

void read(const QString& qs_key, QObject* context, std::function<void(bool, const QString&)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setInsecureFallback(false);
    job->setKey(qs_key);
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job* j) {
        // The cast holds because this lambda is connected only to the ReadPasswordJob made above.
        auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (j->error() == QKeychain::EntryNotFound)
            done(true, QString());
        else
            done(j->error() == QKeychain::NoError, readJob->textData());
    });
    job->start();
}

} // namespace PasswordStore
