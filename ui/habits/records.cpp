#include "habits/records.h"

namespace Habits {

namespace {

QString textOr(const Db::Row &row, int column, const QString &fallback)
{
    const QString text = row.text(column);
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString unitText(HabitUnit unit)
{
    return unit == HabitUnit::Number ? QStringLiteral("number") : QStringLiteral("check");
}

HabitUnit unitFromText(const QString &text)
{
    return text == QLatin1String("number") ? HabitUnit::Number : HabitUnit::Check;
}

Habit Habit::fromRow(const Db::Row &row)
{
    Habit h;
    h.id = row.text(0);
    h.userId = row.text(1);
    h.name = row.text(2);
    h.description = row.optText(3);
    h.frequency = textOr(row, 4, h.frequency);
    h.color = textOr(row, 5, h.color);
    h.targetCount = int(row.optInteger(6).value_or(1));
    h.unit = unitFromText(row.text(7));
    h.unitLabel = row.text(8);
    h.goalValue = row.real(9);
    h.archived = row.flag(10);
    h.sortOrder = int(row.integer(11));
    h.createdAt = row.text(12);
    return h;
}

CompletionDate CompletionDate::fromRow(const Db::Row &row)
{
    return CompletionDate{row.date(0)};
}

DayCompletion DayCompletion::fromRow(const Db::Row &row)
{
    return DayCompletion{row.text(0), row.real(1)};
}

} // namespace Habits
