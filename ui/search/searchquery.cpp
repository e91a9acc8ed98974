#include "search/searchquery.h"

#include <QRegularExpression>

namespace Search {

using namespace Qt::StringLiterals;

namespace {

// The characters the word index keeps in a token (letters, digits and the
// marks that the index folds away).
const QRegularExpression &wordPattern()
{
    static const QRegularExpression pattern(u"[\\p{L}\\p{N}\\p{M}]+"_s);
    return pattern;
}

} // namespace

SearchQuery parseQuery(const QString &typed)
{
    SearchQuery query;
    QString text = typed.trimmed();
    if (text.startsWith(u'>'))
        query.scope = SearchQuery::Scope::Commands;
    else if (text.startsWith(u'#'))
        query.scope = SearchQuery::Scope::Tasks;
    else if (text.startsWith(u'@'))
        query.scope = SearchQuery::Scope::People;
    if (query.scope != SearchQuery::Scope::Everything)
        text = text.mid(1).trimmed();
    query.text = text;
    for (const QRegularExpressionMatch &match : wordPattern().globalMatch(text))
        query.words << match.captured();
    return query;
}

QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(u'"', u"\"\""_s);
    return u'"' + inner + u'"';
}

QString wordsMatch(const SearchQuery &query, const QString &userId, const QString &kind)
{
    QStringList terms;
    for (qsizetype i = 0; i < query.words.size(); ++i) {
        const bool last = i == query.words.size() - 1;
        terms << quoted(query.words.at(i)) + (last ? u"*"_s : QString());
    }
    QString expression =
        u"user_id : "_s + quoted(userId) + u" AND {title body} : ("_s + terms.join(u" AND "_s) + u')';
    if (!kind.isEmpty())
        expression += u" AND kind : "_s + quoted(kind);
    return expression;
}

QString titleMatch(const SearchQuery &query)
{
    if (query.text.size() < 3)
        return QString();
    return quoted(query.text);
}

} // namespace Search
