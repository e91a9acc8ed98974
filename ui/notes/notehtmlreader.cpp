#include "notes/htmltree.h"
#include "notes/noteformat.h"
#include "notes/notehtml.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

namespace Notes {

namespace {

using Format::ListKind;

std::optional<Qt::Alignment> alignmentOf(const HtmlNode &node)
{
    static const QRegularExpression textAlign(QStringLiteral("text-align\\s*:\\s*(left|center|right)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString value;
    const QRegularExpressionMatch match = textAlign.match(node.attribute(QStringLiteral("style")));
    if (match.hasMatch())
        value = match.captured(1).toLower();
    else
        value = node.attribute(QStringLiteral("align")).toLower();
    if (value == u"left")
        return Qt::AlignLeft;
    if (value == u"center")
        return Qt::AlignHCenter;
    if (value == u"right")
        return Qt::AlignRight;
    return std::nullopt;
}

int headingLevelOf(const QString &tag)
{
    if (tag.size() == 2 && tag.at(0) == u'h' && tag.at(1) >= u'1' && tag.at(1) <= u'6')
        return qMin(3, tag.at(1).digitValue());
    return 0;
}

bool isContainer(const QString &tag)
{
    static const QSet<QString> containers = {
        QStringLiteral("#root"),  QStringLiteral("html"),     QStringLiteral("body"),
        QStringLiteral("div"),    QStringLiteral("section"),  QStringLiteral("article"),
        QStringLiteral("main"),   QStringLiteral("header"),   QStringLiteral("footer"),
        QStringLiteral("nav"),    QStringLiteral("aside"),    QStringLiteral("table"),
        QStringLiteral("thead"),  QStringLiteral("tbody"),    QStringLiteral("tfoot"),
        QStringLiteral("tr"),     QStringLiteral("td"),       QStringLiteral("th"),
        QStringLiteral("figure"), QStringLiteral("dl"),       QStringLiteral("dt"),
        QStringLiteral("dd"),     QStringLiteral("details"),  QStringLiteral("summary"),
        QStringLiteral("form"),   QStringLiteral("fieldset"), QStringLiteral("address"),
        QStringLiteral("center")};
    return containers.contains(tag);
}

struct OpenList
{
    ListKind kind;
    QTextList *list = nullptr;
    bool inItem = false;      // inside one of its <li>
    bool itemStarted = false; // the current <li> has its block
    bool checked = false;     // the current checklist item's state
};

// Walks the parsed tree and builds the document through a cursor.
class Reader
{
public:
    explicit Reader(QTextCursor &cursor, bool startClaimed) : m_cursor(cursor), m_claimed(startClaimed) {}

    void read(const HtmlNode &root)
    {
        m_chars.append(QTextCharFormat());
        children(root);
    }

private:
    void children(const HtmlNode &node)
    {
        for (const auto &child : node.children)
            visit(*child);
    }

    void visit(const HtmlNode &node)
    {
        if (node.isText()) {
            text(node.text);
            return;
        }
        const QString &tag = node.tag;
        if (m_code) {
            codeContent(node);
            return;
        }
        if (const int level = headingLevelOf(tag); level > 0 || tag == u"p") {
            textBlock(node, level);
        } else if (tag == u"ul" || tag == u"ol") {
            list(node);
        } else if (tag == u"li") {
            item(node);
        } else if (tag == u"blockquote") {
            endImplicit();
            ++m_quote;
            children(node);
            --m_quote;
            endImplicit();
        } else if (tag == u"pre") {
            codeBlock(node);
        } else if (tag == u"hr") {
            endImplicit();
            QTextBlockFormat format = Format::ruleFormat();
            Format::setQuoted(format, m_quote > 0);
            startBlock(format);
            m_inline = false;
        } else if (tag == u"br") {
            ensureInline();
            m_cursor.insertText(QString(QChar::LineSeparator), m_chars.last());
        } else if (tag == u"label" && !m_lists.isEmpty() && m_lists.last().kind == ListKind::Checklist) {
            // The check box of a checklist item: its state is the item's data-checked.
        } else if (tag == u"input" || tag == u"img" || tag == u"svg" || tag == u"button" ||
                   tag == u"select" || tag == u"textarea") {
            // Nothing the dialect can hold.
        } else if (isContainer(tag)) {
            endImplicit();
            children(node);
            endImplicit();
        } else {
            inlineElement(node);
        }
    }

    void inlineElement(const HtmlNode &node)
    {
        const QString &tag = node.tag;
        QTextCharFormat format = m_chars.last();
        if (tag == u"strong" || tag == u"b")
            Format::setStrong(format, true, m_heading);
        else if (tag == u"em" || tag == u"i")
            format.setFontItalic(true);
        else if (tag == u"u")
            format.setFontUnderline(true);
        else if (tag == u"s" || tag == u"strike" || tag == u"del")
            format.setFontStrikeOut(true);
        else if (tag == u"mark")
            Format::setHighlighted(format, true);
        else if (tag == u"code")
            Format::setInlineCode(format, true);
        else if (tag == u"a" && node.hasAttribute(QStringLiteral("href")))
            Format::setLink(format, node.attribute(QStringLiteral("href")));
        m_chars.append(format);
        children(node);
        m_chars.removeLast();
    }

    void textBlock(const HtmlNode &node, int level)
    {
        endImplicit();
        QTextBlockFormat format = Format::headingFormat(level);
        if (const auto alignment = alignmentOf(node))
            format.setAlignment(*alignment);
        Format::setQuoted(format, m_quote > 0);
        QTextCharFormat chars = m_chars.last();
        Format::setHeadingLook(chars, level);
        const int outerHeading = m_heading;
        m_heading = level;
        m_chars.append(chars);
        startBlock(format);
        m_inline = true;
        children(node);
        m_inline = false;
        m_chars.removeLast();
        m_heading = outerHeading;
    }

    void list(const HtmlNode &node)
    {
        endImplicit();
        const ListKind kind = node.tag == u"ol" ? ListKind::Ordered
                              : node.attribute(QStringLiteral("data-type")) == u"taskList"
                                  ? ListKind::Checklist
                                  : ListKind::Bullet;
        m_lists.append(OpenList{kind});
        children(node);
        m_lists.removeLast();
        endImplicit();
    }

    void item(const HtmlNode &node)
    {
        endImplicit();
        if (m_lists.isEmpty()) { // a stray <li>: read as a bullet item
            m_lists.append(OpenList{ListKind::Bullet});
            item(node);
            m_lists.removeLast();
            return;
        }
        m_lists.last().inItem = true;
        m_lists.last().itemStarted = false;
        m_lists.last().checked = node.attribute(QStringLiteral("data-checked")) == u"true";
        children(node);
        endImplicit();
        if (!m_lists.last().itemStarted) { // an empty item still shows
            startBlock(Format::paragraphFormat());
            m_inline = false;
        }
        m_lists.last().inItem = false;
    }

    void codeBlock(const HtmlNode &node)
    {
        endImplicit();
        m_code = true;
        startCodeLine();
        children(node);
        m_code = false;
        m_inline = false;
    }

    void codeContent(const HtmlNode &node)
    {
        if (node.tag == u"br")
            startCodeLine();
        else
            children(node);
    }

    void startCodeLine()
    {
        QTextBlockFormat format = Format::codeBlockFormat();
        Format::setQuoted(format, m_quote > 0);
        startBlock(format);
    }

    void text(const QString &raw)
    {
        if (m_code) {
            const QStringList lines = raw.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    startCodeLine();
                m_cursor.insertText(lines.at(i), Format::codeBlockCharFormat());
            }
            return;
        }
        const QString text = normalizeSpace(raw);
        if (text.isEmpty())
            return;
        if (!m_inline && text.trimmed().isEmpty())
            return; // whitespace between blocks
        ensureInline();
        m_cursor.insertText(text, m_chars.last());
    }

    // Runs of white space that hold a line break are source formatting and
    // read as one space; plain repeated spaces are kept as typed.
    static QString normalizeSpace(const QString &raw)
    {
        QString out;
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size();) {
            const QChar c = raw.at(i);
            if (c == u' ' || c == u'\n' || c == u'\t' || c == u'\r') {
                qsizetype end = i;
                bool lineBreak = false;
                while (end < raw.size() && (raw.at(end) == u' ' || raw.at(end) == u'\n' ||
                                            raw.at(end) == u'\t' || raw.at(end) == u'\r')) {
                    lineBreak = lineBreak || raw.at(end) != u' ';
                    ++end;
                }
                if (lineBreak)
                    out += u' ';
                else
                    out += QStringView(raw).mid(i, end - i);
                i = end;
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

    // Text outside any paragraph (pasted markup, a bare list item) gets one.
    void ensureInline()
    {
        if (m_inline)
            return;
        QTextBlockFormat format = Format::paragraphFormat();
        Format::setQuoted(format, m_quote > 0);
        startBlock(format);
        m_inline = true;
        m_implicit = true;
    }

    void endImplicit()
    {
        if (m_implicit) {
            m_inline = false;
            m_implicit = false;
        }
    }

    void startBlock(QTextBlockFormat format)
    {
        // Every block inside an item joins its list (a second paragraph of
        // one item becomes an item of its own).
        const bool joinsList = !m_lists.isEmpty() && m_lists.last().inItem;
        if (joinsList && m_lists.last().kind == ListKind::Checklist)
            format.setMarker(m_lists.last().checked ? QTextBlockFormat::MarkerType::Checked
                                                    : QTextBlockFormat::MarkerType::Unchecked);
        if (m_claimed)
            m_cursor.insertBlock(format, m_chars.last());
        else {
            m_cursor.setBlockFormat(format);
            m_cursor.setBlockCharFormat(m_chars.last());
        }
        m_claimed = true;
        m_implicit = false;
        if (!joinsList)
            return;
        OpenList &open = m_lists.last();
        open.itemStarted = true;
        if (open.list)
            open.list->add(m_cursor.block());
        else
            open.list = m_cursor.createList(Format::listFormat(open.kind, int(m_lists.size())));
    }

    QTextCursor &m_cursor;
    bool m_claimed;          // the cursor's block already holds something read
    bool m_inline = false;   // text goes into the current block
    bool m_implicit = false; // the current block was opened for loose text
    bool m_code = false;
    int m_quote = 0;
    int m_heading = 0;
    QList<OpenList> m_lists;
    QList<QTextCharFormat> m_chars;
};

} // namespace

void readNoteHtml(const QString &html, QTextDocument *document)
{
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setBlockFormat(Format::paragraphFormat());
    Reader reader(cursor, false);
    reader.read(*parseHtml(html));
    cursor.endEditBlock();
}

void insertNoteHtml(const QString &html, QTextCursor &cursor)
{
    QTextDocument scratch;
    readNoteHtml(html, &scratch);
    cursor.insertFragment(QTextDocumentFragment(&scratch));
}

} // namespace Notes
