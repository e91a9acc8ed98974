#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Db {

// One kind of searchable item: where its rows live and how a row becomes a
// search document. The expressions read the source row through the alias
// `s` (the build selects from `<table> s`; the triggers select the one row
// they were fired for the same way).
struct SearchSource
{
    QString kind;        // "task", "note", ... (stored in search_docs.kind)
    QString table;       // the module's table
    QString user;        // the owner's id
    QString title;       // the row's title
    QString body;        // further words to find it by
    QString parent;      // the item it lives under (a task's project), or NULL
    QString extra;       // a second holder (a task's column), or NULL
    QString stamp;       // the date shown and used for recency
    QStringList watched; // columns whose change re-indexes the row
};

const QList<SearchSource> &searchSources();

// INSERT ... SELECT of the documents of one kind from `<table> s`, to be
// completed with a WHERE clause on `s`.
QString searchDocumentSelect(const SearchSource &source);

// The search index: the documents table, the word and trigram indexes over
// it and the triggers that keep both in step with every module's table.
// Created only where missing, so a start changes nothing; a trigger whose
// definition changes needs a new name (and a DROP of the old one).
const QStringList &searchIndexStatements();

} // namespace Db
