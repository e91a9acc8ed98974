#include "dashboard/dashboardstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDashboardStore, "quillnest.dashboard")

namespace Dashboard {

namespace {

const QString kTaskColumns =
    QStringLiteral("SELECT t.id, t.title, t.priority, t.due_date, p.name as project_name, "
                   "p.color as project_color FROM todos t LEFT JOIN projects p ON p.id = "
                   "t.project_id WHERE t.user_id = $1 ");

QList<SummaryStatement> buildStatements()
{
    return {
        {"projectCount",
         QStringLiteral("SELECT COUNT(*) as c FROM projects WHERE user_id = $1 AND archived = 0")},
        {"todoCount", QStringLiteral("SELECT COUNT(*) as c FROM todos WHERE user_id = $1")},
        {"completedCount",
         QStringLiteral("SELECT COUNT(*) as c FROM todos WHERE user_id = $1 AND completed_at IS NOT NULL")},
        {"todayTodos",
         kTaskColumns +
             QStringLiteral("AND t.due_date LIKE $2 AND t.completed_at IS NULL ORDER BY t.due_date")},
        {"overdueTodos", kTaskColumns + QStringLiteral("AND t.due_date < $2 AND t.completed_at IS NULL "
                                                       "AND t.due_date IS NOT NULL ORDER BY t.due_date")},
        {"upcomingTodos",
         kTaskColumns + QStringLiteral("AND t.due_date > $2 AND t.due_date <= $3 AND "
                                       "t.completed_at IS NULL ORDER BY t.due_date LIMIT 5")},
        {"recentNotes", QStringLiteral("SELECT id, title, updated_at FROM notes WHERE user_id = $1 "
                                       "ORDER BY updated_at DESC LIMIT 5")},
        // The local day's bounds as instants: stored starts are UTC.
        {"todayEvents", QStringLiteral("SELECT id, title, start_date, end_date, color, all_day FROM "
                                       "calendar_events WHERE user_id = $1 AND start_date >= $2 AND "
                                       "start_date < $3 ORDER BY start_date")},
        {"openTodos",
         kTaskColumns + QStringLiteral("AND t.completed_at IS NULL ORDER BY t.updated_at DESC LIMIT 8")},
    };
}

enum Statement {
    ProjectCount,
    TodoCount,
    CompletedCount,
    TodayTodos,
    OverdueTodos,
    UpcomingTodos,
    RecentNotes,
    TodayEvents,
    OpenTodos
};

const QString &sqlOf(Statement statement)
{
    return summaryStatements().at(statement).sql;
}

// Runs one summary query; a failure is logged and named, the rest go on.
template <typename Read> void attempt(DashboardSummary &summary, Statement statement, Read read)
{
    try {
        read();
    } catch (const std::exception &error) {
        const char *name = summaryStatements().at(statement).name;
        qCWarning(lcDashboardStore).noquote() << "dashboard figure" << name << "failed:" << error.what();
        summary.failures.append(QString::fromLatin1(name));
    }
}

} // namespace

const QList<SummaryStatement> &summaryStatements()
{
    static const QList<SummaryStatement> statements = buildStatements();
    return statements;
}

QCoro::Task<DashboardSummary> DashboardStore::loadSummary(QString userId, QDate today, QDateTime dayStart,
                                                          QDateTime dayEnd)
{
    const Db::Params byUser = Common::sqlValues(userId);
    const QString day = today.toString(Qt::ISODate);
    const Db::Params todayValues = Common::sqlValues(userId, day + QLatin1Char('%'));
    const Db::Params beforeToday = Common::sqlValues(userId, day);
    const Db::Params nextWeek = Common::sqlValues(userId, day, today.addDays(7).toString(Qt::ISODate));
    const Db::Params eventWindow = Common::sqlValues(userId, dayStart, dayEnd);
    // Independent reads on one worker connection, one after the other.
    co_return co_await m_db.read([&](Db::Tx &tx) {
        DashboardSummary s;
        const auto count = [&](Statement statement) { return tx.value(sqlOf(statement), byUser).toInt(); };
        attempt(s, ProjectCount, [&] { s.projectCount = count(ProjectCount); });
        attempt(s, TodoCount, [&] { s.todoCount = count(TodoCount); });
        attempt(s, CompletedCount, [&] { s.completedCount = count(CompletedCount); });
        attempt(s, TodayTodos, [&] { s.todayTodos = tx.select<TaskItem>(sqlOf(TodayTodos), todayValues); });
        attempt(s, OverdueTodos,
                [&] { s.overdueTodos = tx.select<TaskItem>(sqlOf(OverdueTodos), beforeToday); });
        attempt(s, UpcomingTodos,
                [&] { s.upcomingTodos = tx.select<TaskItem>(sqlOf(UpcomingTodos), nextWeek); });
        attempt(s, RecentNotes, [&] { s.recentNotes = tx.select<NoteItem>(sqlOf(RecentNotes), byUser); });
        attempt(s, TodayEvents,
                [&] { s.todayEvents = tx.select<EventItem>(sqlOf(TodayEvents), eventWindow); });
        attempt(s, OpenTodos, [&] { s.openTodos = tx.select<TaskItem>(sqlOf(OpenTodos), byUser); });
        return s;
    });
}

} // namespace Dashboard
