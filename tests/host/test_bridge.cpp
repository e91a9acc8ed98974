// The command bridge as the UI and scripts see it: granted names, argument
// errors, the settings store, the SQL service, scopes, assets and the
// line-oriented --bridge mode.
#include "cannedserver.h"
#include "host/assettable.h"
#include "host/httpscope.h"
#include "recordingopener.h"
#include "testhost.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using Bridge::BridgeError;
using TestSupport::TestHost;

namespace {

QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

QString failureOf(TestHost &host, const QString &name, const QJsonObject &args)
{
    try {
        host.call(name, args);
    } catch (const BridgeError &e) {
        return e.message();
    }
    return QString();
}

QJsonObject sql(const QString &query, const QJsonArray &values = {})
{
    return QJsonObject{{QStringLiteral("db"), QStringLiteral("sqlite:test.db")},
                       {QStringLiteral("query"), query},
                       {QStringLiteral("values"), values}};
}

} // namespace

class BridgeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatIsNotGranted_data();
    void refusesWhatIsNotGranted();
    void storeKeepsValuesAndWritesTwoSpaceJson();
    void storeSavesItselfAfterAChange();
    void storeKeepsACorruptFileAside();
    void storeAndDatabaseNamesStayInTheirFolder_data();
    void storeAndDatabaseNamesStayInTheirFolder();
    void sqlMapsTypesAndBindsByNumber_data();
    void sqlMapsTypesAndBindsByNumber();
    void sqlExecuteAnswersAffectedAndLastId();
    void sqlRunsConcurrentStatementsOnThePool();
    void sqlFailsWhenTheFolderCannotBeMade();
    void corruptDatabaseFailsOpenAndIsLeftUntouched();
    void httpScope_data();
    void httpScope();
    void httpFetchReadsAnAnswerFromLoopback();
    void httpRedirectsStayInScope_data();
    void httpRedirectsStayInScope();
    void httpRefusesAMethodThatIsNotAToken();
    void shutdownCancelsARequestInFlight();
    void databaseOpensAgainAfterAFailedStart();
    void openerScope_data();
    void openerScope();
    void assetsDecompressOrFailByName();
    void bridgeLinesFromStandardInput();
};

void BridgeTest::refusesWhatIsNotGranted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown plugin") << "plugin:fs|read_file"
                                    << "{}"
                                    << "plugin:fs|read_file not allowed. Command not found";
    QTest::newRow("unknown command") << "mail_export"
                                     << "{}"
                                     << "mail_export not allowed. Command not found";
    QTest::newRow("near miss") << "plugin:sql|Select"
                               << "{}"
                               << "plugin:sql|Select not allowed. Command not found";
    QTest::newRow("missing key")
        << "mail_fetch_messages"
        << R"({"host":"h","port":993,"username":"u","password":"p","folder":"INBOX","perPage":50})"
        << "invalid args `page` for command `mail_fetch_messages`: command mail_fetch_messages missing "
           "required key page";
    QTest::newRow("wrong type") << "plugin:sql|select"
                                << R"({"db":"sqlite:test.db","query":5,"values":[]})"
                                << "invalid args `query` for command `plugin:sql|select`: invalid type: "
                                   "floating point `5`, expected a string";
    QTest::newRow("store rid missing") << "plugin:store|get"
                                       << R"({"key":"user"})"
                                       << "invalid args `rid` for command `plugin:store|get`: command "
                                          "plugin:store|get missing required key rid";
}

void BridgeTest::refusesWhatIsNotGranted()
{
    QFETCH(QString, name);
    QFETCH(QString, args);
    QFETCH(QString, error);
    TestHost host;
    QCOMPARE(failureOf(host, name, parseObject(args.toUtf8().constData())), error);
}

void BridgeTest::storeKeepsValuesAndWritesTwoSpaceJson()
{
    TestHost host;
    const double rid = host.call(QStringLiteral("plugin:store|load"),
                                 {{QStringLiteral("path"), QStringLiteral("auth.json")}})
                           .toDouble();
    QCOMPARE(host.call(QStringLiteral("plugin:store|load"),
                       {{QStringLiteral("path"), QStringLiteral("auth.json")}})
                 .toDouble(),
             rid);
    const auto call = [&](const char *command, QJsonObject args) {
        args.insert(QStringLiteral("rid"), rid);
        return host.call(QStringLiteral("plugin:store|") + QLatin1String(command), args);
    };
    QCOMPARE(call("get", {{QStringLiteral("key"), QStringLiteral("user")}}),
             QJsonValue(QJsonArray{QJsonValue::Null, false}));
    const QJsonObject user{{QStringLiteral("id"), QStringLiteral("a1")},
                           {QStringLiteral("email"), QStringLiteral("a@b.c")}};
    call("set", {{QStringLiteral("key"), QStringLiteral("user")}, {QStringLiteral("value"), user}});
    call("set", {{QStringLiteral("key"), QStringLiteral("n")}, {QStringLiteral("value"), 2}});
    QCOMPARE(call("get", {{QStringLiteral("key"), QStringLiteral("user")}}),
             QJsonValue(QJsonArray{user, true}));
    QCOMPARE(call("has", {{QStringLiteral("key"), QStringLiteral("n")}}), QJsonValue(true));
    QCOMPARE(call("length", {}), QJsonValue(2));
    QCOMPARE(call("keys", {}), QJsonValue(QJsonArray{QStringLiteral("n"), QStringLiteral("user")}));
    QCOMPARE(call("entries", {}).toArray().size(), 2);
    QCOMPARE(call("delete", {{QStringLiteral("key"), QStringLiteral("n")}}), QJsonValue(true));
    QCOMPARE(call("delete", {{QStringLiteral("key"), QStringLiteral("n")}}), QJsonValue(false));
    call("save", {});

    QFile file(host.dataFolder() + QStringLiteral("/auth.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("{\n  \"user\": {\n    \"email\": \"a@b.c\",\n    \"id\": \"a1\"\n  }\n}"));
    file.close();

    call("clear", {});
    QCOMPARE(call("length", {}), QJsonValue(0));
    call("reload", {});
    QCOMPARE(call("length", {}), QJsonValue(1));
}

void BridgeTest::storeSavesItselfAfterAChange()
{
    TestHost host;
    const double rid = host.call(QStringLiteral("plugin:store|load"),
                                 {{QStringLiteral("path"), QStringLiteral("prefs.json")}})
                           .toDouble();
    host.call(QStringLiteral("plugin:store|set"), {{QStringLiteral("rid"), rid},
                                                   {QStringLiteral("key"), QStringLiteral("k")},
                                                   {QStringLiteral("value"), 1}});
    const QString path = host.dataFolder() + QStringLiteral("/prefs.json");
    QVERIFY(!QFile::exists(path)); // not before the delay has passed
    QTRY_VERIFY(QFile::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("k")), QJsonValue(1));
}

void BridgeTest::storeKeepsACorruptFileAside()
{
    TestHost host;
    QDir().mkpath(host.dataFolder());
    QFile file(host.dataFolder() + QStringLiteral("/auth.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"user\": {\"id\": ");
    file.close();
    const double rid = host.call(QStringLiteral("plugin:store|load"),
                                 {{QStringLiteral("path"), QStringLiteral("auth.json")}})
                           .toDouble();
    QCOMPARE(host.call(QStringLiteral("plugin:store|length"), {{QStringLiteral("rid"), rid}}), QJsonValue(0));
    const QStringList aside =
        QDir(host.dataFolder())
            .entryList({QStringLiteral("auth.json.corrupt-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(aside.size(), 1);
    QFile kept(host.dataFolder() + QLatin1Char('/') + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("{\"user\": {\"id\": "));
}

void BridgeTest::storeAndDatabaseNamesStayInTheirFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../auth.json";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("subfolder") << "a/b.json";
    QTest::newRow("backslash") << "..\\x.json";
    QTest::newRow("dot-dot") << "..";
    QTest::newRow("empty") << "";
}

void BridgeTest::storeAndDatabaseNamesStayInTheirFolder()
{
    QFETCH(QString, name);
    TestHost host;
    QVERIFY(failureOf(host, QStringLiteral("plugin:store|load"), {{QStringLiteral("path"), name}})
                .startsWith(QStringLiteral("store path must be a file name")));
    QVERIFY(failureOf(host, QStringLiteral("plugin:sql|load"),
                      {{QStringLiteral("db"), QStringLiteral("sqlite:") + name}})
                .startsWith(QStringLiteral("database path must be a file name")));
}

void BridgeTest::sqlMapsTypesAndBindsByNumber_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("row");
    QTest::newRow("types") << "SELECT NULL AS n, 42 AS i, 2.5 AS r, 'x' AS t"
                           << "[]"
                           << R"({"n":null,"i":42,"r":2.5,"t":"x"})";
    QTest::newRow("out of order") << "SELECT $2 AS second, $1 AS first"
                                  << R"(["a","b"])"
                                  << R"({"second":"b","first":"a"})";
    QTest::newRow("repeated") << "SELECT $1 || $1 AS twice, $2 AS other"
                              << R"(["ab",7])"
                              << R"({"twice":"abab","other":7})";
    QTest::newRow("booleans as integers") << "SELECT $1 AS yes, $2 AS no"
                                          << "[true,false]"
                                          << R"({"yes":1,"no":0})";
    QTest::newRow("column names without alias") << "SELECT 1 + 1"
                                                << "[]"
                                                << R"({"1 + 1":2})";
    QTest::newRow("large integer") << "SELECT $1 AS big"
                                   << "[9007199254740991]"
                                   << R"({"big":9007199254740991})";
}

void BridgeTest::sqlMapsTypesAndBindsByNumber()
{
    QFETCH(QString, query);
    QFETCH(QString, values);
    QFETCH(QString, row);
    TestHost host;
    host.call(QStringLiteral("plugin:sql|load"), {{QStringLiteral("db"), QStringLiteral("sqlite:test.db")}});
    const QJsonArray rows = host.call(QStringLiteral("plugin:sql|select"),
                                      sql(query, QJsonDocument::fromJson(values.toUtf8()).array()))
                                .toArray();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toObject(), QJsonDocument::fromJson(row.toUtf8()).object());
}

void BridgeTest::sqlExecuteAnswersAffectedAndLastId()
{
    TestHost host;
    host.call(QStringLiteral("plugin:sql|load"), {{QStringLiteral("db"), QStringLiteral("sqlite:test.db")}});
    host.call(QStringLiteral("plugin:sql|execute"),
              sql(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")));
    host.call(QStringLiteral("plugin:sql|execute"),
              sql(QStringLiteral("INSERT INTO t (v) VALUES ($1), ($1)"), {QStringLiteral("a")}));
    QCOMPARE(host.call(QStringLiteral("plugin:sql|execute"),
                       sql(QStringLiteral("INSERT INTO t (v) VALUES ($1)"), {QStringLiteral("b")})),
             QJsonValue(QJsonArray{1, 3}));
    QCOMPARE(host.call(QStringLiteral("plugin:sql|execute"), sql(QStringLiteral("UPDATE t SET v = 'c'")))
                 .toArray()
                 .at(0),
             QJsonValue(3));
    // A statement that changes nothing reports 0, not the previous count.
    QCOMPARE(host.call(QStringLiteral("plugin:sql|execute"),
                       sql(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x)")))
                 .toArray()
                 .at(0),
             QJsonValue(0));
    QVERIFY(failureOf(host, QStringLiteral("plugin:sql|execute"),
                      sql(QStringLiteral("INSERT INTO t (v) VALUES ($2)"), {1}))
                .contains(QStringLiteral("$2 has no value")));
    QVERIFY(failureOf(host, QStringLiteral("plugin:sql|select"), sql(QStringLiteral("SELECT * FROM missing")))
                .contains(QStringLiteral("no such table")));
}

void BridgeTest::sqlRunsConcurrentStatementsOnThePool()
{
    TestHost host;
    host.call(QStringLiteral("plugin:sql|load"), {{QStringLiteral("db"), QStringLiteral("sqlite:test.db")}});
    host.call(QStringLiteral("plugin:sql|execute"), sql(QStringLiteral("PRAGMA journal_mode=WAL")));
    host.call(QStringLiteral("plugin:sql|execute"), sql(QStringLiteral("CREATE TABLE t (n INTEGER)")));

    // Start every call before awaiting any, so they overlap on the pool.
    constexpr int kCalls = 60;
    std::vector<QCoro::Task<QJsonValue>> calls;
    for (int i = 0; i < kCalls; ++i) {
        if (i % 3 == 0)
            calls.push_back(host.bridge().invoke(QStringLiteral("plugin:sql|select"),
                                                 sql(QStringLiteral("SELECT COUNT(*) AS c FROM t"))));
        else
            calls.push_back(host.bridge().invoke(QStringLiteral("plugin:sql|execute"),
                                                 sql(QStringLiteral("INSERT INTO t VALUES ($1)"), {i})));
    }
    for (auto &call : calls)
        TestSupport::await(std::move(call));
    const QJsonArray rows =
        host.call(QStringLiteral("plugin:sql|select"), sql(QStringLiteral("SELECT COUNT(*) AS c FROM t")))
            .toArray();
    QCOMPARE(rows.first().toObject().value(QStringLiteral("c")), QJsonValue(kCalls - kCalls / 3));
}

void BridgeTest::sqlFailsWhenTheFolderCannotBeMade()
{
    TestHost host;
    // A file where the configuration folder should be.
    QDir().mkpath(QFileInfo(host.configFolder()).absolutePath());
    QFile blocker(host.configFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(failureOf(host, QStringLiteral("plugin:sql|load"),
                      {{QStringLiteral("db"), QStringLiteral("sqlite:quillnest.db")}})
                .startsWith(QStringLiteral("unable to create the database folder")));
}

void BridgeTest::corruptDatabaseFailsOpenAndIsLeftUntouched()
{
    TestHost host;
    QDir().mkpath(host.configFolder());
    const QString path = host.configFolder() + QStringLiteral("/quillnest.db");
    QByteArray junk(8192, 'q');
    junk.prepend("not a database at all");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(junk);
    file.close();
    QVERIFY_THROWS_EXCEPTION(BridgeError, host.openDatabase());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), junk);
}

void BridgeTest::httpScope_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https any host") << "https://accounts.example.org/api/auth/login" << true;
    QTest::newRow("http loopback name") << "http://localhost:8787/api" << true;
    QTest::newRow("http loopback address") << "http://127.0.0.1:9/x" << true;
    QTest::newRow("http other host") << "http://example.org/update.json" << false;
    QTest::newRow("http lookalike") << "http://localhost.example.org/" << false;
    QTest::newRow("userinfo trick") << "http://localhost@example.org/" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://example.org/" << false;
    QTest::newRow("not a url") << "::::" << false;
}

void BridgeTest::httpScope()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(Host::checkHttpScope(url).isEmpty(), allowed);
    if (!allowed) {
        TestHost host;
        const QJsonObject config{{QStringLiteral("method"), QStringLiteral("GET")},
                                 {QStringLiteral("url"), url}};
        QCOMPARE(
            failureOf(host, QStringLiteral("plugin:http|fetch"), {{QStringLiteral("clientConfig"), config}}),
            QStringLiteral("url not allowed on the configured scope: ") + url);
    }
}

void BridgeTest::httpFetchReadsAnAnswerFromLoopback()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray received;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            received += socket->readAll();
            if (!received.contains("\r\n\r\n") || !received.endsWith("}"))
                return;
            socket->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                          "Connection: close\r\n\r\n{\"ok\":true}");
            socket->disconnectFromHost();
        });
    });
    TestHost host;
    const QString url = QStringLiteral("http://127.0.0.1:%1/api/auth/login").arg(server.serverPort());
    const QJsonObject config{
        {QStringLiteral("method"), QStringLiteral("POST")},
        {QStringLiteral("url"), url},
        {QStringLiteral("headers"),
         QJsonArray{QJsonArray{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}},
        {QStringLiteral("data"), QStringLiteral("{\"email\":\"a\"}")}};
    const double rid =
        host.call(QStringLiteral("plugin:http|fetch"), {{QStringLiteral("clientConfig"), config}}).toDouble();
    const QJsonObject response =
        host.call(QStringLiteral("plugin:http|fetch_send"), {{QStringLiteral("rid"), rid}}).toObject();
    QCOMPARE(response.value(QStringLiteral("status")), QJsonValue(201));
    QCOMPARE(response.value(QStringLiteral("statusText")), QJsonValue(QStringLiteral("Created")));
    const QJsonObject chunk = host.call(QStringLiteral("plugin:http|fetch_read_body"),
                                        {{QStringLiteral("rid"), response.value(QStringLiteral("rid"))}})
                                  .toObject();
    QCOMPARE(QByteArray::fromBase64(chunk.value(QStringLiteral("chunk")).toString().toLatin1()),
             QByteArray("{\"ok\":true}"));
    QCOMPARE(chunk.value(QStringLiteral("done")), QJsonValue(true));
    QVERIFY(received.startsWith("POST /api/auth/login HTTP/1.1"));
    QVERIFY(received.contains("Content-Type: application/json"));
    QVERIFY(received.endsWith("{\"email\":\"a\"}"));
}

void BridgeTest::httpRedirectsStayInScope_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("firstAnswer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::newRow("plain HTTP on loopback is followed")
        << QByteArray("GET") << CannedServer::redirect(302, "/b") << QString()
        << QList<QByteArray>{"GET /a", "GET /b"};
    QTest::newRow("303 after POST continues as GET")
        << QByteArray("POST") << CannedServer::redirect(303, "/b") << QString()
        << QList<QByteArray>{"POST /a", "GET /b"};
    QTest::newRow("307 repeats the POST") << QByteArray("POST") << CannedServer::redirect(307, "/b")
                                          << QString() << QList<QByteArray>{"POST /a", "POST /b"};
    QTest::newRow("a hop out of scope is refused")
        << QByteArray("GET") << CannedServer::redirect(302, "http://example.org/b")
        << QStringLiteral("url not allowed on the configured scope: http://example.org/b")
        << QList<QByteArray>{"GET /a"};
}

void BridgeTest::httpRedirectsStayInScope()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, firstAnswer);
    QFETCH(QString, error);
    QFETCH(QList<QByteArray>, requests);
    CannedServer server({{"/a", firstAnswer}, {"/b", CannedServer::ok("landed")}});
    TestHost host;
    const QJsonObject config{
        {QStringLiteral("method"), QString::fromLatin1(method)},
        {QStringLiteral("url"), server.url("/a")},
        {QStringLiteral("data"), method == "POST" ? QJsonValue(QStringLiteral("{}")) : QJsonValue()}};
    const double rid =
        host.call(QStringLiteral("plugin:http|fetch"), {{QStringLiteral("clientConfig"), config}}).toDouble();
    const QJsonObject send{{QStringLiteral("rid"), rid}};
    if (error.isEmpty()) {
        const QJsonObject response = host.call(QStringLiteral("plugin:http|fetch_send"), send).toObject();
        QCOMPARE(response.value(QStringLiteral("status")), QJsonValue(200));
        QCOMPARE(response.value(QStringLiteral("url")).toString(), server.url("/b"));
    } else {
        QCOMPARE(failureOf(host, QStringLiteral("plugin:http|fetch_send"), send), error);
    }
    QCOMPARE(server.requests(), requests);
}

void BridgeTest::httpRefusesAMethodThatIsNotAToken()
{
    TestHost host;
    const QJsonObject config{{QStringLiteral("method"), QStringLiteral("GET / HTTP/1.1\r\nX-Evil: 1\r\n")},
                             {QStringLiteral("url"), QStringLiteral("https://example.org/")}};
    QCOMPARE(failureOf(host, QStringLiteral("plugin:http|fetch"), {{QStringLiteral("clientConfig"), config}}),
             QStringLiteral("invalid args `method` for command `plugin:http|fetch`: invalid HTTP method"));
}

void BridgeTest::shutdownCancelsARequestInFlight()
{
    CannedServer silent({}); // accepts and never answers
    std::optional<QCoro::Task<QJsonValue>> pending;
    {
        TestHost host;
        const QJsonObject config{{QStringLiteral("method"), QStringLiteral("GET")},
                                 {QStringLiteral("url"), silent.url("/hang")}};
        const double rid =
            host.call(QStringLiteral("plugin:http|fetch"), {{QStringLiteral("clientConfig"), config}})
                .toDouble();
        pending.emplace(
            host.bridge().invoke(QStringLiteral("plugin:http|fetch_send"), {{QStringLiteral("rid"), rid}}));
        QTRY_COMPARE(silent.requests().size(), 1);
        // Leaving the scope destroys the services while the worker waits on
        // the server: it must be stopped, not left to use them afterwards.
    }
    QCOMPARE(silent.requests(), QList<QByteArray>{"GET /hang"});
}

void BridgeTest::databaseOpensAgainAfterAFailedStart()
{
    TestHost host;
    QDir().mkpath(QFileInfo(host.configFolder()).absolutePath());
    {
        QFile blocker(host.configFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QVERIFY_THROWS_EXCEPTION(BridgeError, host.openDatabase());
    QVERIFY(QFile::remove(host.configFolder()));
    // The next statement opens the database and runs the schema step itself.
    const QVariant users =
        TestSupport::await(host.db().value(QStringLiteral("SELECT COUNT(*) AS n FROM users")));
    QCOMPARE(users.toInt(), 0);
}

void BridgeTest::openerScope_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    QTest::newRow("tel") << "tel:+4912345" << true;
    QTest::newRow("https") << "https://example.org/download" << true;
    QTest::newRow("http") << "http://example.org/" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("option injection") << "--help" << false;
    QTest::newRow("smb") << "smb://server/share" << false;
}

void BridgeTest::openerScope()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QTemporaryDir scratch;
    const QString record = scratch.filePath(QStringLiteral("opened"));
    const QString launcher = TestSupport::writeRecordingOpener(scratch);
    QVERIFY(!launcher.isEmpty());
    qputenv("QUILLNEST_OPENER", launcher.toUtf8());
    TestHost host;
    const QString failure =
        failureOf(host, QStringLiteral("plugin:opener|open_url"), {{QStringLiteral("url"), url}});
    qunsetenv("QUILLNEST_OPENER");
    if (!allowed) {
        QCOMPARE(failure, QStringLiteral("Not allowed to open url ") + url);
        // An allowed address opened afterwards marks the end: once it is
        // recorded, anything the refused one had started is too.
        const QString sentinel = QStringLiteral("https://example.org/after");
        QCOMPARE(
            failureOf(host, QStringLiteral("plugin:opener|open_url"), {{QStringLiteral("url"), sentinel}}),
            QString());
        QTRY_VERIFY(QFile::exists(record));
        QCOMPARE(TestSupport::openedLog(scratch), QStringList{sentinel});
        return;
    }
    QCOMPARE(failure, QString());
    QTRY_VERIFY(QFile::exists(record));
    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), url);
}

void BridgeTest::assetsDecompressOrFailByName()
{
    QVERIFY(Host::loadAsset(QStringLiteral("style/theme.qss")).contains("#020618"));
    QVERIFY(Host::loadAsset(QStringLiteral("/fonts/Inter-Regular.otf")).startsWith("OTTO"));
    try {
        Host::loadAsset(QStringLiteral("style/missing.css"));
        QFAIL("a missing asset loaded");
    } catch (const BridgeError &e) {
        QCOMPARE(e.message(), QStringLiteral("asset not found: style/missing.css"));
    }
}

void BridgeTest::bridgeLinesFromStandardInput()
{
    // The sanitizer lane builds the tests without the application.
    if (!QFile::exists(QStringLiteral(QUILLNEST_EXECUTABLE)))
        QSKIP("the quillnest executable is not built here");
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLNEST_EXECUTABLE), {QStringLiteral("--bridge")});
    QVERIFY(process.waitForStarted());
    process.write(
        R"({"cmd":"plugin:sql|load","args":{"db":"sqlite:quillnest.db"}})"
        "\n"
        R"({"cmd":"plugin:sql|select","args":{"db":"sqlite:quillnest.db","query":"SELECT $1 AS v","values":["x"]}})"
        "\n"
        "not json\n"
        R"({"cmd":"plugin:shell|execute","args":{}})"
        "\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray(R"({"ok":"sqlite:quillnest.db"})"));
    QCOMPARE(lines[1], QByteArray(R"({"ok":[{"v":"x"}]})"));
    QVERIFY(lines[2].startsWith("{\"error\":\"invalid request line"));
    QCOMPARE(lines[3], QByteArray(R"({"error":"plugin:shell|execute not allowed. Command not found"})"));
}

QTEST_GUILESS_MAIN(BridgeTest)
#include "test_bridge.moc"
