// Logged-in IMAP sessions kept for the next command: against the real
// Dovecot for reuse, failures and kicked sessions, and against scripted
// servers for connections that die exactly when a command starts.
#include "fakeimapserver.h"
#include "mail/sessionpool.h"
#include "mail/tlsconnection.h"
#include "mailtestserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace MailTest;

namespace {

struct Step
{
    QString command;
    QJsonObject args;
    QString errorPrefix; // empty: the step must succeed
};
using Steps = QList<Step>;

QString dovecotFile(const char *name)
{
    return QFileInfo(env("QN_MAIL_ROOT")).dir().filePath(QString::fromLatin1(name));
}

// Connections the server holds for the user right now.
int serverSessions()
{
    QProcess who;
    who.start(QStringLiteral("doveadm"), {QStringLiteral("-c"), dovecotFile("dovecot.conf"),
                                          QStringLiteral("who"), QStringLiteral("-1"), env("QN_IMAP_USER")});
    if (!who.waitForFinished(10000) || who.exitCode() != 0)
        return -1;
    return int(who.readAllStandardOutput().split('\n').count() - 2); // header and final line break
}

const QJsonObject kInboxPage{{"folder", "INBOX"}, {"page", 0}, {"perPage", 50}};

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(FakeImapServer::Script)

class TestMailSessions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Mail::closeIdleSessions();
        Mail::setSessionReuse(true);
    }
    void loginsPerSequence_data();
    void loginsPerSequence();
    void kickedSessionIsReplaced();
    void idleSessionLogsOut();
    void deadSessionRetriedOnlyBeforeItsFirstAnswer_data();
    void deadSessionRetriedOnlyBeforeItsFirstAnswer();
};

void TestMailSessions::loginsPerSequence_data()
{
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("logins");

    const Step list{QStringLiteral("mail_list_folders"), {}, {}};
    const Steps inRow{list,
                      {QStringLiteral("mail_fetch_messages"), kInboxPage, {}},
                      {QStringLiteral("mail_folder_status"), {{"folders", QJsonArray{"INBOX", "Nope"}}}, {}},
                      {QStringLiteral("mail_search"), with(kInboxPage, {{"query", "x"}}), {}}};
    QTest::newRow("commands in a row share one login") << true << inRow << 1;
    QTest::newRow("reuse off: one login each") << false << inRow << 4;
    QTest::newRow("a failed command closes its session")
        << true
        << Steps{{QStringLiteral("mail_fetch_messages"), with(kInboxPage, {{"folder", "Missing"}}),
                  QStringLiteral("Select error: No Response: ")},
                 list}
        << 2;
    // Another password means the account changed: the old login's session
    // is closed, never lent.
    QTest::newRow("a wrong password is never served from the pool")
        << true
        << Steps{list,
                 {QStringLiteral("mail_list_folders"),
                  {{"password", "wrong"}},
                  QStringLiteral("Login failed: ")},
                 list}
        << 2;
    QTest::newRow("test connection always logs in")
        << true << Steps{list, {QStringLiteral("mail_test_connection"), {}, {}}, list} << 2;
}

void TestMailSessions::loginsPerSequence()
{
    QFETCH(bool, reuse);
    QFETCH(Steps, steps);
    QFETCH(int, logins);
    Mail::setSessionReuse(reuse);
    const quint64 before = Mail::sessionLogins();
    for (const Step &step : steps) {
        const QString error = failure(step.command, with(account(), step.args));
        if (step.errorPrefix.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(step.command + QStringLiteral(": ") + error));
        else
            QVERIFY2(error.startsWith(step.errorPrefix),
                     qPrintable(step.command + QStringLiteral(": ") + error));
    }
    QCOMPARE(Mail::sessionLogins() - before, quint64(logins));
    QCOMPARE(Mail::idleSessionCount() > 0, reuse);
}

void TestMailSessions::kickedSessionIsReplaced()
{
    const QString folder = uniqueFolder(QStringLiteral("Kick"));
    seed(folder, {simpleMessage("one"), simpleMessage("two")});
    const QJsonObject args = with(kInboxPage, {{"folder", folder}});
    const QJsonValue first = call(QStringLiteral("mail_fetch_messages"), args);
    QCOMPARE(Mail::idleSessionCount(), 1);

    // The server ends every session of the user, the waiting one included.
    QProcess kick;
    kick.start(QStringLiteral("doveadm"), {QStringLiteral("-c"), dovecotFile("dovecot.conf"),
                                           QStringLiteral("kick"), env("QN_IMAP_USER")});
    QVERIFY(kick.waitForFinished(10000));
    QCOMPARE(kick.exitCode(), 0);

    const quint64 before = Mail::sessionLogins();
    QCOMPARE(call(QStringLiteral("mail_fetch_messages"), args), first);
    QCOMPARE(Mail::sessionLogins() - before, quint64(1));
}

void TestMailSessions::idleSessionLogsOut()
{
    QTRY_COMPARE_WITH_TIMEOUT(serverSessions(), 0, 5000);
    Mail::setSessionIdleLimit(std::chrono::milliseconds(1500));
    call(QStringLiteral("mail_list_folders"));
    Mail::setSessionIdleLimit(Mail::kSessionIdleLimit);
    QCOMPARE(Mail::idleSessionCount(), 1);
    QCOMPARE(serverSessions(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Mail::idleSessionCount(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(serverSessions(), 0, 5000);
}

void TestMailSessions::deadSessionRetriedOnlyBeforeItsFirstAnswer_data()
{
    using Peer = FakeImapServer::Peer;
    QTest::addColumn<FakeImapServer::Script>("onSecondCommand");
    QTest::addColumn<QString>("error");
    QTest::newRow("closed when the command arrives")
        << FakeImapServer::Script([](Peer &peer) { peer.readLine(); }) << QString();
    QTest::newRow("BYE instead of an answer") << FakeImapServer::Script([](Peer &peer) {
        peer.readLine();
        peer.send("* BYE shutting down\r\n");
    }) << QString();
    // SELECT was answered: the command had begun, so running it again could
    // do a step twice. The error is the caller's.
    QTest::newRow("closed after the first answer") << FakeImapServer::Script([](Peer &peer) {
        peer.answerOk("* 3 EXISTS\r\n");
        peer.readLine();
    }) << QStringLiteral("Connection failed: connection closed by the server");
}

void TestMailSessions::deadSessionRetriedOnlyBeforeItsFirstAnswer()
{
    using Peer = FakeImapServer::Peer;
    QFETCH(FakeImapServer::Script, onSecondCommand);
    QFETCH(QString, error);
    const auto emptyInbox = [](Peer &peer) {
        FakeImapServer::greetAndLogin(peer);
        peer.answerOk("* 0 EXISTS\r\n");
    };
    QList<FakeImapServer::Script> connections{[&](Peer &peer) {
        emptyInbox(peer);
        onSecondCommand(peer);
    }};
    // Only a retry reaches a second connection; without one the client
    // would wait for a handshake nobody answers and time out.
    if (error.isEmpty())
        connections.append([&](Peer &peer) {
            emptyInbox(peer);
            peer.readLine(); // LOGOUT
        });
    FakeImapServer server(connections);
    const QJsonObject args = with(account(), with(kInboxPage, {{"port", server.port()}}));
    QCOMPARE(page(Mail::runCommand(QStringLiteral("mail_fetch_messages"), args)).total, qint64(0));
    Mail::setCommandDeadline(std::chrono::milliseconds(1500));
    const QString actual = failure(QStringLiteral("mail_fetch_messages"), args);
    Mail::setCommandDeadline(std::chrono::seconds(Mail::kCommandDeadlineSeconds));
    Mail::closeIdleSessions();
    QCOMPARE(actual, error);
}

QTEST_GUILESS_MAIN(TestMailSessions)
#include "test_mail_sessions.moc"
