#include "notes/htmltree.h"

#include <QSet>

namespace Notes {

namespace {

bool isVoid(const QString &tag)
{
    static const QSet<QString> voids = {
        QStringLiteral("br"),   QStringLiteral("hr"),    QStringLiteral("input"),  QStringLiteral("img"),
        QStringLiteral("meta"), QStringLiteral("link"),  QStringLiteral("col"),    QStringLiteral("area"),
        QStringLiteral("base"), QStringLiteral("embed"), QStringLiteral("source"), QStringLiteral("wbr")};
    return voids.contains(tag);
}

bool isSkipped(const QString &tag)
{
    return tag == u"script" || tag == u"style" || tag == u"head" || tag == u"title";
}

QString decodeEntity(QStringView name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X')
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar(QChar::ReplacementCharacter));
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},      {QStringLiteral("nbsp"), QString(QChar(0xA0))},
        {QStringLiteral("mdash"), QString(QChar(0x2014))},  {QStringLiteral("ndash"), QString(QChar(0x2013))},
        {QStringLiteral("hellip"), QString(QChar(0x2026))}, {QStringLiteral("copy"), QString(QChar(0xA9))},
    };
    return named.value(name.toString());
}

QString decodeText(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == u'&') {
            const qsizetype end = raw.indexOf(u';', i + 1);
            if (end > i + 1 && end - i <= 10) {
                const QString decoded = decodeEntity(raw.mid(i + 1, end - i - 1));
                if (!decoded.isEmpty()) {
                    text += decoded;
                    i = end;
                    continue;
                }
            }
        }
        text.append(raw.at(i));
    }
    return text;
}

// Elements nest at most this deep; deeper start tags are flattened into the
// deepest kept element (their text stays, their own formatting is lost). The
// tree is read and freed recursively, so hostile or broken input nesting
// 100,000 levels would otherwise exhaust the stack. Real notes and pages
// nest a few dozen levels at most.
constexpr qsizetype kMaxDepth = 128;

class Parser
{
public:
    explicit Parser(const QString &html) : m_html(html) {}

    std::shared_ptr<HtmlNode> run()
    {
        auto root = std::make_shared<HtmlNode>();
        root->tag = QStringLiteral("#root");
        m_stack.append(root.get());
        const qsizetype size = m_html.size();
        qsizetype i = 0;
        while (i < size) {
            const qsizetype open = m_html.indexOf(u'<', i);
            const qsizetype textEnd = open < 0 ? size : open;
            if (textEnd > i)
                addText(QStringView(m_html).mid(i, textEnd - i));
            if (open < 0)
                break;
            i = readMarkup(open);
        }
        return root;
    }

private:
    void addText(QStringView raw)
    {
        if (!m_skipping.isEmpty())
            return;
        auto node = std::make_shared<HtmlNode>();
        node->text = decodeText(raw);
        m_stack.last()->children.append(node);
    }

    // Reads the markup starting at `open` ("<"); returns the index after it.
    qsizetype readMarkup(qsizetype open)
    {
        const QStringView html(m_html);
        if (html.mid(open).startsWith(u"<!--")) {
            const qsizetype end = m_html.indexOf(QLatin1String("-->"), open + 4);
            return end < 0 ? m_html.size() : end + 3;
        }
        // A "<" that starts no tag ("a < b" typed into a page) is text.
        const QChar next = open + 1 < m_html.size() ? html.at(open + 1) : QChar();
        if (!next.isLetter() && next != u'/' && next != u'!' && next != u'?') {
            addText(html.mid(open, 1));
            return open + 1;
        }
        const qsizetype close = m_html.indexOf(u'>', open + 1);
        if (close < 0) {
            addText(html.mid(open));
            return m_html.size();
        }
        const QStringView inside = html.mid(open + 1, close - open - 1);
        if (inside.startsWith(u'!') || inside.startsWith(u'?'))
            return close + 1;
        if (inside.startsWith(u'/')) {
            endElement(inside.mid(1).trimmed().toString().toLower());
            return close + 1;
        }
        return readTag(open);
    }

    // An element's start tag between `open` and the ">" that really ends it
    // (a ">" inside a quoted attribute value does not).
    qsizetype readTag(qsizetype open)
    {
        const QStringView html(m_html);
        qsizetype i = open + 1;
        const qsizetype size = m_html.size();
        qsizetype nameEnd = i;
        while (nameEnd < size && !html.at(nameEnd).isSpace() && html.at(nameEnd) != u'>' &&
               html.at(nameEnd) != u'/')
            ++nameEnd;
        auto node = std::make_shared<HtmlNode>();
        node->tag = html.mid(i, nameEnd - i).toString().toLower();
        i = nameEnd;
        bool selfClosing = false;
        while (i < size) {
            while (i < size && html.at(i).isSpace())
                ++i;
            if (i >= size)
                break;
            if (html.at(i) == u'>') {
                ++i;
                break;
            }
            if (html.at(i) == u'/') {
                selfClosing = true;
                ++i;
                continue;
            }
            qsizetype nameStop = i;
            while (nameStop < size && !html.at(nameStop).isSpace() && html.at(nameStop) != u'=' &&
                   html.at(nameStop) != u'>' && html.at(nameStop) != u'/')
                ++nameStop;
            const QString name = html.mid(i, nameStop - i).toString().toLower();
            i = nameStop;
            while (i < size && html.at(i).isSpace())
                ++i;
            QString value;
            if (i < size && html.at(i) == u'=') {
                ++i;
                while (i < size && html.at(i).isSpace())
                    ++i;
                if (i < size && (html.at(i) == u'"' || html.at(i) == u'\'')) {
                    const QChar quote = html.at(i);
                    const qsizetype end = m_html.indexOf(quote, i + 1);
                    const qsizetype stop = end < 0 ? size : end;
                    value = decodeText(html.mid(i + 1, stop - i - 1));
                    i = stop + 1;
                } else {
                    qsizetype stop = i;
                    while (stop < size && !html.at(stop).isSpace() && html.at(stop) != u'>')
                        ++stop;
                    value = decodeText(html.mid(i, stop - i));
                    i = stop;
                }
            }
            if (!name.isEmpty() && !node->attributes.contains(name))
                node->attributes.insert(name, value);
        }
        startElement(node, selfClosing);
        return i;
    }

    void startElement(const std::shared_ptr<HtmlNode> &node, bool selfClosing)
    {
        if (!m_skipping.isEmpty())
            return;
        if (isSkipped(node->tag)) {
            if (!selfClosing)
                m_skipping = node->tag;
            return;
        }
        const bool opens = !selfClosing && !isVoid(node->tag);
        if (opens && m_stack.size() > kMaxDepth) {
            ++m_flattened[node->tag];
            return;
        }
        // A new item or paragraph ends the open one of the same kind (HTML's
        // optional end tags: <li>a<li>b, <p>a<p>b).
        if (node->tag == u"li" || node->tag == u"p") {
            for (qsizetype depth = m_stack.size() - 1; depth > 0; --depth) {
                const QString &open = m_stack.at(depth)->tag;
                if (open == node->tag) {
                    m_stack.resize(depth);
                    break;
                }
                if (open == u"ul" || open == u"ol" || open == u"div" || open == u"blockquote" ||
                    open == u"td")
                    break;
            }
        }
        m_stack.last()->children.append(node);
        if (opens)
            m_stack.append(node.get());
    }

    void endElement(const QString &tag)
    {
        if (!m_skipping.isEmpty()) {
            if (tag == m_skipping)
                m_skipping.clear();
            return;
        }
        // The end of a flattened element closes nothing that was kept.
        if (const auto flattened = m_flattened.find(tag); flattened != m_flattened.end() && *flattened > 0) {
            --*flattened;
            return;
        }
        for (qsizetype depth = m_stack.size() - 1; depth > 0; --depth) {
            if (m_stack.at(depth)->tag == tag) {
                m_stack.resize(depth);
                return;
            }
        }
    }

    const QString &m_html;
    QList<HtmlNode *> m_stack;
    QString m_skipping;              // the skipped element whose end tag is awaited
    QHash<QString, int> m_flattened; // start tags past kMaxDepth whose end tags are still to come
};

} // namespace

std::shared_ptr<HtmlNode> parseHtml(const QString &html)
{
    return Parser(html).run();
}

QString escapeHtml(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case 0xA0:
            escaped += QLatin1String("&nbsp;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace Notes
