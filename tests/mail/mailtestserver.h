#pragma once

#include "bridge/bridgeerror.h"
#include "mail/imapquote.h"
#include "mail/imapsession.h"
#include "mail/mailservice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QUuid>

// Connection data of the servers that tests/servers/mailservers.sh started,
// and small helpers to seed and call against them.
namespace MailTest {

inline QString env(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set: run this test through tests/servers/mailservers.sh", name);
    return value;
}

inline QJsonObject account(const QString &user = env("QN_IMAP_USER"))
{
    return {{QStringLiteral("host"), env("QN_IMAP_HOST")},
            {QStringLiteral("port"), env("QN_IMAP_PORT").toInt()},
            {QStringLiteral("username"), user},
            {QStringLiteral("password"), env("QN_IMAP_PASSWORD")}};
}

inline QJsonObject with(QJsonObject base, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Runs a command for the main test user; the extra keys join the account's.
inline QJsonValue call(const QString &name, const QJsonObject &args = {})
{
    return Mail::runCommand(name, with(account(), args));
}

// The error text of a command that must fail ("" when it succeeded).
inline QString failure(const QString &name, const QJsonObject &args)
{
    try {
        Mail::runCommand(name, args);
    } catch (const Bridge::BridgeError &e) {
        return e.message();
    }
    return {};
}

// A folder name no other test uses.
inline QString uniqueFolder(const QString &prefix)
{
    return prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// Creates `folder` (unless it is INBOX) and appends the raw messages in order.
inline void seed(const QString &folder, const QList<QByteArray> &messages,
                 const QString &user = env("QN_IMAP_USER"), bool seen = false)
{
    auto session =
        Mail::ImapSession::open(env("QN_IMAP_HOST"), static_cast<quint16>(env("QN_IMAP_PORT").toUInt()), user,
                                env("QN_IMAP_PASSWORD"));
    if (folder.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) != 0)
        session->run("CREATE " + Mail::imapQuoted(folder));
    for (const QByteArray &message : messages)
        session->append(folder.toUtf8(), message, seen);
    session->logout();
}

inline QByteArray simpleMessage(const QString &subject,
                                const QString &from = QStringLiteral("Sender <sender@example.com>"),
                                const QString &body = QStringLiteral("Hello"))
{
    return QStringLiteral("From: %1\r\nTo: alice@example.com\r\nSubject: %2\r\nDate: Tue, 02 Jan 2024 "
                          "10:00:00 +0000\r\n\r\n%3\r\n")
        .arg(from, subject, body)
        .toUtf8();
}

// The [records, total] pair of a list or search command.
struct Page
{
    QJsonArray records;
    qint64 total = -1;
    QList<qint64> uids() const
    {
        QList<qint64> out;
        for (const QJsonValue &r : records)
            out.append(r.toObject().value(QStringLiteral("uid")).toInteger());
        return out;
    }
};

inline Page page(const QJsonValue &result)
{
    const QJsonArray pair = result.toArray();
    if (pair.size() != 2)
        qFatal("a page must be a pair");
    return {pair.at(0).toArray(), pair.at(1).toInteger()};
}

} // namespace MailTest
