#include "search/searchstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "db/schema_search.h"
#include "search/textmatch.h"

#include <QSet>

namespace Search {

using namespace Qt::StringLiterals;

namespace {

const QString kDocumentColumns = u"d.kind, d.item_id, d.parent_id, d.extra_id, d.title, d.body, d.stamp"_s;

// Relevance weights of the word index's columns: a word in the title counts
// five times one in the body; the owner and kind columns only filter.
const QString kRanking = u"bm25(search_words, 5.0, 1.0, 0.0, 0.0)"_s;

bool hasMarkup(const QString &kind)
{
    return kind == u"note" || kind == u"sheet";
}

QList<SearchDocument> searchOn(Db::Tx &tx, const QString &userId, const SearchQuery &query,
                               const QString &kind, int limit)
{
    QList<SearchDocument> found;
    QSet<QString> seen;
    auto take = [&](SearchDocument &document, bool checkWords) {
        document.body = readableBody(document.kind, document.body);
        // Markup (tag names, JSON keys) is indexed with the words around it;
        // a match only there is no match for the user.
        if (checkWords && hasMarkup(document.kind) &&
            !containsAll(document.title + u' ' + document.body, query.words))
            return;
        const QString key = document.kind + u'/' + document.itemId;
        if (seen.contains(key) || found.size() >= limit)
            return;
        seen.insert(key);
        found.append(std::move(document));
    };

    // Ranked on the index alone (scores and ids), so only the rows shown are
    // read from the documents; twice the rows asked for, so the markup check
    // below still leaves enough.
    QList<SearchDocument> ranked = tx.select<SearchDocument>(
        u"SELECT "_s + kDocumentColumns +
            u", m.score FROM ("
            u"SELECT docid, score FROM ("
            u"SELECT rowid AS docid, "_s +
            kRanking +
            u" AS score FROM search_words "
            u"WHERE search_words MATCH $1 ORDER BY rowid DESC LIMIT $2) "
            u"ORDER BY score, docid DESC LIMIT $4) m "
            u"JOIN search_docs d ON d.docid = m.docid WHERE d.user_id = $3 "
            u"ORDER BY m.score, d.stamp DESC"_s,
        Common::sqlValues(wordsMatch(query, userId, kind), SearchStore::kRankedCap, userId, limit * 2));
    for (SearchDocument &document : ranked)
        take(document, true);

    const QString titles = titleMatch(query);
    if (found.size() < limit && !titles.isEmpty()) {
        QList<SearchDocument> parts = tx.select<SearchDocument>(
            u"SELECT "_s + kDocumentColumns +
                u", 0.0 AS score FROM ("
                u"SELECT rowid AS docid FROM search_titles WHERE search_titles MATCH $1 "
                u"ORDER BY rowid DESC LIMIT $2) t "
                u"JOIN search_docs d ON d.docid = t.docid WHERE d.user_id = $3 AND ($4 = '' OR d.kind = $4) "
                u"ORDER BY d.stamp DESC LIMIT $5"_s,
            Common::sqlValues(titles, SearchStore::kRankedCap, userId, kind, limit));
        for (SearchDocument &document : parts)
            take(document, false);
    }
    return found;
}

bool isDamage(const std::exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    return message.contains(u"malformed"_s, Qt::CaseInsensitive) ||
           message.contains(u"corrupt"_s, Qt::CaseInsensitive) ||
           message.contains(u"no such table: search_"_s, Qt::CaseInsensitive) ||
           message.contains(u"vtable constructor failed"_s, Qt::CaseInsensitive);
}

void rebuildOn(Db::Tx &tx)
{
    try {
        tx.execute(u"INSERT INTO search_words(search_words) VALUES ('rebuild')"_s);
        tx.execute(u"INSERT INTO search_titles(search_titles) VALUES ('rebuild')"_s);
        return;
    } catch (const std::exception &) {
        // The index tables themselves are broken: make them anew below.
    }
    tx.execute(u"DROP TABLE IF EXISTS search_words"_s);
    tx.execute(u"DROP TABLE IF EXISTS search_titles"_s);
    for (const QString &statement : Db::searchIndexStatements()) {
        if (statement.startsWith(u"CREATE VIRTUAL TABLE"_s))
            tx.execute(statement);
    }
    tx.execute(u"INSERT INTO search_words(search_words) VALUES ('rebuild')"_s);
    tx.execute(u"INSERT INTO search_titles(search_titles) VALUES ('rebuild')"_s);
}

qint64 countOf(Db::Tx &tx, const QString &sql, const Db::Params &values = {})
{
    return tx.value(sql, values).toLongLong();
}

SearchStore::BuildCursor buildOn(Db::Tx &tx, SearchStore::BuildCursor cursor)
{
    const QList<Db::SearchSource> &sources = Db::searchSources();
    if (cursor.progress.total == 0) {
        for (const Db::SearchSource &source : sources)
            cursor.progress.total += countOf(tx, u"SELECT count(*) FROM "_s + source.table);
    }
    while (cursor.source < sources.size()) {
        const Db::SearchSource &source = sources.at(cursor.source);
        const QVariant upper = tx.value(u"SELECT max(rowid) FROM (SELECT rowid FROM "_s + source.table +
                                            u" WHERE rowid > $1 ORDER BY rowid LIMIT $2)"_s,
                                        Common::sqlValues(cursor.lastRowid, SearchStore::kBuildBatch));
        if (upper.isNull()) {
            ++cursor.source;
            cursor.lastRowid = 0;
            continue;
        }
        const qint64 last = upper.toLongLong();
        tx.execute(Db::searchDocumentSelect(source) +
                       u" WHERE s.rowid > $1 AND s.rowid <= $2 AND NOT EXISTS "
                       u"(SELECT 1 FROM search_docs d WHERE d.kind = $3 AND d.item_id = s.id)"_s,
                   Common::sqlValues(cursor.lastRowid, last, source.kind));
        cursor.progress.done +=
            countOf(tx, u"SELECT count(*) FROM "_s + source.table + u" WHERE rowid > $1 AND rowid <= $2"_s,
                    Common::sqlValues(cursor.lastRowid, last));
        cursor.lastRowid = last;
        return cursor;
    }
    tx.execute(u"INSERT OR REPLACE INTO search_state (key, value) VALUES ('built', '1')"_s);
    cursor.progress.done = cursor.progress.total;
    cursor.progress.finished = true;
    return cursor;
}

} // namespace

QCoro::Task<QList<SearchDocument>> SearchStore::runSearch(QString userId, SearchQuery query, QString kind,
                                                          int limit)
{
    co_return co_await m_db.read([&](Db::Tx &tx) { return searchOn(tx, userId, query, kind, limit); });
}

QCoro::Task<QList<SearchDocument>> SearchStore::search(QString userId, SearchQuery query, QString kind,
                                                       int limit)
{
    if (query.isEmpty() || userId.isEmpty())
        co_return QList<SearchDocument>();
    bool damaged = false;
    try {
        co_return co_await runSearch(userId, query, kind, limit);
    } catch (const std::exception &error) {
        if (!isDamage(error))
            throw;
        damaged = true;
    }
    if (damaged)
        co_await rebuildIndexes();
    co_return co_await runSearch(userId, query, kind, limit);
}

QCoro::Task<QList<SearchDocument>> SearchStore::recent(QString userId, int limit)
{
    QList<SearchDocument> documents = co_await m_db.select<SearchDocument>(
        u"SELECT "_s + kDocumentColumns +
            u", 0.0 AS score FROM search_recent r "
            u"JOIN search_docs d ON d.kind = r.kind AND d.item_id = r.item_id "
            u"WHERE r.user_id = $1 AND d.user_id = $1 ORDER BY r.opened_at DESC LIMIT $2"_s,
        Common::sqlValues(userId, limit));
    for (SearchDocument &document : documents)
        document.body = readableBody(document.kind, document.body);
    co_return documents;
}

QCoro::Task<void> SearchStore::remember(QString userId, QString kind, QString itemId, QString openedAt)
{
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(u"INSERT INTO search_recent (user_id, kind, item_id, opened_at) VALUES ($1, $2, $3, $4) "
                   u"ON CONFLICT (user_id, kind, item_id) DO UPDATE SET opened_at = excluded.opened_at"_s,
                   Common::sqlValues(userId, kind, itemId, openedAt));
        tx.execute(u"DELETE FROM search_recent WHERE user_id = $1 AND rowid NOT IN "
                   u"(SELECT rowid FROM search_recent WHERE user_id = $1 ORDER BY opened_at DESC LIMIT $2)"_s,
                   Common::sqlValues(userId, kRecentKept));
    });
}

QCoro::Task<bool> SearchStore::needsBuild()
{
    const QVariant built = co_await m_db.value(u"SELECT value FROM search_state WHERE key = 'built'"_s);
    co_return built.isNull();
}

QCoro::Task<SearchStore::BuildCursor> SearchStore::buildStep(BuildCursor cursor)
{
    co_return co_await m_db.transaction([&](Db::Tx &tx) { return buildOn(tx, cursor); });
}

QCoro::Task<bool> SearchStore::repairIfInconsistent()
{
    bool consistent = false;
    try {
        // Counts catch an index made anew (empty) beside its documents; the
        // two probes read each index's structure, which a damaged one fails.
        const QVariant same = co_await m_db.value(
            u"SELECT (SELECT count(*) FROM search_docs) = (SELECT count(*) FROM search_words_docsize) "
            u"AND (SELECT count(*) FROM search_docs) = (SELECT count(*) FROM search_titles_docsize) "
            u"AND (SELECT count(*) FROM search_words WHERE search_words MATCH 'qnprobe') >= 0 "
            u"AND (SELECT count(*) FROM search_titles WHERE search_titles MATCH 'qnprobe') >= 0"_s);
        consistent = same.toBool();
    } catch (const std::exception &) {
        consistent = false;
    }
    if (consistent)
        co_return false;
    co_await rebuildIndexes();
    co_return true;
}

QCoro::Task<void> SearchStore::rebuildIndexes()
{
    co_await m_db.transaction([&](Db::Tx &tx) { rebuildOn(tx); });
}

} // namespace Search
