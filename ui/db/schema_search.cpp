#include "db/schema_search.h"

namespace Db {
namespace {

using namespace Qt::StringLiterals;

// Amounts as the user types them ("12.50"), so a transaction is found by
// its amount.
const QString kAmount = u"printf('%.2f', s.amount)"_s;

QString words(const QStringList &parts)
{
    QStringList wrapped;
    for (const QString &part : parts)
        wrapped << u"coalesce("_s + part + u", '')"_s;
    return wrapped.join(u" || ' ' || "_s);
}

// A kind owned directly by its row's user_id, with no holder.
SearchSource owned(const QString &kind, const QString &table, const QString &title, const QString &body,
                   const QString &stamp, const QStringList &watched)
{
    return {kind, table, u"s.user_id"_s, title, body, u"NULL"_s, u"NULL"_s, stamp, watched};
}

QList<SearchSource> buildSources()
{
    const QString category = u"(SELECT c.name FROM finance_categories c WHERE c.id = s.category_id)"_s;
    const QString updated = u"coalesce(s.updated_at, s.created_at)"_s;
    const QString workbook = u"(SELECT w.%1 FROM spreadsheets w WHERE w.id = s.spreadsheet_id)"_s;
    const QString keywords = u"(SELECT group_concat(k.name, ' ') FROM lead_keyword_map m "
                             u"JOIN lead_keywords k ON k.id = m.keyword_id WHERE m.lead_id = s.id)"_s;
    QList<SearchSource> sources;
    sources << SearchSource{
        u"task"_s,
        u"todos"_s,
        u"s.user_id"_s,
        u"s.title"_s,
        words({u"s.description"_s, u"(SELECT p.name FROM projects p WHERE p.id = s.project_id)"_s}),
        u"s.project_id"_s,
        u"s.column_id"_s,
        updated,
        {u"title"_s, u"description"_s, u"project_id"_s, u"column_id"_s}};
    sources << owned(u"project"_s, u"projects"_s, u"s.name"_s, words({u"s.description"_s}), updated,
                     {u"name"_s, u"description"_s});
    sources << SearchSource{u"note"_s,
                            u"notes"_s,
                            u"s.user_id"_s,
                            u"s.title"_s,
                            words({u"s.content"_s}),
                            u"s.project_id"_s,
                            u"NULL"_s,
                            updated,
                            {u"title"_s, u"content"_s, u"project_id"_s}};
    sources << owned(u"event"_s, u"calendar_events"_s, u"s.title"_s,
                     words({u"s.description"_s, u"s.category"_s}), u"s.start_date"_s,
                     {u"title"_s, u"description"_s, u"category"_s, u"start_date"_s});
    sources << owned(u"lead"_s, u"leads"_s, u"s.name"_s,
                     words({u"s.email"_s, u"s.source_detail"_s, u"s.notes"_s, keywords}), updated,
                     {u"name"_s, u"email"_s, u"source_detail"_s, u"notes"_s});
    sources << SearchSource{u"transaction"_s,
                            u"finance_transactions"_s,
                            u"s.user_id"_s,
                            u"s.description"_s,
                            words({u"s.notes"_s, category, kAmount}),
                            u"s.account_id"_s,
                            u"NULL"_s,
                            u"s.date"_s,
                            {u"description"_s, u"notes"_s, u"category_id"_s, u"amount"_s, u"date"_s}};
    sources << owned(u"budget"_s, u"finance_budgets"_s, u"coalesce("_s + category + u", '')"_s,
                     words({u"s.month"_s, kAmount}), u"s.created_at"_s,
                     {u"category_id"_s, u"amount"_s, u"month"_s});
    sources << owned(u"savings"_s, u"finance_savings_goals"_s, u"s.name"_s,
                     words({u"s.description"_s, u"s.category"_s}), updated,
                     {u"name"_s, u"description"_s, u"category"_s});
    sources << owned(u"habit"_s, u"habits"_s, u"s.name"_s, words({u"s.description"_s}), u"s.created_at"_s,
                     {u"name"_s, u"description"_s});
    sources << owned(u"goal"_s, u"goals"_s, u"s.title"_s, words({u"s.description"_s, u"s.category"_s}),
                     updated, {u"title"_s, u"description"_s, u"category"_s});
    sources << owned(u"workbook"_s, u"spreadsheets"_s, u"s.name"_s, words({u"s.description"_s}), updated,
                     {u"name"_s, u"description"_s});
    // A sheet is found by its cells' texts; its title names the workbook.
    sources << SearchSource{u"sheet"_s,
                            u"spreadsheet_sheets"_s,
                            workbook.arg(u"user_id"_s),
                            u"coalesce("_s + workbook.arg(u"name"_s) + u", '') || ' › ' || s.name"_s,
                            words({u"s.data"_s}),
                            u"s.spreadsheet_id"_s,
                            u"NULL"_s,
                            updated,
                            {u"name"_s, u"data"_s}};
    sources << SearchSource{
        u"timeentry"_s, u"time_entries"_s,           u"s.user_id"_s,
        u"s.title"_s,   words({u"s.description"_s}), u"s.project_id"_s,
        u"NULL"_s,      u"s.start_time"_s,           {u"title"_s, u"description"_s, u"start_time"_s}};
    return sources;
}

QString reindex(const SearchSource &source, const QString &oldId, const QString &where)
{
    return u"DELETE FROM search_docs WHERE kind = '%1' AND item_id = %2;\n"_s.arg(source.kind, oldId) +
           searchDocumentSelect(source) + u" WHERE "_s + where + u";\n"_s;
}

QStringList triggerStatements(const SearchSource &source)
{
    const QString prefix = u"search_"_s + source.kind;
    QStringList statements;
    statements << u"CREATE TRIGGER IF NOT EXISTS "_s + prefix + u"_insert AFTER INSERT ON "_s + source.table +
                      u" BEGIN\n"_s + reindex(source, u"new.id"_s, u"s.id = new.id"_s) + u"END"_s;
    statements << u"CREATE TRIGGER IF NOT EXISTS "_s + prefix + u"_update AFTER UPDATE OF "_s +
                      source.watched.join(u", "_s) + u" ON "_s + source.table + u" BEGIN\n"_s +
                      reindex(source, u"old.id"_s, u"s.id = new.id"_s) + u"END"_s;
    statements << u"CREATE TRIGGER IF NOT EXISTS "_s + prefix + u"_delete AFTER DELETE ON "_s + source.table +
                      u" BEGIN\nDELETE FROM search_docs WHERE kind = '%1' AND item_id = old.id;\nEND"_s.arg(
                          source.kind);
    return statements;
}

const SearchSource &sourceOf(const QList<SearchSource> &sources, const QString &kind)
{
    for (const SearchSource &source : sources) {
        if (source.kind == kind)
            return source;
    }
    Q_UNREACHABLE();
}

// Words a document takes from another row: a project's name in its tasks,
// a keyword's name in its leads, a workbook's name in its sheets.
QStringList dependentTriggers(const QList<SearchSource> &sources)
{
    struct Dependent
    {
        QString name;
        QString event;
        QString kind;
        QString oldIds; // the documents to drop
        QString where;  // the rows to index again
    };
    const QList<Dependent> dependents = {
        {u"search_project_tasks"_s, u"AFTER UPDATE OF name ON projects"_s, u"task"_s,
         u"SELECT id FROM todos WHERE project_id = new.id"_s, u"s.project_id = new.id"_s},
        {u"search_keyword_leads"_s, u"AFTER UPDATE OF name ON lead_keywords"_s, u"lead"_s,
         u"SELECT lead_id FROM lead_keyword_map WHERE keyword_id = new.id"_s,
         u"s.id IN (SELECT lead_id FROM lead_keyword_map WHERE keyword_id = new.id)"_s},
        {u"search_lead_keyword_added"_s, u"AFTER INSERT ON lead_keyword_map"_s, u"lead"_s,
         u"VALUES (new.lead_id)"_s, u"s.id = new.lead_id"_s},
        {u"search_lead_keyword_removed"_s, u"AFTER DELETE ON lead_keyword_map"_s, u"lead"_s,
         u"VALUES (old.lead_id)"_s, u"s.id = old.lead_id"_s},
        {u"search_workbook_sheets"_s, u"AFTER UPDATE OF name ON spreadsheets"_s, u"sheet"_s,
         u"SELECT id FROM spreadsheet_sheets WHERE spreadsheet_id = new.id"_s,
         u"s.spreadsheet_id = new.id"_s},
    };
    QStringList statements;
    for (const Dependent &dependent : dependents) {
        const SearchSource &source = sourceOf(sources, dependent.kind);
        statements << u"CREATE TRIGGER IF NOT EXISTS "_s + dependent.name + u" "_s + dependent.event +
                          u" BEGIN\n"_s +
                          u"DELETE FROM search_docs WHERE kind = '%1' AND item_id IN (%2);\n"_s.arg(
                              source.kind, dependent.oldIds) +
                          searchDocumentSelect(source) + u" WHERE "_s + dependent.where + u";\nEND"_s;
    }
    return statements;
}

QStringList buildStatements()
{
    QStringList statements = {
        // docid is an INTEGER PRIMARY KEY so it survives VACUUM: the indexes
        // refer to documents by it.
        u"CREATE TABLE IF NOT EXISTS search_docs (\n"
        u"    docid INTEGER PRIMARY KEY,\n    kind TEXT,\n    item_id TEXT,\n    user_id TEXT,\n"
        u"    parent_id TEXT,\n    extra_id TEXT,\n    title TEXT,\n    body TEXT,\n    stamp TEXT\n)"_s,
        u"CREATE UNIQUE INDEX IF NOT EXISTS idx_search_docs_item ON search_docs(kind, item_id)"_s,
        u"CREATE INDEX IF NOT EXISTS idx_search_docs_parent ON search_docs(kind, parent_id)"_s,
        // Words folded for case and diacritics; prefixes of one and two
        // letters have their own index, so the first keystrokes stay quick.
        u"CREATE VIRTUAL TABLE IF NOT EXISTS search_words USING fts5(title, body, user_id, kind, "
        u"content='search_docs', content_rowid='docid', "
        u"tokenize='unicode61 remove_diacritics 2', prefix='1 2')"_s,
        // Any three letters of a title, for parts of words ("port" in "Report").
        u"CREATE VIRTUAL TABLE IF NOT EXISTS search_titles USING fts5(title, "
        u"content='search_docs', content_rowid='docid', tokenize='trigram')"_s,
        u"CREATE TABLE IF NOT EXISTS search_state (key TEXT PRIMARY KEY, value TEXT)"_s,
        u"CREATE TABLE IF NOT EXISTS search_recent (\n"
        u"    user_id TEXT NOT NULL,\n    kind TEXT NOT NULL,\n    item_id TEXT NOT NULL,\n"
        u"    opened_at TEXT NOT NULL,\n    PRIMARY KEY (user_id, kind, item_id)\n)"_s,
        u"CREATE TRIGGER IF NOT EXISTS search_docs_insert AFTER INSERT ON search_docs BEGIN\n"
        u"INSERT INTO search_words(rowid, title, body, user_id, kind) "
        u"VALUES (new.docid, new.title, new.body, new.user_id, new.kind);\n"
        u"INSERT INTO search_titles(rowid, title) VALUES (new.docid, new.title);\nEND"_s,
        u"CREATE TRIGGER IF NOT EXISTS search_docs_delete AFTER DELETE ON search_docs BEGIN\n"
        u"INSERT INTO search_words(search_words, rowid, title, body, user_id, kind) "
        u"VALUES ('delete', old.docid, old.title, old.body, old.user_id, old.kind);\n"
        u"INSERT INTO search_titles(search_titles, rowid, title) VALUES ('delete', old.docid, old.title);\nEND"_s,
        u"CREATE TRIGGER IF NOT EXISTS search_docs_update AFTER UPDATE ON search_docs BEGIN\n"
        u"INSERT INTO search_words(search_words, rowid, title, body, user_id, kind) "
        u"VALUES ('delete', old.docid, old.title, old.body, old.user_id, old.kind);\n"
        u"INSERT INTO search_titles(search_titles, rowid, title) VALUES ('delete', old.docid, old.title);\n"
        u"INSERT INTO search_words(rowid, title, body, user_id, kind) "
        u"VALUES (new.docid, new.title, new.body, new.user_id, new.kind);\n"
        u"INSERT INTO search_titles(rowid, title) VALUES (new.docid, new.title);\nEND"_s,
    };
    const QList<SearchSource> &sources = searchSources();
    for (const SearchSource &source : sources)
        statements << triggerStatements(source);
    statements << dependentTriggers(sources);
    return statements;
}

} // namespace

const QList<SearchSource> &searchSources()
{
    static const QList<SearchSource> sources = buildSources();
    return sources;
}

QString searchDocumentSelect(const SearchSource &source)
{
    return u"INSERT INTO search_docs(kind, item_id, user_id, parent_id, extra_id, title, body, stamp) "
           u"SELECT '%1', s.id, %2, %3, %4, coalesce(%5, ''), %6, %7 FROM %8 s"_s.arg(
               source.kind, source.user, source.parent, source.extra, source.title, source.body, source.stamp,
               source.table);
}

const QStringList &searchIndexStatements()
{
    static const QStringList statements = buildStatements();
    return statements;
}

} // namespace Db
