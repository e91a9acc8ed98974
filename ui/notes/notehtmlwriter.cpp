#include "notes/htmltree.h"
#include "notes/noteformat.h"
#include "notes/notehtml.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace Notes {

namespace {

using Format::ListKind;

// One inline mark in the order marks nest when written (outermost first).
struct Mark
{
    enum Kind {
        Link,
        Strong,
        Em,
        Underline,
        Strike,
        Highlight,
        Code,
    } kind;
    QString href;
    bool operator==(const Mark &) const = default;
};

QList<Mark> marksOf(const QTextCharFormat &format)
{
    QList<Mark> marks;
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        marks.append(Mark{Mark::Link, format.anchorHref()});
    if (Format::isStrong(format))
        marks.append(Mark{Mark::Strong, {}});
    if (format.fontItalic())
        marks.append(Mark{Mark::Em, {}});
    if (format.fontUnderline())
        marks.append(Mark{Mark::Underline, {}});
    if (format.fontStrikeOut())
        marks.append(Mark{Mark::Strike, {}});
    if (Format::isHighlighted(format))
        marks.append(Mark{Mark::Highlight, {}});
    if (Format::isInlineCode(format))
        marks.append(Mark{Mark::Code, {}});
    return marks;
}

QString openTag(const Mark &mark)
{
    switch (mark.kind) {
    case Mark::Link:
        return QStringLiteral("<a href=\"%1\" target=\"_blank\" rel=\"%2\" class=\"%3\">")
            .arg(escapeHtml(mark.href), QLatin1String(Format::kLinkRel), QLatin1String(Format::kLinkClass));
    case Mark::Strong:
        return QStringLiteral("<strong>");
    case Mark::Em:
        return QStringLiteral("<em>");
    case Mark::Underline:
        return QStringLiteral("<u>");
    case Mark::Strike:
        return QStringLiteral("<s>");
    case Mark::Highlight:
        return QStringLiteral("<mark>");
    case Mark::Code:
        return QStringLiteral("<code>");
    }
    return {};
}

QString closeTag(const Mark &mark)
{
    static const char *const names[] = {"a", "strong", "em", "u", "s", "mark", "code"};
    return QStringLiteral("</%1>").arg(QLatin1String(names[mark.kind]));
}

QString escapedText(const QString &text)
{
    QString out = escapeHtml(text);
    out.replace(QChar::LineSeparator, QLatin1String("<br>"));
    out.remove(QChar::ObjectReplacementCharacter);
    return out;
}

QString alignmentStyle(const QTextBlockFormat &format)
{
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return {};
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    const char *name = nullptr;
    if (horizontal & Qt::AlignHCenter)
        name = "center";
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        name = "right";
    else if (horizontal & (Qt::AlignLeft | Qt::AlignLeading))
        name = "left";
    return name ? QStringLiteral(" style=\"text-align: %1\"").arg(QLatin1String(name)) : QString();
}

// The marks of a block's text, opened and closed so that a mark spanning
// several fragments is written once (<strong>a <em>b</em></strong>).
QString inlineHtml(const QTextBlock &block)
{
    QString out;
    QList<Mark> open;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QList<Mark> wanted = marksOf(fragment.charFormat());
        qsizetype common = 0;
        while (common < open.size() && common < wanted.size() && open.at(common) == wanted.at(common))
            ++common;
        while (open.size() > common)
            out += closeTag(open.takeLast());
        for (qsizetype i = common; i < wanted.size(); ++i) {
            out += openTag(wanted.at(i));
            open.append(wanted.at(i));
        }
        out += escapedText(fragment.text());
    }
    while (!open.isEmpty())
        out += closeTag(open.takeLast());
    return out;
}

struct OpenList
{
    const QTextList *list;
    ListKind kind;
    bool itemOpen = false;
};

class Writer
{
public:
    QString write(const QTextDocument *document)
    {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            writeBlock(block);
        closePre();
        closeLists(0);
        closeQuote();
        return m_out.isEmpty() ? QStringLiteral("<p></p>") : m_out;
    }

private:
    void writeBlock(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        const bool quoted = Format::isQuote(format);
        const QTextList *list = block.textList();
        const int depth = list ? qMax(1, list->format().indent()) : 0;
        const bool code = Format::isCodeBlock(format);

        if (!code || list || quoted != m_quoteOpen)
            closePre();
        if (quoted != m_quoteOpen) {
            closeLists(0);
            if (quoted) {
                m_out += QStringLiteral("<blockquote>");
                m_quoteOpen = true;
            } else {
                closeQuote();
            }
        }
        placeInLists(block, list, depth);

        if (Format::isRule(format)) {
            m_out += QStringLiteral("<hr>");
        } else if (code) {
            m_out += m_preOpen ? QStringLiteral("\n") : QStringLiteral("<pre><code>");
            m_preOpen = true;
            m_out += escapeHtml(block.text()).replace(QChar::LineSeparator, u'\n');
        } else {
            const int level = qBound(0, format.headingLevel(), 3);
            const QString tag = level > 0 ? QStringLiteral("h%1").arg(level) : QStringLiteral("p");
            m_out += u'<' + tag + alignmentStyle(format) + u'>' + inlineHtml(block) + QStringLiteral("</") +
                     tag + u'>';
        }
    }

    // Closes and opens lists and items so that `block` is a new item of
    // `list` at `depth` (or outside every list when depth is 0).
    void placeInLists(const QTextBlock &block, const QTextList *list, int depth)
    {
        if (!m_lists.isEmpty() && list && m_lists.size() >= depth && m_lists.at(depth - 1).list != list)
            closeLists(depth - 1);
        closeLists(depth);
        if (depth == 0)
            return;
        if (m_lists.size() == depth)
            closeItem(m_lists.last());
        while (m_lists.size() < depth) {
            const bool own = m_lists.size() + 1 == depth;
            const ListKind kind = Format::listKind(list);
            m_out += kind == ListKind::Ordered     ? QStringLiteral("<ol>")
                     : kind == ListKind::Checklist ? QStringLiteral("<ul data-type=\"taskList\">")
                                                   : QStringLiteral("<ul>");
            m_lists.append(OpenList{own ? list : nullptr, kind});
            if (!own)
                openItem(m_lists.last(), block);
        }
        openItem(m_lists.last(), block);
    }

    void openItem(OpenList &open, const QTextBlock &block)
    {
        if (open.kind == ListKind::Checklist) {
            const bool checked = block.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked;
            m_out += checked
                         ? QStringLiteral("<li data-type=\"taskItem\" data-checked=\"true\"><label><input "
                                          "type=\"checkbox\" checked=\"checked\"><span></span></label><div>")
                         : QStringLiteral("<li data-type=\"taskItem\" data-checked=\"false\"><label><input "
                                          "type=\"checkbox\"><span></span></label><div>");
        } else {
            m_out += QStringLiteral("<li>");
        }
        open.itemOpen = true;
    }

    void closeItem(OpenList &open)
    {
        if (!open.itemOpen)
            return;
        closePre();
        m_out += open.kind == ListKind::Checklist ? QStringLiteral("</div></li>") : QStringLiteral("</li>");
        open.itemOpen = false;
    }

    void closeLists(qsizetype keep)
    {
        while (m_lists.size() > keep) {
            closePre();
            closeItem(m_lists.last());
            m_out +=
                m_lists.last().kind == ListKind::Ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
            m_lists.removeLast();
        }
    }

    void closePre()
    {
        if (m_preOpen)
            m_out += QStringLiteral("</code></pre>");
        m_preOpen = false;
    }

    void closeQuote()
    {
        if (m_quoteOpen)
            m_out += QStringLiteral("</blockquote>");
        m_quoteOpen = false;
    }

    QString m_out;
    QList<OpenList> m_lists;
    bool m_quoteOpen = false;
    bool m_preOpen = false;
};

} // namespace

QString writeNoteHtml(const QTextDocument *document)
{
    return Writer().write(document);
}

} // namespace Notes
