#pragma once

#include "time/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Time {

// What starting the timer records.
struct TimerStart
{
    QString title;
    QString projectId; // empty: none
    QString todoId;    // empty: none
    bool billable = true;
    double hourlyRate = 0;
};

// The entry a stopped timer became.
struct StoppedTimer
{
    QString entryId;
    qint64 durationSeconds = 0;
};

// The user's single running timer, shared by the time view and the
// dashboard. Starting and stopping are each one transaction: a stop files
// the entry and removes the timer together, never one without the other.
// "Now" comes from Common::Clock.
class TimerStore final
{
public:
    explicit TimerStore(Db::Database &db) : m_db(db) {}

    QCoro::Task<std::optional<ActiveTimer>> getActiveTimer(QString userId);
    // Files a running timer first, then starts the new one.
    QCoro::Task<ActiveTimer> startTimer(QString userId, TimerStart start);
    // Nothing when no timer runs, or when it ran under a second (then the
    // timer is removed without an entry).
    QCoro::Task<std::optional<StoppedTimer>> stopTimer(QString userId);

private:
    Db::Database &m_db;
};

} // namespace Time
