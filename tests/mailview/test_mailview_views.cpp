#include "layoutcheck.h"
#include "mail/accountdialog.h"
#include "mail/accountspanel.h"
#include "mail/folderrules.h"
#include "mail/mailview.h"
#include "mail/messagelistmodel.h"
#include "mail/messagelistpane.h"
#include "mailviewfixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDirIterator>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

using namespace MailView;

namespace {

QList<QByteArray> messages(int count, const QString &prefix)
{
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out.append(MailTest::simpleMessage(prefix + QString::number(i)));
    return out;
}

} // namespace

// The mail page against the real Dovecot of tests/servers, with a real
// Secret Service for the account passwords.
class TestMailViewViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void presetFillsServersWhileTyping()
    {
        MailFixture fx;
        QWidget window;
        window.resize(1200, 800);
        MailController controller(fx.context());
        auto *dialog = new AccountDialog(controller, &window);
        dialog->setDeleteOnClose(false);
        window.show();
        dialog->open(dialog->emailField());
        QTest::keyClicks(dialog->emailField(), QStringLiteral("ada@gmail.co"));
        QCOMPARE(dialog->imapHostField()->text(), QString());
        QTest::keyClicks(dialog->emailField(), QStringLiteral("m"));
        QCOMPARE(dialog->imapHostField()->text(), QStringLiteral("imap.gmail.com"));
        QCOMPARE(dialog->smtpHostField()->text(), QStringLiteral("smtp.gmail.com"));
        QCOMPARE(dialog->imapPortField()->text(), QStringLiteral("993"));
        QCOMPARE(dialog->smtpPortField()->text(), QStringLiteral("587"));
        QVERIFY(dialog->imapTlsBox()->isChecked());
        QVERIFY(!dialog->smtpTlsBox()->isChecked());
        // Typing on so the domain no longer matches leaves the values.
        QTest::keyClicks(dialog->emailField(), QStringLiteral("x"));
        QCOMPARE(dialog->imapHostField()->text(), QStringLiteral("imap.gmail.com"));
        dialog->smtpTlsBox()->setChecked(true);
        QCOMPARE(dialog->smtpPortField()->text(), QStringLiteral("465"));
        dialog->imapTlsBox()->setChecked(false);
        QCOMPARE(dialog->imapPortField()->text(), QStringLiteral("143"));
        dialog->imapPortField()->clear();
        QCOMPARE(dialog->imapPortField()->text(), QStringLiteral("993"));
        QVERIFY(!dialog->testButton()->isEnabled()); // no password yet
        QVERIFY(!dialog->submitButton()->isEnabled());
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("pw"));
        QVERIFY(dialog->testButton()->isEnabled());
        QVERIFY(dialog->submitButton()->isEnabled());
        delete dialog;
    }

    void addAccountThroughThePage()
    {
        MailFixture fx;
        MailPage page(fx.context());
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return !page.controller().accountsLoading(); }, 10000));
        QVERIFY(page.findChild<QLabel *>() != nullptr);
        page.openAddAccount();
        auto *dialog = page.findChild<AccountDialog *>();
        QVERIFY(dialog);
        dialog->emailField()->setText(MailTest::env("QN_IMAP_USER"));
        dialog->imapHostField()->setText(MailTest::env("QN_IMAP_HOST"));
        dialog->imapPortField()->setText(MailTest::env("QN_IMAP_PORT"));
        dialog->passwordField()->setText(QStringLiteral("wrong password"));
        dialog->testButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return dialog->notice()->isVisible(); }, 20000));
        QCOMPARE(dialog->notice()->text(), QStringLiteral("Connection failed. Check your settings."));
        QVERIFY(fx.toasts.errors.last().startsWith(QStringLiteral("Connection failed: ")));
        dialog->passwordField()->setText(MailTest::env("QN_IMAP_PASSWORD"));
        dialog->testButton()->click();
        QVERIFY(QTest::qWaitFor(
            [&] { return dialog->notice()->text() == QLatin1String("Connection successful!"); }, 20000));
        dialog->submitButton()->click();
        QVERIFY(QTest::qWaitFor(
            [&] { return fx.toasts.successes.contains(QStringLiteral("Account added!")); }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return page.controller().accounts().size() == 1; }, 10000));
        QCOMPARE(page.controller().selectedAccountId(), page.controller().accounts().first().id);
        QCOMPARE(fx.user.scalar(QStringLiteral("SELECT password FROM mail_accounts")).toString(),
                 QString::fromLatin1(SecretStore::kMarker));
    }

    void foldersInTypeOrderWithCounts()
    {
        MailFixture fx;
        const QString user = MailTest::env("QN_IMAP_USER");
        const QString work = MailTest::uniqueFolder(QStringLiteral("Work"));
        MailTest::seed(work, messages(2, QStringLiteral("w")));
        fx.addAccount(user);
        MailController controller(fx.context());
        AccountsPanel panel(controller);
        controller.start();
        QVERIFY(QTest::qWaitFor([&] { return !controller.folders(controller.selectedAccountId()).isEmpty(); },
                                20000));
        const QList<MailFolder> folders = controller.folders(controller.selectedAccountId());
        QCOMPARE(folders.first().path, QStringLiteral("INBOX"));
        int lastRank = -1;
        for (const MailFolder &folder : folders) {
            QVERIFY(folderRank(folder.folderType) >= lastRank);
            lastRank = folderRank(folder.folderType);
        }
        QVERIFY(QTest::qWaitFor([&] { return controller.unread(controller.selectedAccountId(), work) == 2; },
                                20000));
        QVERIFY(panel.entryTexts().contains(work + QStringLiteral("  2")));
        QVERIFY(panel.entryTexts().contains(QStringLiteral("Inbox")) ||
                panel.entryTexts().filter(QRegularExpression(QStringLiteral("^Inbox"))).size() == 1);
    }

    void keyboardPositionSurvivesACounterRefresh()
    {
        MailFixture fx;
        const QString work = MailTest::uniqueFolder(QStringLiteral("Keys"));
        MailTest::seed(work, messages(1, QStringLiteral("k")));
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        MailController controller(fx.context());
        AccountsPanel panel(controller);
        panel.show();
        controller.start();
        QVERIFY(QTest::qWaitFor([&] { return controller.hasFolders(id); }, 20000));
        auto *tree = panel.findChild<QTreeWidget *>();
        const auto pathAt = [&] {
            return tree->currentItem() ? tree->currentItem()->data(0, AccountsPanel::PathRole).toString()
                                       : QString();
        };
        QCOMPARE(pathAt(), QStringLiteral("INBOX"));

        // The arrows move the keyboard position without opening anything; a
        // rebuild for new counters leaves it where it is.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        const QString movedTo = pathAt();
        QVERIFY(!movedTo.isEmpty() && movedTo != QStringLiteral("INBOX"));
        controller.adjustUnread(id, QStringLiteral("INBOX"), 1);
        QCOMPARE(pathAt(), movedTo);
        QCOMPARE(controller.currentFolder(), QStringLiteral("INBOX"));

        // Opening a folder moves it to the opened one.
        controller.openFolder(id, work);
        QCOMPARE(pathAt(), work);
    }

    void narrowListPutsItsActionsUnderTheTitle()
    {
        MailFixture fx;
        MailController controller(fx.context());
        MessageListPane pane(controller);
        pane.setMinimumWidth(150); // as in the page, the column may be narrower than one header line
        pane.resize(600, 400);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QLabel *title = pane.findChild<QLabel *>();
        const auto belowTitle = [&] {
            return pane.newEmailButton()->mapTo(&pane, QPoint(0, 0)).y() >=
                   title->mapTo(&pane, QPoint(0, title->height())).y();
        };
        QVERIFY(!belowTitle());
        // 150 px cannot hold the title and both buttons on one line.
        pane.resize(150, 400);
        QTest::qWait(50);
        QVERIFY(belowTitle());
        QCOMPARE(TestSupport::layoutFaults(&pane), QStringList());
    }

    void pagingAtFiftyOne()
    {
        MailFixture fx;
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Paging"));
        MailTest::seed(folder, messages(51, QStringLiteral("p")));
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        MailController controller(fx.context());
        MessageListPane pane(controller);
        QAbstractItemModelTester tester(pane.model());
        QTest::qWait(0);
        TestSupport::await(controller.reloadAccounts());
        QVERIFY(settled(controller));
        controller.openFolder(id, folder);
        QVERIFY(settled(controller));
        QCOMPARE(controller.total(), 51);
        QCOMPARE(pane.model()->rowCount(), 50);
        QCOMPARE(pane.countLabel()->text(), QStringLiteral("51 E-Mails"));
        QVERIFY(!pane.pagingBar()->isHidden());
        QVERIFY(!pane.previousButton()->isEnabled());
        QVERIFY(pane.nextButton()->isEnabled());
        pane.nextButton()->click();
        QVERIFY(settled(controller));
        QCOMPARE(pane.model()->rowCount(), 1);
        QCOMPARE(pane.pageLabel()->text(), QStringLiteral("Page 2"));
        QVERIFY(!pane.nextButton()->isEnabled());
        QVERIFY(pane.previousButton()->isEnabled());
    }

    void staleAnswerIsIgnored()
    {
        MailFixture fx;
        const QString big = MailTest::uniqueFolder(QStringLiteral("Big"));
        const QString small = MailTest::uniqueFolder(QStringLiteral("Small"));
        MailTest::seed(big, messages(30, QStringLiteral("big")));
        MailTest::seed(small, messages(1, QStringLiteral("small")));
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        MailController controller(fx.context());
        TestSupport::await(controller.reloadAccounts());
        QVERIFY(settled(controller));
        // The first request's answer may arrive before or after the second's;
        // either way only the second folder's list may show.
        controller.openFolder(id, big);
        controller.openFolder(id, small);
        QVERIFY(settled(controller));
        // Both answers are in, the superseded one too.
        QTRY_COMPARE_WITH_TIMEOUT(controller.folderFetchesUnderWay(), 0, 20000);
        QCOMPARE(controller.shownMessages().size(), 1);
        QCOMPARE(controller.shownMessages().first().subject, QStringLiteral("small0"));
        QCOMPARE(controller.total(), 1);
    }

    void unifiedViewKeepsSameUidOfTwoAccountsApart()
    {
        MailFixture fx;
        MailTest::seed(QStringLiteral("INBOX"), messages(1, QStringLiteral("main")));
        MailTest::seed(QStringLiteral("INBOX"), messages(1, QStringLiteral("dot")),
                       MailTest::env("QN_IMAP_DOT_USER"));
        fx.addAccount(MailTest::env("QN_IMAP_USER"), QStringLiteral("Main"));
        fx.addAccount(MailTest::env("QN_IMAP_DOT_USER"), QStringLiteral("Dot"));
        MailController controller(fx.context());
        AccountsPanel panel(controller);
        TestSupport::await(controller.reloadAccounts());
        QVERIFY(settled(controller));
        QVERIFY(panel.entryTexts().filter(QRegularExpression(QStringLiteral("^All Inboxes"))).size() == 1);
        controller.enterUnified(UnifiedMode::All);
        QVERIFY(settled(controller));
        QCOMPARE(controller.listTitle(), QStringLiteral("All Inboxes"));
        QSet<QString> accountsWithUidOne;
        for (const MessageHeader &h : controller.shownMessages()) {
            if (h.uid == 1)
                accountsWithUidOne.insert(h.accountId);
            QCOMPARE(h.folderPath, QStringLiteral("INBOX"));
        }
        QCOMPARE(accountsWithUidOne.size(), 2);
        QVERIFY(controller.selectedAccountId().isEmpty());
    }

    void favouritesWrittenToTheSettingsFile()
    {
        MailFixture fx;
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        {
            MailController controller(fx.context());
            AccountsPanel panel(controller);
            TestSupport::await(controller.start());
            QVERIFY(settled(controller));
            QVERIFY(panel.entryTexts()
                        .filter(QStringLiteral("Favorites"))
                        .isEmpty()); // one account, no favourite
            controller.toggleFavorite(id, QStringLiteral("INBOX"));
            QVERIFY(QTest::qWaitFor(
                [&] { return !panel.entryTexts().filter(QStringLiteral("Favorites")).isEmpty(); }, 5000));
            QVERIFY(panel.entryTexts().filter(QRegularExpression(QStringLiteral("^All Inboxes"))).isEmpty());
        }
        QString text;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QDirIterator it(fx.user.host.dataFolder(), {QStringLiteral("mail-settings.json")},
                                QDir::Files, QDirIterator::Subdirectories);
                if (!it.hasNext())
                    return false;
                QFile file(it.next());
                text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
                return text.contains(id);
            },
            5000));
        const QJsonArray saved =
            QJsonDocument::fromJson(text.toUtf8()).object().value("favoriteFolders").toArray();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].toObject().value("folderPath").toString(), QStringLiteral("INBOX"));
        // Read back by a new view.
        MailController again(fx.context());
        TestSupport::await(again.start());
        QVERIFY(again.isFavorite(id, QStringLiteral("INBOX")));
    }

    void accountWithoutItsSecretSaysSoInsteadOfFailing()
    {
        MailFixture fx;
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        TestSupport::await(fx.secrets.remove(id));
        MailController controller(fx.context());
        AccountsPanel panel(controller);
        TestSupport::await(controller.reloadAccounts());
        QVERIFY(settled(controller));
        QCOMPARE(controller.selectedAccountId(), id);
        QCOMPARE(controller.emptyText(), QStringLiteral("Password missing — open Account Settings"));
        QVERIFY(
            !panel.entryTexts().filter(QStringLiteral("Password missing — open Account Settings")).isEmpty());
        QTest::qWait(300);
        QVERIFY2(fx.toasts.errors.isEmpty(), qPrintable(fx.toasts.errors.join(u'|')));
    }

    void removingTheSelectedAccountEmptiesTheList()
    {
        MailFixture fx;
        MailTest::seed(QStringLiteral("INBOX"), messages(1, QStringLiteral("r")));
        const QString id = fx.addAccount(MailTest::env("QN_IMAP_USER"));
        MailController controller(fx.context());
        TestSupport::await(controller.reloadAccounts());
        QVERIFY(settled(controller));
        QVERIFY(!controller.shownMessages().isEmpty());
        QVERIFY(TestSupport::await(controller.removeAccount(id)));
        QVERIFY(controller.shownMessages().isEmpty());
        QVERIFY(controller.selectedAccountId().isEmpty());
        QCOMPARE(controller.emptyText(), QStringLiteral("Select an account"));
        QVERIFY(fx.toasts.successes.contains(QStringLiteral("Account removed")));
        QVERIFY(!TestSupport::await(fx.secrets.read(id)).has_value());
    }
};

QTEST_MAIN(TestMailViewViews)
#include "test_mailview_views.moc"
