#pragma once

#include "db/row.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Calendars {

// How an event repeats. Stored as "none", "daily", "weekly", "monthly",
// "yearly"; any other stored text reads as None.
enum class Recurrence { None, Daily, Weekly, Monthly, Yearly };

QString recurrenceKey(Recurrence recurrence);
Recurrence recurrenceFromKey(QStringView key);
// "Daily", "Weekly", ... ("None" for None): the key capitalised.
QString recurrenceLabel(Recurrence recurrence);
inline constexpr std::array kRepeatingRecurrences{Recurrence::Daily, Recurrence::Weekly, Recurrence::Monthly,
                                                  Recurrence::Yearly};

inline constexpr char kDefaultEventColor[] = "#3b82f6";
inline constexpr char kDefaultCalendarName[] = "Personal";

// A row of `calendars`: the default calendar (isDefault), a custom one (no
// project) or the calendar of a project.
struct Calendar
{
    QString id;
    QString userId;
    std::optional<QString> projectId;
    QString name;
    QString color = QString::fromLatin1(kDefaultEventColor);
    bool visible = true;
    bool isDefault = false;
    QString createdAt;

    bool isProjectCalendar() const { return projectId.has_value(); }

    static constexpr std::array kColumns{"id",    "user_id", "project_id", "name",
                                         "color", "visible", "is_default", "created_at"};
    static Calendar fromRow(const Db::Row &row);
};

// The project a task entry belongs to, as its detail popup shows it.
struct EntryProject
{
    QString name;
    QString color;
};

// What a task entry needs to open the task itself (its board's detail dialog).
struct TaskSource
{
    QString columnId;
    QString priority;
    QString dueDate; // the stored text, local date or date and time
    QString completedAt;
    int sortOrder = 0;
    bool archived = false;
    QString createdAt;
    QString updatedAt;
};

// One entry the views draw: a stored event, or a task with a due date
// (id "todo-" + task id).
struct CalendarEvent
{
    QString id;
    QString userId;
    std::optional<QString> projectId;
    std::optional<QString> todoId;
    QString title;
    std::optional<QString> description;
    // Local time. Events store ISO UTC text; a task's due date is local
    // (a bare date is its local midnight).
    QDateTime start;
    std::optional<QDateTime> end;
    bool allDay = false;
    QString color = QString::fromLatin1(kDefaultEventColor);
    Recurrence recurrence = Recurrence::None;
    // The "Repeat Until" day: the date part of the stored value, which the
    // form writes as that day at 00:00 UTC.
    std::optional<QDate> recurrenceEnd;
    std::optional<QString> category;
    std::optional<QString> uid;          // events imported from an iCalendar file
    std::optional<EntryProject> project; // task entries only
    std::optional<TaskSource> task;      // task entries only
    QString createdAt;                   // empty for task entries
    QString updatedAt;

    bool isTask() const { return task.has_value(); }
    // A task entry's title without the mark the calendar shows before it.
    QString taskTitle() const;

    static constexpr std::array kColumns{"id",       "user_id",     "project_id", "todo_id",
                                         "title",    "description", "start_date", "end_date",
                                         "all_day",  "color",       "recurrence", "recurrence_end",
                                         "category", "created_at",  "updated_at", "uid"};
    static CalendarEvent fromRow(const Db::Row &row);
};

// A task with a due date as the task query reads it; becomes a task entry.
struct DatedTask
{
    CalendarEvent entry;

    static constexpr std::array kColumns{"id",           "user_id",      "project_id",   "column_id",
                                         "title",        "description",  "priority",     "due_date",
                                         "completed_at", "sort_order",   "archived",     "created_at",
                                         "updated_at",   "project_name", "project_color"};
    static DatedTask fromRow(const Db::Row &row);
};

inline constexpr char kTaskEntryPrefix[] = "todo-";
inline constexpr char kTaskCategory[] = "Task";

// The colour of a task entry: its project's, else its priority's, else amber.
QString taskEntryColor(const std::optional<QString> &projectColor, QStringView priority);

// The ISO UTC text with milliseconds that events store ("2024-05-10T07:00:00.000Z").
QString isoUtc(const QDateTime &moment);

} // namespace Calendars
