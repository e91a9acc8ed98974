// Folder switch time with and without reused IMAP sessions, straight to the
// local Dovecot and through a proxy that adds 50 ms to every round trip.
// Run through bench/mail/run_sessions.sh, which starts the servers and the
// proxy.
#include "mail/imapquote.h"
#include "mail/imapsession.h"
#include "mail/mailservice.h"
#include "mail/sessionpool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const char *const kFolders[] = {"INBOX", "Work", "Travel", "Receipts"};
constexpr int kMessagesPerFolder = 60; // more than one page of 50

QJsonObject account(bool proxied)
{
    return {{"host", qEnvironmentVariable("QN_IMAP_HOST")},
            {"port", qEnvironmentVariable(proxied ? "QN_PROXY_PORT" : "QN_IMAP_PORT").toInt()},
            {"username", qEnvironmentVariable("QN_IMAP_USER")},
            {"password", qEnvironmentVariable("QN_IMAP_PASSWORD")}};
}

void seed()
{
    auto session = Mail::ImapSession::open(
        qEnvironmentVariable("QN_IMAP_HOST"),
        static_cast<quint16>(qEnvironmentVariable("QN_IMAP_PORT").toUInt()),
        qEnvironmentVariable("QN_IMAP_USER"), qEnvironmentVariable("QN_IMAP_PASSWORD"));
    for (const char *folder : kFolders) {
        if (qstrcmp(folder, "INBOX") != 0)
            session->run("CREATE " + Mail::imapQuoted(QString::fromLatin1(folder)));
        for (int i = 1; i <= kMessagesPerFolder; ++i) {
            const QByteArray message =
                QStringLiteral("From: Sender %1 <sender%1@example.com>\r\nTo: alice@example.com\r\n"
                               "Subject: %2 message %1\r\nDate: Tue, 02 Jan 2024 10:00:00 +0000\r\n"
                               "\r\nHello %1\r\n")
                    .arg(i)
                    .arg(QString::fromLatin1(folder))
                    .toUtf8();
            session->append(folder, message, i % 3 == 0);
        }
    }
    session->logout();
}

// Arguments: reuse (0/1), proxied (0/1).
void configure(benchmark::State &state)
{
    Mail::closeIdleSessions();
    Mail::setSessionReuse(state.range(0) != 0);
    state.SetLabel(std::string(state.range(0) ? "sessions reused" : "login per command") +
                   (state.range(1) ? ", +50 ms per round trip" : ", loopback"));
}

// What the mail page asks for when a folder is clicked: its first page.
void switchFolder(benchmark::State &state)
{
    configure(state);
    const QJsonObject base = account(state.range(1) != 0);
    int next = 0;
    for (auto _ : state) {
        QJsonObject args = base;
        args.insert("folder", QString::fromLatin1(kFolders[next++ % 4]));
        args.insert("page", 0);
        args.insert("perPage", 50);
        const QJsonValue result = Mail::runCommand(QStringLiteral("mail_fetch_messages"), args);
        if (result.toArray().at(0).toArray().size() != 50)
            state.SkipWithError("a page does not hold 50 records");
    }
}
BENCHMARK(switchFolder)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The page and then the unread counters of the four folders, as the page
// refreshes them after every completed load.
void switchFolderWithCounters(benchmark::State &state)
{
    configure(state);
    const QJsonObject base = account(state.range(1) != 0);
    QJsonObject status = base;
    status.insert("folders", QJsonArray{"INBOX", "Work", "Travel", "Receipts"});
    int next = 0;
    for (auto _ : state) {
        QJsonObject args = base;
        args.insert("folder", QString::fromLatin1(kFolders[next++ % 4]));
        args.insert("page", 0);
        args.insert("perPage", 50);
        Mail::runCommand(QStringLiteral("mail_fetch_messages"), args);
        if (Mail::runCommand(QStringLiteral("mail_folder_status"), status).toArray().size() != 4)
            state.SkipWithError("four counters expected");
    }
}
BENCHMARK(switchFolderWithCounters)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QN_PROXY_PORT")) {
        std::fprintf(stderr, "run through bench/mail/run_sessions.sh\n");
        return 1;
    }
    seed();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Mail::closeIdleSessions();
    return 0;
}
