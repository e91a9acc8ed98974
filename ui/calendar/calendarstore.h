#pragma once

#include "calendar/records.h"
#include "db/partialupdate.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

namespace Db {
class Database;
}

namespace Calendars {

// The stored fields of a new event; the store fills the defaults.
struct NewEvent
{
    std::optional<QString> projectId;
    QString title;
    std::optional<QString> description;
    QDateTime start;
    std::optional<QDateTime> end;
    bool allDay = false;
    QString color; // "#3b82f6" when empty
    Recurrence recurrence = Recurrence::None;
    std::optional<QDateTime> recurrenceEnd;
    std::optional<QString> category;
    std::optional<QString> uid; // the UID of an event read from an iCalendar file
};

// What an import did: events added, and those left out because an event
// with their UID is already stored for the user.
struct ImportCount
{
    int added = 0;
    int alreadyThere = 0;
};

// The fields of an event a partial update may change. Instants are stored
// as ISO UTC text (isoUtc).
struct EventPatch
{
    static constexpr const char *kTable = "calendar_events";
    static constexpr bool kHasUpdatedAt = true;

    Db::Set<QString> title;
    Db::SetNullable<QString> description;
    Db::Set<QString> startDate;
    Db::SetNullable<QString> endDate;
    Db::Set<bool> allDay;
    Db::Set<QString> color;
    Db::Set<QString> recurrence;
    Db::SetNullable<QString> recurrenceEnd;
    Db::SetNullable<QString> category;
    Db::SetNullable<QString> projectId;

    void apply(Db::UpdateBuilder &update) const
    {
        update.set("title", title);
        update.set("description", description);
        update.set("start_date", startDate);
        update.set("end_date", endDate);
        update.set("all_day", allDay);
        update.set("color", color);
        update.set("recurrence", recurrence);
        update.set("recurrence_end", recurrenceEnd);
        update.set("category", category);
        update.set("project_id", projectId);
    }
};

// The loaded window of entries: bounds are ISO UTC text, compared as text
// with the stored start and due dates; an empty bound is left out.
struct EventWindow
{
    QString start;
    QString end;
};

// Calendars and events of one user, and the tasks with a due date shown
// among them. SQL only. Statements that change one row by id also check
// that the row is the user's.
class CalendarStore final
{
public:
    explicit CalendarStore(Db::Database &db) : m_db(db) {}

    // Events in start order, then task entries; entries of hidden calendars
    // left out (a hidden default calendar hides every entry without project).
    QCoro::Task<QList<CalendarEvent>> listEvents(QString userId, EventWindow window,
                                                 QStringList hiddenCalendarIds);
    QCoro::Task<CalendarEvent> createEvent(QString userId, NewEvent event);
    QCoro::Task<void> updateEvent(QString eventId, QString userId, EventPatch patch);
    QCoro::Task<void> deleteEvent(QString eventId, QString userId);
    // Repeating events that start before `before` (ISO UTC text) and repeat
    // until then or later: the series whose repetitions may reach a window
    // that does not hold their first start. Hidden calendars as in listEvents.
    QCoro::Task<QList<CalendarEvent>> listRepeatingBefore(QString userId, QString before,
                                                          QStringList hiddenCalendarIds);
    // Stores all of `events` or, when one fails, none.
    // Adds the events in one transaction, leaving out those whose UID the
    // user already has (as the UID of an imported event, or as the id of one
    // of theirs, which an export writes as its UID).
    QCoro::Task<ImportCount> importEvents(QString userId, QList<NewEvent> events);

    // The default calendar first, then by name.
    QCoro::Task<QList<Calendar>> listCalendars(QString userId);
    QCoro::Task<Calendar> createCalendar(QString userId, QString name, QString color,
                                         std::optional<QString> projectId);
    QCoro::Task<void> toggleCalendarVisibility(QString calendarId, QString userId);
    // The calendar's entries stay.
    QCoro::Task<void> deleteCalendar(QString calendarId, QString userId);
    QCoro::Task<void> saveCalendar(QString calendarId, QString userId, QString name, QString color);
    // Brings the calendars in line: duplicates removed (the smallest id of
    // each project, or of each default/custom name, stays), a default
    // "Personal" calendar made when missing, a calendar for every active
    // project without one.
    QCoro::Task<void> syncCalendars(QString userId);

private:
    Db::Database &m_db;
};

} // namespace Calendars
