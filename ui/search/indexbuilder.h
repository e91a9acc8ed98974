#pragma once

#include "search/searchstore.h"

#include <QObject>

namespace Search {

// The index's start-of-session care on the database worker: a damaged
// index is made again from its documents, and a database made before the
// index existed is indexed in small transactions, so the app stays usable
// while it runs. One per signed-in window.
class IndexBuilder final : public QObject
{
    Q_OBJECT
public:
    explicit IndexBuilder(Db::Database &db, QObject *parent = nullptr);

    void start();
    bool isRunning() const { return m_running; }
    BuildProgress progress() const { return m_progress; }

    // "Indexing 12,000 of 210,000 items…"
    static QString progressText(const BuildProgress &progress);

Q_SIGNALS:
    void progressed(const Search::BuildProgress &progress);
    void finished();

private:
    QCoro::Task<void> run();

    SearchStore m_store;
    bool m_running = false;
    BuildProgress m_progress;
};

} // namespace Search
