// The local account service as the desktop app and scripts meet it: the real
// executable on a free loopback port, a real SQLite file, HTTP from Qt.

#include "serviceprocess.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kRegister = QStringLiteral("/api/auth/register");
const QString kLogin = QStringLiteral("/api/auth/login");
const QString kChangePassword = QStringLiteral("/api/auth/change-password");

// The account every shared-server test may rely on.
const QString kSeedEmail = QStringLiteral("ada@example.com");
const QString kSeedPassword = QStringLiteral("correct horse");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray registerBody(const QString &name, const QString &email, const QString &password)
{
    return json({{QStringLiteral("name"), name},
                 {QStringLiteral("email"), email},
                 {QStringLiteral("password"), password}});
}

QByteArray loginBody(const QString &email, const QString &password)
{
    return json({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

QByteArray changeBody(const QString &email, const QString &current, const QString &next)
{
    return json({{QStringLiteral("email"), email},
                 {QStringLiteral("currentPassword"), current},
                 {QStringLiteral("newPassword"), next}});
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAccountService final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void requestOutcomes_data();
    void requestOutcomes();
    void wrongPasswordAndUnknownEmailAnswerAlike();
    void emailMatchingIgnoresCase();
    void concurrentRegistrationsOfOneEmailCreateOneAccount();
    void changedPasswordReplacesTheOldOne();
    void bodySizeLimit_data();
    void bodySizeLimit();
    void chunkedBodiesKeepTheSizeLimit_data();
    void chunkedBodiesKeepTheSizeLimit();
    void slowClientsDoNotStallSignIns();
    void unknownPathAnswersJson404();

    void databaseHoldsNoPlaintextAndIdsSurviveRestart();
    void olderDatabaseGetsCaseInsensitiveAddresses();
    void manifestIsServedAndReReadOnEachRequest();
    void manifestAnswers404WithoutTheOption();
    void badListenAddressIsRefused_data();
    void badListenAddressIsRefused();

private:
    QTemporaryDir m_dir;
    ServiceProcess m_service;
};

void TestAccountService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_service.start(m_dir.filePath(QStringLiteral("shared.db"))), qPrintable(m_service.errorText()));
    const HttpAnswer seeded =
        m_service.post(kRegister, registerBody(QStringLiteral("Ada Lovelace"), kSeedEmail, kSeedPassword));
    QCOMPARE(seeded.status, 201);
}

void TestAccountService::cleanupTestCase()
{
    QVERIFY(m_service.stop());
    // Passwords never reach the log, whatever the outcome of the request.
    const QByteArray log = m_service.log();
    QVERIFY(!log.isEmpty());
    QVERIFY(!log.contains(kSeedPassword.toUtf8()));
    QVERIFY(!log.contains("s3cret-in-table"));
}

void TestAccountService::requestOutcomes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    const QString pw = QStringLiteral("s3cret-in-table");
    QTest::newRow("register") << kRegister << registerBody("Bo", "bo@example.com", pw) << 201;
    QTest::newRow("register, password of exactly 6")
        << kRegister << registerBody("Cy", "cy@example.com", "123456") << 201;
    QTest::newRow("register, pasted name and address trimmed")
        << kRegister << registerBody("  dee  ", " dee@example.com ", pw) << 201;
    QTest::newRow("register, name of only spaces")
        << kRegister << registerBody("   ", "x10@example.com", pw) << 400;
    QTest::newRow("register, name of 200 characters")
        << kRegister << registerBody(QString(200, QChar(0xe9)), "x11@example.com", pw) << 201;
    QTest::newRow("register, name of 201 characters")
        << kRegister << registerBody(QString(201, 'n'), "x12@example.com", pw) << 400;
    QTest::newRow("register, address of 321 characters")
        << kRegister << registerBody("X", QString(309, 'a') + "@example.com", pw) << 400;
    QTest::newRow("register, taken email") << kRegister << registerBody("X", kSeedEmail, pw) << 409;
    QTest::newRow("register, password of 5")
        << kRegister << registerBody("X", "x5@example.com", "12345") << 400;
    // Five characters, ten UTF-8 bytes: the limit counts characters.
    QTest::newRow("register, 5 non-ASCII characters")
        << kRegister << registerBody("X", "x6@example.com", QStringLiteral("ééééé")) << 400;
    QTest::newRow("register, empty name") << kRegister << registerBody("", "x7@example.com", pw) << 400;
    QTest::newRow("register, empty email") << kRegister << registerBody("X", "", pw) << 400;
    QTest::newRow("register, name missing")
        << kRegister << json({{"email", "x8@example.com"}, {"password", pw}}) << 400;
    QTest::newRow("register, name a number")
        << kRegister << json({{"name", 7}, {"email", "x9@example.com"}, {"password", pw}}) << 400;
    QTest::newRow("register, malformed JSON") << kRegister << QByteArray("{\"name\":") << 400;
    QTest::newRow("register, JSON array") << kRegister << QByteArray("[]") << 400;
    QTest::newRow("register, empty body") << kRegister << QByteArray() << 400;

    QTest::newRow("login") << kLogin << loginBody(kSeedEmail, kSeedPassword) << 200;
    QTest::newRow("login, wrong password") << kLogin << loginBody(kSeedEmail, "wrong password") << 401;
    QTest::newRow("login, password with trailing space")
        << kLogin << loginBody(kSeedEmail, kSeedPassword + ' ') << 401;
    QTest::newRow("login, unknown email") << kLogin << loginBody("nobody@example.com", kSeedPassword) << 401;
    QTest::newRow("login, password missing") << kLogin << json({{"email", kSeedEmail}}) << 400;
    QTest::newRow("login, email null")
        << kLogin << json({{"email", QJsonValue::Null}, {"password", kSeedPassword}}) << 400;
    QTest::newRow("login, password an array")
        << kLogin << json({{"email", kSeedEmail}, {"password", QJsonArray{kSeedPassword}}}) << 400;
    QTest::newRow("login, not JSON") << kLogin << QByteArray("email=ada@example.com") << 400;

    QTest::newRow("change, wrong current")
        << kChangePassword << changeBody(kSeedEmail, "wrong password", "new secret") << 401;
    QTest::newRow("change, unknown email")
        << kChangePassword << changeBody("nobody@example.com", kSeedPassword, "new secret") << 401;
    QTest::newRow("change, new of 5")
        << kChangePassword << changeBody(kSeedEmail, kSeedPassword, "12345") << 400;
    QTest::newRow("change, new missing")
        << kChangePassword << json({{"email", kSeedEmail}, {"currentPassword", kSeedPassword}}) << 400;
}

void TestAccountService::requestOutcomes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    const HttpAnswer answer = m_service.post(path, body);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.contentType, QByteArray("application/json"));
    const QJsonObject reply = answer.json();
    QVERIFY2(!reply.isEmpty(), answer.body.constData());

    if (status >= 300) {
        QVERIFY(reply.value("error").isString());
        QVERIFY(!reply.value("error").toString().isEmpty());
        QVERIFY(!reply.contains("user"));
        return;
    }
    QVERIFY(!reply.contains("error"));
    // Successful registrations and logins echo the account as stored.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QJsonObject user = reply.value("user").toObject();
    QVERIFY(!user.value("id").toString().isEmpty());
    QCOMPARE(user.value("email").toString(), request.value("email").toString().trimmed());
    if (request.contains("name"))
        QCOMPARE(user.value("name").toString(), request.value("name").toString().trimmed());
}

void TestAccountService::wrongPasswordAndUnknownEmailAnswerAlike()
{
    const HttpAnswer wrongPassword = m_service.post(kLogin, loginBody(kSeedEmail, "not it at all"));
    const HttpAnswer unknownEmail = m_service.post(kLogin, loginBody("ghost@example.com", "not it at all"));
    QCOMPARE(wrongPassword.status, 401);
    QCOMPARE(unknownEmail.status, 401);
    QCOMPARE(unknownEmail.body, wrongPassword.body);

    const HttpAnswer wrongCurrent =
        m_service.post(kChangePassword, changeBody(kSeedEmail, "not it at all", "whatever1"));
    QCOMPARE(wrongCurrent.body, wrongPassword.body);
}

void TestAccountService::emailMatchingIgnoresCase()
{
    const HttpAnswer first =
        m_service.post(kRegister, registerBody("Grace", "Grace@Example.com", "first-secret"));
    QCOMPARE(first.status, 201);
    QCOMPARE(m_service.post(kRegister, registerBody("grace", "grace@example.COM", "other-secret")).status,
             409);

    // Any case (and stray spaces) signs in, and the address comes back as
    // it was registered, so the app finds one local user.
    const HttpAnswer login = m_service.post(kLogin, loginBody(" GRACE@example.com ", "first-secret"));
    QCOMPARE(login.status, 200);
    QCOMPARE(login.json().value("user").toObject(), first.json().value("user").toObject());
    QCOMPARE(m_service.post(kChangePassword, changeBody("grace@EXAMPLE.com", "first-secret", "second-secret"))
                 .status,
             200);
    QCOMPARE(m_service.post(kLogin, loginBody("Grace@Example.com", "second-secret")).status, 200);
}

void TestAccountService::concurrentRegistrationsOfOneEmailCreateOneAccount()
{
    // Several requests in flight at once on separate connections: the
    // existence check and the insert must not let two of them through.
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QList<QNetworkReply *> replies;
    QNetworkRequest request(m_service.url(kRegister));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (int i = 0; i < 6; ++i)
        replies.append(network.post(request, registerBody("Racer", "racer@example.com", "same-secret")));

    int created = 0;
    int conflicts = 0;
    for (QNetworkReply *reply : replies) {
        if (!reply->isFinished())
            QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        created += status == 201;
        conflicts += status == 409;
        reply->deleteLater();
    }
    QCOMPARE(created, 1);
    QCOMPARE(conflicts, 5);
}

void TestAccountService::changedPasswordReplacesTheOldOne()
{
    const QString email = QStringLiteral("lin@example.com");
    const HttpAnswer registered = m_service.post(kRegister, registerBody("Lin", email, "first-secret"));
    QCOMPARE(registered.status, 201);
    const QString id = registered.json().value("user").toObject().value("id").toString();

    const HttpAnswer changed =
        m_service.post(kChangePassword, changeBody(email, "first-secret", "second-secret"));
    QCOMPARE(changed.status, 200);
    QCOMPARE(changed.json(), QJsonObject({{"ok", true}}));

    QCOMPARE(m_service.post(kLogin, loginBody(email, "first-secret")).status, 401);
    const HttpAnswer login = m_service.post(kLogin, loginBody(email, "second-secret"));
    QCOMPARE(login.status, 200);
    QCOMPARE(login.json().value("user").toObject().value("id").toString(), id);
    // The old password no longer authorises a change either.
    QCOMPARE(m_service.post(kChangePassword, changeBody(email, "first-secret", "third-secret")).status, 401);
}

void TestAccountService::bodySizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    // Bodies of this size are not JSON objects, so one that is read answers 400.
    QTest::newRow("64 KiB is read") << 64 * 1024 << 400;
    QTest::newRow("one byte over is refused") << 64 * 1024 + 1 << 413;
    QTest::newRow("1 MiB is refused") << 1024 * 1024 << 413;
}

void TestAccountService::bodySizeLimit()
{
    QFETCH(int, size);
    QFETCH(int, status);
    const HttpAnswer answer = m_service.post(kLogin, QByteArray(size, 'a'));
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.contentType, QByteArray("application/json"));
    QVERIFY(answer.json().value("error").isString());
    // The connection stays usable after a refusal.
    QCOMPARE(m_service.post(kLogin, loginBody(kSeedEmail, kSeedPassword)).status, 200);
}

void TestAccountService::chunkedBodiesKeepTheSizeLimit_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("a sign-in in chunks") << loginBody(kSeedEmail, kSeedPassword) << 200;
    QTest::newRow("300 KB in chunks") << QByteArray(300 * 1024, 'a') << 413;
}

void TestAccountService::chunkedBodiesKeepTheSizeLimit()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_service.url(kLogin).port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write("POST /api/auth/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                 "Transfer-Encoding: chunked\r\n\r\n");
    for (qsizetype at = 0; at < body.size(); at += 4096) {
        const QByteArray chunk = body.mid(at, 4096);
        socket.write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    }
    socket.write("0\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.left(200).constData());
}

void TestAccountService::slowClientsDoNotStallSignIns()
{
    // Fifty clients that send a header line now and then and never finish.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    QTimer drip;
    int line = 0;
    connect(&drip, &QTimer::timeout, this, [&] {
        for (auto &socket : slow) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("X-Slow-" + QByteArray::number(line) + ": 1\r\n");
        }
        ++line;
    });
    drip.start(250); // well inside the service's read limit, even on a busy machine
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *socket = slow.back().get();
        connect(socket, &QTcpSocket::connected, socket,
                [socket] { socket->write("POST /api/auth/login HTTP/1.1\r\n"); });
        socket->connectToHost(QHostAddress::LocalHost, quint16(m_service.url(kLogin).port()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(slow.begin(), slow.end(),
                    [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }),
        20000);
    QTest::qWait(1000);
    // A sign-in is answered while every slow client still holds its connection.
    QCOMPARE(m_service.post(kLogin, loginBody(kSeedEmail, kSeedPassword)).status, 200);
    for (auto &socket : slow)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

void TestAccountService::unknownPathAnswersJson404()
{
    const HttpAnswer answer = m_service.post(QStringLiteral("/api/auth/logout"), "{}");
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.contentType, QByteArray("application/json"));
    QVERIFY(answer.json().value("error").isString());
    // The account endpoints are POST only.
    QCOMPARE(m_service.get(kLogin).status, 404);
}

void TestAccountService::olderDatabaseGetsCaseInsensitiveAddresses()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("accounts.db"));
    QString olderId;
    {
        ServiceProcess service;
        QVERIFY2(service.start(dbPath), qPrintable(service.errorText()));
        const HttpAnswer older =
            service.post(kRegister, registerBody("Ann", "Ann@Example.com", "older-secret"));
        olderId = older.json().value("user").toObject().value("id").toString();
        QCOMPARE(service.post(kRegister, registerBody("ann", "other@example.com", "newer-secret")).status,
                 201);
        QVERIFY(service.stop());
    }
    // Back to the first schema, where the two addresses differed only in case.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "DROP INDEX users_email_key; ALTER TABLE users DROP COLUMN email_key;"
                          "UPDATE users SET email = 'ann@example.com' WHERE email = 'other@example.com';"
                          "PRAGMA user_version = 1;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);

    ServiceProcess service;
    QVERIFY2(service.start(dbPath), qPrintable(service.errorText()));
    const HttpAnswer login = service.post(kLogin, loginBody("ANN@example.com", "older-secret"));
    QCOMPARE(login.status, 200);
    QCOMPARE(login.json().value("user").toObject().value("id").toString(), olderId);
    QCOMPARE(service.post(kLogin, loginBody("ann@example.com", "newer-secret")).status, 401);
    QVERIFY(service.stop());
    QVERIFY(service.log().contains("differs only in letter case"));
}

void TestAccountService::databaseHoldsNoPlaintextAndIdsSurviveRestart()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("accounts.db"));
    const QByteArray password = "plain-text-must-not-appear-0451";
    QString id;
    {
        ServiceProcess service;
        QVERIFY2(service.start(dbPath), qPrintable(service.errorText()));
        const HttpAnswer registered =
            service.post(kRegister, registerBody("Eve", "eve@example.com", password));
        QCOMPARE(registered.status, 201);
        id = registered.json().value("user").toObject().value("id").toString();
        QCOMPARE(
            service.post(kChangePassword, changeBody("eve@example.com", password, password + "-2")).status,
            200);
        QVERIFY(service.stop());
        QVERIFY(!service.log().contains(password));
    }

    // Neither password is anywhere in the files, not even in a journal.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("accounts.db")));
    for (const QString &file : files) {
        const QByteArray bytes = fileBytes(dir.filePath(file));
        QVERIFY2(!bytes.contains(password), qPrintable(file));
    }
    QCOMPARE(QFile(dbPath).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());

    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    sqlite3_stmt *rawStatement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db.get(), "SELECT password_hash FROM users", -1, &rawStatement, nullptr),
             SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement,
                                                                               &sqlite3_finalize);
    QCOMPARE(sqlite3_step(statement.get()), SQLITE_ROW);
    const QByteArray hash(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)));
    QVERIFY2(hash.startsWith("$argon2id$"), hash.constData());

    // The same database after a restart: same account, same id.
    ServiceProcess restarted;
    QVERIFY2(restarted.start(dbPath), qPrintable(restarted.errorText()));
    const HttpAnswer login = restarted.post(kLogin, loginBody("eve@example.com", password + "-2"));
    QCOMPARE(login.status, 200);
    QCOMPARE(login.json().value("user").toObject().value("id").toString(), id);
}

void TestAccountService::manifestIsServedAndReReadOnEachRequest()
{
    QTemporaryDir dir;
    const QString manifestPath = dir.filePath(QStringLiteral("update.json"));
    const auto writeManifest = [&manifestPath](const QByteArray &content) {
        QFile file(manifestPath);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    };
    const QByteArray first = R"({"version":"0.2.0","notes":"First","platforms":{}})";
    QVERIFY(writeManifest(first));

    ServiceProcess service;
    QVERIFY2(service.start(dir.filePath(QStringLiteral("accounts.db")),
                           {QStringLiteral("--manifest"), manifestPath}),
             qPrintable(service.errorText()));

    HttpAnswer answer = service.get(QStringLiteral("/update.json"));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.contentType, QByteArray("application/json"));
    QCOMPARE(answer.body, first);

    const QByteArray edited = R"({"version":"0.3.1","notes":"Edited while running"})";
    QVERIFY(writeManifest(edited));
    QCOMPARE(service.get(QStringLiteral("/update.json")).body, edited);

    QVERIFY(QFile::remove(manifestPath));
    answer = service.get(QStringLiteral("/update.json"));
    QCOMPARE(answer.status, 404);
    QVERIFY(answer.json().value("error").isString());
}

void TestAccountService::manifestAnswers404WithoutTheOption()
{
    const HttpAnswer answer = m_service.get(QStringLiteral("/update.json"));
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.contentType, QByteArray("application/json"));
    QVERIFY(answer.json().value("error").isString());
}

void TestAccountService::badListenAddressIsRefused_data()
{
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QString>("reason");
    QTest::newRow("all IPv4 interfaces") << "0.0.0.0:0"
                                         << "not a loopback address";
    QTest::newRow("private address") << "192.168.1.10:8787"
                                     << "not a loopback address";
    QTest::newRow("all IPv6 interfaces") << "[::]:0"
                                         << "not a loopback address";
    QTest::newRow("IPv4-mapped loopback") << "[::ffff:127.0.0.1]:0"
                                          << "not a loopback address";
    QTest::newRow("host name") << "example.com:0"
                               << "not a loopback address";
    QTest::newRow("no port") << "127.0.0.1"
                             << "HOST:PORT";
    QTest::newRow("port too large") << "127.0.0.1:65536"
                                    << "port must be";
    QTest::newRow("negative port") << "127.0.0.1:-1"
                                   << "port must be";
}

void TestAccountService::badListenAddressIsRefused()
{
    QFETCH(QString, listen);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("never.db"));
    QByteArray stdErr;
    QCOMPARE(ServiceProcess::runToExit({QStringLiteral("--listen"), listen, QStringLiteral("--db"), dbPath},
                                       &stdErr),
             2);
    QVERIFY2(stdErr.contains(reason.toUtf8()), stdErr.constData());
    QVERIFY(!QFile::exists(dbPath));
}

QTEST_GUILESS_MAIN(TestAccountService)
#include "test_account_service.moc"
