#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Search {

// A run of characters in a shown text, to be marked as matched.
struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Span &) const = default;
};

// Lower case without diacritics, as the word index folds: "Élan" -> "elan".
QString folded(const QString &text);

// Where the words occur in `text` as whole words, the last one also as the
// start of a word, compared folded. Spans are in `text`'s own positions.
QList<Span> wordSpans(const QString &text, const QStringList &words);

// Where `part` occurs in `text` (folded), for titles found by a part of a word.
QList<Span> substringSpans(const QString &text, const QString &part);

// True when every word occurs in `text` (as wordSpans finds them).
bool containsAll(const QString &text, const QStringList &words);

// About `width` characters of `text` around its first span, cut at word
// boundaries, with "…" where text was left out; spans moved to match.
struct Snippet
{
    QString text;
    QList<Span> spans;
};
Snippet snippetAround(const QString &text, const QList<Span> &spans, int width = 90);

// The words a user reads in a stored body: note HTML without its tags and
// entities, a sheet's cells without their JSON; other bodies as they are.
QString readableBody(const QString &kind, const QString &body);

} // namespace Search
