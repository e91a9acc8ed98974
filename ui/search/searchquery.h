#pragma once

#include <QString>
#include <QStringList>

namespace Search {

// What the palette's field asks for: the scope its first character picks
// and the words after it.
struct SearchQuery
{
    enum class Scope { Everything, Commands, Tasks, People };

    Scope scope = Scope::Everything;
    QStringList words; // letters and digits only, in the order typed
    QString text;      // the typed text after the scope mark, trimmed

    bool isEmpty() const { return words.isEmpty(); }
};

// ">" commands only, "#" tasks only, "@" people (leads) only.
SearchQuery parseQuery(const QString &typed);

// The FTS5 MATCH expression for the word index: every word must occur in
// the title or the body, the last one as a prefix (the user is still typing
// it), and the document must belong to `userId` (and to `kind` when given).
// Every typed word is a quoted string, so nothing typed is read as query
// syntax.
QString wordsMatch(const SearchQuery &query, const QString &userId, const QString &kind = QString());

// The MATCH expression for the trigram title index: the typed text as one
// quoted substring; empty when shorter than three characters (no trigram).
QString titleMatch(const SearchQuery &query);

// A string as an FTS5 string literal: in double quotes, inner quotes doubled.
QString quoted(const QString &text);

} // namespace Search
