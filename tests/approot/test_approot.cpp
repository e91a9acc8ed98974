// Start-up, navigation and the local user row behind a session.
#include "shell/approot.h"
#include "shell/navigation.h"
#include "shell/userdirectory.h"
#include "testhost.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using TestSupport::await;
using TestSupport::TestHost;

namespace {

QJsonArray usersWithEmail(TestHost &host, const QString &email)
{
    return host.rows(QStringLiteral("SELECT id, name, email FROM users WHERE email = $1"), {email});
}

void writeSession(TestHost &host, const QByteArray &json)
{
    QDir().mkpath(host.dataFolder());
    QFile file(host.dataFolder() + QStringLiteral("/auth.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
}

} // namespace

class AppRootTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routeForPath_data();
    void routeForPath();
    void activePath_data();
    void activePath();
    void normalizeName_data();
    void normalizeName();
    void findOrCreateUserMatchesByExactEmail();
    void restoresASessionWhoseRowWasDeleted();
    void startsSignedOutWithoutAUsableSession_data();
    void startsSignedOutWithoutAUsableSession();
};

void AppRootTest::routeForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("projectId");
    QTest::newRow("dashboard") << "/dashboard" << true << "dashboard"
                               << "";
    QTest::newRow("mails") << "/mails" << true << "mails"
                           << "";
    QTest::newRow("time") << "/time" << true << "time"
                          << "";
    QTest::newRow("spreadsheets") << "/spreadsheets" << true << "spreadsheets"
                                  << "";
    QTest::newRow("project") << "/projects/abc123" << true << "project"
                             << "abc123";
    QTest::newRow("project without id") << "/projects/" << true << "project"
                                        << "";
    QTest::newRow("projects list") << "/projects" << true << "projects"
                                   << "";
    QTest::newRow("unknown page") << "/documents" << false << ""
                                  << "";
    QTest::newRow("trailing slash") << "/notes/" << false << ""
                                    << "";
    QTest::newRow("case differs") << "/Dashboard" << false << ""
                                  << "";
    QTest::newRow("empty") << "" << false << ""
                           << "";
}

void AppRootTest::routeForPath()
{
    QFETCH(QString, path);
    QFETCH(bool, matches);
    QFETCH(QString, page);
    QFETCH(QString, projectId);
    const auto route = Shell::routeForPath(path);
    QCOMPARE(route.has_value(), matches);
    if (route) {
        QCOMPARE(route->page, page);
        QCOMPARE(route->projectId, projectId);
    }
}

void AppRootTest::activePath_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("projectId");
    QTest::addColumn<QString>("path");
    QTest::newRow("settings") << "settings"
                              << ""
                              << "/settings";
    QTest::newRow("finance") << "finance"
                             << ""
                             << "/finance";
    QTest::newRow("project") << "project"
                             << "p1"
                             << "/projects/p1";
    QTest::newRow("unknown page") << "whiteboards"
                                  << ""
                                  << "/dashboard";
}

void AppRootTest::activePath()
{
    QFETCH(QString, page);
    QFETCH(QString, projectId);
    QFETCH(QString, path);
    QCOMPARE(Shell::activePath(Shell::Route{page, projectId}), path);
}

void AppRootTest::normalizeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("lower") << "ada lovelace"
                           << "Ada Lovelace";
    QTest::newRow("shouting") << "ADA LOVELACE"
                              << "Ada Lovelace";
    QTest::newRow("runs of spaces survive") << "ada  lovelace"
                                            << "Ada  Lovelace";
    QTest::newRow("leading space") << " ada"
                                   << " Ada";
    QTest::newRow("hyphen is not a break") << "jean-luc PICARD"
                                           << "Jean-luc Picard";
    QTest::newRow("umlaut") << "ölaf ÜBER"
                            << "Ölaf Über";
    QTest::newRow("empty") << ""
                           << "";
}

void AppRootTest::normalizeName()
{
    QFETCH(QString, name);
    QFETCH(QString, normalized);
    QCOMPARE(Shell::normalizeName(name), normalized);
}

void AppRootTest::findOrCreateUserMatchesByExactEmail()
{
    TestHost host;
    host.openDatabase();
    const Shell::SessionUser first = await(Shell::findOrCreateUser(host.db(), QStringLiteral("ada lovelace"),
                                                                   QStringLiteral("ada@example.org")));
    QCOMPARE(first.id.size(), 32);
    QCOMPARE(first.name, QStringLiteral("Ada Lovelace"));

    // Same e-mail: same row, name brought to the new normalised form.
    const Shell::SessionUser again = await(
        Shell::findOrCreateUser(host.db(), QStringLiteral("ADA KING"), QStringLiteral("ada@example.org")));
    QCOMPARE(again.id, first.id);
    QCOMPARE(again.name, QStringLiteral("Ada King"));
    QCOMPARE(usersWithEmail(host, QStringLiteral("ada@example.org"))
                 .first()
                 .toObject()
                 .value(QStringLiteral("name"))
                 .toString(),
             QStringLiteral("Ada King"));

    // E-mail matching is case-sensitive: another address is another row.
    const Shell::SessionUser other =
        await(Shell::findOrCreateUser(host.db(), QStringLiteral("Ada"), QStringLiteral("Ada@example.org")));
    QVERIFY(other.id != first.id);
    QCOMPARE(usersWithEmail(host, QStringLiteral("ada@example.org")).size(), 1);
}

void AppRootTest::restoresASessionWhoseRowWasDeleted()
{
    TestHost host;
    writeSession(
        host,
        R"({"user": {"id": "0123456789abcdef0123456789abcdef", "name": "grace hopper", "email": "grace@example.org"}})");
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    await(root.start());
    QCOMPARE(root.screen(), Shell::AppRoot::Screen::Main);
    QVERIFY(root.currentUser().has_value());
    QVERIFY(root.currentUser()->id != QStringLiteral("0123456789abcdef0123456789abcdef"));
    QCOMPARE(root.currentUser()->name, QStringLiteral("Grace Hopper"));
    const QJsonArray rows = usersWithEmail(host, QStringLiteral("grace@example.org"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toObject().value(QStringLiteral("id")).toString(), root.currentUser()->id);
    QCOMPARE(root.mainFrame()->route().page, QStringLiteral("dashboard"));
}

void AppRootTest::startsSignedOutWithoutAUsableSession_data()
{
    QTest::addColumn<QByteArray>("authJson");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("no e-mail") << QByteArray(R"({"user": {"id": "abc", "name": "X"}})");
    QTest::newRow("no id") << QByteArray(R"({"user": {"email": "x@example.org", "name": "X"}})");
    QTest::newRow("corrupt") << QByteArray(R"({"user": )");
}

void AppRootTest::startsSignedOutWithoutAUsableSession()
{
    QFETCH(QByteArray, authJson);
    TestHost host;
    if (!authJson.isEmpty())
        writeSession(host, authJson);
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    await(root.start());
    QCOMPARE(root.screen(), Shell::AppRoot::Screen::SignIn);
    QVERIFY(!root.currentUser());
}

QTEST_MAIN(AppRootTest)
#include "test_approot.moc"
