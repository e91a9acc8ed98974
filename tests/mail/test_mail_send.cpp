// mail_send against real SMTP servers (implicit TLS, required STARTTLS, and one
// without STARTTLS) that deliver into a real Dovecot, where the tests read the
// message and the filed copy back.
#include "mailtestserver.h"

#include <QFile>
#include <QJsonDocument>

using namespace MailTest;

namespace {

QJsonObject sendArgs(int smtpPort, const QString &subject, const QString &sentFolder)
{
    return {{"smtpHost", "localhost"},
            {"smtpPort", smtpPort},
            {"imapHost", env("QN_IMAP_HOST")},
            {"imapPort", env("QN_IMAP_PORT").toInt()},
            {"username", env("QN_IMAP_USER")},
            {"password", env("QN_IMAP_PASSWORD")},
            {"fromEmail", "alice@example.com"},
            {"fromName", "Alice Example"},
            {"to", "bob@example.com, Carol <carol@example.com>,"},
            {"cc", "dave@example.com"},
            {"bcc", "hidden@example.com"},
            {"subject", subject},
            {"bodyHtml", "<p>Hello <b>Bob</b></p>"},
            {"bodyText", "Hello Bob"},
            {"replyToMessageId", "17"},
            {"inReplyTo", "17"},
            {"attachments",
             QJsonArray{QJsonObject{{"name", "notes.txt"},
                                    {"mimeType", "text/plain"},
                                    {"data", QString::fromLatin1(QByteArray("file body").toBase64())}}}},
            {"sentFolder", sentFolder}};
}

// Every event the SMTP servers logged so far.
QList<QJsonObject> smtpLog()
{
    QFile file(env("QN_SMTP_LOG"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the SMTP log");
    QList<QJsonObject> out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

QList<QJsonObject> messagesWithSubject(const QString &subject)
{
    QList<QJsonObject> out;
    for (const QJsonObject &e : smtpLog()) {
        if (e[QStringLiteral("event")].toString() == QLatin1String("message") &&
            e[QStringLiteral("data")].toString().contains(subject))
            out.append(e);
    }
    return out;
}

Page searchFolder(const QString &folder, const QString &query)
{
    return page(call(QStringLiteral("mail_search"),
                     {{"folder", folder}, {"query", query}, {"page", 0}, {"perPage", 50}}));
}

} // namespace

class TestMailSend final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsAndFilesCopy_data();
    void sendsAndFilesCopy();
    void emptyOrMissingSentFolderStillSends();
    void refusesServerWithoutStartTls();
    void failsOnWrongPassword();
    void badAddressSendsNothing();
};

void TestMailSend::sendsAndFilesCopy_data()
{
    QTest::addColumn<bool>("implicitTls");
    QTest::newRow("STARTTLS") << false;
    QTest::newRow("TLS from the first byte (465)") << true;
}

void TestMailSend::sendsAndFilesCopy()
{
    QFETCH(bool, implicitTls);
    if (implicitTls && qEnvironmentVariableIsSet("QN_SMTP_TLS_PORT_TAKEN"))
        QSKIP("port 465 is taken on this machine");
    const int port = env(implicitTls ? "QN_SMTP_TLS_PORT" : "QN_SMTP_STARTTLS_PORT").toInt();
    const QString token = uniqueFolder(QStringLiteral("Send"));
    const QString subject = QStringLiteral("Grüße ") + token;
    const QString sent = uniqueFolder(QStringLiteral("Sent"));
    seed(sent, {});
    QCOMPARE(Mail::runCommand(QStringLiteral("mail_send"), sendArgs(port, subject, sent)), QJsonValue());

    const QList<QJsonObject> delivered = messagesWithSubject(token);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered[0][QStringLiteral("listener")].toString(),
             implicitTls ? QStringLiteral("implicit") : QStringLiteral("starttls"));
    QCOMPARE(delivered[0][QStringLiteral("from")].toString(), QStringLiteral("alice@example.com"));
    QCOMPARE(delivered[0][QStringLiteral("rcpt")].toArray(),
             (QJsonArray{"bob@example.com", "carol@example.com", "dave@example.com", "hidden@example.com"}));
    const QString text = delivered[0][QStringLiteral("data")].toString();
    QVERIFY(!text.contains(QLatin1String("hidden@example.com")));
    QVERIFY(text.contains(QLatin1String("\r\nIn-Reply-To: 17\r\n")));
    QVERIFY(text.contains(QLatin1String("\r\nReferences: 17\r\n")));

    // The copy is filed (and seen) once the call has answered.
    const Page filed =
        page(call(QStringLiteral("mail_fetch_messages"), {{"folder", sent}, {"page", 0}, {"perPage", 50}}));
    QCOMPARE(filed.total, qint64(1));
    QCOMPARE(filed.records[0][QStringLiteral("subject")].toString(), subject);
    QCOMPARE(filed.records[0][QStringLiteral("isRead")].toBool(), true);
    const QJsonObject copy =
        call(QStringLiteral("mail_fetch_body"), {{"folder", sent}, {"uid", filed.uids()[0]}}).toObject();
    QCOMPARE(copy[QStringLiteral("bodyText")].toString().trimmed(), QStringLiteral("Hello Bob"));
    QCOMPARE(copy[QStringLiteral("bodyHtml")].toString().trimmed(),
             QStringLiteral("<p>Hello <b>Bob</b></p>"));
    QCOMPARE(copy[QStringLiteral("fromName")].toString(), QStringLiteral("Alice Example"));
    QCOMPARE(copy[QStringLiteral("toAddresses")].toString(),
             QStringLiteral("bob@example.com, Carol <carol@example.com>"));
    QCOMPARE(copy[QStringLiteral("ccAddresses")].toString(), QStringLiteral("dave@example.com"));

    // The delivered message reads back the same from the INBOX.
    const Page inbox = searchFolder(QStringLiteral("INBOX"), token);
    QCOMPARE(inbox.total, qint64(1));
    QCOMPARE(inbox.records[0][QStringLiteral("fromEmail")].toString(), QStringLiteral("alice@example.com"));
}

void TestMailSend::emptyOrMissingSentFolderStillSends()
{
    const int port = env("QN_SMTP_STARTTLS_PORT").toInt();
    const QString quiet = uniqueFolder(QStringLiteral("NoCopy"));
    QCOMPARE(Mail::runCommand(QStringLiteral("mail_send"), sendArgs(port, quiet, QString())), QJsonValue());
    const QString missing = uniqueFolder(QStringLiteral("MissingSent"));
    QCOMPARE(Mail::runCommand(QStringLiteral("mail_send"),
                              sendArgs(port, missing, QStringLiteral("No-Such-Sent"))),
             QJsonValue());
    QCOMPARE(messagesWithSubject(quiet).size(), 1);
    QCOMPARE(messagesWithSubject(missing).size(), 1);
}

void TestMailSend::refusesServerWithoutStartTls()
{
    const QString subject = uniqueFolder(QStringLiteral("Plain"));
    const qsizetype before = smtpLog().size();
    const QString error =
        failure(QStringLiteral("mail_send"), sendArgs(env("QN_SMTP_PLAIN_PORT").toInt(), subject, QString()));
    QVERIFY2(error.startsWith(QLatin1String("Send error: ")), qPrintable(error));
    // Neither the password nor the message went over the plain connection.
    QCOMPARE(smtpLog().size(), before);
}

void TestMailSend::failsOnWrongPassword()
{
    QJsonObject args =
        sendArgs(env("QN_SMTP_STARTTLS_PORT").toInt(), uniqueFolder(QStringLiteral("Wrong")), QString());
    args.insert(QStringLiteral("password"), QStringLiteral("wrong"));
    const QString error = failure(QStringLiteral("mail_send"), args);
    QVERIFY2(error.startsWith(QLatin1String("Send error: ")), qPrintable(error));
}

void TestMailSend::badAddressSendsNothing()
{
    QJsonObject args =
        sendArgs(env("QN_SMTP_STARTTLS_PORT").toInt(), uniqueFolder(QStringLiteral("Bad")), QString());
    args.insert(QStringLiteral("to"), QStringLiteral("bob@example.com, nobody"));
    const qsizetype before = smtpLog().size();
    QVERIFY(failure(QStringLiteral("mail_send"), args)
                .startsWith(QLatin1String("Invalid To address 'nobody': ")));
    args.remove(QStringLiteral("sentFolder"));
    QCOMPARE(failure(QStringLiteral("mail_send"), args),
             QStringLiteral("invalid args `sentFolder` for command `mail_send`: command mail_send missing "
                            "required key sentFolder"));
    QCOMPARE(smtpLog().size(), before);
}

QTEST_GUILESS_MAIN(TestMailSend)
#include "test_mail_send.moc"
