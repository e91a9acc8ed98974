#include "time/records.h"

namespace Time {

TimeEntry TimeEntry::fromRow(const Db::Row &row)
{
    TimeEntry entry;
    entry.id = row.text(0);
    entry.userId = row.text(1);
    entry.projectId = row.text(2);
    entry.todoId = row.text(3);
    entry.title = row.text(4);
    entry.description = row.optText(5);
    entry.startTime = row.instant(6);
    entry.endTime = row.instant(7);
    entry.durationSeconds = row.integer(8);
    entry.billable = row.flag(9);
    entry.hourlyRate = row.real(10);
    entry.createdAt = row.instant(11);
    entry.projectName = row.text(12);
    entry.projectColor = row.text(13);
    entry.todoTitle = row.text(14);
    return entry;
}

ActiveTimer ActiveTimer::fromRow(const Db::Row &row)
{
    ActiveTimer timer;
    timer.id = row.text(0);
    timer.userId = row.text(1);
    timer.projectId = row.text(2);
    timer.todoId = row.text(3);
    timer.title = row.text(4);
    timer.startTime = row.instant(5);
    timer.billable = row.flag(6);
    timer.hourlyRate = row.real(7);
    timer.projectName = row.text(8);
    timer.projectColor = row.text(9);
    timer.todoTitle = row.text(10);
    return timer;
}

ProjectTotal ProjectTotal::fromRow(const Db::Row &row)
{
    ProjectTotal total;
    total.id = row.text(0);
    const bool noProject = row.isNull(0);
    total.name = noProject ? QString::fromLatin1(kNoProjectName) : row.text(1);
    total.color = noProject ? QString::fromLatin1(kNoProjectColor) : row.text(2);
    total.totalSeconds = row.integer(3);
    total.entryCount = int(row.integer(4));
    return total;
}

DayTotal DayTotal::fromRow(const Db::Row &row)
{
    return DayTotal{row.date(0), row.integer(1)};
}

} // namespace Time
