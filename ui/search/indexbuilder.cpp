#include "search/indexbuilder.h"

#include "common/guard.h"
#include "db/database.h"

#include <QLocale>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSearch)

namespace Search {

IndexBuilder::IndexBuilder(Db::Database &db, QObject *parent) : QObject(parent), m_store(db) {}

void IndexBuilder::start()
{
    if (!m_running)
        run();
}

QString IndexBuilder::progressText(const BuildProgress &progress)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return tr("Indexing %1 of %2 items…")
        .arg(locale.toString(progress.done), locale.toString(progress.total));
}

QCoro::Task<void> IndexBuilder::run()
{
    const Common::ViewGuard<IndexBuilder> guard(this);
    m_running = true;
    try {
        if (co_await m_store.repairIfInconsistent())
            qCInfo(lcSearch) << "search index rebuilt from its documents";
        if (!guard)
            co_return;
        if (co_await m_store.needsBuild()) {
            SearchStore::BuildCursor cursor;
            while (guard && !cursor.progress.finished) {
                cursor = co_await m_store.buildStep(cursor);
                if (!guard)
                    co_return;
                m_progress = cursor.progress;
                Q_EMIT progressed(m_progress);
            }
        }
    } catch (const std::exception &error) {
        // Search keeps working on what is indexed; the next session tries again.
        qCWarning(lcSearch).noquote() << "search index build failed:" << error.what();
    }
    if (!guard)
        co_return;
    m_running = false;
    Q_EMIT finished();
}

} // namespace Search
