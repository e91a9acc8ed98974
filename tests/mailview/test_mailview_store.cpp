#include "mail/accountstore.h"
#include "mail/secretstore.h"
#include "userfixture.h"

#include <QDirIterator>
#include <QTest>

using namespace MailView;
using TestSupport::await;

namespace {

AccountFields form(const QString &email, const QString &password)
{
    AccountFields f;
    f.email = email;
    f.imapHost = QStringLiteral("imap.example.com");
    f.password = password;
    return f;
}

} // namespace

// The account statements on a real database file with a real Secret Service
// (run through withkeyring.sh).
class TestMailViewStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addStoresTheSecretOutsideTheDatabase()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        AccountFields fields = form(QStringLiteral("ada@example.com"), QStringLiteral("s3cret-pass"));
        const QString id = await(store.addAccount(fx.userId, fields));

        const QJsonObject row =
            fx.rows(QStringLiteral("SELECT * FROM mail_accounts WHERE id = $1"), {id}).at(0).toObject();
        QCOMPARE(row.value("password").toString(), QString::fromLatin1(SecretStore::kMarker));
        QCOMPARE(row.value("username").toString(), QStringLiteral("ada@example.com"));
        QVERIFY(row.value("display_name").isNull());
        QCOMPARE(row.value("smtp_host").toString(), QString());
        QCOMPARE(row.value("smtp_port").toInt(), 587);
        QCOMPARE(row.value("color").toString(), QStringLiteral("#3b82f6"));
        QCOMPARE(await(secrets.read(id)).value_or(QString()), QStringLiteral("s3cret-pass"));

        const QList<MailAccount> listed = await(store.listAccounts(fx.userId));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].password, QStringLiteral("s3cret-pass"));
        QCOMPARE(listed[0].passwordState, PasswordState::Keyring);

        // The file itself never holds the password.
        fx.db().close();
        QDir dir(fx.host.dataFolder());
        QDirIterator it(fx.host.dataFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("s3cret-pass"), qPrintable(file.fileName()));
        }
        await(store.removeAccount(id));
    }

    void updateLeavesPasswordAloneWhenEmpty()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        const QString id =
            await(store.addAccount(fx.userId, form(QStringLiteral("a@example.com"), QStringLiteral("one"))));
        MailAccount current = await(store.listAccounts(fx.userId)).at(0);

        AccountFields changed = form(QStringLiteral("b@example.com"), QString());
        changed.displayName = QStringLiteral("Work");
        changed.smtpPort = 465;
        QVERIFY(!settingsPatch(current, changed).password);
        await(store.updateAccount(current, changed));
        MailAccount after = await(store.listAccounts(fx.userId)).at(0);
        QCOMPARE(after.email, QStringLiteral("b@example.com"));
        QCOMPARE(after.username, QStringLiteral("b@example.com")); // the login follows the address
        QCOMPARE(after.displayName, QStringLiteral("Work"));
        QCOMPARE(after.smtpPort, 465);
        QCOMPARE(after.password, QStringLiteral("one"));

        changed.password = QStringLiteral("two");
        await(store.updateAccount(after, changed));
        QCOMPARE(await(store.listAccounts(fx.userId)).at(0).password, QStringLiteral("two"));

        await(store.removeAccount(id));
        QVERIFY(!await(secrets.read(id)).has_value());
        QVERIFY(fx.rows(QStringLiteral("SELECT id FROM mail_accounts")).isEmpty());
    }

    void olderPlainPasswordMovesOnSave()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        fx.exec(
            QStringLiteral(
                "INSERT INTO mail_accounts (id, user_id, email, imap_host, imap_port, smtp_host, smtp_port, "
                "username, password) VALUES ('old1', $1, 'o@example.com', 'h', 993, NULL, 0, "
                "'o@example.com', 'plain-old')"),
            {fx.userId});
        MailAccount old = await(store.listAccounts(fx.userId)).at(0);
        QCOMPARE(old.passwordState, PasswordState::Plain);
        QCOMPARE(old.password, QStringLiteral("plain-old")); // read as is
        QCOMPARE(old.smtpHost, QString());
        QCOMPARE(old.smtpPort, 587); // 0 reads as the default

        await(store.updateAccount(old, form(QStringLiteral("o@example.com"), QString())));
        QCOMPARE(fx.scalar(QStringLiteral("SELECT password FROM mail_accounts")).toString(),
                 QString::fromLatin1(SecretStore::kMarker));
        MailAccount moved = await(store.listAccounts(fx.userId)).at(0);
        QCOMPARE(moved.password, QStringLiteral("plain-old"));
        QCOMPARE(moved.passwordState, PasswordState::Keyring);
        await(store.removeAccount(QStringLiteral("old1")));
    }

    void missingSecretIsAStateNotAFailure()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        const QString id =
            await(store.addAccount(fx.userId, form(QStringLiteral("m@example.com"), QStringLiteral("x"))));
        await(secrets.remove(id));
        const MailAccount account = await(store.listAccounts(fx.userId)).at(0);
        QCOMPARE(account.passwordState, PasswordState::Missing);
        QCOMPARE(account.password, QString());
    }

    void listOrderAndScope()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        const QString other = fx.addUser(QStringLiteral("eve@example.com"));
        const QString first =
            await(store.addAccount(fx.userId, form(QStringLiteral("same@example.com"), QStringLiteral("1"))));
        const QString second =
            await(store.addAccount(fx.userId, form(QStringLiteral("same@example.com"), QStringLiteral("2"))));
        await(store.addAccount(other, form(QStringLiteral("eve@example.com"), QStringLiteral("3"))));
        fx.exec(QStringLiteral("UPDATE mail_accounts SET sort_order = -1 WHERE id = $1"), {second});
        const QList<MailAccount> listed = await(store.listAccounts(fx.userId));
        QCOMPARE(listed.size(), 2); // two accounts for one address coexist; the other user's is not listed
        QCOMPARE(listed[0].id, second);
        QCOMPARE(listed[1].id, first);
    }
};

QTEST_GUILESS_MAIN(TestMailViewStore)
#include "test_mailview_store.moc"
