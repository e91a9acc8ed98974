#pragma once

#include "db/partialupdate.h"
#include "time/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Time {

struct NewTimeEntry
{
    QString title;
    QString projectId;   // empty: none
    QString todoId;      // empty: none
    QString description; // empty: none
    QDateTime start;
    QDateTime end;
    bool billable = true;
    double hourlyRate = 0;
};

struct CreatedEntry
{
    QString id;
    qint64 durationSeconds = 0;
};

// The fields of an entry a partial update may change. When both times are
// given the duration is recomputed from them.
struct TimeEntryPatch
{
    static constexpr const char *kTable = "time_entries";
    static constexpr bool kHasUpdatedAt = false;

    Db::Set<QString> title;
    Db::SetNullable<QString> description;
    Db::SetNullable<QString> projectId;
    Db::SetNullable<QString> todoId;
    Db::Set<QDateTime> startTime;
    Db::Set<QDateTime> endTime;
    Db::Set<bool> billable;
    Db::Set<double> hourlyRate;

    void apply(Db::UpdateBuilder &update) const;
};

// An inclusive range of start instants; an unset bound is open.
struct StartRange
{
    QDateTime from;
    QDateTime to;
};

// Time entries and the reports over them. SQL only.
class TimeEntryStore final
{
public:
    explicit TimeEntryStore(Db::Database &db) : m_db(db) {}

    // Newest first; project and bounds only when given.
    QCoro::Task<QList<TimeEntry>> listTimeEntries(QString userId, QString projectId, StartRange range);
    QCoro::Task<CreatedEntry> createTimeEntry(QString userId, NewTimeEntry entry);
    QCoro::Task<void> updateTimeEntry(QString entryId, TimeEntryPatch patch);
    QCoro::Task<void> deleteTimeEntry(QString entryId);
    // Totals of the entries starting within the range; days are local dates.
    QCoro::Task<TimeSummary> getTimeSummary(QString userId, StartRange range);

private:
    Db::Database &m_db;
};

} // namespace Time
