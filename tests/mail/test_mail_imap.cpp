// The IMAP commands against a real Dovecot on loopback.
#include "fakeimapserver.h"
#include "mail/sessionpool.h"
#include "mail/tlsconnection.h"
#include "mailtestserver.h"

#include <QtConcurrentMap>

using namespace MailTest;

Q_DECLARE_METATYPE(FakeImapServer::Script)

class TestMailImap final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsAndClassifiesFolders_data();
    void listsAndClassifiesFolders();
    void listsDotDelimitedHierarchy();
    void countsUnseenAndZeroForMissingFolder();
    void folderStatusWithNoFoldersStillLogsIn();
    void pagesNewestFirst_data();
    void pagesNewestFirst();
    void emptyFolderGivesEmptyPage();
    void searchPagesByUidDescending();
    void searchRefusesLineBreak();
    void extractsBodies_data();
    void extractsBodies();
    void readsMessagesOtherProgramsWrote_data();
    void readsMessagesOtherProgramsWrote();
    void readingSetsSeenButListingDoesNot();
    void marksReadAndFlags();
    void movesAndDeletesMessages();
    void moveToMissingFolderFails();
    void moveAndDeleteLeaveOthersMarkedDeleted_data();
    void moveAndDeleteLeaveOthersMarkedDeleted();
    void expungesOnlyTheUidWithUidPlus();
    void permanentDeleteTwice();
    void createFolderFallsBackBelowInbox();
    void createAndDeleteFolderErrors();
    void existingFolderIsNotCreatedBelowInbox();
    void sendsNonAsciiNamesAsModifiedUtf7();
    void brokenServersEndTheCommand_data();
    void brokenServersEndTheCommand();
    void connectionErrors_data();
    void connectionErrors();
    void refusesLineBreakInMailboxBeforeSending();
    void missingKeyFailsBeforeNetwork();
    void callsRunInParallel();
};

void TestMailImap::listsAndClassifiesFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("inbox") << "INBOX"
                           << "INBOX"
                           << "inbox";
    QTest::newRow("sent items") << "Sent Items"
                                << "Sent Items"
                                << "sent";
    QTest::newRow("modified utf-7 drafts") << "Entw&APw-rfe"
                                           << "Entwürfe"
                                           << "drafts";
    QTest::newRow("nested archive") << "Archive/2023"
                                    << "2023"
                                    << "archive";
    QTest::newRow("subfolder of inbox") << "INBOX/Work"
                                        << "Work"
                                        << "custom";
    QTest::newRow("junk") << "Junk E-mail"
                          << "Junk E-mail"
                          << "spam";
}

void TestMailImap::listsAndClassifiesFolders()
{
    static bool seeded = false;
    if (!seeded) {
        for (const char *folder : {"Sent Items", "Entw&APw-rfe", "Archive/2023", "INBOX/Work", "Junk E-mail"})
            seed(QString::fromUtf8(folder), {});
        seeded = true;
    }
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, type);
    const QJsonArray folders = call(QStringLiteral("mail_list_folders")).toArray();
    QJsonObject found;
    for (const QJsonValue &f : folders) {
        if (f[QStringLiteral("path")].toString() == path)
            found = f.toObject();
    }
    QVERIFY2(!found.isEmpty(), qPrintable(path));
    QCOMPARE(found[QStringLiteral("name")].toString(), name);
    QCOMPARE(found[QStringLiteral("folderType")].toString(), type);
}

void TestMailImap::listsDotDelimitedHierarchy()
{
    const QString dotUser = env("QN_IMAP_DOT_USER");
    seed(QStringLiteral("INBOX.Projects"), {}, dotUser);
    seed(QStringLiteral("INBOX.Projects.2024"), {}, dotUser);
    const QJsonArray folders =
        Mail::runCommand(QStringLiteral("mail_list_folders"), account(dotUser)).toArray();
    QJsonObject found;
    for (const QJsonValue &f : folders) {
        if (f[QStringLiteral("path")].toString() == QLatin1String("INBOX.Projects.2024"))
            found = f.toObject();
    }
    QCOMPARE(found[QStringLiteral("name")].toString(), QStringLiteral("2024"));
    QCOMPARE(found[QStringLiteral("folderType")].toString(), QStringLiteral("custom"));
}

void TestMailImap::countsUnseenAndZeroForMissingFolder()
{
    const QString folder = uniqueFolder(QStringLiteral("Status"));
    seed(folder, {simpleMessage("a"), simpleMessage("b"), simpleMessage("c")});
    call(QStringLiteral("mail_mark_read"), {{"folder", folder}, {"uid", 2}, {"read", true}});
    const QJsonArray status =
        call(QStringLiteral("mail_folder_status"), {{"folders", QJsonArray{folder, "Missing-Folder"}}})
            .toArray();
    QCOMPARE(status.size(), 2);
    QCOMPARE(status[0][QStringLiteral("path")].toString(), folder);
    QCOMPARE(status[0][QStringLiteral("unseen")].toInt(), 2);
    QCOMPARE(status[1][QStringLiteral("path")].toString(), QStringLiteral("Missing-Folder"));
    QCOMPARE(status[1][QStringLiteral("unseen")].toInt(), 0);
}

void TestMailImap::folderStatusWithNoFoldersStillLogsIn()
{
    QCOMPARE(call(QStringLiteral("mail_folder_status"), {{"folders", QJsonArray{}}}),
             QJsonValue(QJsonArray{}));
    QJsonObject wrong = with(account(), {{"password", "wrong"}, {"folders", QJsonArray{}}});
    QVERIFY(failure(QStringLiteral("mail_folder_status"), wrong).startsWith(QLatin1String("Login failed: ")));
}

void TestMailImap::pagesNewestFirst_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<qint64>("newest");
    QTest::addColumn<qint64>("oldest");
    QTest::addColumn<int>("count");
    QTest::newRow("page 0: 71..120") << 0 << qint64(120) << qint64(71) << 50;
    QTest::newRow("page 1: 21..70") << 1 << qint64(70) << qint64(21) << 50;
    QTest::newRow("page 2: 1..20") << 2 << qint64(20) << qint64(1) << 20;
    QTest::newRow("page 3: past the end") << 3 << qint64(0) << qint64(0) << 0;
}

void TestMailImap::pagesNewestFirst()
{
    static const QString folder = [] {
        const QString name = uniqueFolder(QStringLiteral("Paging"));
        QList<QByteArray> messages;
        for (int i = 1; i <= 120; ++i)
            messages.append(simpleMessage(QStringLiteral("Message %1").arg(i)));
        seed(name, messages);
        return name;
    }();
    QFETCH(int, pageIndex);
    QFETCH(qint64, newest);
    QFETCH(qint64, oldest);
    QFETCH(int, count);
    const Page p = page(call(QStringLiteral("mail_fetch_messages"),
                             {{"folder", folder}, {"page", pageIndex}, {"perPage", 50}}));
    QCOMPARE(p.total, qint64(120));
    QCOMPARE(p.records.size(), count);
    if (count == 0)
        return;
    QCOMPARE(p.uids().first(), newest);
    QCOMPARE(p.uids().last(), oldest);
    const QJsonObject first = p.records.first().toObject();
    QCOMPARE(first[QStringLiteral("subject")].toString(), QStringLiteral("Message %1").arg(newest));
    QCOMPARE(first[QStringLiteral("fromName")].toString(), QStringLiteral("Sender"));
    QCOMPARE(first[QStringLiteral("fromEmail")].toString(), QStringLiteral("sender@example.com"));
    QCOMPARE(first[QStringLiteral("date")].toString(), QStringLiteral("Tue, 02 Jan 2024 10:00:00 +0000"));
}

void TestMailImap::emptyFolderGivesEmptyPage()
{
    const QString folder = uniqueFolder(QStringLiteral("Empty"));
    seed(folder, {});
    const QJsonValue result =
        call(QStringLiteral("mail_fetch_messages"), {{"folder", folder}, {"page", 0}, {"perPage", 50}});
    QCOMPARE(result, QJsonValue(QJsonArray{QJsonArray{}, 0}));
}

void TestMailImap::searchPagesByUidDescending()
{
    const QString folder = uniqueFolder(QStringLiteral("Search"));
    QList<QByteArray> messages;
    for (int i = 1; i <= 10; ++i) {
        // Matches in the subject (1, 4), the sender (2, 5, 8) and the body (3, 9).
        const QString subject =
            (i == 1 || i == 4) ? QStringLiteral("Find NEEDLE %1").arg(i) : QStringLiteral("Other %1").arg(i);
        const QString from = (i == 2 || i == 5 || i == 8)
                                 ? QStringLiteral("Needle Person <needle@example.com>")
                                 : QStringLiteral("Someone <someone@example.com>");
        const QString body =
            (i == 3 || i == 9) ? QStringLiteral("a needle in a haystack") : QStringLiteral("nothing here");
        messages.append(simpleMessage(subject, from, body));
    }
    seed(folder, messages);
    const auto search = [&](int pageIndex, int perPage) {
        return page(
            call(QStringLiteral("mail_search"),
                 {{"folder", folder}, {"query", "needle"}, {"page", pageIndex}, {"perPage", perPage}}));
    };
    QCOMPARE(search(0, 50).uids(), (QList<qint64>{9, 8, 5, 4, 3, 2, 1}));
    QCOMPARE(search(0, 50).total, qint64(7));
    const Page second = search(1, 3);
    QCOMPARE(second.uids(), (QList<qint64>{4, 3, 2}));
    QCOMPARE(second.total, qint64(7));
    const Page beyond = search(1, 50);
    QVERIFY(beyond.records.isEmpty());
    QCOMPARE(beyond.total, qint64(7));
    const Page none =
        page(call(QStringLiteral("mail_search"),
                  {{"folder", folder}, {"query", "a \"quoted\" \\ miss"}, {"page", 0}, {"perPage", 50}}));
    QCOMPARE(none.total, qint64(0));
}

void TestMailImap::searchRefusesLineBreak()
{
    // A wrong password proves nothing reached the server: the refusal comes first.
    const QJsonObject args =
        with(account(),
             {{"password", "wrong"}, {"folder", "INBOX"}, {"query", "a\r\nb"}, {"page", 0}, {"perPage", 50}});
    QVERIFY(failure(QStringLiteral("mail_search"), args)
                .startsWith(QLatin1String("Search error: Invalid character in input: ")));
}

void TestMailImap::extractsBodies_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    const QByteArray head =
        "From: \"Doe, Jane\" <jane@example.com>\r\nTo: alice@example.com\r\nCc: bob@example.com\r\n"
        "Date: Tue, 02 Jan 2024 10:00:00 +0000\r\n";
    QTest::newRow("plain, no MIME") << head + "Subject: Plain\r\n\r\nJust text.\r\n"
                                    << "Plain"
                                    << "Just text."
                                    << "";
    QTest::newRow("html only") << head + "Subject: H\r\nMIME-Version: 1.0\r\nContent-Type: text/html; "
                                         "charset=utf-8\r\n\r\n<p>Hi</p>\r\n"
                               << "H"
                               << ""
                               << "<p>Hi</p>";
    const QByteArray alternative =
        "Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n"
        "--alt\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nPlain part\r\n"
        "--alt\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<b>HTML part</b>\r\n--alt--\r\n";
    QTest::newRow("alternative") << head + "Subject: Alt\r\nMIME-Version: 1.0\r\n" + alternative << "Alt"
                                 << "Plain part"
                                 << "<b>HTML part</b>";
    QTest::newRow("mixed with attachment")
        << head +
               "Subject: Mixed\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
               "boundary=\"mix\"\r\n\r\n--mix\r\n" +
               alternative +
               "--mix\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\nContent-Disposition: attachment; "
               "filename=\"a.pdf\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQ=\r\n--mix--\r\n"
        << "Mixed"
        << "Plain part"
        << "<b>HTML part</b>";
    QTest::newRow("html with a file: the file is no text")
        << head + "Subject: F\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"m\"\r\n\r\n"
                  "--m\r\nContent-Type: text/html\r\n\r\n<i>x</i>\r\n"
                  "--m\r\nContent-Type: text/csv\r\nContent-Transfer-Encoding: "
                  "base64\r\n\r\nYSxiLGM=\r\n--m--\r\n"
        << "F"
        << ""
        << "<i>x</i>";
    QTest::newRow("unknown charset is read as UTF-8")
        << head + "Subject: U\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=x-no-such-charset\r\n"
                  "Content-Transfer-Encoding: 8bit\r\n\r\ncaf\xc3\xa9\r\n"
        << "U" << QStringLiteral("café") << "";
    QTest::newRow("quoted-printable ISO-8859-1")
        << head + "Subject: Q\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
                  "Content-Transfer-Encoding: quoted-printable\r\n\r\nGr=FC=DFe aus K=F6ln=\r\n!\r\n"
        << "Q" << QStringLiteral("Grüße aus Köln!") << "";
    QTest::newRow("RFC 2047 subject, folded")
        << head + "Subject: =?UTF-8?B?w4RyZ2Vy?=\r\n =?iso-8859-1?Q?_und_Gr=FC=DFe?=\r\n\r\nx\r\n"
        << QStringLiteral("Ärger und Grüße") << "x"
        << "";
}

void TestMailImap::extractsBodies()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(QString, html);
    const QString folder = uniqueFolder(QStringLiteral("Body"));
    seed(folder, {message});
    const QJsonObject body =
        call(QStringLiteral("mail_fetch_body"), {{"folder", folder}, {"uid", 1}}).toObject();
    QCOMPARE(body[QStringLiteral("uid")].toInt(), 1);
    QCOMPARE(body[QStringLiteral("subject")].toString(), subject);
    QCOMPARE(body[QStringLiteral("bodyText")].toString().trimmed(), text);
    QCOMPARE(body[QStringLiteral("bodyHtml")].toString().trimmed(), html);
    QCOMPARE(body[QStringLiteral("fromName")].toString(), QStringLiteral("Doe, Jane"));
    QCOMPARE(body[QStringLiteral("fromEmail")].toString(), QStringLiteral("jane@example.com"));
    QCOMPARE(body[QStringLiteral("toAddresses")].toString(), QStringLiteral("alice@example.com"));
    QCOMPARE(body[QStringLiteral("ccAddresses")].toString(), QStringLiteral("bob@example.com"));
    QCOMPARE(body[QStringLiteral("date")].toString(), QStringLiteral("Tue, 02 Jan 2024 10:00:00 +0000"));
}

// Messages written by Python's email package (fixtures/make_fixtures.py),
// stored on the server and read back as the reading pane gets them.
void TestMailImap::readsMessagesOtherProgramsWrote_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("fromName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("attachments"); // "name|type|size"

    QTest::newRow("subject in two base64 words, ISO-8859-1 name")
        << "folded-subject.eml" << QStringLiteral("Äpfel und Birnen für die Kinder")
        << QStringLiteral("Jürgen Müller") << "Obst."
        << "" << QStringList();
    QTest::newRow("alternatives with a photo and a PDF")
        << "attachments.eml"
        << "Photos"
        << "Jane Doe"
        << "See the photos."
        << "<p>See the <b>photos</b>.</p>"
        << QStringList{QStringLiteral("Überblick Sommer.jpg|image/jpeg|278"),
                       QStringLiteral("report.pdf|application/pdf|54")};
    QTest::newRow("HTML and a photo: the photo is no text")
        << "html-and-photo.eml"
        << "Only HTML"
        << "Jane Doe"
        << ""
        << "<p>Only HTML</p>" << QStringList{QStringLiteral("photo.jpg|image/jpeg|278")};
    QTest::newRow("two Content-Type headers: the first counts") << "two-content-types.eml"
                                                                << "Two types"
                                                                << "Jane Doe"
                                                                << "Plain part"
                                                                << "<p>HTML part</p>" << QStringList();
}

void TestMailImap::readsMessagesOtherProgramsWrote()
{
    QFETCH(QString, file);
    QFETCH(QString, subject);
    QFETCH(QString, fromName);
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QStringList, attachments);
    QFile fixture(QFINDTESTDATA(QStringLiteral("fixtures/") + file));
    QVERIFY2(fixture.open(QIODevice::ReadOnly), qPrintable(fixture.fileName()));
    const QByteArray message = fixture.readAll();
    const QString folder = uniqueFolder(QStringLiteral("Fixture"));
    seed(folder, {message});

    const QJsonObject row =
        page(call(QStringLiteral("mail_fetch_messages"), {{"folder", folder}, {"page", 0}, {"perPage", 50}}))
            .records[0]
            .toObject();
    QCOMPARE(row[QStringLiteral("subject")].toString(), subject);
    QCOMPARE(row[QStringLiteral("fromName")].toString(), fromName);

    const QJsonObject body =
        call(QStringLiteral("mail_fetch_body"), {{"folder", folder}, {"uid", 1}}).toObject();
    QCOMPARE(body[QStringLiteral("subject")].toString(), subject);
    QCOMPARE(body[QStringLiteral("fromName")].toString(), fromName);
    QCOMPARE(body[QStringLiteral("bodyText")].toString().trimmed(), text);
    QCOMPARE(body[QStringLiteral("bodyHtml")].toString().trimmed(), html);
    QStringList listed;
    for (const QJsonValue &value : body[QStringLiteral("attachments")].toArray()) {
        const QJsonObject a = value.toObject();
        const QByteArray data = QByteArray::fromBase64(a[QStringLiteral("data")].toString().toLatin1());
        QCOMPARE(a[QStringLiteral("size")].toInteger(), data.size());
        listed.append(QStringLiteral("%1|%2|%3")
                          .arg(a[QStringLiteral("name")].toString(), a[QStringLiteral("mimeType")].toString())
                          .arg(data.size()));
        if (a[QStringLiteral("mimeType")] == QStringLiteral("image/jpeg"))
            QVERIFY(data.startsWith("\xff\xd8\xff")); // the photo's own bytes
    }
    QCOMPARE(listed, attachments);
}

void TestMailImap::readingSetsSeenButListingDoesNot()
{
    const QString folder = uniqueFolder(QStringLiteral("Seen"));
    seed(folder, {simpleMessage("one")});
    const QJsonObject list{{"folder", folder}, {"page", 0}, {"perPage", 50}};
    QCOMPARE(
        page(call(QStringLiteral("mail_fetch_messages"), list)).records[0][QStringLiteral("isRead")].toBool(),
        false);
    QCOMPARE(
        page(call(QStringLiteral("mail_fetch_messages"), list)).records[0][QStringLiteral("isRead")].toBool(),
        false);
    call(QStringLiteral("mail_fetch_body"), {{"folder", folder}, {"uid", 1}});
    QCOMPARE(
        page(call(QStringLiteral("mail_fetch_messages"), list)).records[0][QStringLiteral("isRead")].toBool(),
        true);
    QCOMPARE(failure(QStringLiteral("mail_fetch_body"), with(account(), {{"folder", folder}, {"uid", 99}})),
             QStringLiteral("Message not found"));
}

void TestMailImap::marksReadAndFlags()
{
    const QString folder = uniqueFolder(QStringLiteral("Flags"));
    seed(folder, {simpleMessage("one")});
    const QJsonObject list{{"folder", folder}, {"page", 0}, {"perPage", 50}};
    const auto row = [&] {
        return page(call(QStringLiteral("mail_fetch_messages"), list)).records[0].toObject();
    };
    QCOMPARE(call(QStringLiteral("mail_mark_read"), {{"folder", folder}, {"uid", 1}, {"read", true}}),
             QJsonValue());
    call(QStringLiteral("mail_mark_read"), {{"folder", folder}, {"uid", 1}, {"read", true}});
    QCOMPARE(row()[QStringLiteral("isRead")].toBool(), true);
    call(QStringLiteral("mail_mark_read"), {{"folder", folder}, {"uid", 1}, {"read", false}});
    QCOMPARE(row()[QStringLiteral("isRead")].toBool(), false);
    call(QStringLiteral("mail_flag_message"), {{"folder", folder}, {"uid", 1}, {"flagged", true}});
    QCOMPARE(row()[QStringLiteral("isFlagged")].toBool(), true);
    call(QStringLiteral("mail_flag_message"), {{"folder", folder}, {"uid", 1}, {"flagged", false}});
    QCOMPARE(row()[QStringLiteral("isFlagged")].toBool(), false);
    QVERIFY(failure(QStringLiteral("mail_mark_read"),
                    with(account(), {{"folder", "No-Such"}, {"uid", 1}, {"read", true}}))
                .startsWith(QLatin1String("Select error: No Response: ")));
    // A tagged BAD (uid 0 is no valid set) is told apart from NO.
    QVERIFY(failure(QStringLiteral("mail_mark_read"),
                    with(account(), {{"folder", folder}, {"uid", 0}, {"read", true}}))
                .startsWith(QLatin1String("Store error: Bad Response: ")));
}

void TestMailImap::movesAndDeletesMessages()
{
    const QString source = uniqueFolder(QStringLiteral("Src"));
    const QString target = uniqueFolder(QStringLiteral("Dst"));
    const QString trash = uniqueFolder(QStringLiteral("Trash"));
    seed(source, {simpleMessage("one"), simpleMessage("two"), simpleMessage("three")});
    seed(target, {});
    seed(trash, {});
    const auto count = [](const QString &folder) {
        return page(call(QStringLiteral("mail_fetch_messages"),
                         {{"folder", folder}, {"page", 0}, {"perPage", 50}}))
            .total;
    };
    call(QStringLiteral("mail_move_message"), {{"folder", source}, {"uid", 1}, {"targetFolder", target}});
    QCOMPARE(count(source), qint64(2));
    QCOMPARE(count(target), qint64(1));
    call(QStringLiteral("mail_delete_message"), {{"folder", source}, {"uid", 2}, {"trashFolder", trash}});
    QCOMPARE(count(source), qint64(1));
    QCOMPARE(count(trash), qint64(1));
    // Moving into the folder it is in leaves one copy under a new UID.
    call(QStringLiteral("mail_move_message"), {{"folder", source}, {"uid", 3}, {"targetFolder", source}});
    const Page left =
        page(call(QStringLiteral("mail_fetch_messages"), {{"folder", source}, {"page", 0}, {"perPage", 50}}));
    QCOMPARE(left.total, qint64(1));
    QVERIFY(left.uids().first() > 3);
}

void TestMailImap::moveToMissingFolderFails()
{
    const QString source = uniqueFolder(QStringLiteral("Stay"));
    seed(source, {simpleMessage("one")});
    const QString error =
        failure(QStringLiteral("mail_move_message"),
                with(account(), {{"folder", source}, {"uid", 1}, {"targetFolder", "Nowhere-At-All"}}));
    QVERIFY2(error.startsWith(QLatin1String("Copy error: No Response: ")), qPrintable(error));
    QCOMPARE(
        page(call(QStringLiteral("mail_fetch_messages"), {{"folder", source}, {"page", 0}, {"perPage", 50}}))
            .total,
        qint64(1));
}

void TestMailImap::moveAndDeleteLeaveOthersMarkedDeleted_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<qint64>>("left");
    QTest::newRow("move") << "mail_move_message" << qint64(1) << "" << QList<qint64>{3, 2};
    QTest::newRow("delete to trash") << "mail_delete_message" << qint64(1) << "" << QList<qint64>{3, 2};
    QTest::newRow("permanent delete") << "mail_permanent_delete" << qint64(1) << "" << QList<qint64>{3, 2};
    QTest::newRow("move of a missing uid")
        << "mail_move_message" << qint64(99) << "Copy error: no message with UID 99 in the folder"
        << QList<qint64>{3, 2, 1};
    QTest::newRow("permanent delete of a missing uid")
        << "mail_permanent_delete" << qint64(99) << "" << QList<qint64>{3, 2, 1};
}

void TestMailImap::moveAndDeleteLeaveOthersMarkedDeleted()
{
    QFETCH(QString, command);
    QFETCH(qint64, uid);
    QFETCH(QString, error);
    QFETCH(QList<qint64>, left);
    const QString folder = uniqueFolder(QStringLiteral("Shared"));
    const QString target = uniqueFolder(QStringLiteral("Target"));
    seed(folder, {simpleMessage("A"), simpleMessage("B"), simpleMessage("C")});
    seed(target, {});
    // Another client marks B \Deleted and means to keep it until it expunges.
    auto other = Mail::ImapSession::open(env("QN_IMAP_HOST"), quint16(env("QN_IMAP_PORT").toUInt()),
                                         env("QN_IMAP_USER"), env("QN_IMAP_PASSWORD"));
    other->select(Mail::imapQuoted(folder));
    other->run("UID STORE 2 +FLAGS (\\Deleted)");
    other->logout();

    const QJsonObject args{
        {"folder", folder}, {"uid", uid}, {"targetFolder", target}, {"trashFolder", target}};
    QCOMPARE(failure(command, with(account(), args)), error);
    const Page source =
        page(call(QStringLiteral("mail_fetch_messages"), {{"folder", folder}, {"page", 0}, {"perPage", 50}}));
    QCOMPARE(source.uids(), left);
}

void TestMailImap::expungesOnlyTheUidWithUidPlus()
{
    // A server with UIDPLUS but no MOVE: copy, mark, then UID EXPUNGE of the
    // one message; a plain EXPUNGE would take others marked \Deleted along.
    QList<QByteArray> commands;
    QJsonValue result;
    {
        FakeImapServer server([&](FakeImapServer::Peer &peer) {
            FakeImapServer::greetAndLogin(peer);
            commands.append(peer.answerOk("* 3 EXISTS\r\n"));                     // SELECT
            commands.append(peer.answerOk("* SEARCH 7\r\n"));                     // UID SEARCH UID 7
            commands.append(peer.answerOk("* CAPABILITY IMAP4rev1 UIDPLUS\r\n")); // CAPABILITY
            for (int i = 0; i < 4; ++i) // COPY, STORE, EXPUNGE, LOGOUT
                commands.append(peer.answerOk());
        });
        result = Mail::runCommand(
            QStringLiteral("mail_move_message"),
            with(account(),
                 {{"port", server.port()}, {"folder", "INBOX"}, {"uid", 7}, {"targetFolder", "Done"}}));
        Mail::closeIdleSessions(); // the LOGOUT the script waits for
    }                              // the server has finished its script here
    QCOMPARE(result, QJsonValue());
    QCOMPARE(commands.mid(1, 5), (QList<QByteArray>{"UID SEARCH UID 7", "CAPABILITY", "UID COPY 7 \"Done\"",
                                                    "UID STORE 7 +FLAGS (\\Deleted)", "UID EXPUNGE 7"}));
}

void TestMailImap::permanentDeleteTwice()
{
    const QString folder = uniqueFolder(QStringLiteral("Perm"));
    seed(folder, {simpleMessage("one"), simpleMessage("two")});
    QCOMPARE(call(QStringLiteral("mail_permanent_delete"), {{"folder", folder}, {"uid", 1}}), QJsonValue());
    QCOMPARE(call(QStringLiteral("mail_permanent_delete"), {{"folder", folder}, {"uid", 1}}), QJsonValue());
    const Page left =
        page(call(QStringLiteral("mail_fetch_messages"), {{"folder", folder}, {"page", 0}, {"perPage", 50}}));
    QCOMPARE(left.uids(), QList<qint64>{2});
}

void TestMailImap::createFolderFallsBackBelowInbox()
{
    const auto paths = [](const QJsonObject &who) {
        QStringList out;
        for (const QJsonValue &f : Mail::runCommand(QStringLiteral("mail_list_folders"), who).toArray())
            out.append(f[QStringLiteral("path")].toString());
        return out;
    };
    const QString name = uniqueFolder(QStringLiteral("Projects"));
    QCOMPARE(call(QStringLiteral("mail_create_folder"), {{"folderName", name}}), QJsonValue());
    QVERIFY(paths(account()).contains(name));

    // This user may only create below "INBOX." : the second form succeeds.
    const QJsonObject dot = account(env("QN_IMAP_DOT_USER"));
    QCOMPARE(Mail::runCommand(QStringLiteral("mail_create_folder"), with(dot, {{"folderName", name}})),
             QJsonValue());
    QVERIFY(paths(dot).contains(QStringLiteral("INBOX.") + name));
    QVERIFY(!paths(dot).contains(name));
}

void TestMailImap::createAndDeleteFolderErrors()
{
    // The first and third forms exist already and this server allows no "."
    // in names, so all three CREATEs are refused; the third refusal is shown.
    const QString taken = uniqueFolder(QStringLiteral("Taken"));
    for (const QString &form : {taken, QStringLiteral("INBOX/") + taken})
        seed(form, {});
    const QString created =
        failure(QStringLiteral("mail_create_folder"), with(account(), {{"folderName", taken}}));
    QVERIFY2(created.startsWith(QLatin1String("Create folder error: No Response: ")), qPrintable(created));
    QVERIFY2(created.contains(QLatin1String("exists")), qPrintable(created));
    const QString deleted =
        failure(QStringLiteral("mail_delete_folder"), with(account(), {{"folderName", "Never-There"}}));
    QVERIFY2(deleted.startsWith(QLatin1String("Delete folder error: No Response: ")), qPrintable(deleted));
    const QString folder = uniqueFolder(QStringLiteral("Gone"));
    seed(folder, {});
    QCOMPARE(call(QStringLiteral("mail_delete_folder"), {{"folderName", folder}}), QJsonValue());
}

void TestMailImap::existingFolderIsNotCreatedBelowInbox()
{
    const QString name = uniqueFolder(QStringLiteral("Work"));
    seed(name, {});
    const QString error =
        failure(QStringLiteral("mail_create_folder"), with(account(), {{"folderName", name}}));
    QVERIFY2(error.startsWith(QLatin1String("Create folder error: No Response: ")), qPrintable(error));
    QStringList paths;
    for (const QJsonValue &f : call(QStringLiteral("mail_list_folders")).toArray())
        paths.append(f[QStringLiteral("path")].toString());
    QVERIFY(!paths.contains(QStringLiteral("INBOX/") + name));
}

void TestMailImap::sendsNonAsciiNamesAsModifiedUtf7()
{
    const QString name = QStringLiteral("Entwürfe 日本語 😀 a&b ") + uniqueFolder(QString());
    QCOMPARE(call(QStringLiteral("mail_create_folder"), {{"folderName", name}}), QJsonValue());
    QJsonObject listed;
    for (const QJsonValue &f : call(QStringLiteral("mail_list_folders")).toArray()) {
        if (f[QStringLiteral("name")].toString() == name)
            listed = f.toObject();
    }
    QVERIFY2(!listed.isEmpty(), "the folder is listed under the name given");
    // The listed path (modified UTF-7) and the typed name address the same folder.
    for (const QString &folder : {listed[QStringLiteral("path")].toString(), name})
        QCOMPARE(page(call(QStringLiteral("mail_fetch_messages"),
                           {{"folder", folder}, {"page", 0}, {"perPage", 50}}))
                     .total,
                 qint64(0));
    QCOMPARE(call(QStringLiteral("mail_delete_folder"), {{"folderName", name}}), QJsonValue());
}

void TestMailImap::brokenServersEndTheCommand_data()
{
    QTest::addColumn<FakeImapServer::Script>("script");
    QTest::addColumn<QString>("error");
    QTest::newRow("literal cut short, then closed") << FakeImapServer::Script([](FakeImapServer::Peer &peer) {
        FakeImapServer::greetAndLogin(peer);
        peer.readLine();
        peer.send("* LIST () \"/\" {100}\r\nabc");
    }) << "Connection failed: connection closed by the server";
    QTest::newRow("4 GiB literal claimed") << FakeImapServer::Script([](FakeImapServer::Peer &peer) {
        FakeImapServer::greetAndLogin(peer);
        peer.readLine();
        peer.send("* LIST () \"/\" {4294967295}\r\n");
        peer.readLine(); // holds the connection until the client leaves
    }) << "Connection failed: the server announced 4294967295 bytes of data, more than the limit of 64 MiB";
    QTest::newRow("greeting trickled past the deadline")
        << FakeImapServer::Script([](FakeImapServer::Peer &peer) {
               for (const char c : QByteArray("* OK slowly ready\r\n")) {
                   if (!peer.send(QByteArray(1, c)))
                       return;
                   QThread::msleep(300);
               }
           })
        << "Connection failed: timed out: the command did not finish within 1.5 s";
    QTest::newRow("closed after the greeting")
        << FakeImapServer::Script([](FakeImapServer::Peer &peer) { peer.send("* OK ready\r\n"); })
        << "Connection failed: connection closed by the server";
}

void TestMailImap::brokenServersEndTheCommand()
{
    QFETCH(FakeImapServer::Script, script);
    QFETCH(QString, error);
    // Short enough for a test, long enough for every exchange that works.
    Mail::setCommandDeadline(std::chrono::milliseconds(1500));
    FakeImapServer server(script);
    const QString actual =
        failure(QStringLiteral("mail_list_folders"), with(account(), {{"port", server.port()}}));
    Mail::setCommandDeadline(std::chrono::seconds(Mail::kCommandDeadlineSeconds));
    QCOMPARE(actual, error);
}

void TestMailImap::connectionErrors_data()
{
    QTest::addColumn<QJsonObject>("override");
    QTest::addColumn<QByteArray>("caFile");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("wrong password") << QJsonObject{{"password", "wrong"}} << QByteArray()
                                    << "Login failed: No Response: ";
    QTest::newRow("untrusted certificate")
        << QJsonObject{} << qgetenv("QN_UNTRUSTED_CA") << "Connection failed: ";
    QTest::newRow("host name mismatch")
        << QJsonObject{{"host", "127.0.0.1"}} << QByteArray() << "Connection failed: ";
    QTest::newRow("nothing listens") << QJsonObject{{"port", 1}} << QByteArray() << "Connection failed: ";
    QTest::newRow("unknown host") << QJsonObject{{"host", "no-such-host.invalid"}} << QByteArray()
                                  << "Connection failed: ";
    QTest::newRow("missing CA bundle") << QJsonObject{} << QByteArray("/nonexistent/ca.pem") << "TLS error: ";
}

void TestMailImap::connectionErrors()
{
    QFETCH(QJsonObject, override);
    QFETCH(QByteArray, caFile);
    QFETCH(QString, prefix);
    const QByteArray trusted = qgetenv("SSL_CERT_FILE");
    if (!caFile.isEmpty())
        qputenv("SSL_CERT_FILE", caFile);
    const QString error = failure(QStringLiteral("mail_test_connection"), with(account(), override));
    qputenv("SSL_CERT_FILE", trusted);
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    QVERIFY(error.size() > prefix.size());
    QCOMPARE(call(QStringLiteral("mail_test_connection")), QJsonValue(true));
}

void TestMailImap::refusesLineBreakInMailboxBeforeSending()
{
    const QJsonObject args =
        with(account(), {{"password", "wrong"}, {"folder", "a\nb"}, {"page", 0}, {"perPage", 50}});
    QCOMPARE(failure(QStringLiteral("mail_fetch_messages"), args),
             QStringLiteral("Invalid character in input: \n"));
}

void TestMailImap::missingKeyFailsBeforeNetwork()
{
    // Port 1 has no server: any network attempt would give a connection error.
    const QJsonObject args = with(account(), {{"port", 1}, {"folder", "INBOX"}, {"perPage", 50}});
    QCOMPARE(failure(QStringLiteral("mail_fetch_messages"), args),
             QStringLiteral("invalid args `page` for command `mail_fetch_messages`: "
                            "command mail_fetch_messages missing required key page"));
}

void TestMailImap::callsRunInParallel()
{
    const QString folder = uniqueFolder(QStringLiteral("Parallel"));
    seed(folder, {simpleMessage("one"), simpleMessage("two")});
    QList<int> runs(8);
    std::iota(runs.begin(), runs.end(), 0);
    const QList<qint64> totals = QtConcurrent::blockingMapped(runs, [&](int i) {
        if (i % 2)
            return qint64(call(QStringLiteral("mail_fetch_body"),
                               {{"folder", folder}, {"uid", 1}})[QStringLiteral("uid")]
                              .toInt());
        return page(call(QStringLiteral("mail_fetch_messages"),
                         {{"folder", folder}, {"page", 0}, {"perPage", 50}}))
            .total;
    });
    for (int i = 0; i < totals.size(); ++i)
        QCOMPARE(totals[i], i % 2 ? qint64(1) : qint64(2));
}

QTEST_GUILESS_MAIN(TestMailImap)
#include "test_mail_imap.moc"
