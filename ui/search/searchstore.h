#pragma once

#include "search/records.h"
#include "search/searchquery.h"

#include <QCoroTask>
#include <QList>

namespace Db {
class Database;
}

namespace Search {

// How far the one-time build of the index has come, in items.
struct BuildProgress
{
    qint64 done = 0;
    qint64 total = 0;
    bool finished = false;
};

// The search index's SQL: queries, the items opened last, and the build and
// repair of the index (which triggers otherwise keep in step).
class SearchStore final
{
public:
    // Matches ranked by relevance are taken from at most this many of the
    // newest matching documents, so a one-letter prefix that matches most of
    // the database costs no more than a rare word.
    static constexpr int kRankedCap = 2000;
    // Items kept in the list of last opened ones.
    static constexpr int kRecentKept = 30;
    // Source rows indexed per transaction by the one-time build.
    static constexpr int kBuildBatch = 2000;

    explicit SearchStore(Db::Database &db) : m_db(db) {}

    // The user's best matches, relevance first, then the newest; `kind`
    // narrows to one kind. Notes and sheets are matched on their readable
    // words (not the markup around them) and come back with those words as
    // body. A damaged index is rebuilt and the query run again.
    QCoro::Task<QList<SearchDocument>> search(QString userId, SearchQuery query, QString kind, int limit);

    // The user's last opened items that still exist, newest first.
    QCoro::Task<QList<SearchDocument>> recent(QString userId, int limit);
    QCoro::Task<void> remember(QString userId, QString kind, QString itemId, QString openedAt);

    // True until the one-time build for a database made without the index
    // has finished.
    QCoro::Task<bool> needsBuild();
    // Indexes the next batch of items the index lacks; `cursor` carries the
    // position between calls (start with a default one).
    struct BuildCursor
    {
        int source = 0;
        qint64 lastRowid = 0;
        BuildProgress progress;
    };
    QCoro::Task<BuildCursor> buildStep(BuildCursor cursor);
    // Makes the word and title indexes again from the documents, when they
    // disagree with them (the start of a session) or a query found them damaged.
    QCoro::Task<bool> repairIfInconsistent();
    QCoro::Task<void> rebuildIndexes();

private:
    QCoro::Task<QList<SearchDocument>> runSearch(QString userId, SearchQuery query, QString kind, int limit);

    Db::Database &m_db;
};

} // namespace Search
