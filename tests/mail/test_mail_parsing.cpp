// Folder classification, name decoding, From parsing and building outgoing
// messages: the pure parts of the mail service.
#include "bridge/bridgeerror.h"
#include "mail/headertext.h"
#include "mail/imapliteralguard.h"
#include "mail/mailboxname.h"
#include "mail/mimeparse.h"
#include "mail/outgoingmessage.h"

#include <QTest>

using namespace Mail;

class TestMailParsing final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classifiesFolders_data();
    void classifiesFolders();
    void decodesMailboxNames_data();
    void decodesMailboxNames();
    void encodesMailboxNames_data();
    void encodesMailboxNames();
    void guardsLiteralSizes_data();
    void guardsLiteralSizes();
    void takesLastNameSegment_data();
    void takesLastNameSegment();
    void parsesFromHeader_data();
    void parsesFromHeader();
    void decodesHeaderText_data();
    void decodesHeaderText();
    void buildsMessageStructure_data();
    void buildsMessageStructure();
    void buildsAttachmentsAndHeaders();
    void refusesBadInputBeforeSending_data();
    void refusesBadInputBeforeSending();
};

void TestMailParsing::classifiesFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    const char *rows[][2] = {
        {"INBOX", "inbox"},         {"Inbox", "inbox"},
        {"inbox", "inbox"},         {"INBOX/Work", "custom"},
        {"Sent Items", "sent"},     {"Gesendete Objekte", "sent"},
        {"INBOX.Sent", "sent"},     {"Sent/Drafts", "sent"},
        {"Sent Drafts", "sent"},    {"Deleted Messages", "trash"},
        {"Papierkorb", "trash"},    {"Junk E-mail", "spam"},
        {"Entwürfe", "drafts"},     {"ENTWÜRFE", "drafts"},
        {"Archiv", "archive"},      {"Archive/2023", "archive"},
        {"Templates", "templates"}, {"Notes", "custom"},
        {"Spam Archive", "spam"},   {"[Gmail]/Drafts", "drafts"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
}

void TestMailParsing::classifiesFolders()
{
    QFETCH(QString, path);
    QFETCH(QString, type);
    QCOMPARE(guessFolderType(path), type);
}

void TestMailParsing::decodesMailboxNames_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("ascii") << QByteArray("Sent Items") << "Sent Items";
    QTest::newRow("umlaut") << QByteArray("Entw&APw-rfe") << QStringLiteral("Entwürfe");
    QTest::newRow("ampersand") << QByteArray("R&-D") << "R&D";
    QTest::newRow("cjk") << QByteArray("&ZeVnLIqe-") << QStringLiteral("日本語");
    QTest::newRow("unterminated shift stays raw") << QByteArray("A&APw") << "A&APw";
    QTest::newRow("utf-8 listed as is") << QByteArray("Entw\xc3\xbcrfe") << QStringLiteral("Entwürfe");
}

void TestMailParsing::decodesMailboxNames()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, decoded);
    QCOMPARE(decodeMailboxName(raw), decoded);
}

void TestMailParsing::encodesMailboxNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("ascii") << "Sent Items"
                           << "Sent Items";
    QTest::newRow("listed modified utf-7 unchanged") << "Entw&APw-rfe"
                                                     << "Entw&APw-rfe";
    QTest::newRow("listed ampersand unchanged") << "R&-D"
                                                << "R&-D";
    QTest::newRow("umlaut") << QStringLiteral("Entwürfe") << "Entw&APw-rfe";
    QTest::newRow("cjk") << QStringLiteral("日本語") << "&ZeVnLIqe-";
    QTest::newRow("emoji (surrogate pair)") << QStringLiteral("Fun 😀") << "Fun &2D3eAA-";
    QTest::newRow("bare ampersand") << "a&b"
                                    << "a&-b";
    QTest::newRow("unterminated shift") << "A&APw"
                                        << "A&-APw";
    QTest::newRow("umlaut next to an ampersand") << QStringLiteral("ü&ö") << "&APw-&-&APY-";
}

void TestMailParsing::encodesMailboxNames()
{
    QFETCH(QString, name);
    QFETCH(QString, sent);
    QCOMPARE(encodeMailboxName(name), sent);
    // What the server lists back shows as the name the user typed.
    if (name != sent)
        QCOMPARE(decodeMailboxName(sent.toLatin1()), name);
}

void TestMailParsing::guardsLiteralSizes_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("accepted");
    const QByteArray cap = QByteArray::number(kMaxLiteralBytes);
    const QByteArray over = QByteArray::number(kMaxLiteralBytes + 1);
    QTest::newRow("no literal") << QList<QByteArray>{"* OK ready\r\n"} << true;
    QTest::newRow("small literal") << QList<QByteArray>{"* LIST () \"/\" {3}\r\nabc\r\n"} << true;
    QTest::newRow("literal at the cap") << QList<QByteArray>{"* 1 FETCH (BODY[] {" + cap + "}\r\n"} << true;
    QTest::newRow("one byte over the cap")
        << QList<QByteArray>{"* 1 FETCH (BODY[] {" + over + "}\r\n"} << false;
    QTest::newRow("4 GiB claim") << QList<QByteArray>{"* LIST () \"/\" {4294967295}\r\n"} << false;
    QTest::newRow("non-synchronising form") << QList<QByteArray>{"* X {" + over + "+}\r\n"} << false;
    QTest::newRow("claim split across reads")
        << QList<QByteArray>{"* X {42949", "67295", "}\r", "\n"} << false;
    QTest::newRow("digits beyond 64 bits")
        << QList<QByteArray>{"* X {" + QByteArray(30, '9') + "}\r\n"} << false;
    // Literal data is skipped: a claim-like line inside it is only data.
    QTest::newRow("claim inside literal data")
        << QList<QByteArray>{"* 1 FETCH (BODY[] {22}\r\n", "{4294967295}\r\nmore\r\n", ")\r\n"} << true;
    QTest::newRow("small claim mid-line") << QList<QByteArray>{"* OK {12} text\r\n"} << true;
    // Found by fuzzing: the parser reserves a claim that does not end the line.
    QTest::newRow("huge claim mid-line")
        << QList<QByteArray>{"* LIST () \"/\" {4294967295}eady\r\n"} << false;
}

void TestMailParsing::guardsLiteralSizes()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, accepted);
    ImapLiteralGuard guard;
    bool ok = true;
    for (const QByteArray &piece : pieces)
        ok = guard.feed(piece.constData(), static_cast<size_t>(piece.size())) && ok;
    QCOMPARE(ok, accepted);
    QCOMPARE(guard.error().isEmpty(), accepted);
}

void TestMailParsing::takesLastNameSegment_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("slash") << QByteArray("Archive/2023") << '/' << QByteArray("2023");
    QTest::newRow("dot") << QByteArray("INBOX.Projects.2024") << '.' << QByteArray("2024");
    QTest::newRow("NIL keeps dots") << QByteArray("A.B") << '\0' << QByteArray("A.B");
    QTest::newRow("NIL means slash") << QByteArray("A/B") << '\0' << QByteArray("B");
    QTest::newRow("no delimiter in path") << QByteArray("INBOX") << '/' << QByteArray("INBOX");
}

void TestMailParsing::takesLastNameSegment()
{
    QFETCH(QByteArray, path);
    QFETCH(char, delimiter);
    QFETCH(QByteArray, name);
    QCOMPARE(lastNameSegment(path, delimiter), name);
}

void TestMailParsing::parsesFromHeader_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::newRow("name and address") << "Jane Doe <jane@example.com>"
                                      << "Jane Doe"
                                      << "jane@example.com";
    QTest::newRow("quoted name") << "\"Doe, Jane\" <jane@example.com>"
                                 << "Doe, Jane"
                                 << "jane@example.com";
    QTest::newRow("angle brackets alone") << " <jane@example.com> "
                                          << "jane@example.com"
                                          << "jane@example.com";
    QTest::newRow("empty quoted name") << "\"\" <jane@example.com>"
                                       << "jane@example.com"
                                       << "jane@example.com";
    QTest::newRow("bare address") << "  jane@example.com "
                                  << "jane@example.com"
                                  << "jane@example.com";
    QTest::newRow("> before <") << "a > b <c"
                                << "a > b <c"
                                << "a > b <c";
    QTest::newRow("list: first only") << "A <a@x.org>, B <b@x.org>"
                                      << "A"
                                      << "a@x.org";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestMailParsing::parsesFromHeader()
{
    QFETCH(QString, from);
    QFETCH(QString, name);
    QFETCH(QString, address);
    const AddressPair parsed = parseAddress(from);
    QCOMPARE(parsed.name, name);
    QCOMPARE(parsed.address, address);
}

void TestMailParsing::decodesHeaderText_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");
    QTest::newRow("base64 words, first padded, folded")
        << QByteArray(" =?UTF-8?B?w4RwZmVsIHVuZCBCaXJuZW4=?=\r\n =?UTF-8?B?IGbDvHIgZGllIEtpbmRlcg==?=")
        << QStringLiteral("Äpfel und Birnen für die Kinder");
    QTest::newRow("padded words with no space between")
        << QByteArray("=?UTF-8?B?w4RwZmVs?==?UTF-8?B?IEJhdW0=?=") << QStringLiteral("Äpfel Baum");
    QTest::newRow("character split across two words")
        << QByteArray("=?UTF-8?B?ww==?= =?UTF-8?B?hHBmZWw=?=") << QStringLiteral("Äpfel");
    QTest::newRow("Q words in two charsets")
        << QByteArray("=?iso-8859-1?Q?Gr=FC=DFe?= =?utf-8?q?_aus_K=C3=B6ln?=")
        << QStringLiteral("Grüße aus Köln");
    QTest::newRow("plain words between keep their spaces")
        << QByteArray("=?UTF-8?Q?a?= b =?UTF-8?Q?c?=") << QStringLiteral("a b c");
    QTest::newRow("malformed word stays as written")
        << QByteArray("=?UTF-8?B?not base64?= x") << QStringLiteral("=?UTF-8?B?not base64?= x");
    QTest::newRow("unknown charset read as UTF-8")
        << QByteArray("=?x-unknown?Q?caf=C3=A9?=") << QStringLiteral("café");
    QTest::newRow("raw Latin-1 bytes") << QByteArray("Gr\xfc\xdf") << QStringLiteral("Grüß");
    QTest::newRow("language suffix") << QByteArray("=?UTF-8*de?Q?=C3=BC?=") << QStringLiteral("ü");
}

void TestMailParsing::decodesHeaderText()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QCOMPARE(decodeHeaderText(raw), text);
}

namespace {

Composition baseComposition()
{
    Composition c;
    c.fromEmail = QStringLiteral("alice@example.com");
    c.fromName = QStringLiteral("Alice Ärger");
    c.to = QStringLiteral("bob@example.com");
    c.subject = QStringLiteral("Grüße");
    return c;
}

QString contentTypeOf(GMimeObject *object)
{
    const GCharPtr type(g_mime_content_type_get_mime_type(g_mime_object_get_content_type(object)));
    return QString::fromUtf8(type.get());
}

} // namespace

void TestMailParsing::buildsMessageStructure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("both") << "plain"
                          << "<p>html</p>" << QStringList{"text/plain", "text/html"};
    QTest::newRow("html only") << ""
                               << "<p>html</p>" << QStringList{"text/html"};
    QTest::newRow("text only") << "plain"
                               << "" << QStringList{"text/plain"};
    QTest::newRow("neither") << ""
                             << "" << QStringList{"text/plain"};
}

void TestMailParsing::buildsMessageStructure()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QStringList, parts);
    Composition c = baseComposition();
    c.bodyText = text;
    c.bodyHtml = html;
    const OutgoingMessage out = buildMessage(c);
    const GObjectPtr<GMimeMessage> parsed = parseMessage(out.text);
    QVERIFY(parsed);
    GMimeObject *body = g_mime_message_get_mime_part(parsed.get());
    QCOMPARE(contentTypeOf(body), QStringLiteral("multipart/alternative"));
    QStringList found;
    for (int i = 0; i < g_mime_multipart_get_count(GMIME_MULTIPART(body)); ++i) {
        GMimeObject *part = g_mime_multipart_get_part(GMIME_MULTIPART(body), i);
        found.append(contentTypeOf(part));
        QCOMPARE(QByteArray(g_mime_object_get_content_type_parameter(part, "charset")), QByteArray("utf-8"));
    }
    QCOMPARE(found, parts);
    const BodyPair read = extractBody(body);
    QCOMPARE(read.text.trimmed(), html.isEmpty() || !text.isEmpty() ? text : QString());
    QCOMPARE(read.html.trimmed(), html);
}

void TestMailParsing::buildsAttachmentsAndHeaders()
{
    Composition c = baseComposition();
    c.to = QStringLiteral("bob@example.com, Carol <carol@example.com>,");
    c.cc = QStringLiteral("dave@example.com,,");
    c.bcc = QStringLiteral("secret@example.com");
    c.bodyText = QStringLiteral("Hallo Bob");
    c.replyToMessageId = QStringLiteral("42");
    c.inReplyTo = QStringLiteral("42");
    c.attachments = {
        {QStringLiteral("report.pdf"), QStringLiteral("application/pdf"), QStringLiteral("JVBERi0xLjQ=")},
        {QStringLiteral("raw.bin"), QStringLiteral("not a type"), QStringLiteral("AAEC")}};
    const OutgoingMessage out = buildMessage(c);

    QCOMPARE(out.envelopeFrom, QByteArray("alice@example.com"));
    QCOMPARE(out.recipients, (QList<QByteArray>{"bob@example.com", "carol@example.com", "dave@example.com",
                                                "secret@example.com"}));
    QVERIFY(!out.text.contains("secret@example.com"));
    QVERIFY(!out.text.contains("\nBcc:"));
    // Every sent message carries a Message-ID in the sender's domain.
    QVERIFY(QRegularExpression(QStringLiteral("\r\nMessage-Id: <[^@\\s>]+@example\\.com>\r\n"))
                .match(QString::fromLatin1(out.text))
                .hasMatch());
    QVERIFY(out.text.contains("\r\nMIME-Version: 1.0\r\n"));
    QVERIFY(out.text.contains("\r\nIn-Reply-To: 42\r\n"));
    QVERIFY(out.text.contains("\r\nReferences: 42\r\n"));
    QVERIFY(QRegularExpression(
                QStringLiteral("(^|\r\n)Date: \\w{3}, \\d{2} \\w{3} \\d{4} \\d{2}:\\d{2}:\\d{2} \\+0000\r\n"))
                .match(QString::fromLatin1(out.text))
                .hasMatch());

    const GObjectPtr<GMimeMessage> parsed = parseMessage(out.text);
    GMimeObject *root = GMIME_OBJECT(parsed.get());
    QCOMPARE(headerValue(root, "Subject"), QStringLiteral("Grüße"));
    QCOMPARE(parseAddress(headerValue(root, "From")).name, QStringLiteral("Alice Ärger"));
    QCOMPARE(headerValue(root, "cc"), QStringLiteral("dave@example.com"));
    GMimeObject *body = g_mime_message_get_mime_part(parsed.get());
    QCOMPARE(contentTypeOf(body), QStringLiteral("multipart/mixed"));
    GMimeMultipart *mixed = GMIME_MULTIPART(body);
    QCOMPARE(g_mime_multipart_get_count(mixed), 3);
    QCOMPARE(contentTypeOf(g_mime_multipart_get_part(mixed, 0)), QStringLiteral("multipart/alternative"));
    GMimeObject *pdf = g_mime_multipart_get_part(mixed, 1);
    QCOMPARE(contentTypeOf(pdf), QStringLiteral("application/pdf"));
    QCOMPARE(QByteArray(g_mime_part_get_filename(GMIME_PART(pdf))), QByteArray("report.pdf"));
    QCOMPARE(QByteArray(g_mime_object_get_disposition(pdf)), QByteArray("attachment"));
    QCOMPARE(contentTypeOf(g_mime_multipart_get_part(mixed, 2)), QStringLiteral("application/octet-stream"));
    const QList<Attachment> files = attachments(body);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].name, QStringLiteral("report.pdf"));
    QCOMPARE(files[0].data, QByteArray("%PDF-1.4"));
}

void TestMailParsing::refusesBadInputBeforeSending_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("to without at-sign") << "to"
                                        << "bob@example.com, nobody"
                                        << "Invalid To address 'nobody': ";
    QTest::newRow("cc with two addresses in a piece") << "cc"
                                                      << "a@x.org b@y.org"
                                                      << "Invalid CC address 'a@x.org b@y.org': ";
    QTest::newRow("bcc without domain") << "bcc"
                                        << "carol@"
                                        << "Invalid BCC address 'carol@': ";
    QTest::newRow("from without at-sign") << "fromEmail"
                                          << "alice"
                                          << "Invalid from address: ";
    QTest::newRow("no recipients") << "to"
                                   << " , "
                                   << "Build error: ";
    QTest::newRow("bad base64") << "attachment"
                                << "not*base64"
                                << "Base64 decode error for 'file.txt': ";
    QTest::newRow("base64 without padding") << "attachment"
                                            << "QUJD RA"
                                            << "Base64 decode error for 'file.txt': ";
    QTest::newRow("base64 missing its padding") << "attachment"
                                                << "aGVsbG8"
                                                << "Base64 decode error for 'file.txt': ";
    QTest::newRow("base64 with stray bits") << "attachment"
                                            << "aGVsbG9="
                                            << "Base64 decode error for 'file.txt': ";
}

void TestMailParsing::refusesBadInputBeforeSending()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, prefix);
    Composition c = baseComposition();
    if (field == QLatin1String("to"))
        c.to = value;
    else if (field == QLatin1String("cc"))
        c.cc = value;
    else if (field == QLatin1String("bcc"))
        c.bcc = value;
    else if (field == QLatin1String("fromEmail"))
        c.fromEmail = value;
    else
        c.attachments = {{QStringLiteral("file.txt"), QStringLiteral("text/plain"), value}};
    try {
        buildMessage(c);
        QFAIL("the message was built");
    } catch (const Bridge::BridgeError &e) {
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
        QVERIFY(e.message().size() > prefix.size());
    }
}

QTEST_GUILESS_MAIN(TestMailParsing)
#include "test_mail_parsing.moc"
