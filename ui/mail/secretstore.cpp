#include "mail/secretstore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <QLoggingCategory>
#include <memory>

Q_LOGGING_CATEGORY(lcSecrets, "quillnest.mail.secrets")

namespace MailView {

namespace {

// Jobs are owned here and never auto-deleted, so the finished signal can be
// awaited and the job read afterwards.
template <typename Job> std::unique_ptr<Job> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// No bus, no daemon, a locked or missing collection and a refused prompt all
// mean the same to the user: the password cannot be kept safely. The store's
// own words go to the log.
[[noreturn]] void fail(const QKeychain::Job &job)
{
    qCWarning(lcSecrets, "credential store: %s (code %d)", qPrintable(job.errorString()), int(job.error()));
    throw std::runtime_error(SecretStore::unavailableMessage().toStdString());
}

QCoro::Task<void> runJob(QKeychain::Job *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

QString SecretStore::oauthMarker(const QString &provider)
{
    return QStringLiteral("keyring:quillnest-oauth:") + provider;
}

std::optional<QString> SecretStore::oauthProviderOf(const QString &column)
{
    const QString prefix = oauthMarker(QString());
    if (!column.startsWith(prefix) || column.size() == prefix.size())
        return std::nullopt;
    return column.mid(prefix.size());
}

QString SecretStore::unavailableMessage()
{
    return QStringLiteral("No keyring available: the password cannot be stored safely");
}

QCoro::Task<void> SecretStore::write(QString accountId, QString password)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, accountId);
    job->setTextData(password);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<std::optional<QString>> SecretStore::read(QString accountId)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, accountId);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return job->textData();
}

QCoro::Task<void> SecretStore::remove(QString accountId)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, accountId);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}

} // namespace MailView
