#pragma once

#include "db/row.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Time {

// The colour and name of the group of entries without a project.
inline constexpr char kNoProjectName[] = "No Project";
inline constexpr char kNoProjectColor[] = "#64748b";

// A period of work. Instants are read from ISO 8601 UTC text.
struct TimeEntry
{
    QString id;
    QString userId;
    QString projectId; // empty: no project
    QString todoId;    // empty: no task
    QString title;
    std::optional<QString> description;
    QDateTime startTime;
    QDateTime endTime; // invalid when the row has none
    qint64 durationSeconds = 0;
    bool billable = true;
    double hourlyRate = 0;
    QDateTime createdAt;
    QString projectName;  // empty without project
    QString projectColor; // empty without project
    QString todoTitle;

    static constexpr std::array kColumns{
        "id",          "user_id",    "project_id",   "todo_id",          "title",
        "description", "start_time", "end_time",     "duration_seconds", "billable",
        "hourly_rate", "created_at", "project_name", "project_color",    "todo_title"};
    static TimeEntry fromRow(const Db::Row &row);
};

// The user's one running timer; it survives restarts because it is a row.
struct ActiveTimer
{
    QString id;
    QString userId;
    QString projectId;
    QString todoId;
    QString title;
    QDateTime startTime;
    bool billable = true;
    double hourlyRate = 0;
    QString projectName;
    QString projectColor;
    QString todoTitle;

    static constexpr std::array kColumns{"id",           "user_id",       "project_id", "todo_id",
                                         "title",        "start_time",    "billable",   "hourly_rate",
                                         "project_name", "project_color", "todo_title"};
    static ActiveTimer fromRow(const Db::Row &row);
};

struct ProjectTotal
{
    QString id; // empty for the no-project group
    QString name;
    QString color;
    qint64 totalSeconds = 0;
    int entryCount = 0;

    static constexpr std::array kColumns{"id", "name", "color", "total_seconds", "entry_count"};
    static ProjectTotal fromRow(const Db::Row &row);
};

struct DayTotal
{
    QDate day;
    qint64 totalSeconds = 0;

    static constexpr std::array kColumns{"day", "total_seconds"};
    static DayTotal fromRow(const Db::Row &row);
};

struct TimeSummary
{
    qint64 totalSeconds = 0;
    qint64 billableSeconds = 0;
    QList<ProjectTotal> byProject;
    QList<DayTotal> byDay;
};

} // namespace Time
