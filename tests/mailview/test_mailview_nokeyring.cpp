#include "mail/accountstore.h"
#include "mail/secretstore.h"
#include "userfixture.h"

#include <QDirIterator>
#include <QTest>

using namespace MailView;
using TestSupport::await;

// Without a Secret Service (nokeyring.sh: a D-Bus session with none) adding
// an account fails with a plain message and nothing is stored in the clear.
class TestMailViewNoKeyring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addFailsClearlyAndStoresNothing()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        AccountFields fields;
        fields.email = QStringLiteral("ada@example.com");
        fields.imapHost = QStringLiteral("imap.example.com");
        fields.password = QStringLiteral("never-in-the-clear");
        QString error;
        try {
            await(store.addAccount(fx.userId, fields));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QStringLiteral("No keyring available: the password cannot be stored safely"));
        QVERIFY(fx.rows(QStringLiteral("SELECT id FROM mail_accounts")).isEmpty());
        fx.db().close();
        QDirIterator it(fx.host.dataFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains("never-in-the-clear"));
        }
    }

    void keyringAccountReadsAsMissing()
    {
        TestSupport::UserFixture fx;
        SecretStore secrets(QStringLiteral("Quillnest Mail Test"));
        AccountStore store(fx.db(), secrets);
        fx.exec(
            QStringLiteral("INSERT INTO mail_accounts (id, user_id, email, imap_host, username, password) "
                           "VALUES ('k1', $1, 'k@example.com', 'h', 'k@example.com', $2)"),
            {fx.userId, QString::fromLatin1(SecretStore::kMarker)});
        const QList<MailAccount> listed = await(store.listAccounts(fx.userId));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].passwordState, PasswordState::Missing);
    }
};

QTEST_GUILESS_MAIN(TestMailViewNoKeyring)
#include "test_mailview_nokeyring.moc"
