// Outbound HTTP against loopback servers: what a redirect may carry along,
// and how long an unread answer is kept.
#include "cannedserver.h"
#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using Bridge::BridgeError;
using TestSupport::TestHost;

class HttpTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void redirectsKeepCredentialsOnlyWithinTheOrigin_data();
    void redirectsKeepCredentialsOnlyWithinTheOrigin();
    void unreadBodiesAreDropped_data();
    void unreadBodiesAreDropped();
    void oversizedHeaderIsNamed();
};

namespace {

QJsonObject fetchConfig(const QString &url)
{
    QJsonArray headers;
    for (const char *name : {"Authorization", "Cookie", "Proxy-Authorization", "X-Trace"})
        headers.append(
            QJsonArray{QString::fromLatin1(name), QStringLiteral("secret-%1").arg(QLatin1String(name))});
    return {{QStringLiteral("url"), url}, {QStringLiteral("headers"), headers}};
}

// fetch + fetch_send; answers the response object.
QJsonObject send(TestHost &host, const QJsonObject &config, double *requestRid = nullptr)
{
    const double rid =
        host.call(QStringLiteral("plugin:http|fetch"), {{QStringLiteral("clientConfig"), config}}).toDouble();
    if (requestRid)
        *requestRid = rid;
    return host.call(QStringLiteral("plugin:http|fetch_send"), {{QStringLiteral("rid"), rid}}).toObject();
}

QString readFailure(TestHost &host, const QJsonValue &bodyRid)
{
    try {
        host.call(QStringLiteral("plugin:http|fetch_read_body"), {{QStringLiteral("rid"), bodyRid}});
    } catch (const BridgeError &e) {
        return e.message();
    }
    return {};
}

} // namespace

void HttpTest::redirectsKeepCredentialsOnlyWithinTheOrigin_data()
{
    QTest::addColumn<bool>("sameOrigin");
    QTest::addColumn<bool>("byName");
    QTest::newRow("same host and port") << true << false;
    QTest::newRow("another port") << false << false;
    QTest::newRow("another host name for the same machine") << false << true;
}

void HttpTest::redirectsKeepCredentialsOnlyWithinTheOrigin()
{
    QFETCH(bool, sameOrigin);
    QFETCH(bool, byName);
    CannedServer landing({{"/land", CannedServer::ok("landed")}});
    QString target = sameOrigin ? QStringLiteral("/land") : landing.url("/land");
    if (byName)
        target.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    CannedServer first(
        {{"/start", CannedServer::redirect(302, target.toUtf8())}, {"/land", CannedServer::ok("landed")}});
    TestHost host;
    QCOMPARE(send(host, fetchConfig(first.url("/start"))).value(QStringLiteral("status")), QJsonValue(200));

    const QByteArray head = sameOrigin ? first.heads().value(1) : landing.heads().value(0);
    QVERIFY(first.heads().value(0).contains("Authorization: secret-Authorization"));
    QVERIFY(head.startsWith("GET /land "));
    QVERIFY(head.contains("X-Trace: secret-X-Trace"));
    for (const char *credential : {"Authorization: ", "Cookie: ", "Proxy-Authorization: "})
        QCOMPARE(head.contains("\r\n" + QByteArray(credential)), sameOrigin);
}

void HttpTest::unreadBodiesAreDropped_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("left unread past its lifetime") << false;
    QTest::newRow("request cancelled after its answer") << true;
}

void HttpTest::unreadBodiesAreDropped()
{
    QFETCH(bool, cancel);
    CannedServer server({{"/big", CannedServer::ok(QByteArray(300 * 1024, 'x'))}});
    TestHost host;
    host.services().http().setUnreadBodyLifetime(std::chrono::milliseconds(cancel ? 60000 : 200));
    double requestRid = 0;
    const QJsonValue bodyRid =
        send(host, {{QStringLiteral("url"), server.url("/big")}}, &requestRid).value(QStringLiteral("rid"));
    // Reading keeps it alive; a pause longer than the lifetime does not.
    host.call(QStringLiteral("plugin:http|fetch_read_body"), {{QStringLiteral("rid"), bodyRid}});
    if (cancel)
        host.call(QStringLiteral("plugin:http|fetch_cancel"), {{QStringLiteral("rid"), requestRid}});
    else
        QTest::qWait(600);
    QCOMPARE(readFailure(host, bodyRid),
             QStringLiteral("resource id %1 is invalid").arg(bodyRid.toInteger()));
}

void HttpTest::oversizedHeaderIsNamed()
{
    const QByteArray answer = "HTTP/1.1 200 OK\r\nX-Huge: " + QByteArray(200 * 1024, 'h') +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    CannedServer server({{"/huge", answer}});
    TestHost host;
    try {
        send(host, {{QStringLiteral("url"), server.url("/huge")}});
        QFAIL("a 200 kB header was accepted");
    } catch (const BridgeError &e) {
        QCOMPARE(e.message(), QStringLiteral("error sending request for url (%1): response header too large")
                                  .arg(server.url("/huge")));
    }
}

QTEST_GUILESS_MAIN(HttpTest)
#include "test_http.moc"
