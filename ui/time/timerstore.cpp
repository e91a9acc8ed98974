#include "time/timerstore.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "db/database.h"
#include "time/duration.h"

namespace Time {

using Common::sqlValues;
using Common::textOrNull;

namespace {

const QString kSelectTimer = QStringLiteral("SELECT t.*, p.name as project_name, p.color as project_color, "
                                            "td.title as todo_title FROM active_timer t "
                                            "LEFT JOIN projects p ON p.id = t.project_id LEFT JOIN todos td "
                                            "ON td.id = t.todo_id WHERE t.user_id = $1");

// Files the running timer as an entry (or drops it when it ran under a
// second), inside the caller's transaction.
std::optional<StoppedTimer> stopIn(Db::Tx &tx, const QString &userId, const QDateTime &now)
{
    // The timer is read inside the same transaction that deletes it, so the entry is built from
    // the row that is actually removed.
    const std::optional<ActiveTimer> timer = tx.selectOne<ActiveTimer>(kSelectTimer, sqlValues(userId));
    if (!timer)
        return std::nullopt;
    // The start time and "now" are both passed through isoUtc when stored, so the filed entry's
    // bounds and its duration come from the same two instants.
    const qint64 duration = roundedSeconds(timer->startTime, now);
    std::optional<StoppedTimer> stopped;
    if (duration >= 1) {
        stopped = StoppedTimer{Db::newId(), duration};
        tx.execute(
            QStringLiteral("INSERT INTO time_entries (id, user_id, project_id, todo_id, title, start_time, "
                           "end_time, duration_seconds, billable, hourly_rate) VALUES "
                           "($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)"),
            sqlValues(stopped->entryId, userId, textOrNull(timer->projectId), textOrNull(timer->todoId),
                      timer->title, isoUtc(timer->startTime), isoUtc(now), duration, timer->billable ? 1 : 0,
                      timer->hourlyRate));
    }
    // The delete runs whether or not an entry was filed, so a run shorter than a second still
    // leaves no timer behind.
    tx.execute(QStringLiteral("DELETE FROM active_timer WHERE user_id = $1"), sqlValues(userId));
    return stopped;
}

ActiveTimer startIn(Db::Tx &tx, const QString &userId, const TimerStart &start, const QDateTime &now)
{
    // The result is discarded; it runs only to file and clear the old timer. Both calls share
    // `now`, so the old entry's end_time equals the new timer's start_time.
    stopIn(tx, userId, now);
    tx.execute(
        QStringLiteral("INSERT INTO active_timer (id, user_id, project_id, todo_id, title, start_time, "
                       "billable, hourly_rate) VALUES ($1,$2,$3,$4,$5,$6,$7,$8)"),
        sqlValues(Db::newId(), userId, textOrNull(start.projectId), textOrNull(start.todoId), start.title,
                  isoUtc(now), start.billable ? 1 : 0, start.hourlyRate));
    return *tx.selectOne<ActiveTimer>(kSelectTimer, sqlValues(userId));
}

// The transaction bodies, made outside the coroutines (g++ 12 mishandles
// lambda captures inside coroutine bodies).
std::function<ActiveTimer(Db::Tx &)> startBody(const QString &userId, const TimerStart &start,
                                               const QDateTime &now)
{
    return [userId, start, now](Db::Tx &tx) { return startIn(tx, userId, start, now); };
}

std::function<std::optional<StoppedTimer>(Db::Tx &)> stopBody(const QString &userId, const QDateTime &now)
{
    return [userId, now](Db::Tx &tx) { return stopIn(tx, userId, now); };
}

} // namespace

QCoro::Task<std::optional<ActiveTimer>> TimerStore::getActiveTimer(QString userId)
{
    co_return co_await m_db.selectOne<ActiveTimer>(kSelectTimer, sqlValues(userId));
}

QCoro::Task<ActiveTimer> TimerStore::startTimer(QString userId, TimerStart start)
{
    // The time is taken once, before the transaction begins, so the stop and the start inside it
    // share one instant.
    const QDateTime now = Common::Clock::now();
    co_return co_await m_db.transaction(startBody(userId, start, now));
}

QCoro::Task<std::optional<StoppedTimer>> TimerStore::stopTimer(QString userId)
{
    const QDateTime now = Common::Clock::now();
    co_return co_await m_db.transaction(stopBody(userId, now));
}

} // namespace Time
