#include "calendar/calendarstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QSet>

namespace Calendars {

using Common::sqlValues;

namespace {

constexpr char kInsertEvent[] = "INSERT INTO calendar_events (id, user_id, project_id, title, description, "
                                "start_date, end_date, all_day, "
                                "color, recurrence, recurrence_end, category, created_at, updated_at, uid) "
                                "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15)";

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant optionalInstant(const std::optional<QDateTime> &moment)
{
    return moment ? QVariant(isoUtc(*moment)) : QVariant();
}

// Appends the optional inclusive bounds on `column` to a statement whose
// placeholders so far end at `values.size()`.
void appendBounds(QString &sql, Db::Params &values, const QString &column, const EventWindow &window)
{
    if (!window.start.isEmpty()) {
        values.append(window.start);
        sql += QStringLiteral(" AND %1 >= $%2").arg(column).arg(values.size());
    }
    if (!window.end.isEmpty()) {
        values.append(window.end);
        sql += QStringLiteral(" AND %1 <= $%2").arg(column).arg(values.size());
    }
}

// Which entries the hidden calendars take away: those of their projects, and
// every entry without a project when the default calendar is among them.
struct HiddenRule
{
    QSet<QString> projects;
    bool hidesUnassigned = false;

    bool hides(const CalendarEvent &entry) const
    {
        return entry.projectId ? projects.contains(*entry.projectId) : hidesUnassigned;
    }
};

struct HiddenCalendar
{
    QString id;
    std::optional<QString> projectId;
    bool isDefault = false;

    static constexpr std::array kColumns{"id", "project_id", "is_default"};
    static HiddenCalendar fromRow(const Db::Row &row)
    {
        const std::optional<QString> project = row.optText(1);
        return HiddenCalendar{row.text(0), project && !project->isEmpty() ? project : std::nullopt,
                              row.flag(2)};
    }
};

// Takes away the entries of hidden calendars.
void dropHidden(Db::Tx &tx, QList<CalendarEvent> &entries, const QStringList &hiddenCalendarIds)
{
    if (hiddenCalendarIds.isEmpty())
        return;
    QStringList placeholders;
    Db::Params ids;
    for (const QString &id : hiddenCalendarIds) {
        ids.append(id);
        placeholders.append(QStringLiteral("$%1").arg(ids.size()));
    }
    HiddenRule rule;
    const QList<HiddenCalendar> hidden = tx.select<HiddenCalendar>(
        QStringLiteral("SELECT id, project_id, is_default FROM calendars WHERE id IN (") +
            placeholders.join(u',') + QStringLiteral(")"),
        ids);
    for (const HiddenCalendar &calendar : hidden) {
        if (calendar.projectId)
            rule.projects.insert(*calendar.projectId);
        if (calendar.isDefault)
            rule.hidesUnassigned = true;
    }
    entries.removeIf([&rule](const CalendarEvent &entry) { return rule.hides(entry); });
}

QList<CalendarEvent> readEntries(Db::Tx &tx, const QString &userId, const EventWindow &window,
                                 const QStringList &hiddenCalendarIds)
{
    QString eventSql = QStringLiteral("SELECT * FROM calendar_events WHERE user_id = $1");
    Db::Params eventValues = sqlValues(userId);
    appendBounds(eventSql, eventValues, QStringLiteral("start_date"), window);
    eventSql += QStringLiteral(" ORDER BY start_date");
    QList<CalendarEvent> entries = tx.select<CalendarEvent>(eventSql, eventValues);

    QString taskSql =
        QStringLiteral("SELECT t.*, p.name as project_name, p.color as project_color FROM todos t "
                       "LEFT JOIN projects p ON p.id = t.project_id "
                       "WHERE t.user_id = $1 AND t.due_date IS NOT NULL");
    Db::Params taskValues = sqlValues(userId);
    appendBounds(taskSql, taskValues, QStringLiteral("t.due_date"), window);
    QList<DatedTask> tasks = tx.select<DatedTask>(taskSql, taskValues);
    entries.reserve(entries.size() + tasks.size());
    for (DatedTask &task : tasks)
        entries.append(std::move(task.entry));

    dropHidden(tx, entries, hiddenCalendarIds);
    return entries;
}

// The reads run together on one connection; built outside the coroutine.
std::function<QList<CalendarEvent>(Db::Tx &)> entriesReader(QString userId, EventWindow window,
                                                            QStringList hidden)
{
    return [userId = std::move(userId), window = std::move(window), hidden = std::move(hidden)](Db::Tx &tx) {
        return readEntries(tx, userId, window, hidden);
    };
}

QList<CalendarEvent> readRepeating(Db::Tx &tx, const QString &userId, const QString &before,
                                   const QStringList &hiddenCalendarIds)
{
    QList<CalendarEvent> events = tx.select<CalendarEvent>(
        QStringLiteral("SELECT * FROM calendar_events WHERE user_id = $1 AND recurrence <> 'none' "
                       "AND start_date < $2 AND (recurrence_end IS NULL OR recurrence_end >= $3) "
                       "ORDER BY start_date"),
        sqlValues(userId, before, before.left(10)));
    dropHidden(tx, events, hiddenCalendarIds);
    return events;
}

std::function<QList<CalendarEvent>(Db::Tx &)> repeatingReader(QString userId, QString before,
                                                              QStringList hidden)
{
    return [userId = std::move(userId), before = std::move(before), hidden = std::move(hidden)](Db::Tx &tx) {
        return readRepeating(tx, userId, before, hidden);
    };
}

Db::Params newEventValues(const QString &userId, const NewEvent &event, CalendarEvent &created);

bool hasUid(Db::Tx &tx, const QString &userId, const QString &uid)
{
    // Files from earlier versions wrote "<id>@quillnest".
    QString id = uid;
    if (id.endsWith(QLatin1String("@quillnest")))
        id.chop(10);
    return tx
        .value(QStringLiteral("SELECT EXISTS (SELECT 1 FROM calendar_events WHERE user_id = $1 AND "
                              "(uid = $2 OR id = $3))"),
               sqlValues(userId, uid, id))
        .toBool();
}

ImportCount insertNewEvents(Db::Tx &tx, const QString &userId, const QList<NewEvent> &events)
{
    ImportCount count;
    for (const NewEvent &event : events) {
        if (event.uid && hasUid(tx, userId, *event.uid)) {
            ++count.alreadyThere;
            continue;
        }
        CalendarEvent created;
        tx.execute(QString::fromLatin1(kInsertEvent), newEventValues(userId, event, created));
        ++count.added;
    }
    return count;
}

std::function<ImportCount(Db::Tx &)> importer(QString userId, QList<NewEvent> events)
{
    return [userId = std::move(userId), events = std::move(events)](Db::Tx &tx) {
        return insertNewEvents(tx, userId, events);
    };
}

void insertCalendar(Db::Tx &tx, const Db::Params &values)
{
    tx.execute(QStringLiteral(
                   "INSERT INTO calendars (id, user_id, project_id, name, color) VALUES ($1,$2,$3,$4,$5)"),
               values);
}

struct ProjectWithoutCalendar
{
    QString id;
    QString name;
    QString color;

    static constexpr std::array kColumns{"id", "name", "color"};
    static ProjectWithoutCalendar fromRow(const Db::Row &row)
    {
        return ProjectWithoutCalendar{row.text(0), row.text(1),
                                      row.isNull(2) ? QString::fromLatin1(kDefaultEventColor) : row.text(2)};
    }
};

void syncInTransaction(Db::Tx &tx, const QString &userId)
{
    const Db::Params user = sqlValues(userId);
    tx.execute(QStringLiteral("DELETE FROM calendars WHERE id NOT IN ("
                              "SELECT MIN(id) FROM calendars WHERE user_id = $1 "
                              "GROUP BY COALESCE(project_id, 'default-' || is_default || name)"
                              ") AND user_id = $1"),
               user);
    if (tx.value(QStringLiteral("SELECT id FROM calendars WHERE user_id = $1 AND is_default = 1"), user)
            .isNull()) {
        tx.execute(
            QStringLiteral(
                "INSERT INTO calendars (id, user_id, name, color, is_default) VALUES ($1,$2,$3,$4,$5)"),
            sqlValues(Db::newId(), userId, QString::fromLatin1(kDefaultCalendarName),
                      QString::fromLatin1(kDefaultEventColor), 1));
    }
    const QList<ProjectWithoutCalendar> projects = tx.select<ProjectWithoutCalendar>(
        QStringLiteral("SELECT p.id, p.name, p.color FROM projects p WHERE p.user_id = $1 AND p.archived = 0 "
                       "AND NOT EXISTS (SELECT 1 FROM calendars c WHERE c.project_id = p.id)"),
        user);
    for (const ProjectWithoutCalendar &project : projects)
        insertCalendar(tx, sqlValues(Db::newId(), userId, project.id, project.name, project.color));
}

std::function<void(Db::Tx &)> syncer(QString userId)
{
    return [userId = std::move(userId)](Db::Tx &tx) { syncInTransaction(tx, userId); };
}

// "... WHERE id = $n" of a built update, narrowed to the user's row.
void scopeToUser(Db::UpdateStatement &statement, const QString &userId)
{
    statement.values.append(userId);
    statement.sql += QStringLiteral(" AND user_id = $%1").arg(statement.values.size());
}

// The values of the insert statement; `created` becomes the stored record.
Db::Params newEventValues(const QString &userId, const NewEvent &event, CalendarEvent &created)
{
    created.id = Db::newId();
    created.userId = userId;
    created.projectId = event.projectId;
    created.title = event.title;
    created.description = event.description;
    created.start = event.start.toLocalTime();
    if (event.end)
        created.end = event.end->toLocalTime();
    created.allDay = event.allDay;
    created.color = event.color.isEmpty() ? QString::fromLatin1(kDefaultEventColor) : event.color;
    created.recurrence = event.recurrence;
    if (event.recurrenceEnd)
        created.recurrenceEnd = event.recurrenceEnd->toUTC().date();
    created.category = event.category;
    created.uid = event.uid;
    created.createdAt = created.updatedAt = Db::nowIso();
    return sqlValues(created.id, userId, optionalText(event.projectId), event.title,
                     optionalText(event.description), isoUtc(event.start), optionalInstant(event.end),
                     event.allDay ? 1 : 0, created.color, recurrenceKey(event.recurrence),
                     optionalInstant(event.recurrenceEnd), optionalText(event.category), created.createdAt,
                     created.updatedAt, optionalText(event.uid));
}

} // namespace

QCoro::Task<QList<CalendarEvent>> CalendarStore::listEvents(QString userId, EventWindow window,
                                                            QStringList hiddenCalendarIds)
{
    co_return co_await m_db.read(
        entriesReader(std::move(userId), std::move(window), std::move(hiddenCalendarIds)));
}

QCoro::Task<CalendarEvent> CalendarStore::createEvent(QString userId, NewEvent event)
{
    CalendarEvent created;
    const Db::Params values = newEventValues(userId, event, created);
    co_await m_db.execute(QString::fromLatin1(kInsertEvent), values);
    co_return created;
}

QCoro::Task<QList<CalendarEvent>> CalendarStore::listRepeatingBefore(QString userId, QString before,
                                                                     QStringList hiddenCalendarIds)
{
    co_return co_await m_db.read(
        repeatingReader(std::move(userId), std::move(before), std::move(hiddenCalendarIds)));
}

QCoro::Task<ImportCount> CalendarStore::importEvents(QString userId, QList<NewEvent> events)
{
    co_return co_await m_db.transaction(importer(std::move(userId), std::move(events)));
}

QCoro::Task<void> CalendarStore::updateEvent(QString eventId, QString userId, EventPatch patch)
{
    std::optional<Db::UpdateStatement> statement = Db::buildUpdate(patch, eventId, Db::nowIso());
    if (!statement)
        co_return;
    scopeToUser(*statement, userId);
    co_await m_db.execute(statement->sql, statement->values);
}

QCoro::Task<void> CalendarStore::deleteEvent(QString eventId, QString userId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM calendar_events WHERE id = $1 AND user_id = $2"),
                          sqlValues(eventId, userId));
}

QCoro::Task<QList<Calendar>> CalendarStore::listCalendars(QString userId)
{
    co_return co_await m_db.select<Calendar>(
        QStringLiteral("SELECT * FROM calendars WHERE user_id = $1 ORDER BY is_default DESC, name"),
        sqlValues(userId));
}

QCoro::Task<Calendar> CalendarStore::createCalendar(QString userId, QString name, QString color,
                                                    std::optional<QString> projectId)
{
    Calendar calendar;
    calendar.id = Db::newId();
    calendar.userId = userId;
    calendar.projectId = projectId;
    calendar.name = name;
    calendar.color = color.isEmpty() ? QString::fromLatin1(kDefaultEventColor) : color;
    const Db::Params values = sqlValues(calendar.id, userId, optionalText(projectId), name, calendar.color);
    co_await m_db.execute(
        QStringLiteral(
            "INSERT INTO calendars (id, user_id, project_id, name, color) VALUES ($1,$2,$3,$4,$5)"),
        values);
    co_return calendar;
}

QCoro::Task<void> CalendarStore::toggleCalendarVisibility(QString calendarId, QString userId)
{
    co_await m_db.execute(
        QStringLiteral("UPDATE calendars SET visible = CASE WHEN visible = 1 THEN 0 ELSE 1 END "
                       "WHERE id = $1 AND user_id = $2"),
        sqlValues(calendarId, userId));
}

QCoro::Task<void> CalendarStore::deleteCalendar(QString calendarId, QString userId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM calendars WHERE id = $1 AND user_id = $2"),
                          sqlValues(calendarId, userId));
}

QCoro::Task<void> CalendarStore::saveCalendar(QString calendarId, QString userId, QString name, QString color)
{
    co_await m_db.execute(
        QStringLiteral("UPDATE calendars SET name = $1, color = $2 WHERE id = $3 AND user_id = $4"),
        sqlValues(name, color, calendarId, userId));
}

QCoro::Task<void> CalendarStore::syncCalendars(QString userId)
{
    co_await m_db.transaction(syncer(std::move(userId)));
}

} // namespace Calendars
