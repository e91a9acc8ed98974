// Time of mail_fetch_messages (page 0, 50 per page) and mail_fetch_body with
// 10,000 messages in the INBOX of a local Dovecot. Run through
// bench/mail/run_bench.sh, which starts the servers and also times the same
// IMAP exchange done by a plain Python imaplib script.
#include "bridge/bridgeerror.h"
#include "mail/imapquote.h"
#include "mail/imapsession.h"
#include "mail/mailservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kMessages = 10000;

QJsonObject account()
{
    return {{"host", qEnvironmentVariable("QN_IMAP_HOST")},
            {"port", qEnvironmentVariable("QN_IMAP_PORT").toInt()},
            {"username", qEnvironmentVariable("QN_IMAP_USER")},
            {"password", qEnvironmentVariable("QN_IMAP_PASSWORD")}};
}

void seedInbox()
{
    auto session = Mail::ImapSession::open(
        qEnvironmentVariable("QN_IMAP_HOST"),
        static_cast<quint16>(qEnvironmentVariable("QN_IMAP_PORT").toUInt()),
        qEnvironmentVariable("QN_IMAP_USER"), qEnvironmentVariable("QN_IMAP_PASSWORD"));
    for (int i = 1; i <= kMessages; ++i) {
        const QByteArray message =
            QStringLiteral(
                "From: Sender %1 <sender%1@example.com>\r\nTo: alice@example.com\r\nSubject: Message number "
                "%1\r\n"
                "Date: Tue, 02 Jan 2024 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
                "Content-Type: multipart/alternative; boundary=b\r\n\r\n"
                "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nHello %1, this is the plain body.\r\n"
                "--b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Hello %1, this is the <b>HTML</b> "
                "body.</p>\r\n--b--\r\n")
                .arg(i)
                .toUtf8();
        session->append("INBOX", message, false);
    }
    session->logout();
}

void fetchMessages(benchmark::State &state)
{
    QJsonObject args = account();
    args.insert("folder", "INBOX");
    args.insert("page", 0);
    args.insert("perPage", 50);
    for (auto _ : state) {
        const QJsonValue result = Mail::runCommand(QStringLiteral("mail_fetch_messages"), args);
        if (result.toArray().at(0).toArray().size() != 50)
            state.SkipWithError("page 0 does not hold 50 records");
    }
}
BENCHMARK(fetchMessages)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void fetchBody(benchmark::State &state)
{
    QJsonObject args = account();
    args.insert("folder", "INBOX");
    args.insert("uid", 5000);
    for (auto _ : state) {
        const QJsonValue result = Mail::runCommand(QStringLiteral("mail_fetch_body"), args);
        if (result[QStringLiteral("bodyHtml")].toString().isEmpty())
            state.SkipWithError("no HTML body");
    }
}
BENCHMARK(fetchBody)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same two calls as a script would make them: JSON lines through one
// long-running `quillnest --bridge`, so the figure includes the bridge,
// its thread hop and the JSON text on both sides.
class BridgeProcess final
{
public:
    BridgeProcess()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(QUILLNEST_EXECUTABLE), {QStringLiteral("--bridge")});
        m_process.waitForStarted();
    }
    ~BridgeProcess()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

    QJsonObject call(const QString &command, const QJsonObject &args)
    {
        const QJsonObject request{{QStringLiteral("cmd"), command}, {QStringLiteral("args"), args}};
        m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        while (!m_process.canReadLine())
            m_process.waitForReadyRead(-1);
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

void fetchMessagesThroughBridge(benchmark::State &state)
{
    BridgeProcess bridge;
    QJsonObject args = account();
    args.insert("folder", "INBOX");
    args.insert("page", 0);
    args.insert("perPage", 50);
    for (auto _ : state) {
        const QJsonObject answer = bridge.call(QStringLiteral("mail_fetch_messages"), args);
        if (answer.value(QStringLiteral("ok")).toArray().at(0).toArray().size() != 50)
            state.SkipWithError("page 0 does not hold 50 records");
    }
}
BENCHMARK(fetchMessagesThroughBridge)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void fetchBodyThroughBridge(benchmark::State &state)
{
    BridgeProcess bridge;
    QJsonObject args = account();
    args.insert("folder", "INBOX");
    args.insert("uid", 5000);
    for (auto _ : state) {
        const QJsonObject answer = bridge.call(QStringLiteral("mail_fetch_body"), args);
        if (answer.value(QStringLiteral("ok"))
                .toObject()
                .value(QStringLiteral("bodyHtml"))
                .toString()
                .isEmpty())
            state.SkipWithError("no HTML body");
    }
}
BENCHMARK(fetchBodyThroughBridge)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QN_IMAP_PORT")) {
        std::fprintf(stderr, "run through bench/mail/run_bench.sh\n");
        return 1;
    }
    seedInbox();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
