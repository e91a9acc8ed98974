#include "time/timeentrystore.h"

#include "common/sqlvalues.h"
#include "db/database.h"
#include "time/duration.h"

namespace Time {

using Common::sqlValues;
using Common::textOrNull;

namespace {

struct Statement
{
    QString sql;
    Db::Params values;
};

Statement listStatement(const QString &userId, const QString &projectId, const StartRange &range)
{
    Statement statement{
        QStringLiteral("SELECT te.*, p.name as project_name, p.color as project_color, td.title "
                       "as todo_title FROM time_entries te LEFT JOIN projects p ON p.id = "
                       "te.project_id LEFT JOIN todos td ON td.id = te.todo_id WHERE te.user_id = $1"),
        sqlValues(userId)};
    const auto condition = [&statement](const char *text, const QVariant &value) {
        statement.values.append(value);
        statement.sql += QString::fromLatin1(text).arg(statement.values.size());
    };
    if (!projectId.isEmpty())
        condition(" AND te.project_id = $%1", projectId);
    if (range.from.isValid())
        condition(" AND te.start_time >= $%1", isoUtc(range.from));
    if (range.to.isValid())
        condition(" AND te.start_time <= $%1", isoUtc(range.to));
    statement.sql += QStringLiteral(" ORDER BY te.start_time DESC");
    return statement;
}

// The four report statements over one range, run on one connection.
TimeSummary summaryIn(Db::Tx &tx, const Db::Params &bounds)
{
    TimeSummary summary;
    const QString range = QStringLiteral("user_id = $1 AND start_time >= $2 AND start_time <= $3");
    summary.totalSeconds =
        tx.value(QStringLiteral("SELECT COALESCE(SUM(duration_seconds), 0) as s FROM time_entries WHERE ") +
                     range,
                 bounds)
            .toLongLong();
    summary.byProject = tx.select<ProjectTotal>(
        QStringLiteral(
            "SELECT p.id, p.name, p.color, COALESCE(SUM(te.duration_seconds), 0) as total_seconds, "
            "COUNT(te.id) as entry_count FROM time_entries te LEFT JOIN projects p ON p.id = "
            "te.project_id WHERE te.user_id = $1 AND te.start_time >= $2 AND te.start_time <= $3 "
            "GROUP BY te.project_id ORDER BY total_seconds DESC"),
        bounds);
    // Days are the local dates of the starts, so an entry at 00:30 local time
    // counts on its own day whatever the zone.
    summary.byDay = tx.select<DayTotal>(
        QStringLiteral(
            "SELECT DATE(start_time, 'localtime') as day, SUM(duration_seconds) as total_seconds FROM "
            "time_entries WHERE ") +
            range + QStringLiteral(" GROUP BY DATE(start_time, 'localtime') ORDER BY day"),
        bounds);
    summary.billableSeconds =
        tx.value(QStringLiteral("SELECT COALESCE(SUM(duration_seconds), 0) as s FROM time_entries WHERE ") +
                     range + QStringLiteral(" AND billable = 1"),
                 bounds)
            .toLongLong();
    return summary;
}

std::function<TimeSummary(Db::Tx &)> summaryBody(const Db::Params &bounds)
{
    return [bounds](Db::Tx &tx) { return summaryIn(tx, bounds); };
}

} // namespace

void TimeEntryPatch::apply(Db::UpdateBuilder &update) const
{
    update.set("title", title);
    update.set("description", description);
    update.set("project_id", projectId);
    update.set("todo_id", todoId);
    const Db::Set<QString> start = startTime ? Db::Set<QString>(isoUtc(*startTime)) : std::nullopt;
    const Db::Set<QString> end = endTime ? Db::Set<QString>(isoUtc(*endTime)) : std::nullopt;
    update.set("start_time", start);
    update.set("end_time", end);
    update.set("billable", billable ? Db::Set<int>(*billable ? 1 : 0) : std::nullopt);
    update.set("hourly_rate", hourlyRate);
    if (startTime && endTime)
        update.set("duration_seconds", Db::Set<qint64>(roundedSeconds(*startTime, *endTime)));
}

QCoro::Task<QList<TimeEntry>> TimeEntryStore::listTimeEntries(QString userId, QString projectId,
                                                              StartRange range)
{
    const Statement statement = listStatement(userId, projectId, range);
    co_return co_await m_db.select<TimeEntry>(statement.sql, statement.values);
}

QCoro::Task<CreatedEntry> TimeEntryStore::createTimeEntry(QString userId, NewTimeEntry entry)
{
    const CreatedEntry created{Db::newId(), roundedSeconds(entry.start, entry.end)};
    const Db::Params values =
        sqlValues(created.id, userId, textOrNull(entry.projectId), textOrNull(entry.todoId), entry.title,
                  textOrNull(entry.description), isoUtc(entry.start), isoUtc(entry.end),
                  created.durationSeconds, entry.billable ? 1 : 0, entry.hourlyRate);
    co_await m_db.execute(QStringLiteral("INSERT INTO time_entries (id, user_id, project_id, todo_id, title, "
                                         "description, start_time, end_time, duration_seconds, billable, "
                                         "hourly_rate) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11)"),
                          values);
    co_return created;
}

QCoro::Task<void> TimeEntryStore::updateTimeEntry(QString entryId, TimeEntryPatch patch)
{
    const std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, entryId, QString());
    if (!statement)
        co_return;
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> TimeEntryStore::deleteTimeEntry(QString entryId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM time_entries WHERE id = $1"), sqlValues(entryId));
}

QCoro::Task<TimeSummary> TimeEntryStore::getTimeSummary(QString userId, StartRange range)
{
    const Db::Params bounds = sqlValues(userId, isoUtc(range.from), isoUtc(range.to));
    co_return co_await m_db.read(summaryBody(bounds));
}

} // namespace Time
