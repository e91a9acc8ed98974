// The shell against a real account service: signing in and registering
// through the screen, session restore, signing out from the settings page,
// the settings page's dates and password change, and the update check.
#include "cannedhttpserver.h"
#include "serviceprocess.h"
#include "testhost.h"

#include "common/toasthost.h"
#include "db/database.h"
#include "shell/accountdates.h"
#include "shell/approot.h"
#include "shell/settingsview.h"
#include "shell/sidebar.h"
#include "shell/sidebarusercard.h"
#include "shell/signinview.h"
#include "shell/updatecheck.h"
#include "shell/userdirectory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::await;
using TestSupport::TestHost;

namespace {

// Upper bound for one round trip; a hang fails instead of blocking ctest.
constexpr int kBoundMs = 30000;

// The account behind these two constants is registered once in initTestCase, and the service keeps
// it for the whole run; every row and test that signs in with them depends on that registration.
const QString kKnownEmail = QStringLiteral("known@example.com");
const QString kKnownPassword = QStringLiteral("secret1");
// initTestCase sets this as the update URL, and updateCheckRunsOncePerSignIn's scope guard sets it
// back, so the tests that follow get it again.
const QByteArray kNoUpdates = "http://updates.invalid/update.json";

// Rows are read from the test host's local database, not from the service; ordering by email keeps
// row order fixed when a test reads the first row.
QJsonArray userRows(TestHost &host)
{
    return host.rows(
        QStringLiteral("SELECT id, name, email, created_at, updated_at FROM users ORDER BY email"));
}

// Fills the screen's form and submits it; returns once the answer is handled.
void submitForm(Shell::SignInView *view, Shell::SignInView::Mode mode, const QString &name,
                const QString &email, const QString &password)
{
    // Mode, texts and submission go through the view's own API, so no window has to be shown or
    // focused.
    view->setMode(mode);
    view->nameField()->setText(name);
    view->emailField()->setText(email);
    view->passwordField()->setText(password);
    // The spy is made before submit() so that a signal emitted while submit() is still running is
    // counted.
    QSignalSpy finished(view, &Shell::SignInView::submissionFinished);
    view->submit();
    // A count of one covers an answer handled before submit() returns; otherwise it waits up to
    // kBoundMs. A form that the view's own checks stop never emits submissionFinished, so callers
    // must pass input that gets past those checks. On failure, QVERIFY only returns from this
    // helper; the failure is still recorded.
    QVERIFY(finished.count() == 1 || finished.wait(kBoundMs));
}

// Listening on port 0 lets the system pick a free port, which is read and then released; the URL
// then points at a port with nobody listening, which gives the "network failure" row its refused
// connection.
QString unusedLoopbackUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Missing parent folders are created first, so a file can go into the host's data folder or
    // the temporary directory before anything else has written there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate matters when a manifest is rewritten: a shorter new text must not keep the tail of
    // the old one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

// One account service process serves every test function, so accounts registered by one test are
// still there in later ones; each test builds its own TestHost with a fresh local database and
// data folder.
class ShellAccountTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void signInOutcomes_data();
    void signInOutcomes();
    void emailCaseAndNamesAreNormalised();
    void keyboardSignInAfterTheFormStopsAShortPassword();
    void switchingModeClearsTheErrorAndKeepsTheFields();
    void signingOutFromSettingsAndInAgainLandsOnTheDashboard();

    void startUp_data();
    void startUp();

    void settingsShowsThePreviousOpeningAsLastLogin();
    void passwordChange();

    void updateCheck();
    void updateCheckRunsOncePerSignIn();

private:
    // An app root on the sign-in screen, talking to `accountUrl`.
    std::unique_ptr<Shell::AppRoot> signedOutRoot(TestHost &host, const QString &accountUrl);
    // Needs the root on the sign-in screen and valid credentials; it checks that the root reaches
    // the main screen.
    void signIn(Shell::AppRoot &root, const QString &email, const QString &password);
    // Counts are totals over the service's whole log, so callers compare a value taken before an
    // action with one taken after it.
    int requestsTo(const QByteArray &path);
    void writeManifest(const QByteArray &json);

    // Started once in initTestCase with its own database file in m_files and the manifest path
    // passed as --manifest.
    ServiceProcess m_service;
    // Holds the service's database and the manifest for the whole run.
    QTemporaryDir m_files;
    // The file the tests write as the manifest and fetch from the service as /update.json; while
    // it is absent, fetching /update.json gives the 404 that updateCheck tests for.
    QString m_manifestPath;
    // Grows by one per passwordChange run, so each run registers an address the persistent service
    // has not seen.
    int m_accounts = 0;
    // Number of /log-marker requests sent so far; requestsTo waits until the log shows that many.
    int m_logMarkers = 0;
};

void ShellAccountTest::initTestCase()
{
    // The service database and manifest live in this directory, so nothing can start without it.
    QVERIFY(m_files.isValid());
    m_manifestPath = m_files.filePath(QStringLiteral("update.json"));
    // The service's start error text is shown if the process does not come up.
    QVERIFY2(m_service.start(m_files.filePath(QStringLiteral("accounts.db")),
                             {QStringLiteral("--manifest"), m_manifestPath}),
             qPrintable(m_service.errorText()));
    // Status 201 is checked so a failed registration stops the run here, not as confusing sign-in
    // failures later.
    QCOMPARE(m_service
                 .post(QStringLiteral("/api/auth/register"),
                       R"({"name": "known person", "email": "known@example.com", "password": "secret1"})")
                 .status,
             201);
    // Sign-ins start an update check. Outside the HTTP scope it fails before
    // any request, so no check outlives the test host it runs on; the update
    // tests point it at the service.
    qputenv("QUILLNEST_UPDATE_URL", kNoUpdates);
    // The default account URL; signedOutRoot overwrites it per test, and this value is the one in
    // place until the first such call.
    qputenv("QUILLNEST_ACCOUNT_URL", m_service.url(QString()).toString().toUtf8());
}

void ShellAccountTest::init()
{
    // Each test starts with no manifest, so an update check gets a 404 unless the test writes one.
    QFile::remove(m_manifestPath);
}

std::unique_ptr<Shell::AppRoot> ShellAccountTest::signedOutRoot(TestHost &host, const QString &accountUrl)
{
    // The variable is process-wide, so the last URL set here stays in force for later roots and
    // tests until another call changes it.
    qputenv("QUILLNEST_ACCOUNT_URL", accountUrl.toUtf8());
    // The page registry is empty, so route names such as "dashboard" or "settings" come from the
    // shell itself, not from registered pages.
    auto root = std::make_unique<Shell::AppRoot>(host.db(), host.bridge(), Shell::PageRegistry{});
    // start() is awaited so the screen is settled before the caller looks at it; with no auth.json
    // in a fresh host, the root comes up on the sign-in screen.
    await(root->start());
    return root;
}

void ShellAccountTest::signIn(Shell::AppRoot &root, const QString &email, const QString &password)
{
    // A null view would mean the root is not on the sign-in screen; the check stops the helper
    // before it dereferences it.
    QVERIFY(root.signInView());
    submitForm(root.signInView(), Shell::SignInView::Mode::SignIn, QString(), email, password);
    QCOMPARE(root.screen(), Shell::AppRoot::Screen::Main);
}

int ShellAccountTest::requestsTo(const QByteArray &path)
{
    // The service logs a request right after answering it, so a line can
    // trail the answer: a marker request of our own flushes those before it.
    const int markers = ++m_logMarkers;
    // The marker request goes out only after all earlier requests have been answered, so once its
    // line is in the log, the lines of those requests are there too.
    m_service.get(QStringLiteral("/log-marker"));
    QDeadlineTimer bound(kBoundMs);
    // Example: on the third call markers is 3, and the loop polls every 5 ms until " /log-marker "
    // appears three times or kBoundMs runs out.
    while (m_service.log().count(" /log-marker ") < markers && !bound.hasExpired())
        QTest::qWait(5);
    // The spaces around the path stop a path from also matching longer paths that begin with it.
    return int(m_service.log().count(" " + path + " "));
}

void ShellAccountTest::writeManifest(const QByteArray &json)
{
    writeFile(m_manifestPath, json);
}

void ShellAccountTest::signInOutcomes_data()
{
    // "closed" means a loopback port with nobody listening; "outside" means a host outside the
    // HTTP scope, refused before any request.
    QTest::addColumn<QString>("server"); // service, canned, closed or outside
    QTest::addColumn<int>("cannedStatus");
    QTest::addColumn<QByteArray>("cannedBody");
    QTest::addColumn<bool>("registering");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    // An error that ends in "*" is compared as a prefix, with the star removed.
    QTest::addColumn<QString>("error"); // empty: signed in; ends in "*": a prefix

    // Rows against the real service or with no server send no canned answer, so status 0 and an
    // empty body fill those columns.
    const QByteArray none;
    QTest::newRow("sign in") << "service" << 0 << none << false << kKnownEmail << kKnownPassword << "";
    // The service database outlives each row, so this is the only row that may register this
    // address.
    QTest::newRow("register") << "service" << 0 << none << true << "fresh@example.com"
                              << "secret1"
                              << "";
    QTest::newRow("wrong password") << "service" << 0 << none << false << kKnownEmail << "wrong12"
                                    << "Invalid email or password";
    QTest::newRow("unknown address") << "service" << 0 << none << false << "nobody@example.com"
                                     << "secret1"
                                     << "Invalid email or password";
    QTest::newRow("registered already") << "service" << 0 << none << true << kKnownEmail << "secret1"
                                        << "An account with this email already exists";
    // The canned rows map the service's answers to messages: a 2xx answer without a usable user
    // gives "Invalid user data"; a non-2xx answer gives its "error" field, or "Authentication
    // failed" without one; a non-2xx answer that is not JSON gives "Invalid response".
    QTest::newRow("2xx without user") << "canned" << 200 << QByteArray(R"({"ok": true})") << false << "a@b.io"
                                      << "secret1"
                                      << "Invalid user data";
    QTest::newRow("2xx user without id")
        << "canned" << 200 << QByteArray(R"({"user": {"name": "A", "email": "a@b.io"}})") << false << "a@b.io"
        << "secret1"
        << "Invalid user data";
    QTest::newRow("2xx not JSON") << "canned" << 200 << QByteArray("<html>hi</html>") << false << "a@b.io"
                                  << "secret1"
                                  << "Invalid user data";
    QTest::newRow("non-2xx with error")
        << "canned" << 403 << QByteArray(R"({"error": "Account locked"})") << false << "a@b.io"
        << "secret1"
        << "Account locked";
    QTest::newRow("non-2xx without error")
        << "canned" << 500 << QByteArray(R"({"detail": "x"})") << false << "a@b.io"
        << "secret1"
        << "Authentication failed";
    QTest::newRow("non-2xx not JSON") << "canned" << 502 << QByteArray("Bad Gateway") << false << "a@b.io"
                                      << "secret1"
                                      << "Invalid response";
    QTest::newRow("network failure")
        << "closed" << 0 << none << false << "a@b.io"
        << "secret1"
        << "Cannot reach the account service. Check your connection and try again.";
    // The expected message names the login path, so this row also checks that sign-in mode
    // (registering is false) posts to /api/auth/login.
    QTest::newRow("outside the HTTP scope")
        << "outside" << 0 << none << false << "a@b.io"
        << "secret1"
        << "url not allowed on the configured scope: http://example.com/api/auth/login";
}

void ShellAccountTest::signInOutcomes()
{
    QFETCH(QString, server);
    QFETCH(int, cannedStatus);
    QFETCH(QByteArray, cannedBody);
    QFETCH(bool, registering);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, error);

    // A canned server is made for every row, but only the "canned" rows give its URL to the view.
    CannedHttpServer canned;
    canned.setResponse(cannedStatus, cannedBody);
    const QString url = server == QLatin1String("service")  ? m_service.url(QString()).toString()
                        : server == QLatin1String("canned") ? canned.baseUrl()
                        : server == QLatin1String("closed") ? unusedLoopbackUrl()
                                                            : QStringLiteral("http://example.com");
    // A fresh host per row means the local users table and data folder start empty, which the
    // row-count and auth.json checks depend on.
    TestHost host;
    std::unique_ptr<Shell::AppRoot> root = signedOutRoot(host, url);
    QCOMPARE(root->screen(), Shell::AppRoot::Screen::SignIn);
    Shell::SignInView *view = root->signInView();
    submitForm(view, registering ? Shell::SignInView::Mode::Register : Shell::SignInView::Mode::SignIn,
               QStringLiteral("new user"), email, password);
    // Exactly one request: the view sends the form once and does not retry on a bad answer.
    if (server == QLatin1String("canned"))
        QCOMPARE(canned.requestCount(), 1);

    if (error.isEmpty()) {
        // On success, exactly one local row exists and it has the id the root reports, so the
        // session user is the locally stored row.
        QCOMPARE(root->screen(), Shell::AppRoot::Screen::Main);
        QCOMPARE(root->currentUser()->email, email);
        const QJsonArray rows = userRows(host);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()[QStringLiteral("id")].toString(), root->currentUser()->id);
        return;
    }
    QCOMPARE(root->screen(), Shell::AppRoot::Screen::SignIn);
    // After a failure the view must not stay busy, and the submit button must be enabled again so
    // the user can retry.
    QVERIFY(!view->isBusy());
    QVERIFY(view->submitButton()->isEnabled());
    if (error.endsWith(QLatin1Char('*')))
        QVERIFY2(view->errorMessage().startsWith(error.chopped(1)), qPrintable(view->errorMessage()));
    else
        QCOMPARE(view->errorMessage(), error);
    // Nothing stored; the fields keep what was typed.
    QCOMPARE(view->emailField()->text(), email);
    // The password field is kept too, not cleared, after a failed attempt.
    QCOMPARE(view->passwordField()->text(), password);
    QCOMPARE(userRows(host).size(), 0);
    // No session file is written when sign-in fails.
    QVERIFY(!QFile::exists(host.dataFolder() + QStringLiteral("/auth.json")));
}

void ShellAccountTest::emailCaseAndNamesAreNormalised()
{
    // Registered straight with the service, with mixed-case address and name, so the shell first
    // meets this account only when signing in.
    QCOMPARE(m_service
                 .post(QStringLiteral("/api/auth/register"),
                       R"({"name": "ADA lovelace", "email": "Ada@Example.com", "password": "secret1"})")
                 .status,
             201);
    TestHost host;
    std::unique_ptr<Shell::AppRoot> root = signedOutRoot(host, m_service.url(QString()).toString());
    // The service matches addresses whatever their letter case: no second account.
    submitForm(root->signInView(), Shell::SignInView::Mode::Register, QStringLiteral("ada BYRON king"),
               QStringLiteral("ada@example.com"), QStringLiteral("secret1"));
    // The service refuses the lowercase registration, so the view stays on sign-in with the
    // service's message.
    QCOMPARE(root->screen(), Shell::AppRoot::Screen::SignIn);
    QCOMPARE(root->signInView()->errorMessage(), QStringLiteral("An account with this email already exists"));

    // Signing in in any case, with a pasted blank, finds the one account; the
    // local row keeps the address as the service stored it.
    signIn(*root, QStringLiteral(" ADA@example.COM "), QStringLiteral("secret1"));
    QCOMPARE(root->currentUser()->email, QStringLiteral("Ada@Example.com"));
    // The name registered as "ADA lovelace" comes back as "Ada Lovelace", and the user card's
    // initials are built from that form.
    QCOMPARE(root->currentUser()->name, QStringLiteral("Ada Lovelace"));
    QCOMPARE(root->mainFrame()->sidebar()->userCard()->initials(), QStringLiteral("AL"));
    const QString id = root->currentUser()->id;
    // Signing out keeps the local row, so the next sign-in can find it by address.
    await(root->signOut());

    // A stored name that differs only in case is brought to the normal form.
    const Db::Params values{QStringLiteral("ada LOVELACE"), id};
    // Writes a differently cased name straight into the local row, behind the shell's back.
    await(host.db().execute(QStringLiteral("UPDATE users SET name = $1 WHERE id = $2"), values));
    signIn(*root, QStringLiteral("Ada@Example.com"), QStringLiteral("secret1"));
    // The same id shows that the existing row was found and updated, not recreated.
    QCOMPARE(root->currentUser()->id, id);
    const QJsonArray rows = userRows(host);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()[QStringLiteral("email")].toString(), QStringLiteral("Ada@Example.com"));
    QCOMPARE(rows.first()[QStringLiteral("name")].toString(), QStringLiteral("Ada Lovelace"));

    // The session record is the local row, not the service's account.
    QFile auth(host.dataFolder() + QStringLiteral("/auth.json"));
    QVERIFY(auth.open(QIODevice::ReadOnly));
    const QJsonObject user =
        QJsonDocument::fromJson(auth.readAll()).object().value(QStringLiteral("user")).toObject();
    QCOMPARE(user.value(QStringLiteral("id")).toString(), id);
    QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("Ada@Example.com"));
    // The session file must never hold the password.
    QVERIFY(!user.contains(QStringLiteral("password")));
}

void ShellAccountTest::keyboardSignInAfterTheFormStopsAShortPassword()
{
    TestHost host;
    std::unique_ptr<Shell::AppRoot> root = signedOutRoot(host, m_service.url(QString()).toString());
    // A shown, active window is needed for keyboard focus, which the key clicks below rely on.
    root->resize(1000, 700);
    root->show();
    QVERIFY(QTest::qWaitForWindowActive(root.get()));
    Shell::SignInView *view = root->signInView();
    // QTRY because the email field may receive focus only after the window is activated.
    QTRY_VERIFY(view->emailField()->hasFocus());

    const int loginsBefore = requestsTo("/api/auth/login");
    // Typing into whatever has focus proves the email field is the one focused first.
    QTest::keyClicks(QApplication::focusWidget(), kKnownEmail);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view->passwordField());
    QTest::keyClicks(view->passwordField(), QStringLiteral("secre"));
    // "secre" has five characters; Return submits the form from the password field.
    QTest::keyClick(view->passwordField(), Qt::Key_Return);
    // Five characters: the form's own check stops it before any request.
    QVERIFY(!view->validationHint().isEmpty());
    QVERIFY(!view->isBusy());
    QCOMPARE(requestsTo("/api/auth/login"), loginsBefore);

    // Appending "t1" makes "secret1", seven characters; the hint goes away on that edit, before
    // any submission.
    QTest::keyClicks(view->passwordField(), QStringLiteral("t1"));
    QVERIFY(view->validationHint().isEmpty());
    // Key_Enter (keypad) submits just as Key_Return does.
    QTest::keyClick(view->passwordField(), Qt::Key_Enter);
    QTRY_COMPARE_WITH_TIMEOUT(root->screen(), Shell::AppRoot::Screen::Main, kBoundMs);
    QCOMPARE(root->currentUser()->email, kKnownEmail);
    // The name registered as "known person" is shown as "Known Person".
    QCOMPARE(root->currentUser()->name, QStringLiteral("Known Person"));
    // A fresh sign-in lands on the dashboard route.
    QCOMPARE(root->mainFrame()->route().page, QStringLiteral("dashboard"));
    // Exactly one login request: the stopped attempt sent nothing.
    QCOMPARE(requestsTo("/api/auth/login"), loginsBefore + 1);
}

void ShellAccountTest::switchingModeClearsTheErrorAndKeepsTheFields()
{
    TestHost host;
    std::unique_ptr<Shell::AppRoot> root = signedOutRoot(host, m_service.url(QString()).toString());
    Shell::SignInView *view = root->signInView();
    submitForm(view, Shell::SignInView::Mode::SignIn, QString(), kKnownEmail, QStringLiteral("wrong12"));
    QCOMPARE(view->errorMessage(), QStringLiteral("Invalid email or password"));
    // The name field is hidden while in sign-in mode.
    QVERIFY(!view->nameField()->isVisibleTo(view));

    // The switch button is labelled with the other mode.
    QCOMPARE(view->switchModeButton()->text(), QStringLiteral("Sign Up"));
    view->switchModeButton()->click();
    QCOMPARE(view->mode(), Shell::SignInView::Mode::Register);
    QCOMPARE(view->errorMessage(), QString());
    QCOMPARE(view->emailField()->text(), kKnownEmail);
    QCOMPARE(view->passwordField()->text(), QStringLiteral("wrong12"));
    QVERIFY(view->nameField()->isVisibleTo(view));
    QCOMPARE(view->submitButton()->text(), QStringLiteral("Sign Up"));
    QCOMPARE(view->switchModeButton()->text(), QStringLiteral("Sign In"));

    // Registering needs a name: the form stops before sending.
    const int registrationsBefore = requestsTo("/api/auth/register");
    view->submit();
    // The view stays in register mode, and submit() is stopped by the missing name.
    QVERIFY(!view->validationHint().isEmpty());
    QCOMPARE(requestsTo("/api/auth/register"), registrationsBefore);
}

void ShellAccountTest::signingOutFromSettingsAndInAgainLandsOnTheDashboard()
{
    TestHost host;
    std::unique_ptr<Shell::AppRoot> root = signedOutRoot(host, m_service.url(QString()).toString());
    root->resize(1000, 700);
    root->show();
    // The window is shown so the mouse click on the user card below reaches a visible widget.
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    signIn(*root, kKnownEmail, kKnownPassword);
    root->mainFrame()->navigate(QStringLiteral("/settings"));
    QCOMPARE(root->mainFrame()->route().page, QStringLiteral("settings"));
    // Either form passes, whether the settings page is the view itself or holds it.
    QVERIFY(root->mainFrame()->currentPage()->findChild<Shell::SettingsView *>() ||
            qobject_cast<Shell::SettingsView *>(root->mainFrame()->currentPage()));

    Shell::UserCard *card = root->mainFrame()->sidebar()->userCard();
    QTest::mouseClick(card, Qt::LeftButton);
    // QTRY because the menu may open after the click returns.
    QTRY_VERIFY(card->isMenuOpen());
    card->menu()->signOutAction()->trigger();
    QTRY_COMPARE(root->screen(), Shell::AppRoot::Screen::SignIn);
    QVERIFY(!root->currentUser());
    // Signed out means either no auth.json (read as "{}") or one without a "user" entry.
    QVERIFY(!QJsonDocument::fromJson([&] {
                 QFile auth(host.dataFolder() + QStringLiteral("/auth.json"));
                 return auth.open(QIODevice::ReadOnly) ? auth.readAll() : QByteArray("{}");
             }())
                 .object()
                 .contains(QStringLiteral("user")));

    signIn(*root, kKnownEmail, kKnownPassword);
    // Signing in again lands on the dashboard, not on the settings page open before signing out.
    QCOMPARE(root->mainFrame()->route().page, QStringLiteral("dashboard"));
}

void ShellAccountTest::startUp_data()
{
    QTest::addColumn<QByteArray>("authJson");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("keptAside");
    // Restore looks the user up by address, so a file with an id and an e-mail is enough to sign
    // in, even with an empty name.
    QTest::newRow("id and e-mail") << QByteArray(
                                          R"({"user": {"id": "old", "name": "", "email": "r@example.com"}})")
                                   << true << false;
    // Valid JSON without an e-mail does not sign in, and the file is not moved aside.
    QTest::newRow("without e-mail") << QByteArray(R"({"user": {"id": "old", "name": "R"}})") << false
                                    << false;
    // Truncated JSON is moved aside under a corrupt-* name instead of being read.
    QTest::newRow("corrupt file") << QByteArray(R"({"user": {"id": "old",)") << false << true;
}

void ShellAccountTest::startUp()
{
    QFETCH(QByteArray, authJson);
    QFETCH(bool, signedIn);
    QFETCH(bool, keptAside);
    TestHost host;
    const QString authPath = host.dataFolder() + QStringLiteral("/auth.json");
    // The file must be written before the root starts, because start() reads it.
    writeFile(authPath, authJson);
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    await(root.start());
    QCOMPARE(root.screen(), signedIn ? Shell::AppRoot::Screen::Main : Shell::AppRoot::Screen::SignIn);
    if (signedIn) {
        // Found by e-mail; an empty stored name becomes "User".
        QCOMPARE(root.currentUser()->email, QStringLiteral("r@example.com"));
        QCOMPARE(root.currentUser()->name, QStringLiteral("User"));
        // The stored id "old" is not reused; the id comes from the local database.
        QVERIFY(root.currentUser()->id != QStringLiteral("old"));
    }
    const QStringList aside =
        QDir(host.dataFolder()).entryList({QStringLiteral("auth.json.corrupt-*")}, QDir::Files);
    QCOMPARE(aside.size(), keptAside ? 1 : 0);
    if (keptAside) {
        QFile file(host.dataFolder() + QLatin1Char('/') + aside.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The moved-aside file keeps the original bytes unchanged.
        QCOMPARE(file.readAll(), authJson);
    }
}

void ShellAccountTest::settingsShowsThePreviousOpeningAsLastLogin()
{
    TestHost host;
    // The settings page is built without an app root here, so the database is opened directly.
    host.openDatabase();
    const Shell::SessionUser user =
        await(Shell::findOrCreateUser(host.db(), QStringLiteral("Lin"), QStringLiteral("lin@example.com")));
    const QString createdAt = userRows(host).first()[QStringLiteral("created_at")].toString();
    QWidget window;
    // The toast host needs a parent widget, which this plain window provides.
    Common::ToastHost toasts(&window);

    const auto open = [&] {
        // Each call builds a fresh page for the same user, as a new opening of settings would.
        auto view = std::make_unique<Shell::SettingsView>(host.db(), host.bridge(), user, toasts);
        // A quick database can finish both statements inside the constructor.
        QSignalSpy loaded(view.get(), &Shell::SettingsView::loaded);
        // The inner lambda is needed because QVERIFY returns void on failure, which cannot compile
        // inside a lambda that returns the view.
        [&] { QVERIFY(view->isLoaded() || loaded.wait(kBoundMs)); }();
        return view;
    };
    const auto first = open();
    QCOMPARE(first->memberSinceText(), Shell::formatMemberSince(createdAt));
    // On the first opening there is no earlier opening, so last login shows the creation time.
    QCOMPARE(first->lastLoginText(), Shell::formatLastLogin(createdAt));
    // After the first opening, updated_at holds that opening's time.
    const QString firstOpening = userRows(host).first()[QStringLiteral("updated_at")].toString();
    QVERIFY(Shell::parseStoredTime(firstOpening).isValid());
    QVERIFY(!firstOpening.contains(QLatin1Char('T'))); // the database's own form now

    const auto second = open();
    // The second opening shows the first opening's time, so each opening reports the one before it
    // and then records itself.
    QCOMPARE(second->lastLoginText(), Shell::formatLastLogin(firstOpening));
    QCOMPARE(second->memberSinceText(), first->memberSinceText());
}

void ShellAccountTest::passwordChange()
{
    const QString email = QStringLiteral("pw%1@example.com").arg(++m_accounts);
    const QByteArray registration =
        QStringLiteral(R"({"name": "Pat", "email": "%1", "password": "oldpass1"})").arg(email).toUtf8();
    QCOMPARE(m_service.post(QStringLiteral("/api/auth/register"), registration).status, 201);
    TestHost host;
    host.openDatabase();
    const Shell::SessionUser user = await(Shell::findOrCreateUser(host.db(), QStringLiteral("Pat"), email));
    QWidget window;
    Common::ToastHost toasts(&window);
    // The page gets the service URL, so a password change goes to the real service.
    Shell::SettingsView view(host.db(), host.bridge(), user, toasts, m_service.url(QString()).toString());

    const auto fill = [&](const QString &current, const QString &next, const QString &confirm) {
        view.currentPasswordField()->setText(current);
        view.newPasswordField()->setText(next);
        view.confirmPasswordField()->setText(confirm);
    };
    const auto send = [&] {
        QSignalSpy finished(&view, &Shell::SettingsView::passwordChangeFinished);
        // Return in the confirm field submits the change; the spy then waits for the service's
        // answer.
        QTest::keyClick(view.confirmPasswordField(), Qt::Key_Return);
        QVERIFY(finished.wait(kBoundMs));
    };

    // With all fields empty the update button is disabled.
    QVERIFY(!view.updateButton()->isEnabled());
    fill(QStringLiteral("oldpass1"), QStringLiteral("short"), QStringLiteral("short"));
    // The button enables once all three fields are filled, even with a password too short to send,
    // so length is checked only on submit.
    QVERIFY(view.updateButton()->isEnabled());
    const int before = requestsTo("/api/auth/change-password");
    // Nothing is sent; the fields stay and the offending one says why.
    fill(QStringLiteral("oldpass1"), QStringLiteral("short"), QStringLiteral("short"));
    view.submitPassword();
    // Not busy means the length check stopped the submission before any request.
    QVERIFY(!view.isBusy());
    QCOMPARE(view.newPasswordField()->text(), QStringLiteral("short"));
    QCOMPARE(view.fieldMessage(view.newPasswordField()),
             QStringLiteral("The new password must be at least 6 characters"));
    fill(QStringLiteral("oldpass1"), QStringLiteral("newpass1"), QStringLiteral("newpass2"));
    // Editing the field removes its message without a new submission.
    QCOMPARE(view.fieldMessage(view.newPasswordField()), QString()); // editing takes it away
    view.submitPassword();
    QCOMPARE(view.fieldMessage(view.confirmPasswordField()),
             QStringLiteral("The new passwords do not match"));
    QCOMPARE(view.confirmPasswordField()->text(), QStringLiteral("newpass2"));
    // Neither stopped attempt reached /api/auth/change-password.
    QCOMPARE(requestsTo("/api/auth/change-password"), before);
    // Messages from the form's own checks are shown inline, never as toasts.
    QVERIFY(toasts.toasts().isEmpty());

    // A wrong current password: said inline at that field, the fields stay.
    fill(QStringLiteral("wrongpw"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
    send();
    QVERIFY(toasts.toasts().isEmpty());
    QCOMPARE(view.fieldMessage(view.currentPasswordField()),
             QStringLiteral("The current password is not correct"));
    QCOMPARE(view.currentPasswordField()->text(), QStringLiteral("wrongpw"));

    fill(QStringLiteral("oldpass1"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
    send();
    // Success is reported as a toast, not inline.
    QCOMPARE(toasts.toasts().first()->kind(), Common::Toast::Kind::Success);
    QCOMPARE(toasts.toasts().first()->message(), QStringLiteral("Password updated"));
    for (QLineEdit *field :
         {view.currentPasswordField(), view.newPasswordField(), view.confirmPasswordField()})
        QVERIFY(field->text().isEmpty());
    // With all fields cleared, the button is disabled again.
    QVERIFY(!view.updateButton()->isEnabled());

    // The service now takes the new password only.
    Shell::AccountService accounts(host.bridge(), m_service.url(QString()).toString());
    QCOMPARE(await(accounts.signIn(email, QStringLiteral("newpass1"))).email, email);
    // The old password is now refused with an AccountError.
    QVERIFY_THROWS_EXCEPTION(Shell::AccountError, await(accounts.signIn(email, QStringLiteral("oldpass1"))));
}

void ShellAccountTest::updateCheck()
{
    TestHost host;
    const QString url = m_service.url(QStringLiteral("/update.json")).toString();
    // The manifest's platform entry is keyed by the running platform, so the download URL below is
    // found.
    const QString key = Shell::updatePlatformKey();

    writeManifest(QStringLiteral(R"({"version": "0.1.10", "notes": "Board filters", "pub_date": "2025-05-01",
                                   "platforms": {"%1": {"url": "https://example.com/quillnest.tar.gz"}}})")
                      .arg(key)
                      .toUtf8());
    // checkForUpdate returns an empty optional when there is nothing to offer.
    std::optional<Shell::UpdateInfo> update = await(Shell::checkForUpdate(host.bridge(), url));
    QVERIFY(update);
    QCOMPARE(update->version, QStringLiteral("0.1.10"));
    QCOMPARE(update->notes, QStringLiteral("Board filters"));
    QCOMPARE(update->pubDate, QStringLiteral("2025-05-01"));
    QCOMPARE(update->downloadUrl,
             std::optional<QString>(QStringLiteral("https://example.com/quillnest.tar.gz")));

    // Newer but without platforms: logged, no update.
    writeManifest(R"({"version": "0.2", "notes": "n"})");
    // The expected warning must be declared before the call that logs it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Update check failed: ")));
    // A manifest with no "platforms" member counts as a failed check, not as an update without a
    // download.
    QVERIFY(!await(Shell::checkForUpdate(host.bridge(), url)));

    // Outside the HTTP scope: logged, no update.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Update check failed: url not allowed")));
    // The check is refused before any request, so the service is never contacted.
    QVERIFY(!await(Shell::checkForUpdate(host.bridge(), QStringLiteral("http://example.com/update.json"))));

    // 404: no update and no log line.
    QFile::remove(m_manifestPath);
    // From here on, any warning matching the pattern fails the test, so a missing manifest must
    // stay silent.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Update check failed")));
    QVERIFY(!await(Shell::checkForUpdate(host.bridge(), url)));
}

void ShellAccountTest::updateCheckRunsOncePerSignIn()
{
    writeManifest(
        R"({"version": "1.0.0-beta", "notes": "Big one", "pub_date": "2025-06-01", "platforms": {}})");
    // The root reads this variable for its check, so it is set before the root exists.
    qputenv("QUILLNEST_UPDATE_URL", m_service.url(QStringLiteral("/update.json")).toString().toUtf8());
    // Restores the default whether the test passes or fails.
    const auto restore = qScopeGuard([] { qputenv("QUILLNEST_UPDATE_URL", kNoUpdates); });
    TestHost host;
    std::unique_ptr<Shell::AppRoot> root = signedOutRoot(host, m_service.url(QString()).toString());
    // The spy exists before sign-in, so it catches the first check's signal.
    QSignalSpy checked(root.get(), &Shell::AppRoot::updateCheckFinished);
    const int before = requestsTo("/update.json");

    signIn(*root, kKnownEmail, kKnownPassword);
    QVERIFY(checked.count() == 1 || checked.wait(kBoundMs));
    QVERIFY(root->updateInfo());
    QCOMPARE(root->updateInfo()->version, QStringLiteral("1.0.0-beta"));
    // No entry for this platform, so there is no download URL.
    QVERIFY(!root->updateInfo()->downloadUrl);
    for (const QString &path :
         {QStringLiteral("/projects"), QStringLiteral("/dashboard"), QStringLiteral("/settings")})
        root->mainFrame()->navigate(path);
    QCOMPARE(requestsTo("/update.json"), before + 1);

    await(root->signOut());
    // Signing out clears the update information.
    QVERIFY(!root->updateInfo());
    signIn(*root, kKnownEmail, kKnownPassword);
    // Each new sign-in runs its own check, so the count reaches two.
    QVERIFY(checked.count() == 2 || checked.wait(kBoundMs));
    QCOMPARE(requestsTo("/update.json"), before + 2);
}

QTEST_MAIN(ShellAccountTest)
#include "test_shell_account.moc"
