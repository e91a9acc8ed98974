#include "common/composerrequests.h"
#include "layoutcheck.h"
#include "mail/accountspanel.h"
#include "mail/attachmentlist.h"
#include "mail/composer.h"
#include "mail/htmlview.h"
#include "mail/mailview.h"
#include "mail/messageactions.h"
#include "mail/messagedelegate.h"
#include "mail/messagelistmodel.h"
#include "mail/messagelistpane.h"
#include "mail/messagetoolbar.h"
#include "mail/readingpane.h"
#include "mail/recipientfield.h"
#include "mail/selectionstack.h"
#include "mailviewfixture.h"

#include <QAccessible>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace MailView;

namespace {

QByteArray rawMessage(const QString &subject, const QString &extraHeaders = QString(),
                      const QString &body = QStringLiteral("Hello"),
                      const QString &type = QStringLiteral("text/plain"))
{
    return QStringLiteral(
               "From: Ada Lovelace <ada@example.com>\r\nTo: alice@example.com\r\nSubject: %1\r\n"
               "Date: Tue, 02 Jan 2024 10:00:00 +0000\r\n%2Content-Type: %3; charset=utf-8\r\n\r\n%4\r\n")
        .arg(subject, extraHeaders, type, body)
        .toUtf8();
}

QString withAddress(MailFixture &fx, const QString &accountId, const QString &address)
{
    if (!address.isEmpty())
        fx.user.exec(QStringLiteral("UPDATE mail_accounts SET email = $1 WHERE id = $2"),
                     Db::Params{address, accountId});
    return accountId;
}

// The mail page on a folder of the test server, shown at 1200 × 800.
struct Page
{
    MailFixture fx;
    QString accountId; // added before the page reads the accounts
    MailPage page;

    // The test servers log in with a bare user name; `address` is the
    // account's e-mail (the sender of what it sends) when given.
    explicit Page(const QString &login = MailTest::env("QN_IMAP_USER"), const QString &address = QString())
        : accountId(withAddress(fx, fx.addAccount(login, QStringLiteral("Me")), address)), page(fx.context())
    {
        page.resize(1200, 800);
        page.show();
    }
    MailController &controller() { return page.controller(); }
    MessageActions &actions() { return page.actions(); }
    bool openFolder(const QString &folder)
    {
        if (!QTest::qWaitFor([&] { return controller().hasFolders(accountId); }, 20000))
            return false;
        controller().openFolder(accountId, folder);
        return settled(controller());
    }
    QListView *list() { return page.listPane()->list(); }
    QRect rowRect(int row) { return list()->visualRect(list()->model()->index(row, 0)); }
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rowRect(row).center());
    }
    void check(int row)
    {
        const QRect box = MessageDelegate::checkRect(rowRect(row), list()->fontMetrics().lineSpacing());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box.center());
    }
    bool toasted(const QString &text, bool error = false)
    {
        return QTest::qWaitFor(
            [&] { return (error ? fx.toasts.errors : fx.toasts.successes).contains(text); }, 20000);
    }
    MessageToolbar *toolbar() { return page.readingPane()->toolbar(); }
    int unread(const QString &folder) { return controller().unread(accountId, folder); }
};

// The messages of a folder on the server, newest first.
MailTest::Page serverPage(const QString &folder, const QString &user = MailTest::env("QN_IMAP_USER"))
{
    QJsonObject args = MailTest::account(user);
    args.insert(QStringLiteral("folder"), folder);
    args.insert(QStringLiteral("page"), 0);
    args.insert(QStringLiteral("perPage"), 50);
    return MailTest::page(Mail::runCommand(QStringLiteral("mail_fetch_messages"), args));
}

// The messages the SMTP test server accepted, as logged (envelope and text).
QList<QJsonObject> acceptedMessages()
{
    QFile log(MailTest::env("QN_SMTP_LOG"));
    QList<QJsonObject> out;
    if (!log.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("event")).toString() == QLatin1String("message"))
            out.append(entry);
    }
    return out;
}

QString headerOf(const QString &text, const QString &name)
{
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(name + QLatin1Char(':'), Qt::CaseInsensitive))
            return line.mid(name.size() + 1).trimmed();
        if (line.isEmpty())
            break;
    }
    return {};
}

// Controls a screen reader would announce without a name.
void collectUnnamed(QAccessibleInterface *node, QStringList &out)
{
    if (!node || node->state().invisible)
        return;
    static const QSet<QAccessible::Role> controls{
        QAccessible::Button,   QAccessible::PushButton, QAccessible::EditableText, QAccessible::ComboBox,
        QAccessible::CheckBox, QAccessible::List,       QAccessible::Tree,         QAccessible::ButtonMenu};
    if (controls.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        out.append(QString::fromLatin1(node->object() ? node->object()->metaObject()->className() : "?"));
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), out);
}

QStringList unnamedControls(QWidget *root)
{
    QStringList out;
    collectUnnamed(QAccessible::queryAccessibleInterface(root), out);
    return out;
}

} // namespace

// Reading, selecting, acting on messages and folders, and composing, on the
// real Dovecot and SMTP servers of tests/servers.
class TestMailViewActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingMarksReadAndLowersTheCounterNeverBelowZero()
    {
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Open"));
        MailTest::seed(folder,
                       {rawMessage(QStringLiteral("first"), QString(), QStringLiteral("line one\nline two")),
                        rawMessage(QStringLiteral("second"))});
        Page p;
        QVERIFY(p.openFolder(folder));
        QCOMPARE(p.page.readingPane()->state(), ReadingPane::State::Empty);
        QVERIFY(QTest::qWaitFor([&] { return p.unread(folder) == 2; }, 20000));
        QVERIFY(p.toolbar()->isHidden());
        p.click(1); // "first": the older message is the second row
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        ReadingPane *pane = p.page.readingPane();
        QCOMPARE(pane->state(), ReadingPane::State::Message);
        QCOMPARE(pane->subjectLabel()->text(), QStringLiteral("first"));
        QCOMPARE(pane->senderLabel()->text(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(pane->avatarLabel()->text(), QStringLiteral("AL"));
        QCOMPARE(pane->toLabel()->text(), QStringLiteral("To: alice@example.com"));
        QVERIFY(pane->ccLabel()->isHidden());
        QCOMPARE(pane->textView()->toPlainText().trimmed(), QStringLiteral("line one\nline two"));
        QCOMPARE(p.unread(folder), 1);
        QVERIFY(p.controller().shownMessages().at(1).isRead);
        QVERIFY(serverPage(folder).records.at(1).toObject().value(QStringLiteral("isRead")).toBool());
        QVERIFY(!p.toolbar()->isHidden());
        QCOMPARE(p.toolbar()->readButton()->accessibleName(), QStringLiteral("Mark as unread"));
        // The page beside the sidebar of an 800 px window.
        p.page.resize(580, 560);
        QTest::qWait(50);
        const QStringList faults = TestSupport::layoutFaults(&p.page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(unnamedControls(&p.page), QStringList());

        // A counter that is already 0 stays there.
        p.controller().adjustUnread(p.accountId, folder, -5);
        QCOMPARE(p.unread(folder), 0);
        p.list()->setFocus();
        p.list()->setCurrentIndex(p.list()->model()->index(0, 0));
        QTest::keyClick(p.list(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor(
            [&] { return p.page.readingPane()->subjectLabel()->text() == QLatin1String("second"); }, 20000));
        QCOMPARE(p.unread(folder), 0);
    }

    void selectionAndBulkMarkRead()
    {
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Bulk"));
        MailTest::seed(folder, {rawMessage(QStringLiteral("a"))}, MailTest::env("QN_IMAP_USER"), true);
        MailTest::seed(QStringLiteral("INBOX"), {}); // nothing: keeps the helper's INBOX rule in use
        {
            auto session = Mail::ImapSession::open(
                MailTest::env("QN_IMAP_HOST"), quint16(MailTest::env("QN_IMAP_PORT").toUInt()),
                MailTest::env("QN_IMAP_USER"), MailTest::env("QN_IMAP_PASSWORD"));
            session->append(folder.toUtf8(), rawMessage(QStringLiteral("b")), false);
            session->append(folder.toUtf8(), rawMessage(QStringLiteral("c")), false);
            session->logout();
        }
        Page p;
        QVERIFY(p.openFolder(folder));
        QVERIFY(QTest::qWaitFor([&] { return p.unread(folder) == 2; }, 20000));

        // A Shift-click without an earlier click opens the row.
        p.click(0, Qt::ShiftModifier);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        QVERIFY(p.actions().multiSelection().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return p.unread(folder) == 1; }, 20000));
        // Ctrl-click while one is open selects both.
        p.click(1, Qt::ControlModifier);
        QCOMPARE(p.actions().multiSelection().size(), 2);
        QCOMPARE(p.page.readingPane()->state(), ReadingPane::State::Stack);
        QCOMPARE(p.page.readingPane()->stackCountLabel()->text(), QStringLiteral("2 emails selected"));
        QCOMPARE(p.toolbar()->countLabel()->text(), QStringLiteral("2 selected"));
        QCOMPARE(p.toolbar()->replyButton()->accessibleName(), QStringLiteral("Reply (select single email)"));
        QCOMPARE(p.toolbar()->replyAllButton()->accessibleName(),
                 QStringLiteral("Reply All (select single email)"));
        QCOMPARE(p.toolbar()->forwardButton()->accessibleName(), QStringLiteral("Forward 2 emails"));
        // Shift-click from the anchor (row 1) adds the range to row 2.
        p.click(2, Qt::ShiftModifier);
        QCOMPARE(p.actions().multiSelection().size(), 3);
        QCOMPARE(p.page.readingPane()->selectionStack()->cardTexts().size(), 3);
        QCOMPARE(p.toolbar()->readButton()->accessibleName(), QStringLiteral("Mark as read"));
        p.toolbar()->clearButton()->click();
        QVERIFY(p.actions().multiSelection().isEmpty());

        // The check boxes select without opening; two of three are unread.
        for (int row : {0, 1, 2})
            p.check(row);
        QCOMPARE(p.actions().multiSelection().size(), 3);
        p.actions().markRead(keyOf(p.controller().shownMessages().at(0)), false);
        QVERIFY(p.toasted(QStringLiteral("Marked as unread")));
        QCOMPARE(p.unread(folder), 2);
        p.toolbar()->readButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Marked 3 emails as read")));
        QCOMPARE(p.unread(folder), 0);
        QCOMPARE(p.actions().multiSelection().size(), 3); // kept
        for (const QJsonValue &row : serverPage(folder).records)
            QVERIFY(row.toObject().value(QStringLiteral("isRead")).toBool());
        p.toolbar()->flagButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Flagged 3 emails")));
        QCOMPARE(p.toolbar()->flagButton()->accessibleName(), QStringLiteral("Remove Flag"));
    }

    void deleteWithoutTrashFolder()
    {
        // The main test user has no folder of type trash.
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Keep"));
        MailTest::seed(folder, {rawMessage(QStringLiteral("x")), rawMessage(QStringLiteral("y"))});
        Page p;
        QVERIFY(p.openFolder(folder));
        QVERIFY(p.controller().folderOfType(p.accountId, QStringLiteral("trash")).isEmpty());
        p.list()->setFocus();
        p.list()->setCurrentIndex(p.list()->model()->index(0, 0));
        QTest::keyClick(p.list(), Qt::Key_Delete);
        QVERIFY(p.toasted(QStringLiteral("Trash folder not found"), true));
        QCOMPARE(p.controller().shownMessages().size(), 2);
        // The bulk delete tries "Trash" instead; its failure is only logged,
        // the row leaves the list and the toast counts the successes.
        p.check(0);
        p.toolbar()->deleteButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Deleted 0 emails")));
        QCOMPARE(p.controller().shownMessages().size(), 1);
        QCOMPARE(serverPage(folder).total, 2);
    }

    void deleteMovesToTrashAndDeletesForGoodInTrash()
    {
        const QString user = MailTest::env("QN_IMAP_DOT_USER");
        MailTest::seed(QStringLiteral("INBOX.Trash"), {rawMessage(QStringLiteral("old"))}, user);
        const QString folder = QStringLiteral("INBOX.") + MailTest::uniqueFolder(QStringLiteral("Work"));
        MailTest::seed(folder, {rawMessage(QStringLiteral("one")), rawMessage(QStringLiteral("two"))}, user);
        Page p(user);
        QVERIFY(p.openFolder(folder));
        QCOMPARE(p.controller().folderOfType(p.accountId, QStringLiteral("trash")),
                 QStringLiteral("INBOX.Trash"));
        QCOMPARE(p.controller().countText(), QStringLiteral("2 E-Mails"));
        p.click(0);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        p.toolbar()->deleteButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Moved to Trash")));
        QVERIFY(!p.actions().openMessage());
        QCOMPARE(p.page.readingPane()->state(), ReadingPane::State::Empty);
        QCOMPARE(p.controller().shownMessages().size(), 1);
        QCOMPARE(p.controller().countText(), QStringLiteral("1 E-Mails")); // the header follows the rows
        QCOMPARE(serverPage(QStringLiteral("INBOX.Trash"), user).total, 2);

        QVERIFY(p.openFolder(QStringLiteral("INBOX.Trash")));
        p.check(0);
        p.toolbar()->deleteButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Deleted 1 email")));
        QCOMPARE(serverPage(QStringLiteral("INBOX.Trash"), user).total, 1);
        p.list()->setFocus();
        p.list()->setCurrentIndex(p.list()->model()->index(0, 0));
        QTest::keyClick(p.list(), Qt::Key_Delete);
        QVERIFY(p.toasted(QStringLiteral("Permanently deleted")));
        QCOMPARE(serverPage(QStringLiteral("INBOX.Trash"), user).total, 0);
    }

    void replyAllThreadsOnTheOriginalsMessageId()
    {
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Thread"));
        MailTest::seed(folder, {QByteArray("From: Ada Lovelace <ada@example.com>\r\n"
                                           "To: bob@example.com, carol@example.com\r\nCc: dan@example.com\r\n"
                                           "Subject: plan\r\nMessage-ID: <plan.1@example.com>\r\n"
                                           "Date: Tue, 02 Jan 2024 10:00:00 +0000\r\n\r\nThe plan\r\n")});
        Page p(MailTest::env("QN_IMAP_USER"), QStringLiteral("me@quillnest.test"));
        QVERIFY(p.openFolder(folder));
        p.click(0);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        p.toolbar()->replyAllButton()->click();
        Composer *composer = p.page.composer();
        QVERIFY(composer && composer->isVisible());
        QCOMPARE(composer->toField()->chips(), QStringList{QStringLiteral("Ada Lovelace <ada@example.com>")});
        QCOMPARE(composer->ccField()->chips(),
                 (QStringList{QStringLiteral("bob@example.com"), QStringLiteral("carol@example.com"),
                              QStringLiteral("dan@example.com")}));
        QCOMPARE(composer->subjectField()->text(), QStringLiteral("Re: plan"));
        QVERIFY(composer->bodyField()->toPlainText().contains(QStringLiteral("wrote:\n> The plan")));
        QVERIFY(composer->toField()->hasFocus() || composer->toField()->input()->hasFocus());
        QCOMPARE(unnamedControls(composer), QStringList());
        // Mail to example.com addresses goes to the test server, which accepts every recipient.
        const qsizetype before = acceptedMessages().size();
        composer->sendButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Email sent!")));
        QVERIFY(!composer->isVisible());
        const QList<QJsonObject> accepted = acceptedMessages();
        QCOMPARE(accepted.size(), before + 1);
        const QString text = accepted.last().value(QStringLiteral("data")).toString();
        QCOMPARE(headerOf(text, QStringLiteral("In-Reply-To")), QStringLiteral("<plan.1@example.com>"));
        QCOMPARE(headerOf(text, QStringLiteral("References")), QStringLiteral("<plan.1@example.com>"));
        QVERIFY(headerOf(text, QStringLiteral("Message-Id")).endsWith(QStringLiteral("@quillnest.test>")));
        QCOMPARE(headerOf(text, QStringLiteral("From")), QStringLiteral("Me <me@quillnest.test>"));
        // Opened again, the composer starts from empty fields.
        p.page.compose(ComposeMode::New);
        QVERIFY(composer->toField()->chips().isEmpty());
        QVERIFY(composer->subjectField()->text().isEmpty());
        QVERIFY(!composer->sendButton()->isEnabled());
    }

    void forwardOfAPlainMessageAndAFailedSendKeepsTheComposer()
    {
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Fwd"));
        MailTest::seed(folder,
                       {rawMessage(QStringLiteral("Fwd: x"), QString(), QStringLiteral("plain <text>"))});
        Page p(MailTest::env("QN_IMAP_USER"), QStringLiteral("me@quillnest.test"));
        QVERIFY(p.openFolder(folder));
        p.click(0);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        p.toolbar()->forwardButton()->click();
        Composer *composer = p.page.composer();
        QCOMPARE(composer->subjectField()->text(), QStringLiteral("Fwd: x"));
        QVERIFY(composer->toField()->chips().isEmpty());
        QVERIFY(composer->htmlArea());
        QCOMPARE(composer->htmlArea()->accessibleName(), QStringLiteral("Editable forwarded content"));
        QVERIFY(composer->bodyField()->isHidden());
        QVERIFY(composer->htmlArea()->toPlainText().contains(QStringLiteral("plain <text>")));
        // What is sent starts with the empty line and the rule, then the forward block.
        const QString sentHtml = composer->current().bodyHtml;
        QVERIFY(!sentHtml.contains(QLatin1String("<body")));
        QVERIFY(sentHtml.indexOf(QLatin1String("<hr")) <
                sentHtml.indexOf(QLatin1String("Forwarded message")));
        QVERIFY(sentHtml.contains(QLatin1String("plain &lt;text&gt;")));
        QVERIFY(!composer->sendButton()->isEnabled());
        // No at-sign: the text stays typed, Send is allowed and the host refuses it.
        QTest::keyClicks(composer->toField()->input(), QStringLiteral("nobody"));
        QTest::keyClick(composer->toField()->input(), Qt::Key_Return);
        QVERIFY(composer->toField()->chips().isEmpty());
        QVERIFY(composer->sendButton()->isEnabled());
        composer->sendButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !p.fx.toasts.errors.isEmpty(); }, 20000));
        QVERIFY(p.fx.toasts.errors.last().startsWith(
            QStringLiteral("Failed to send: Invalid To address 'nobody'")));
        QVERIFY(composer->isVisible());
        QCOMPARE(composer->toField()->typedText(), QStringLiteral("nobody"));
    }

    void remoteImageIsNotFetchedUntilLoadOnce()
    {
        QTcpServer tracker;
        QVERIFY(tracker.listen(QHostAddress::LocalHost));
        int requests = 0;
        connect(&tracker, &QTcpServer::newConnection, &tracker, [&] {
            QTcpSocket *socket = tracker.nextPendingConnection();
            ++requests;
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
        });
        const QString html = QStringLiteral("<p>News</p><img src=\"http://localhost:%1/pixel.gif\">")
                                 .arg(tracker.serverPort());
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Html"));
        MailTest::seed(folder,
                       {rawMessage(QStringLiteral("news"), QString(), html, QStringLiteral("text/html"))});
        Page p;
        QVERIFY(p.openFolder(folder));
        p.click(0);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        ReadingPane *pane = p.page.readingPane();
        QVERIFY(pane->htmlView()->isVisible());
        QCOMPARE(pane->htmlView()->accessibleName(), QStringLiteral("Email content"));
        QVERIFY(QTest::qWaitFor([&] { return pane->remoteBar()->isVisible(); }, 2000));
        QTest::qWait(300);
        QCOMPARE(requests, 0);
        pane->loadOnceButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return requests == 1; }, 10000));
        QVERIFY(pane->remoteBar()->isHidden());
    }

    void attachmentsListedAndSavedThroughTheChooser()
    {
        QFile fixture(QFINDTESTDATA("../mail/fixtures/attachments.eml"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QString folder = MailTest::uniqueFolder(QStringLiteral("Files"));
        MailTest::seed(folder, {fixture.readAll(), rawMessage(QStringLiteral("plain"))});
        Page p;
        QVERIFY(p.openFolder(folder));
        p.click(1);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        AttachmentList *list = p.page.readingPane()->attachmentList();
        QVERIFY(list->isVisible());
        const QList<QPushButton *> saves = list->saveButtons();
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves[0]->accessibleName(), QStringLiteral("Save Überblick Sommer.jpg"));
        QCOMPARE(saves[1]->accessibleName(), QStringLiteral("Save report.pdf"));

        saves[0]->click();
        auto *chooser = list->findChild<QFileDialog *>();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QFileInfo(chooser->selectedFiles().value(0)).fileName(),
                 QStringLiteral("Überblick Sommer.jpg"));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("photo.jpg"));
        chooser->selectFile(target);
        QMetaObject::invokeMethod(chooser, "accept"); // as the dialog's Save button does
        QVERIFY(p.toasted(QStringLiteral("Saved photo.jpg")));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QCOMPARE(bytes.size(), 278);
        QVERIFY(bytes.startsWith("\xff\xd8\xff"));

        // A message without files shows no list.
        p.click(0);
        QVERIFY(QTest::qWaitFor(
            [&] { return p.page.readingPane()->subjectLabel()->text() == QLatin1String("plain"); }, 20000));
        QVERIFY(list->isHidden());
    }

    void foldersMadeAndRemovedFromThePanel()
    {
        Page p;
        QVERIFY(p.openFolder(QStringLiteral("INBOX")));
        AccountsPanel *panel = p.page.panel();
        const QString name = MailTest::uniqueFolder(QStringLiteral("Projects"));
        panel->startNewFolder(p.accountId);
        QVERIFY(panel->newFolderField());
        QCOMPARE(panel->newFolderField()->placeholderText(), QStringLiteral("Folder name..."));
        QTest::keyClicks(panel->newFolderField(), name);
        QTest::keyClick(panel->newFolderField(), Qt::Key_Return);
        QVERIFY(p.toasted(QStringLiteral("Folder \"%1\" created").arg(name)));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !p.controller().folderOfType(p.accountId, QStringLiteral("custom")).isEmpty() &&
                       panel->entryTexts().contains(name);
            },
            20000));
        // A subfolder is named after its parent with the parent's separator.
        panel->startNewFolder(p.accountId, name);
        QTest::keyClicks(panel->newFolderField(), QStringLiteral("Q1"));
        QTest::keyClick(panel->newFolderField(), Qt::Key_Return);
        QVERIFY(p.toasted(QStringLiteral("Folder \"Q1\" created")));
        QVERIFY(QTest::qWaitFor([&] { return serverHas(name + QStringLiteral("/Q1")); }, 20000));
        // Escape closes the field without creating anything.
        panel->startNewFolder(p.accountId);
        QTest::keyClicks(panel->newFolderField(), QStringLiteral("never"));
        QTest::keyClick(panel->newFolderField(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return panel->newFolderField() == nullptr; }, 2000));

        p.controller().openFolder(p.accountId, name + QStringLiteral("/Q1"));
        QVERIFY(settled(p.controller()));
        p.page.confirmDeleteFolder(p.accountId, MailFolder{QStringLiteral("Q1"), name + QStringLiteral("/Q1"),
                                                           QStringLiteral("custom"), QString()});
        auto *dialog = p.page.findChild<Common::ModalDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->accessibleName(), QStringLiteral("Delete Folder"));
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == QStringLiteral("Are you sure you want to delete <b>“Q1”</b>?");
        }));
        dialog->submitButton()->click();
        QVERIFY(p.toasted(QStringLiteral("Folder \"Q1\" deleted")));
        QCOMPARE(p.controller().currentFolder(), QStringLiteral("INBOX"));
        QVERIFY(QTest::qWaitFor([&] { return !serverHas(name + QStringLiteral("/Q1")); }, 20000));
    }

    void unifiedRowsActOnTheirOwnAccount()
    {
        const QString dot = MailTest::env("QN_IMAP_DOT_USER");
        const QString subject = MailTest::uniqueFolder(QStringLiteral("unified"));
        MailTest::seed(QStringLiteral("INBOX"), {rawMessage(subject)}, dot);
        Page p;
        const QString dotId = p.fx.addAccount(dot, QStringLiteral("Dot"));
        TestSupport::await(p.controller().reloadAccounts());
        p.controller().enterUnified(UnifiedMode::All);
        QVERIFY(settled(p.controller()));
        int row = -1;
        for (int i = 0; i < p.controller().shownMessages().size(); ++i) {
            if (p.controller().shownMessages().at(i).subject == subject)
                row = i;
        }
        QVERIFY(row >= 0);
        QCOMPARE(p.controller().shownMessages().at(row).accountId, dotId);
        p.click(row);
        QVERIFY(QTest::qWaitFor([&] { return p.actions().openMessage().has_value(); }, 20000));
        QCOMPARE(p.page.readingPane()->subjectLabel()->text(), subject);
        QVERIFY(p.toolbar()->moveButton()->isHidden()); // no selected account in the unified view
        bool seen = false;
        for (const QJsonValue &message : serverPage(QStringLiteral("INBOX"), dot).records) {
            if (message.toObject().value(QStringLiteral("subject")).toString() == subject)
                seen = message.toObject().value(QStringLiteral("isRead")).toBool();
        }
        QVERIFY(seen);
    }

    void mailtoRequestOpensTheComposerFilled()
    {
        Page p;
        QVERIFY(QTest::qWaitFor([&] { return !p.controller().accounts().isEmpty(); }, 20000));
        Common::MailtoRequest request;
        request.to = QStringList{QStringLiteral("a@example.com")};
        request.cc = QStringList{QStringLiteral("b@example.com")};
        request.bcc = QStringList{QStringLiteral("hidden@example.org")};
        request.subject = QStringLiteral("Hi there");
        request.body = QStringLiteral("Line 1\nLine 2");
        Common::ComposerRequests::instance().openComposer(request);
        Composer *composer = p.page.composer();
        QVERIFY(composer && composer->isVisible());
        QCOMPARE(composer->toField()->chips(), request.to);
        QCOMPARE(composer->ccField()->chips(), request.cc);
        // A link's Bcc is shown, and the message goes only to what is shown.
        QVERIFY(composer->bccField()->isVisible());
        QCOMPARE(composer->bccField()->chips(), request.bcc);
        QCOMPARE(composer->subjectField()->text(), request.subject);
        QCOMPARE(composer->bodyField()->toPlainText(), request.body);
        QVERIFY(!Common::ComposerRequests::instance().hasPending());
        QCOMPARE(composer->current().bcc, request.bcc);
        composer->bccField()->setChips({});
        QCOMPARE(composer->current().bcc, QStringList());
    }

private:
    static bool serverHas(const QString &path)
    {
        for (const QJsonValue &folder : MailTest::call(QStringLiteral("mail_list_folders")).toArray()) {
            if (folder.toObject().value(QStringLiteral("path")).toString() == path)
                return true;
        }
        return false;
    }
};

QTEST_MAIN(TestMailViewActions)
#include "test_mailview_actions.moc"
