#include "notes/noteformat.h"
#include "notes/notehtml.h"
#include "notes/plaintext.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace Notes;

namespace {

QString roundTrip(const QString &html)
{
    QTextDocument document;
    readNoteHtml(html, &document);
    return writeNoteHtml(&document);
}

const QString kUnchecked = QStringLiteral("<li data-type=\"taskItem\" data-checked=\"false\"><label><input "
                                          "type=\"checkbox\"><span></span></label><div>");
const QString kChecked = QStringLiteral("<li data-type=\"taskItem\" data-checked=\"true\"><label><input "
                                        "type=\"checkbox\" checked=\"checked\"><span></span></label><div>");

} // namespace

class TestNotesHtml final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsTheDialect_data()
    {
        QTest::addColumn<QString>("html");
        const auto row = [](const char *name, const QString &html) { QTest::newRow(name) << html; };
        row("empty document", QStringLiteral("<p></p>"));
        row("paragraphs", QStringLiteral("<p>One</p><p>Two &amp; three &lt;four&gt;</p>"));
        row("headings aligned",
            QStringLiteral("<h1 style=\"text-align: center\">Title</h1><h2>Sub</h2><h3 style=\"text-align: "
                           "right\">Small</h3><p style=\"text-align: left\">Left</p>"));
        row("marks nested", QStringLiteral("<p><strong>bold <em>both</em></strong> <u>under</u> <s>gone</s> "
                                           "<mark>lit</mark> <code>x = 1</code></p>"));
        row("bold in heading", QStringLiteral("<h2>Plain <strong>bold</strong></h2>"));
        row("line break", QStringLiteral("<p>one<br>two</p>"));
        row("non-breaking space", QStringLiteral("<p>a&nbsp;b  c</p>"));
        row("link", QStringLiteral("<p>see <a href=\"https://example.com/?a=1&amp;b=2\" target=\"_blank\" "
                                   "rel=\"noopener noreferrer nofollow\" class=\"qn-note-link\">this "
                                   "<strong>page</strong></a></p>"));
        row("bullet list nested",
            QStringLiteral(
                "<ul><li><p>a</p><ul><li><p>a1</p></li><li><p>a2</p></li></ul></li><li><p>b</p></li></ul>"));
        row("ordered list",
            QStringLiteral("<ol><li><p>first</p></li><li><p>second</p><ol><li><p>inner</p></li></"
                           "ol></li></ol>"));
        row("checklist three deep",
            QStringLiteral("<ul data-type=\"taskList\">") + kChecked +
                QStringLiteral("<p>top</p><ul data-type=\"taskList\">") + kUnchecked +
                QStringLiteral("<p>middle</p><ul data-type=\"taskList\">") + kChecked +
                QStringLiteral("<p>deep</p></div></li></ul></div></li></ul></div></li>") + kUnchecked +
                QStringLiteral("<p>next</p></div></li></ul>"));
        row("quote", QStringLiteral("<blockquote><p>quoted</p><p>again</p></blockquote><p>after</p>"));
        row("code block", QStringLiteral("<pre><code>int a = 1;\n  if (a &lt; 2) {}\n</code></pre><p>x</p>"));
        row("rule", QStringLiteral("<p>above</p><hr><p>below</p>"));
        row("list in quote", QStringLiteral("<blockquote><ul><li><p>q</p></li></ul></blockquote>"));
    }

    void roundTripKeepsTheDialect()
    {
        QFETCH(QString, html);
        QCOMPARE(roundTrip(html), html);
    }

    void checklistItemsCarryMarkers()
    {
        QTextDocument document;
        readNoteHtml(QStringLiteral("<ul data-type=\"taskList\">") + kChecked +
                         QStringLiteral("<p>done</p></div></li>") + kUnchecked +
                         QStringLiteral("<p>open</p></div></li></ul>"),
                     &document);
        const QTextBlock first = document.begin();
        QCOMPARE(first.text(), QStringLiteral("done"));
        QCOMPARE(first.blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
        QCOMPARE(first.next().blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
        QCOMPARE(Format::listKind(first.textList()), Format::ListKind::Checklist);
    }

    // HTML from other programs and older rows: read as well as it can be and
    // written back in the dialect.
    void foreignHtmlIsReducedToTheDialect_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null content") << QString() << QStringLiteral("<p></p>");
        QTest::newRow("plain text") << QStringLiteral("just text") << QStringLiteral("<p>just text</p>");
        QTest::newRow("b i strike") << QStringLiteral("<b>B</b><i>I</i><strike>S</strike>")
                                    << QStringLiteral("<p><strong>B</strong><em>I</em><s>S</s></p>");
        QTest::newRow("browser clipboard")
            << QStringLiteral("<html><head><style>p{}</style></head><body><!--StartFragment--><div "
                              "class=\"x\"><span style=\"color:red\">Hello</span>\n  world</div><h5>Deep</h5>"
                              "<table><tr><td>cell</td></tr></table><script>alert(1)</script><img "
                              "src=\"x.png\"><!--EndFragment--></body></html>")
            << QStringLiteral("<p>Hello world</p><h3>Deep</h3><p>cell</p>");
        QTest::newRow("unclosed items")
            << QStringLiteral("<ul><li>one<li>two</ul><p>a<p>b")
            << QStringLiteral("<ul><li><p>one</p></li><li><p>two</p></li></ul><p>a</p><p>b</p>");
        QTest::newRow("stray less-than")
            << QStringLiteral("<p>a < b</p>") << QStringLiteral("<p>a &lt; b</p>");
        QTest::newRow("numeric entities")
            << QStringLiteral("<p>&#233;&#x263A;</p>") << QStringLiteral("<p>\u00e9\u263a</p>");
        QTest::newRow("javascript attribute kept as text only")
            << QStringLiteral("<p onclick=\"evil()\">safe</p>") << QStringLiteral("<p>safe</p>");
    }

    void foreignHtmlIsReducedToTheDialect()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(roundTrip(html), expected);
    }

    // Hostile or broken content nesting 100,000 levels, stored or pasted:
    // read without exhausting the stack, the text kept, what follows the
    // nesting read as usual.
    void deepNestingIsFlattened_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("paste");
        const struct
        {
            const char *name, *open, *close;
        } shapes[] = {{"div", "<div>", "</div>"},
                      {"b", "<b>", "</b>"},
                      {"ul li", "<ul><li>", "</li></ul>"},
                      {"blockquote", "<blockquote>", "</blockquote>"}};
        for (const auto &shape : shapes) {
            for (const bool paste : {false, true})
                QTest::addRow("%s, %s", shape.name, paste ? "pasted" : "stored")
                    << QString::fromLatin1(shape.open) << QString::fromLatin1(shape.close) << paste;
        }
    }

    void deepNestingIsFlattened()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(bool, paste);
        constexpr int kLevels = 100000;
        const QString html = open.repeated(kLevels) + QStringLiteral("deep") + close.repeated(kLevels) +
                             QStringLiteral("<p>after</p>");
        QTextDocument document;
        if (paste) {
            QTextCursor cursor(&document);
            insertNoteHtml(html, cursor);
        } else {
            readNoteHtml(html, &document);
        }
        const QString text = document.toPlainText();
        QVERIFY2(text.contains(QStringLiteral("deep")), qPrintable(text.left(80)));
        QVERIFY(text.trimmed().endsWith(QStringLiteral("after")));
        QCOMPARE(document.lastBlock().textList(), nullptr);
        QVERIFY(writeNoteHtml(&document).endsWith(QStringLiteral("<p>after</p>")));
    }

    void plainTextStripsTagsAndEntities_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tags") << QStringLiteral("<p>Hello <strong>there</strong></p>")
                              << QStringLiteral("Hello there");
        QTest::newRow("entities") << QStringLiteral("<p>&nbsp;Tom &amp; Jerry &lt;3&gt; </p>")
                                  << QStringLiteral("Tom & Jerry <3>");
        QTest::newRow("entity order") << QStringLiteral("&amp;lt;") << QStringLiteral("<");
        QTest::newRow("unclosed") << QStringLiteral("a <b") << QStringLiteral("a <b");
        QTest::newRow("empty") << QString() << QString();
    }

    void plainTextStripsTagsAndEntities()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(plainText(html), expected);
    }
};

QTEST_MAIN(TestNotesHtml)
#include "test_notes_html.moc"
