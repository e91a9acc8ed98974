// Going back to a folder shows its last page at once while the fresh one
// loads: the cache itself, and the mail page against the real Dovecot.
#include "mail/headercache.h"
#include "mail/messagelistpane.h"
#include "mailviewfixture.h"

#include <QListView>
#include <QStackedWidget>
#include <QTest>

using namespace MailView;
using namespace Qt::StringLiterals;

namespace {

MessagePage pageOf(const QString &subject, int total = 1)
{
    MessageHeader header;
    header.subject = subject;
    return MessagePage{{header}, total};
}

QString subjectIn(HeaderCache &cache, const QString &account, const QString &folder, int page)
{
    const auto found = cache.find(account, folder, page);
    return found ? found->messages.value(0).subject : QString();
}

QStringList subjects(const QList<MessageHeader> &rows)
{
    QStringList out;
    for (const MessageHeader &row : rows)
        out.append(row.subject);
    return out;
}

} // namespace

class TestMailViewCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsTheRecentPagesOfEachFolder()
    {
        HeaderCache cache;
        cache.store(u"a"_s, u"INBOX"_s, 0, pageOf(u"a inbox 0"_s));
        cache.store(u"a"_s, u"INBOX"_s, 1, pageOf(u"a inbox 1"_s));
        cache.store(u"b"_s, u"INBOX"_s, 0, pageOf(u"b inbox 0"_s));
        cache.store(u"a"_s, u"INBOX"_s, 0, pageOf(u"a inbox 0 again"_s, 7));
        // Account, folder and page each tell pages apart; a new answer replaces.
        QCOMPARE(subjectIn(cache, u"a"_s, u"INBOX"_s, 0), u"a inbox 0 again"_s);
        QCOMPARE(cache.find(u"a"_s, u"INBOX"_s, 0)->total, 7);
        QCOMPARE(subjectIn(cache, u"a"_s, u"INBOX"_s, 1), u"a inbox 1"_s);
        QCOMPARE(subjectIn(cache, u"b"_s, u"INBOX"_s, 0), u"b inbox 0"_s);
        QVERIFY(!cache.find(u"a"_s, u"Sent"_s, 0));
        QCOMPARE(cache.size(), 3);

        // A removed account's pages go.
        cache.keepAccounts({u"a"_s});
        QVERIFY(!cache.find(u"b"_s, u"INBOX"_s, 0));
        QCOMPARE(cache.size(), 2);

        // Full: the least recently used page goes first; a find is a use.
        for (int i = 0; i < HeaderCache::kCapacity - 2; ++i) {
            cache.store(u"c"_s, u"F"_s + QString::number(i), 0, pageOf(QString::number(i)));
            if (i == 0)
                QVERIFY(cache.find(u"a"_s, u"INBOX"_s, 0)); // page 1 is now the oldest
        }
        QCOMPARE(cache.size(), HeaderCache::kCapacity);
        cache.store(u"c"_s, u"one more"_s, 0, pageOf(u"x"_s));
        QCOMPARE(cache.size(), HeaderCache::kCapacity);
        QVERIFY(!cache.find(u"a"_s, u"INBOX"_s, 1));
        QVERIFY(cache.find(u"a"_s, u"INBOX"_s, 0));
        QVERIFY(cache.find(u"c"_s, u"F0"_s, 0));
    }

    void returningToAFolderShowsItsLastPageWhileTheFreshOneLoads()
    {
        MailFixture fx;
        const QString work = MailTest::uniqueFolder(u"Work"_s);
        const QString travel = MailTest::uniqueFolder(u"Travel"_s);
        MailTest::seed(work, {MailTest::simpleMessage(u"w1"_s), MailTest::simpleMessage(u"w2"_s)});
        MailTest::seed(travel, {MailTest::simpleMessage(u"t1"_s)});
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        MailController controller(fx.context());
        MessageListPane pane(controller);
        auto *states = pane.findChild<QStackedWidget *>();
        QVERIFY(states);
        TestSupport::await(controller.reloadAccounts());
        QVERIFY(settled(controller));

        // First visit: nothing to show until the answer, the spinner shows.
        controller.openFolder(id, work);
        QVERIFY(controller.listLoading());
        QVERIFY(!controller.showingCachedList());
        QVERIFY(!qobject_cast<QListView *>(states->currentWidget())); // the spinner
        QVERIFY(settled(controller));
        QCOMPARE(subjects(controller.shownMessages()), (QStringList{u"w2"_s, u"w1"_s}));

        controller.openFolder(id, travel);
        QVERIFY(settled(controller));
        // A message arrives in the first folder while another is shown.
        auto other = Mail::ImapSession::open(
            MailTest::env("QN_IMAP_HOST"), quint16(MailTest::env("QN_IMAP_PORT").toUInt()),
            MailTest::env("QN_IMAP_USER"), MailTest::env("QN_IMAP_PASSWORD"));
        other->append(work.toUtf8(), MailTest::simpleMessage(u"w3"_s), false);
        other->logout();

        controller.openFolder(id, work);
        // At once, before any answer: the last list of the folder, in view.
        QVERIFY(controller.showingCachedList());
        QCOMPARE(subjects(controller.shownMessages()), (QStringList{u"w2"_s, u"w1"_s}));
        QCOMPARE(controller.total(), 2);
        QVERIFY(qobject_cast<QListView *>(states->currentWidget()));
        // Then the fresh page replaces it.
        QVERIFY(settled(controller));
        QVERIFY(!controller.showingCachedList());
        QCOMPARE(subjects(controller.shownMessages()), (QStringList{u"w3"_s, u"w2"_s, u"w1"_s}));
        QCOMPARE(controller.total(), 3);
    }
};

QTEST_MAIN(TestMailViewCache)
#include "test_mailview_cache.moc"
