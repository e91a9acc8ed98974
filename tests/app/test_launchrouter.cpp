// Requests of this and later starts carried out in a real app root: pages,
// the mail page with a composer request, and waiting for the sign-in.
#include "app/launchrouter.h"
#include "common/composerrequests.h"
#include "shell/approot.h"
#include "testhost.h"

#include <QFile>
#include <QTest>

using App::LaunchRequest;
using TestSupport::await;
using TestSupport::TestHost;

Q_DECLARE_METATYPE(App::LaunchRequest)

namespace {

void writeSession(TestHost &host)
{
    QDir().mkpath(host.dataFolder());
    QFile file(host.dataFolder() + QStringLiteral("/auth.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"user": {"id": "u1", "name": "Ada Lovelace", "email": "ada@example.org"}})");
}

} // namespace

class LaunchRouterTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Common::ComposerRequests::instance().takePending(); }
    void routesWhenSignedIn_data();
    void routesWhenSignedIn();
    void waitsForTheSignIn();
};

void LaunchRouterTest::routesWhenSignedIn_data()
{
    QTest::addColumn<LaunchRequest>("request");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("composerTo");
    QTest::newRow("nothing asked: page stays") << LaunchRequest{} << "dashboard" << QStringList();
    QTest::newRow("a page") << LaunchRequest{"/projects", {}, {}} << "projects" << QStringList();
    QTest::newRow("unknown page is ignored")
        << LaunchRequest{"/../etc", {}, {}} << "dashboard" << QStringList();
    QTest::newRow("mailto: opens the mail page and asks for the composer")
        << LaunchRequest{{}, {"mailto:bob@example.org?subject=Hi"}, {}} << "mails"
        << QStringList{"bob@example.org"};
    QTest::newRow("a link that is no mailto: is ignored")
        << LaunchRequest{{}, {"file:///etc/passwd"}, {}} << "dashboard" << QStringList();
}

void LaunchRouterTest::routesWhenSignedIn()
{
    QFETCH(LaunchRequest, request);
    QFETCH(QString, page);
    QFETCH(QStringList, composerTo);
    TestHost host;
    writeSession(host);
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    await(root.start());
    QCOMPARE(root.screen(), Shell::AppRoot::Screen::Main);
    QWidget window;
    App::LaunchRouter router(window, root);

    router.apply(request, true);
    QCOMPARE(root.mainFrame()->route().page, page);
    const std::optional<Common::MailtoRequest> composer = Common::ComposerRequests::instance().takePending();
    QCOMPARE(composer.has_value(), !composerTo.isEmpty());
    if (composer) {
        QCOMPARE(composer->to, composerTo);
        QCOMPARE(composer->subject, QStringLiteral("Hi"));
    }
}

void LaunchRouterTest::waitsForTheSignIn()
{
    TestHost host;
    Shell::AppRoot root(host.db(), host.bridge(), Shell::PageRegistry{});
    await(root.start());
    QCOMPARE(root.screen(), Shell::AppRoot::Screen::SignIn);
    QWidget window;
    App::LaunchRouter router(window, root);

    router.apply(LaunchRequest{"/calendar", {}, {}}, false);
    router.apply(LaunchRequest{{}, {"mailto:carol@example.org"}, {}}, true); // the latest wins
    QVERIFY(!Common::ComposerRequests::instance().hasPending());

    await(
        root.completeSignIn(Shell::AccountRecord{QStringLiteral("Ada"), QStringLiteral("ada@example.org")}));
    QCOMPARE(root.mainFrame()->route().page, QStringLiteral("mails"));
    QCOMPARE(Common::ComposerRequests::instance().takePending()->to, QStringList{"carol@example.org"});

    // A request is carried out once, not again at the next sign-in.
    await(root.signOut());
    await(
        root.completeSignIn(Shell::AccountRecord{QStringLiteral("Ada"), QStringLiteral("ada@example.org")}));
    QCOMPARE(root.mainFrame()->route().page, QStringLiteral("dashboard"));
    QVERIFY(!Common::ComposerRequests::instance().hasPending());
}

QTEST_MAIN(LaunchRouterTest)
#include "test_launchrouter.moc"
