#include "../mail/mailtestserver.h"
#include "common/modulecontext.h"
#include "mail/accountdialog.h"
#include "mail/mailclient.h"
#include "mail/mailcontroller.h"
#include "mail/oauthflow.h"
#include "mail/oauthsigninrow.h"
#include "mail/sessionpool.h"
#include "recordingopener.h"
#include "userfixture.h"
#include "viewkit.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace MailView;
using TestSupport::await;

namespace {

QString oauthUrl(const QString &path)
{
    return MailTest::env("QN_OAUTH_URL") + path;
}

// The stand-in authorization server, steered and read over HTTP.
QJsonObject serverCall(const QString &method, const QString &path, const QJsonObject &body = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(oauthUrl(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = method == QLatin1String("GET")
                               ? network.get(request)
                               : network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        qFatal("the OAuth test server did not answer %s", qPrintable(path));
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

int stat(const char *name)
{
    return serverCall(QStringLiteral("GET"), QStringLiteral("/control/stats"))
        .value(QLatin1String(name))
        .toInt();
}

// Plays the system browser: follows the consent page's redirect to the
// app's loopback address, as a browser does after the user agreed.
struct Browser
{
    QNetworkAccessManager network;
    QUrl lastUrl;

    OAuthFlow::BrowserOpener opener()
    {
        return [this](QUrl url) -> QCoro::Task<bool> {
            lastUrl = url;
            network.get(QNetworkRequest(url));
            co_return true;
        };
    }
};

struct Fixture
{
    TestSupport::UserFixture user;
    TestSupport::RecordingToasts toasts;
    TestSupport::RecordingNavigator navigator;
    Browser browser;
    MailController controller{context()};

    // The controller's own loads (it opens the first account's inbox) end
    // before the toasts they report to go away.
    ~Fixture() { waitIdle(); }

    void waitIdle()
    {
        QTest::qWaitFor(
            [&] {
                const QList<MailAccount> &all = controller.accounts();
                return !controller.listLoading() &&
                       std::none_of(all.begin(), all.end(),
                                    [&](const MailAccount &a) { return controller.foldersLoading(a.id); });
            },
            20000);
    }

    Common::ModuleContext context()
    {
        return Common::ModuleContext{user.db(), user.host.bridge(), user.userId, toasts, navigator};
    }

    AccountFields fields() const
    {
        AccountFields f;
        f.email = MailTest::env("QN_OAUTH_USER");
        f.imapHost = MailTest::env("QN_IMAP_HOST");
        f.imapPort = MailTest::env("QN_IMAP_PORT").toInt();
        f.smtpHost = MailTest::env("QN_IMAP_HOST");
        f.smtpPort = MailTest::env("QN_SMTP_STARTTLS_PORT").toInt();
        return f;
    }

    bool signIn()
    {
        OAuthFlow flow(user.host.bridge(), *oauthProvider(QStringLiteral("google")), fields().email);
        return await(controller.signInAndAdd(fields(), flow, browser.opener()));
    }

    MailAccount onlyAccount()
    {
        await(controller.reloadAccounts());
        if (controller.accounts().size() != 1)
            qFatal("expected one account, found %d", int(controller.accounts().size()));
        return controller.accounts().first();
    }

    int accountRows() { return int(user.rows(QStringLiteral("SELECT id FROM mail_accounts"), {}).size()); }

    MailClient client() { return MailClient(user.host.bridge(), &controller.tokens()); }
};

QString storedSecret(const QString &accountId)
{
    return await(SecretStore().read(accountId)).value_or(QString());
}

void setMode(const QJsonObject &mode)
{
    serverCall(QStringLiteral("POST"), QStringLiteral("/control"), mode);
}

} // namespace

// Gmail-style sign-in against a stand-in authorization server on loopback,
// Dovecot taking XOAUTH2 through that server's introspection, and the SMTP
// test server doing the same; a real Secret Service holds the tokens.
class TestMailViewOAuth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUILLNEST_OAUTH_GOOGLE_ID", "quillnest-test");
        qputenv("QUILLNEST_OAUTH_GOOGLE_AUTH_URL", oauthUrl(QStringLiteral("/authorize")).toUtf8());
        qputenv("QUILLNEST_OAUTH_GOOGLE_TOKEN_URL", oauthUrl(QStringLiteral("/token")).toUtf8());
        qputenv("QUILLNEST_OAUTH_GOOGLE_SECRET", "");
    }

    void init()
    {
        setMode({{"authorize", "normal"}, {"token", "normal"}, {"expires_in", 3600}});
        Mail::closeIdleSessions();
    }

    void pkceChallengeIsS256OfTheVerifier()
    {
        // The example of RFC 7636, appendix B.
        QCOMPARE(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QByteArray verifier = pkceVerifier();
        QCOMPARE(verifier.size(), 43);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$"))
                    .match(QString::fromLatin1(verifier))
                    .hasMatch());
        QVERIFY(pkceVerifier() != verifier);
    }

    void addsAccountThroughTheBrowserThenListsSendsAndFetches()
    {
        Fixture fx;
        QVERIFY(fx.signIn());
        QCOMPARE(fx.toasts.errors, QStringList());

        const QUrlQuery asked(fx.browser.lastUrl);
        QCOMPARE(asked.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)
                    .startsWith(QLatin1String("http://127.0.0.1:")));
        QVERIFY(!asked.queryItemValue(QStringLiteral("state")).isEmpty());

        const MailAccount account = fx.onlyAccount();
        QCOMPARE(account.oauthProvider, QStringLiteral("google"));
        QCOMPARE(account.passwordState, PasswordState::Keyring);
        // The database holds the marker only; the tokens are in the keyring.
        QCOMPARE(account.storedPassword, SecretStore::oauthMarker(QStringLiteral("google")));
        const std::optional<OAuthTokens> tokens = OAuthTokens::fromSecret(storedSecret(account.id));
        QVERIFY(tokens);
        QVERIFY(tokens->expiresAt > QDateTime::currentDateTimeUtc().addSecs(3000));

        MailClient client = fx.client();
        await(client.createFolder(account, QStringLiteral("Sent")));
        QStringList paths;
        for (const MailFolder &folder : await(client.listFolders(account)))
            paths.append(folder.path);
        QVERIFY2(paths.contains(QStringLiteral("INBOX")) && paths.contains(QStringLiteral("Sent")),
                 qPrintable(paths.join(u',')));

        OutgoingMail mail;
        mail.to = MailTest::env("QN_IMAP_USER") + QStringLiteral("@localhost");
        mail.subject = QStringLiteral("Signed in with a token");
        mail.bodyText = QStringLiteral("Hello");
        mail.sentFolder = QStringLiteral("Sent");
        await(client.send(account, mail));
        QFile log(MailTest::env("QN_SMTP_LOG"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(R"("ok": true, "mechanism": "XOAUTH2")"));

        const MessagePage sent = await(client.fetchMessages(account, QStringLiteral("Sent"), 0, 50));
        QCOMPARE(sent.total, 1);
        QCOMPARE(sent.messages.at(0).subject, mail.subject);
    }

    void accessTokenIsRenewedSilently_data()
    {
        QTest::addColumn<bool>("refusedByServer");
        QTest::addColumn<int>("lifetime");
        // The server stops taking the token before its stated end.
        QTest::newRow("refused by the server") << true << 3600;
        // Under a minute left: renewed before the command goes out.
        QTest::newRow("running out") << false << int(TokenKeeper::kRenewMargin / 2);
    }
    void accessTokenIsRenewedSilently()
    {
        QFETCH(bool, refusedByServer);
        QFETCH(int, lifetime);
        Fixture fx;
        setMode({{"expires_in", lifetime}});
        const int renewals = stat("refresh_grants");
        QVERIFY(fx.signIn());
        const MailAccount account = fx.onlyAccount();
        const QString before = OAuthTokens::fromSecret(storedSecret(account.id))->accessToken;
        fx.waitIdle(); // the controller opens the inbox on its own
        // Every command logs in anew: a session that logged in before the
        // token was refused would carry on without asking for it.
        Mail::setSessionReuse(false);
        const auto reuseAgain = qScopeGuard([] { Mail::setSessionReuse(true); });
        if (refusedByServer)
            serverCall(QStringLiteral("POST"), QStringLiteral("/control/expire"));

        const QList<MailFolder> folders = await(fx.client().listFolders(account));
        QVERIFY(!folders.isEmpty());
        // One renewal, shared by whatever needed the token at the time.
        QCOMPARE(stat("refresh_grants"), renewals + 1);
        const QString after = OAuthTokens::fromSecret(storedSecret(account.id))->accessToken;
        QVERIFY(after != before);
        QCOMPARE(fx.controller.account(account.id)->passwordState, PasswordState::Keyring);
    }

    void revokedConsentEndsTheSignIn()
    {
        Fixture fx;
        QVERIFY(fx.signIn());
        const MailAccount account = fx.onlyAccount();
        MailClient client = fx.client();
        await(client.listFolders(account)); // signed in and working
        serverCall(QStringLiteral("POST"), QStringLiteral("/control/revoke"));
        Mail::closeIdleSessions();

        const auto expectExpired = [&] {
            try {
                await(client.listFolders(account));
                QFAIL("the command ran with a revoked sign-in");
            } catch (const Bridge::BridgeError &e) {
                QCOMPARE(e.message(), QStringLiteral("Sign-in expired — sign in again"));
            }
        };
        expectExpired();
        QCOMPARE(fx.controller.account(account.id)->passwordState, PasswordState::SignInExpired);
        // From now on nothing is sent: no login, no renewal.
        const int refusals = stat("refused");
        const quint64 logins = Mail::sessionLogins();
        expectExpired();
        QCOMPARE(stat("refused"), refusals);
        QCOMPARE(Mail::sessionLogins(), logins);
        // The refused refresh token is gone from the keyring; a restart shows the state at once.
        QCOMPARE(storedSecret(account.id), QString());
        QCOMPARE(fx.onlyAccount().passwordState, PasswordState::SignInExpired);

        // Signing in again brings the account back.
        OAuthFlow flow(fx.user.host.bridge(), *oauthProvider(QStringLiteral("google")), account.email);
        QVERIFY(await(fx.controller.signInAgain(account.id, flow, fx.browser.opener())));
        QVERIFY(!await(client.listFolders(fx.onlyAccount())).isEmpty());
    }

    void hostileAnswersStoreNothing_data()
    {
        QTest::addColumn<QString>("authorize");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong state") << "wrong-state"
                                     << "normal"
                                     << "Sign-in failed: the answer did not belong to this sign-in";
        QTest::newRow("missing code") << "no-code"
                                      << "normal"
                                      << "Sign-in failed: the provider sent no authorization code";
        QTest::newRow("error redirect")
            << "error"
            << "normal"
            << "Sign-in refused by the provider: access_denied: The user declined";
        QTest::newRow("token endpoint 500") << "normal"
                                            << "500"
                                            << "Sign-in failed: the provider answered HTTP 500";
        QTest::newRow("token endpoint HTML") << "normal"
                                             << "html"
                                             << "Sign-in failed: the provider's answer could not be read";
        QTest::newRow("token redirect elsewhere") << "normal"
                                                  << "redirect"
                                                  << "Sign-in failed: the provider's token address sent the "
                                                     "request elsewhere (HTTP 307); nothing was "
                                                     "sent on";
    }
    void hostileAnswersStoreNothing()
    {
        QFETCH(QString, authorize);
        QFETCH(QString, token);
        QFETCH(QString, message);
        Fixture fx;
        setMode({{"authorize", authorize}, {"token", token}});
        QVERIFY(!fx.signIn());
        QCOMPARE(fx.toasts.errors, QStringList{message});
        QCOMPARE(fx.accountRows(), 0);
    }

    void dialogSignsInWhereTheBuildCan_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<QString>("note");
        QTest::newRow("Google with a client id") << "olivia@gmail.com" << true << "";
        QTest::newRow("Microsoft without one") << "bob@hotmail.com" << false
                                               << "Microsoft accounts need an app password here: create one "
                                                  "in your Microsoft account's security "
                                                  "settings and enter it as the password.";
        QTest::newRow("any other provider") << "ann@example.com" << false << "";
    }
    void dialogSignsInWhereTheBuildCan()
    {
        QFETCH(QString, email);
        QFETCH(bool, signIn);
        QFETCH(QString, note);
        qunsetenv("QUILLNEST_OAUTH_MICROSOFT_ID");
        Fixture fx;
        QWidget window;
        window.resize(900, 700);
        window.show();
        auto *dialog = new AccountDialog(fx.controller, &window);
        dialog->open(dialog->emailField());
        dialog->emailField()->setText(email);
        QCOMPARE(dialog->signInRow()->isVisible(), signIn);
        QCOMPARE(dialog->passwordField()->isVisible(), !signIn);
        QCOMPARE(dialog->testButton()->isVisible(), !signIn);
        QCOMPARE(dialog->appPasswordNote()->isVisible(), !note.isEmpty());
        QCOMPARE(dialog->appPasswordNote()->text(), note);
        if (signIn)
            QCOMPARE(dialog->signInRow()->signInButton()->text(), QStringLiteral("Sign in with Google"));
    }

    void dialogWaitsForTheBrowserThenAdds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("answered") << false;
        QTest::newRow("cancelled") << true;
    }
    void dialogWaitsForTheBrowserThenAdds()
    {
        QFETCH(bool, cancel);
        QTemporaryDir openerDir;
        qputenv("QUILLNEST_OPENER", TestSupport::writeRecordingOpener(openerDir).toUtf8());
        Fixture fx;
        QWidget window;
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPointer<AccountDialog> dialog = new AccountDialog(fx.controller, &window);
        dialog->open(dialog->emailField());
        QTest::keyClicks(dialog->emailField(), QStringLiteral("olivia@gmail.com"));
        // The test servers stand in for Google's.
        dialog->imapHostField()->setText(MailTest::env("QN_IMAP_HOST"));
        dialog->imapPortField()->setText(MailTest::env("QN_IMAP_PORT"));
        dialog->smtpHostField()->setText(MailTest::env("QN_IMAP_HOST"));

        QTest::mouseClick(dialog->signInRow()->signInButton(), Qt::LeftButton);
        QVERIFY(dialog->signInRow()->isWaiting());
        QVERIFY(dialog->signInRow()->cancelButton()->hasFocus());
        QTRY_VERIFY(QFile::exists(openerDir.filePath(QStringLiteral("opened"))));
        if (cancel) {
            QTest::keyClick(dialog->signInRow()->cancelButton(), Qt::Key_Space);
            QTRY_VERIFY(!dialog->signInRow()->isWaiting());
            QVERIFY(dialog);
            QCOMPARE(fx.toasts.errors, QStringList());
            QCOMPARE(fx.accountRows(), 0);
            return;
        }
        QFile opened(openerDir.filePath(QStringLiteral("opened")));
        QVERIFY(opened.open(QIODevice::ReadOnly));
        fx.browser.network.get(QNetworkRequest(QUrl::fromEncoded(opened.readAll())));
        QTRY_COMPARE(fx.accountRows(), 1);
        QTRY_VERIFY(!dialog);
        QCOMPARE(fx.toasts.successes, QStringList{QStringLiteral("Account added!")});
    }

    void cancelledSignInSaysAndStoresNothing()
    {
        Fixture fx;
        OAuthFlow flow(fx.user.host.bridge(), *oauthProvider(QStringLiteral("google")), fx.fields().email);
        // The user closed the browser tab: no answer ever comes.
        const OAuthFlow::BrowserOpener ignored = [](QUrl) -> QCoro::Task<bool> { co_return true; };
        QTimer::singleShot(0, &flow, &OAuthFlow::cancel);
        QVERIFY(!await(fx.controller.signInAndAdd(fx.fields(), flow, ignored)));
        QCOMPARE(fx.toasts.errors, QStringList());
        QCOMPARE(fx.accountRows(), 0);
    }
};

QTEST_MAIN(TestMailViewOAuth)
#include "test_mailview_oauth.moc"
