#include "mail/composerules.h"
#include "mail/htmlview.h"
#include "mail/maildate.h"
#include "mail/recipientfield.h"

#include <QBuffer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace MailView;

namespace {

MessageBody message(const QString &subject, const QString &text = QStringLiteral("Hello"),
                    const QString &html = QString())
{
    MessageBody m;
    m.uid = 42;
    m.subject = subject;
    m.fromName = QStringLiteral("Ada Lovelace");
    m.fromEmail = QStringLiteral("ada@example.com");
    m.toAddresses = QStringLiteral("bob@example.com, Carol <carol@example.com>");
    m.ccAddresses = QStringLiteral("dan@example.com");
    m.date = QStringLiteral("Tue, 02 Jan 2024 10:00:00 +0000");
    m.bodyText = text;
    m.bodyHtml = html;
    m.messageId = QStringLiteral("<abc.123@example.com>");
    return m;
}

const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

} // namespace

// The composer's fill rules, the reading pane's resource policy and the
// recipient field's keys; no servers involved.
class TestMailViewCompose : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialsOfNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "ada lovelace"
                                   << "AL";
        QTest::newRow("three words keep two") << "Ada King Lovelace"
                                              << "AK";
        QTest::newRow("address splits at the at-sign") << "ada@example.com"
                                                       << "AE";
        QTest::newRow("runs of spaces") << "  ada   b "
                                        << "AB";
        QTest::newRow("nothing left") << " @ "
                                      << "?";
        QTest::newRow("empty") << ""
                               << "?";
    }
    void initialsOfNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(MailView::initials(name), initials);
    }

    void subjectsOfRepliesAndForwards_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reply adds Re") << int(ComposeMode::Reply) << "plan"
                                       << "Re: plan";
        QTest::newRow("reply keeps Re") << int(ComposeMode::Reply) << "Re: plan"
                                        << "Re: plan";
        QTest::newRow("reply to a forward") << int(ComposeMode::ReplyAll) << "Fwd: x"
                                            << "Re: Fwd: x";
        QTest::newRow("forward keeps Fwd") << int(ComposeMode::Forward) << "Fwd: x"
                                           << "Fwd: x";
        QTest::newRow("forward adds Fwd") << int(ComposeMode::Forward) << "Re: plan"
                                          << "Fwd: Re: plan";
        QTest::newRow("empty subject") << int(ComposeMode::Reply) << ""
                                       << "Re: ";
    }
    void subjectsOfRepliesAndForwards()
    {
        QFETCH(int, mode);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        QCOMPARE(draftFor(ComposeMode(mode), message(subject), kNow).subject, expected);
    }

    void replyFillsRecipientsQuoteAndThreadHeaders()
    {
        const ComposeDraft reply =
            draftFor(ComposeMode::Reply, message(QStringLiteral("plan"), "one\ntwo"), kNow);
        QCOMPARE(reply.to, QStringList{QStringLiteral("Ada Lovelace <ada@example.com>")});
        QVERIFY(reply.cc.isEmpty());
        QCOMPARE(reply.body, QStringLiteral("\n\nOn ") +
                                 displayDate(QStringLiteral("Tue, 02 Jan 2024 10:00:00 +0000"), kNow) +
                                 QStringLiteral(", Ada Lovelace <ada@example.com> wrote:\n> one\n> two"));
        // The Message-ID, never the UID, goes into both reply headers.
        QCOMPARE(reply.replyToMessageId, QStringLiteral("<abc.123@example.com>"));
        QCOMPARE(reply.inReplyTo, QStringLiteral("<abc.123@example.com>"));

        MessageBody noId = message(QStringLiteral("plan"), QString());
        noId.messageId.clear();
        const ComposeDraft bare = draftFor(ComposeMode::ReplyAll, noId, kNow);
        QVERIFY(bare.replyToMessageId.isEmpty());
        QVERIFY(bare.inReplyTo.isEmpty());
        QVERIFY(bare.body.endsWith(QStringLiteral("wrote:\n> (No content)")));
        QCOMPARE(bare.cc,
                 (QStringList{QStringLiteral("bob@example.com"), QStringLiteral("Carol <carol@example.com>"),
                              QStringLiteral("dan@example.com")}));
    }

    void senderChipForms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("chip");
        QTest::newRow("named") << "Ada"
                               << "ada@example.com"
                               << "Ada <ada@example.com>";
        QTest::newRow("name is the address") << "ada@example.com"
                                             << "ada@example.com"
                                             << "ada@example.com";
        QTest::newRow("no name") << ""
                                 << "ada@example.com"
                                 << "ada@example.com";
    }
    void senderChipForms()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, chip);
        QCOMPARE(senderChip(name, address), chip);
    }

    void forwardBlockEscapesAndWrapsPlainText()
    {
        MessageBody m = message(QStringLiteral("<b>x</b> & y"), QStringLiteral("a < b\nline two"));
        m.ccAddresses.clear();
        const QString block = forwardBlock(m);
        QVERIFY(block.startsWith(QStringLiteral("<div style=\"padding:12px 0;border-top:1px solid "
                                                "#ccc;margin-top:16px;color:#555;font-size:13px;\">"
                                                "<b>---------- Forwarded message ----------</b><br>"
                                                "<b>From:</b> Ada Lovelace &lt;ada@example.com&gt;<br>")));
        QVERIFY(block.contains(QStringLiteral("<b>Subject:</b> &lt;b&gt;x&lt;/b&gt; &amp; y<br>")));
        QVERIFY(!block.contains(QStringLiteral("<b>Cc:</b>")));
        QVERIFY(
            block.endsWith(QStringLiteral("</div><pre style=\"font-family:inherit;white-space:pre-wrap;\">"
                                          "a &lt; b\nline two</pre>")));
        // An HTML body follows the block as it is.
        QVERIFY(forwardBlock(message(QStringLiteral("s"), QString(), QStringLiteral("<p>hi</p>")))
                    .endsWith(QStringLiteral("<b>Cc:</b> dan@example.com<br></div><p>hi</p>")));
    }

    void forwardOfSeveralMessages()
    {
        MessageBody first = message(QStringLiteral("one"), QStringLiteral("body one"));
        MessageBody second = message(QStringLiteral("two"), QStringLiteral("body two"));
        const ComposeDraft d = multiForwardDraft({first, second});
        QCOMPARE(d.mode, ComposeMode::Forward);
        QCOMPARE(d.subject, QStringLiteral("Fwd: 2 emails"));
        QVERIFY(d.to.isEmpty());
        const QString part = QStringLiteral("---------- Forwarded message ----------\n"
                                            "From: Ada Lovelace <ada@example.com>\n"
                                            "Date: Tue, 02 Jan 2024 10:00:00 +0000\nSubject: %1\n"
                                            "To: bob@example.com, Carol <carol@example.com>\nbody %1");
        QCOMPARE(d.body, part.arg(QStringLiteral("one")) + QStringLiteral("\n\n---\n\n") +
                             part.arg(QStringLiteral("two")));
        QCOMPARE(d.bodyHtml,
                 forwardBlock(first) +
                     QStringLiteral("<br><hr style=\"border:none;border-top:1px solid #ccc;margin:24px "
                                    "0;\"><br>") +
                     forwardBlock(second));
    }

    void sizeLabels_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty file") << qint64(0) << "(0KB)";
        QTest::newRow("rounds down") << qint64(1535) << "(1KB)";
        QTest::newRow("rounds up") << qint64(1536) << "(2KB)";
        QTest::newRow("a megabyte") << qint64(1024 * 1024) << "(1024KB)";
    }
    void sizeLabels()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(sizeLabel(bytes), label);
    }

    void resourceOrigins_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("origin");
        QTest::newRow("cid") << "cid:logo@x" << int(ResourceOrigin::Inline);
        QTest::newRow("https") << "https://tracker.example/p.gif" << int(ResourceOrigin::Remote);
        QTest::newRow("http upper case") << "HTTP://tracker.example/p.gif" << int(ResourceOrigin::Remote);
        QTest::newRow("scheme-relative") << "//tracker.example/p.gif" << int(ResourceOrigin::Remote);
        QTest::newRow("local file") << "file:///etc/passwd" << int(ResourceOrigin::Refused);
        QTest::newRow("relative path") << "../secret.png" << int(ResourceOrigin::Refused);
        QTest::newRow("resource file") << "qrc:/icons/mail.svg" << int(ResourceOrigin::Refused);
    }
    void resourceOrigins()
    {
        QFETCH(QString, url);
        QFETCH(int, origin);
        QCOMPARE(int(originOf(QUrl(url))), origin);
    }

    void htmlViewBlocksRemoteAndShowsInlineImages()
    {
        QTcpServer tracker;
        QVERIFY(tracker.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&tracker, &QTcpServer::newConnection, &tracker, [&] {
            ++connections;
            delete tracker.nextPendingConnection();
        });
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        red.save(&buffer, "PNG");
        const QString remote = QStringLiteral("http://127.0.0.1:%1/pixel.gif").arg(tracker.serverPort());

        HtmlView view;
        int fetched = 0;
        view.setFetcher([&](const QUrl &, std::function<void(QByteArray)> done) {
            ++fetched;
            done(QByteArray());
        });
        QSignalSpy blocked(&view, &HtmlView::remoteContentBlocked);
        view.showMessage(QStringLiteral("<p>Hi</p><img src=\"%1\"><img src=\"cid:logo@x\"><img "
                                        "src=\"file:///etc/hostname\">")
                             .arg(remote),
                         {InlineImage{QStringLiteral("logo@x"), QStringLiteral("image/png"), png}});
        view.resize(400, 300);
        view.show();
        QTRY_COMPARE(blocked.size(), 1);
        QVERIFY(view.remoteBlocked());
        QCOMPARE(fetched, 0);
        QCOMPARE(connections, 0);
        QCOMPARE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("cid:logo@x")))
                     .value<QImage>()
                     .pixelColor(0, 0),
                 QColor(Qt::red));
        QVERIFY(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname")))
                    .isNull());
        view.allowRemoteOnce();
        QTRY_COMPARE(fetched, 1);
        // Another message blocks again.
        view.showMessage(QStringLiteral("<img src=\"%1\">").arg(remote), {});
        QTRY_COMPARE(blocked.size(), 2);
        QCOMPARE(fetched, 1);
        QVERIFY(view.remoteBlocked());
        QCOMPARE(connections, 0);
    }

    void recipientFieldKeys()
    {
        QWidget window;
        RecipientField field(QStringLiteral("To"), &window);
        QLineEdit other(&window);
        other.move(0, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field.input()->setFocus();
        QTest::keyClicks(field.input(), QStringLiteral("bob"));
        QTest::keyClick(field.input(), Qt::Key_Return);
        QCOMPARE(field.chips(), QStringList());
        QCOMPARE(field.typedText(), QStringLiteral("bob")); // no at-sign: kept as typed
        QTest::keyClicks(field.input(), QStringLiteral("@example.com"));
        QTest::keyClick(field.input(), Qt::Key_Return);
        QTest::keyClicks(field.input(), QStringLiteral(" carol@example.com "));
        QTest::keyClick(field.input(), Qt::Key_Comma);
        QTest::keyClicks(field.input(), QStringLiteral("dan@example.com"));
        QTest::keyClick(field.input(), Qt::Key_Tab);
        QCOMPARE(field.chips(),
                 (QStringList{QStringLiteral("bob@example.com"), QStringLiteral("carol@example.com"),
                              QStringLiteral("dan@example.com")}));
        QVERIFY(field.typedText().isEmpty());
        QTest::keyClick(field.input(), Qt::Key_Backspace);
        QCOMPARE(field.chips().size(), 2);
        // Leaving the field makes an address a chip.
        QTest::keyClicks(field.input(), QStringLiteral("eve@example.com"));
        other.setFocus();
        QCOMPARE(field.chips().last(), QStringLiteral("eve@example.com"));
        QCOMPARE(field.chipWidgets().size(), 3);
    }
};

QTEST_MAIN(TestMailViewCompose)
#include "test_mailview_compose.moc"
