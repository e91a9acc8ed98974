#include "search/textmatch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Search {

using namespace Qt::StringLiterals;

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// The folded form of one character (often empty for a combining mark).
void appendFolded(QChar c, QString &out)
{
    if (c.unicode() < 0x80) {
        out += c.toLower();
        return;
    }
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    for (QChar part : decomposed) {
        if (part.category() != QChar::Mark_NonSpacing)
            out += QString(part).toCaseFolded();
    }
}

// The folded text and, for each folded character, the position in `text`
// it came from.
struct FoldedText
{
    QString text;
    QList<qsizetype> origin;
};

FoldedText foldWithOrigins(const QString &text)
{
    FoldedText result;
    result.text.reserve(text.size());
    result.origin.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype before = result.text.size();
        appendFolded(text.at(i), result.text);
        for (qsizetype k = before; k < result.text.size(); ++k)
            result.origin.append(i);
    }
    return result;
}

QStringList foldedWords(const QStringList &words)
{
    QStringList out;
    for (const QString &word : words)
        out << folded(word);
    return out;
}

} // namespace

QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        appendFolded(c, out);
    return out;
}

QList<Span> wordSpans(const QString &text, const QStringList &words)
{
    QList<Span> spans;
    if (words.isEmpty())
        return spans;
    const QStringList wanted = foldedWords(words);
    const QString &last = wanted.last();
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isWordChar(text.at(end)))
            ++end;
        const QString token = folded(text.mid(i, end - i));
        if (wanted.contains(token) || (!last.isEmpty() && token.startsWith(last)))
            spans.append(Span{i, end - i});
        i = end;
    }
    return spans;
}

QList<Span> substringSpans(const QString &text, const QString &part)
{
    QList<Span> spans;
    const QString needle = folded(part);
    if (needle.isEmpty())
        return spans;
    const FoldedText haystack = foldWithOrigins(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.text.indexOf(needle, from);
        if (at < 0)
            break;
        const qsizetype start = haystack.origin.at(at);
        const qsizetype end = haystack.origin.at(at + needle.size() - 1) + 1;
        spans.append(Span{start, end - start});
        from = at + needle.size();
    }
    return spans;
}

bool containsAll(const QString &text, const QStringList &words)
{
    if (words.isEmpty())
        return true;
    const QList<Span> spans = wordSpans(text, words);
    const QStringList wanted = foldedWords(words);
    for (qsizetype w = 0; w < wanted.size(); ++w) {
        const bool last = w == wanted.size() - 1;
        bool found = false;
        for (const Span &span : spans) {
            const QString token = folded(text.mid(span.start, span.length));
            if (token == wanted.at(w) || (last && token.startsWith(wanted.at(w)))) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

Snippet snippetAround(const QString &text, const QList<Span> &spans, int width)
{
    const QString flat = text.simplified();
    // Positions refer to `text`; simplifying moves them, so search again in
    // the flat text when there is a span to centre on.
    Snippet snippet;
    if (flat.size() <= width && spans.isEmpty()) {
        snippet.text = flat;
        return snippet;
    }
    qsizetype centre = 0;
    if (!spans.isEmpty()) {
        const QString word = text.mid(spans.first().start, spans.first().length);
        centre = std::max<qsizetype>(0, flat.indexOf(word));
    }
    qsizetype start = std::max<qsizetype>(0, centre - width / 3);
    while (start > 0 && isWordChar(flat.at(start - 1)))
        --start;
    qsizetype end = std::min<qsizetype>(flat.size(), start + width);
    while (end < flat.size() && isWordChar(flat.at(end)))
        ++end;
    const QString prefix = start > 0 ? u"…"_s : QString();
    snippet.text = prefix + flat.mid(start, end - start) + (end < flat.size() ? u"…"_s : QString());
    for (const Span &span : spans) {
        const QString word = text.mid(span.start, span.length);
        qsizetype at = flat.indexOf(word, start);
        while (at >= 0 && at + word.size() <= end) {
            const Span moved{at - start + prefix.size(), word.size()};
            if (!snippet.spans.contains(moved))
                snippet.spans.append(moved);
            at = flat.indexOf(word, at + word.size());
        }
    }
    std::sort(snippet.spans.begin(), snippet.spans.end(),
              [](const Span &a, const Span &b) { return a.start < b.start; });
    return snippet;
}

namespace {

QString htmlText(const QString &html)
{
    static const QRegularExpression tags(u"<[^>]*>"_s);
    QString text = html;
    text.replace(tags, u" "_s);
    text.replace(u"&nbsp;"_s, u" "_s);
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&#39;"_s, u"'"_s);
    text.replace(u"&amp;"_s, u"&"_s);
    return text.simplified();
}

// Cells are texts or objects whose "raw" member is the entered text.
QString cellTexts(const QString &json)
{
    const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).array();
    QStringList texts;
    for (const QJsonValue &row : rows) {
        for (const QJsonValue &cell : row.toArray()) {
            const QString text =
                cell.isObject() ? cell.toObject().value(u"raw"_s).toString() : cell.toString();
            if (!text.isEmpty())
                texts << text;
        }
    }
    return texts.join(u"  "_s);
}

} // namespace

QString readableBody(const QString &kind, const QString &body)
{
    if (kind == u"note")
        return htmlText(body);
    if (kind == u"sheet")
        return cellTexts(body);
    return body.simplified();
}

} // namespace Search
