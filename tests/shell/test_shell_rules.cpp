// Rules of the application shell that need no window or server: version
// comparison, the update manifest, the sidebar's active and initials rules,
// reading account-service answers, form checks and the settings dates.
#include "shell/accountdates.h"
#include "shell/accountservice.h"
#include "shell/formvalidation.h"
#include "shell/httpclient.h"
#include "shell/sidebarrules.h"
#include "shell/updatecheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

class ShellRulesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void compareVersions_data();
    void compareVersions();
    void updateFromManifest_data();
    void updateFromManifest();
    void unreadableManifest_data();
    void unreadableManifest();

    void entryActive_data();
    void entryActive();
    void initials_data();
    void initials();
    void entriesInOrder();

    void accountAnswer_data();
    void accountAnswer();
    void requestBodyKeepsFieldOrder();

    void formChecks_data();
    void formChecks();

    void accountDates_data();
    void accountDates();
};

void ShellRulesTest::initTestCase()
{
    // Dates are shown in local time; pin the zone so the expected texts hold.
    qputenv("TZ", "UTC");
}

void ShellRulesTest::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << "0.1.4"
                           << "0.1.4" << 0;
    QTest::newRow("numeric, not text") << "0.1.10"
                                       << "0.1.4" << 1;
    QTest::newRow("shorter but newer") << "0.2"
                                       << "0.1.4" << 1;
    QTest::newRow("trailing zero equals") << "0.1.4.0"
                                          << "0.1.4" << 0;
    QTest::newRow("older") << "0.1.3"
                           << "0.1.4" << -1;
    QTest::newRow("older by length") << "0.1.4"
                                     << "0.1.4.1" << -1;
    QTest::newRow("suffix counts as 0") << "1.0.0-beta"
                                        << "1.0.0" << 0;
    QTest::newRow("suffix piece is 0, still newer") << "1.0.0-beta"
                                                    << "0.1.4" << 1;
    QTest::newRow("word piece") << "0.x.9"
                                << "0.0.9" << 0;
    QTest::newRow("empty is 0") << ""
                                << "0" << 0;
    QTest::newRow("major wins") << "2.0"
                                << "1.99.99" << 1;
}

void ShellRulesTest::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(Shell::compareVersions(a, b), result);
    QCOMPARE(Shell::compareVersions(b, a), -result);
}

void ShellRulesTest::updateFromManifest_data()
{
    const QString key = Shell::updatePlatformKey();
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("downloadUrl"); // empty: no download button

    const auto manifest = [&](const QString &version, const QJsonObject &platforms) {
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), version},
                                         {QStringLiteral("notes"), QStringLiteral("Faster boards")},
                                         {QStringLiteral("pub_date"), QStringLiteral("2025-03-07T10:00:00Z")},
                                         {QStringLiteral("platforms"), platforms}})
            .toJson();
    };
    const QJsonObject withUrl{
        {key, QJsonObject{{QStringLiteral("url"), QStringLiteral("https://example.com/q.tar.gz")}}}};
    QTest::newRow("newer with download")
        << manifest(QStringLiteral("0.1.10"), withUrl) << true << "https://example.com/q.tar.gz";
    QTest::newRow("newer, other platform only")
        << manifest(QStringLiteral("0.2.0"),
                    QJsonObject{{QStringLiteral("darwin-aarch64-other"),
                                 QJsonObject{{QStringLiteral("url"), QStringLiteral("https://x")}}}})
        << true << "";
    QTest::newRow("newer, empty url")
        << manifest(QStringLiteral("0.2.0"),
                    QJsonObject{{key, QJsonObject{{QStringLiteral("url"), QString()}}}})
        << true << "";
    QTest::newRow("same version") << manifest(QStringLiteral("0.1.4"), withUrl) << false << "";
    QTest::newRow("same with extra zero") << manifest(QStringLiteral("0.1.4.0"), withUrl) << false << "";
    QTest::newRow("older") << manifest(QStringLiteral("0.1.3"), withUrl) << false << "";
    QTest::newRow("not newer needs no platforms") << QByteArray(R"({"version": "0.1.0"})") << false << "";
}

void ShellRulesTest::updateFromManifest()
{
    QFETCH(QByteArray, manifest);
    QFETCH(bool, offered);
    QFETCH(QString, downloadUrl);
    const std::optional<Shell::UpdateInfo> update =
        Shell::updateFromManifest(manifest, QStringLiteral("0.1.4"));
    QCOMPARE(update.has_value(), offered);
    if (!update)
        return;
    QCOMPARE(update->notes, QStringLiteral("Faster boards"));
    QCOMPARE(update->pubDate, QStringLiteral("2025-03-07T10:00:00Z"));
    QCOMPARE(update->downloadUrl.value_or(QString()), downloadUrl);
    QCOMPARE(update->downloadUrl.has_value(), !downloadUrl.isEmpty());
}

void ShellRulesTest::unreadableManifest_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::newRow("newer without platforms") << QByteArray(R"({"version": "9.0.0", "notes": "n"})");
    QTest::newRow("no version") << QByteArray(R"({"platforms": {}})");
    QTest::newRow("version is a number") << QByteArray(R"({"version": 2, "platforms": {}})");
    QTest::newRow("not JSON") << QByteArray("<html>update</html>");
    QTest::newRow("array") << QByteArray("[1, 2]");
}

void ShellRulesTest::unreadableManifest()
{
    QFETCH(QByteArray, manifest);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             Shell::updateFromManifest(manifest, QStringLiteral("0.1.4")));
}

void ShellRulesTest::entryActive_data()
{
    QTest::addColumn<QString>("activePath");
    QTest::addColumn<QString>("entryPath");
    QTest::addColumn<bool>("active");
    QTest::newRow("own path") << "/projects"
                              << "/projects" << true;
    QTest::newRow("a project page") << "/projects/abc"
                                    << "/projects" << true;
    QTest::newRow("project page with empty id") << "/projects/"
                                                << "/projects" << true;
    QTest::newRow("prefix without slash") << "/projectsarchive"
                                          << "/projects" << false;
    QTest::newRow("other entry") << "/dashboard"
                                 << "/projects" << false;
    QTest::newRow("parent is not child") << "/projects"
                                         << "/projects/abc" << false;
    QTest::newRow("case matters") << "/Dashboard"
                                  << "/dashboard" << false;
}

void ShellRulesTest::entryActive()
{
    QFETCH(QString, activePath);
    QFETCH(QString, entryPath);
    QFETCH(bool, active);
    QCOMPARE(Shell::isEntryActive(activePath, entryPath), active);
}

void ShellRulesTest::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("two words") << "Ada Lovelace"
                               << "AL";
    QTest::newRow("three words take the first two") << "Ada Byron Lovelace"
                                                    << "AB";
    QTest::newRow("one word") << "Ada"
                              << "A";
    QTest::newRow("lower case is raised") << "grace hopper"
                                          << "GH";
    QTest::newRow("runs of spaces") << "Ada  Lovelace"
                                    << "AL";
    QTest::newRow("accents") << "émile zola"
                             << "ÉZ";
    QTest::newRow("no name") << ""
                             << "?";
    QTest::newRow("only spaces") << "   "
                                 << "?";
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9D\x94\xB8lpha beta")
                                             << QString::fromUtf8("\xF0\x9D\x94\xB8"
                                                                  "B");
}

void ShellRulesTest::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(Shell::initialsFor(name), initials);
}

void ShellRulesTest::entriesInOrder()
{
    QStringList labels;
    QStringList soon;
    for (const Shell::NavEntry &entry : Shell::navEntries()) {
        labels << entry.label;
        if (entry.soon)
            soon << entry.label;
    }
    QCOMPARE(labels, (QStringList{"Dashboard", "Mails", "Projects", "Notes", "Calendar", "Time Tracking",
                                  "Habit Tracker", "Goal Tracker", "Leads", "Finance Planner", "Documents",
                                  "Spreadsheets", "Whiteboards", "PDF Editor"}));
    QCOMPARE(soon, (QStringList{"Documents", "Whiteboards", "PDF Editor"}));
}

void ShellRulesTest::accountAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("2xx with user") << 200
                                   << QByteArray(
                                          R"({"user": {"id": "u1", "name": "Ada", "email": "a@x.io"}})")
                                   << "";
    QTest::newRow("201 with user") << 201
                                   << QByteArray(
                                          R"({"user": {"id": "u1", "name": "Ada", "email": "a@x.io"}})")
                                   << "";
    QTest::newRow("2xx without user") << 200 << QByteArray(R"({"ok": true})") << "Invalid user data";
    QTest::newRow("2xx user without id")
        << 200 << QByteArray(R"({"user": {"name": "Ada"}})") << "Invalid user data";
    QTest::newRow("2xx user with empty id")
        << 200 << QByteArray(R"({"user": {"id": ""}})") << "Invalid user data";
    QTest::newRow("2xx user is text") << 200 << QByteArray(R"({"user": "ada"})") << "Invalid user data";
    QTest::newRow("2xx not JSON") << 200 << QByteArray("<html>ok</html>") << "Invalid user data";
    QTest::newRow("401 with error") << 401 << QByteArray(R"({"error": "Invalid email or password"})")
                                    << "Invalid email or password";
    QTest::newRow("409 with error") << 409 << QByteArray(R"({"error": "Email already registered"})")
                                    << "Email already registered";
    QTest::newRow("500 without error")
        << 500 << QByteArray(R"({"message": "boom"})") << "Authentication failed";
    QTest::newRow("error is not text")
        << 400 << QByteArray(R"({"error": {"code": 1}})") << "Authentication failed";
    QTest::newRow("502 not JSON") << 502 << QByteArray("Bad Gateway") << "Invalid response";
    QTest::newRow("empty body") << 503 << QByteArray() << "Invalid response";
    QTest::newRow("300 is not success")
        << 300 << QByteArray(R"({"user": {"id": "u1"}})") << "Authentication failed";
}

void ShellRulesTest::accountAnswer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Shell::HttpResponse response;
    response.status = status;
    response.body = body;
    try {
        const Shell::AccountRecord account = Shell::accountFromResponse(response);
        QVERIFY2(error.isEmpty(), "accepted an answer that should fail");
        QCOMPARE(account.name, QStringLiteral("Ada"));
        QCOMPARE(account.email, QStringLiteral("a@x.io"));
    } catch (const Shell::AccountError &e) {
        QCOMPARE(e.message(), error);
    }
}

void ShellRulesTest::requestBodyKeepsFieldOrder()
{
    const QByteArray body =
        Shell::orderedJsonObject({{QStringLiteral("name"), QStringLiteral("Zoë \"Z\"")},
                                  {QStringLiteral("email"), QStringLiteral(" a@x.io ")},
                                  {QStringLiteral("password"), QStringLiteral("p\\w\n")}});
    QCOMPARE(body, QByteArray(R"({"name":"Zoë \"Z\"","email":" a@x.io ","password":"p\\w\n"})"));
    const QJsonObject parsed = QJsonDocument::fromJson(body).object();
    QCOMPARE(parsed.value(QStringLiteral("password")).toString(), QStringLiteral("p\\w\n"));
    QCOMPARE(Shell::joinUrl(QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("/api/auth/login")),
             QStringLiteral("http://127.0.0.1:9/api/auth/login"));
}

void ShellRulesTest::formChecks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("passes");
    QTest::newRow("required, empty") << "required"
                                     << "" << false;
    QTest::newRow("required, a space counts") << "required"
                                              << " " << true;
    QTest::newRow("email, plain") << "email"
                                  << "ada@example.com" << true;
    QTest::newRow("email, no domain dot") << "email"
                                          << "ada@localhost" << true;
    QTest::newRow("email, plus and dots") << "email"
                                          << "a.b+tag@mail.example.co.uk" << true;
    QTest::newRow("email, no @") << "email"
                                 << "ada.example.com" << false;
    QTest::newRow("email, nothing before @") << "email"
                                             << "@example.com" << false;
    QTest::newRow("email, nothing after @") << "email"
                                            << "ada@" << false;
    QTest::newRow("email, two @") << "email"
                                  << "a@b@c" << false;
    QTest::newRow("email, space") << "email"
                                  << "ada @example.com" << false;
    QTest::newRow("email, leading space") << "email"
                                          << " ada@example.com" << false;
    QTest::newRow("email, label ends in hyphen") << "email"
                                                 << "ada@exa-.com" << false;
    QTest::newRow("email, empty label") << "email"
                                        << "ada@example..com" << false;
    QTest::newRow("password, five") << "password"
                                    << "12345" << false;
    QTest::newRow("password, six") << "password"
                                   << "123456" << true;
    QTest::newRow("password, empty") << "password"
                                     << "" << false;
}

void ShellRulesTest::formChecks()
{
    QFETCH(QString, check);
    QFETCH(QString, value);
    QFETCH(bool, passes);
    using namespace Shell::FormValidation;
    const QString hint = check == QLatin1String("required") ? required(value)
                         : check == QLatin1String("email")  ? email(value)
                                                            : minLength(value, kMinPasswordLength);
    QCOMPARE(hint.isEmpty(), passes);
}

void ShellRulesTest::accountDates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("memberSince");
    QTest::addColumn<QString>("lastLogin");
    QTest::newRow("ISO with milliseconds") << "2025-03-07T14:05:09.123Z"
                                           << "March 7, 2025"
                                           << "Mar 7, 2025, 02:05 PM";
    QTest::newRow("database default form") << "2025-12-31 23:59:00"
                                           << "December 31, 2025"
                                           << "Dec 31, 2025, 11:59 PM";
    QTest::newRow("morning") << "2024-01-02 08:30:00"
                             << "January 2, 2024"
                             << "Jan 2, 2024, 08:30 AM";
    QTest::newRow("absent") << ""
                            << "—"
                            << "—";
    QTest::newRow("unreadable") << "yesterday"
                                << "—"
                                << "—";
}

void ShellRulesTest::accountDates()
{
    QFETCH(QString, stored);
    QFETCH(QString, memberSince);
    QFETCH(QString, lastLogin);
    QCOMPARE(Shell::formatMemberSince(stored), memberSince);
    QCOMPARE(Shell::formatLastLogin(stored), lastLogin);
}

QTEST_GUILESS_MAIN(ShellRulesTest)
#include "test_shell_rules.moc"
