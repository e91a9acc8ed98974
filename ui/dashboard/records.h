#pragma once

#include "db/row.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Dashboard {

// A task as the dashboard lists it, with its project's name and colour.
struct TaskItem
{
    QString id;
    QString title;
    QString priority;
    QString dueDate; // stored text: YYYY-MM-DD or YYYY-MM-DDTHH:MM (local, no zone); empty when none
    QString projectName;
    QString projectColor;

    static TaskItem fromRow(const Db::Row &row);
};

struct NoteItem
{
    QString id;
    QString title;
    QDateTime updatedAt;

    static NoteItem fromRow(const Db::Row &row);
};

struct EventItem
{
    QString id;
    QString title;
    QDateTime start;
    QDateTime end; // invalid when none
    QString color;
    bool allDay = false;

    static EventItem fromRow(const Db::Row &row);
};

struct DashboardSummary
{
    int projectCount = 0;
    int todoCount = 0;
    int completedCount = 0;
    QList<TaskItem> todayTodos;
    QList<TaskItem> overdueTodos;
    QList<TaskItem> upcomingTodos;
    QList<NoteItem> recentNotes;
    QList<EventItem> todayEvents;
    QList<TaskItem> openTodos;
    // Queries that failed (logged); what did load is kept.
    QStringList failures;
};

} // namespace Dashboard
