// mailto: links as the desktop hands them over: fields, percent-decoding and
// hostile input.
#include "common/composerrequests.h"
#include "common/mailtorequest.h"

#include <QTest>

using Common::MailtoRequest;

Q_DECLARE_METATYPE(MailtoRequest)

namespace {

MailtoRequest mail(QStringList to, QStringList cc = {}, QStringList bcc = {}, QString subject = {},
                   QString body = {})
{
    return MailtoRequest{std::move(to), std::move(cc), std::move(bcc), std::move(subject), std::move(body)};
}

} // namespace

class MailtoTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesFields_data();
    void parsesFields();
    void refuses_data();
    void refuses();
    void composerRequestWaitsForOneTaker();
};

void MailtoTest::parsesFields_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<MailtoRequest>("expected");

    QTest::newRow("one address") << "mailto:ann@example.org" << mail({"ann@example.org"});
    QTest::newRow("scheme in any case, spaces around") << "  MAILTO:ann@example.org\n"
                                                       << mail({"ann@example.org"});
    QTest::newRow("empty link opens an empty composer") << "mailto:" << mail({});
    QTest::newRow("address list and to field are joined")
        << "mailto:ann@example.org,bob@example.org?to=cy@example.org"
        << mail({"ann@example.org", "bob@example.org", "cy@example.org"});
    QTest::newRow("all fields, header names in any case")
        << "mailto:?To=ann@example.org&CC=bob@example.org&bcc=cy@example.org&Subject=Hello&BODY=Hi"
        << mail({"ann@example.org"}, {"bob@example.org"}, {"cy@example.org"}, "Hello", "Hi");
    QTest::newRow("percent-decoded UTF-8, plus stays a plus")
        << "mailto:j%C3%BCrgen@example.org?subject=Gr%C3%BC%C3%9Fe%20a+b"
        << mail({QString::fromUtf8("jürgen@example.org")}, {}, {}, QString::fromUtf8("Grüße a+b"));
    QTest::newRow("encoded ampersand and equals stay in the value")
        << "mailto:ann@example.org?subject=Q%26A%3D1&body=x"
        << mail({"ann@example.org"}, {}, {}, "Q&A=1", "x");
    QTest::newRow("body line breaks become line feeds")
        << "mailto:?body=one%0D%0Atwo%0Athree%0Dfour" << mail({}, {}, {}, {}, "one\ntwo\nthree\nfour");
    QTest::newRow("quoted local part keeps its comma and at-sign")
        << "mailto:%22a,b%40c%22@example.org,d@example.org"
        << mail({"\"a,b@c\"@example.org", "d@example.org"});
    QTest::newRow("repeated subject: the first counts; repeated address once")
        << "mailto:a@example.org?subject=first&subject=second&to=A@example.org"
        << mail({"a@example.org"}, {}, {}, "first");
    QTest::newRow("unknown and unsafe header fields are ignored")
        << "mailto:a@example.org?from=boss@example.org&in-reply-to=x&X-Mailer=y&subject=s"
        << mail({"a@example.org"}, {}, {}, "s");
    QTest::newRow("fragment dropped, field without value ignored")
        << "mailto:a@example.org?subject&body=b#part" << mail({"a@example.org"}, {}, {}, {}, "b");
    QTest::newRow("broken escapes stay as they are")
        << "mailto:a@example.org?subject=100%25%20%zz%4" << mail({"a@example.org"}, {}, {}, "100% %zz%4");
    QTest::newRow("invalid UTF-8 becomes a replacement character")
        << "mailto:?subject=%FF" << mail({}, {}, {}, QString(QChar::ReplacementCharacter));

    // A link must not add header lines or hide who a message goes to.
    QTest::newRow("line breaks in the subject become spaces")
        << "mailto:a@example.org?subject=Hi%0D%0ABcc:%20evil@example.org%0A%09x"
        << mail({"a@example.org"}, {}, {}, "Hi Bcc: evil@example.org  x");
    QTest::newRow("controls in an address are removed, empty entries dropped")
        << "mailto:a@example.org%0D%0ABcc:evil@example.org,%00,%20,?cc=b%00@example.org"
        << mail({"a@example.orgBcc:evil@example.org"}, {"b@example.org"});
    QTest::newRow("right-to-left override cannot disguise an address")
        << "mailto:%E2%80%AEgro.elpmaxe@evil.example" << mail({"gro.elpmaxe@evil.example"});
    QTest::newRow("NUL, escape and DEL leave the body, tabs stay")
        << "mailto:?body=a%00b%1Bc%7Fd%09e" << mail({}, {}, {}, {}, "abcd\te");
}

void MailtoTest::parsesFields()
{
    QFETCH(QString, url);
    QFETCH(MailtoRequest, expected);
    QString error;
    const std::optional<MailtoRequest> request = Common::parseMailto(url, &error);
    QVERIFY2(request, qPrintable(error));
    QCOMPARE(request->to, expected.to);
    QCOMPARE(request->cc, expected.cc);
    QCOMPARE(request->bcc, expected.bcc);
    QCOMPARE(request->subject, expected.subject);
    QCOMPARE(request->body, expected.body);
}

void MailtoTest::refuses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");
    QTest::newRow("web link") << "https://example.org"
                              << "not a mailto: link";
    QTest::newRow("scheme only in the middle") << "xmailto:a@example.org"
                                               << "not a mailto: link";
    QTest::newRow("file path") << "/home/user/mailto:a"
                               << "not a mailto: link";
    QTest::newRow("too long") << QStringLiteral("mailto:a@example.org?body=") +
                                     QString(Common::kMaxMailtoBytes, 'x')
                              << "the mailto: link is longer than 128 KiB";
}

void MailtoTest::refuses()
{
    QFETCH(QString, url);
    QFETCH(QString, error);
    QString message;
    QVERIFY(!Common::parseMailto(url, &message));
    QCOMPARE(message, error);
}

void MailtoTest::composerRequestWaitsForOneTaker()
{
    auto &requests = Common::ComposerRequests::instance();
    int announced = 0;
    const QMetaObject::Connection connection =
        connect(&requests, &Common::ComposerRequests::composerRequested, this, [&announced] { ++announced; });
    requests.openComposer(mail({"old@example.org"}));
    requests.openComposer(mail({"new@example.org"}));
    QCOMPARE(announced, 2);
    const std::optional<MailtoRequest> taken = requests.takePending();
    QVERIFY(taken);
    QCOMPARE(taken->to, QStringList{"new@example.org"});
    QVERIFY(!requests.takePending());
    disconnect(connection);
}

QTEST_GUILESS_MAIN(MailtoTest)
#include "test_mailto.moc"
