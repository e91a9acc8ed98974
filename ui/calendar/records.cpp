#include "calendar/records.h"

#include "common/priority.h"

namespace Calendars {

namespace {

// The mark before a task entry's title.
constexpr char kTaskEntryMark[] = "📋 ";

struct RecurrenceName
{
    Recurrence recurrence;
    const char *key;
    const char *label;
};

constexpr RecurrenceName kRecurrenceNames[] = {
    {Recurrence::None, "none", "None"},       {Recurrence::Daily, "daily", "Daily"},
    {Recurrence::Weekly, "weekly", "Weekly"}, {Recurrence::Monthly, "monthly", "Monthly"},
    {Recurrence::Yearly, "yearly", "Yearly"},
};

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// Stored entry moments in local time: zoned text is converted, text without
// a zone is already local, a bare date is its local midnight.
QDateTime localMoment(const Db::Row &row, int column)
{
    return row.localDateTime(column);
}

} // namespace

QString recurrenceKey(Recurrence recurrence)
{
    for (const RecurrenceName &name : kRecurrenceNames) {
        if (name.recurrence == recurrence)
            return QString::fromLatin1(name.key);
    }
    return QStringLiteral("none");
}

Recurrence recurrenceFromKey(QStringView key)
{
    for (const RecurrenceName &name : kRecurrenceNames) {
        if (key == QLatin1String(name.key))
            return name.recurrence;
    }
    return Recurrence::None;
}

QString recurrenceLabel(Recurrence recurrence)
{
    for (const RecurrenceName &name : kRecurrenceNames) {
        if (name.recurrence == recurrence)
            return QString::fromLatin1(name.label);
    }
    return QStringLiteral("None");
}

Calendar Calendar::fromRow(const Db::Row &row)
{
    Calendar c;
    c.id = row.text(0);
    c.userId = row.text(1);
    c.projectId = nonEmpty(row.optText(2));
    c.name = row.text(3);
    if (!row.isNull(4))
        c.color = row.text(4);
    c.visible = row.isNull(5) || row.flag(5);
    c.isDefault = row.flag(6);
    c.createdAt = row.text(7);
    return c;
}

CalendarEvent CalendarEvent::fromRow(const Db::Row &row)
{
    CalendarEvent e;
    e.id = row.text(0);
    e.userId = row.text(1);
    e.projectId = nonEmpty(row.optText(2));
    e.todoId = nonEmpty(row.optText(3));
    e.title = row.text(4);
    e.description = row.optText(5);
    e.start = localMoment(row, 6);
    if (const QDateTime end = localMoment(row, 7); end.isValid())
        e.end = end;
    e.allDay = row.flag(8);
    if (!row.isNull(9))
        e.color = row.text(9);
    e.recurrence = recurrenceFromKey(row.text(10));
    if (const QDate until = row.date(11); until.isValid())
        e.recurrenceEnd = until;
    e.category = row.optText(12);
    e.createdAt = row.text(13);
    e.updatedAt = row.text(14);
    e.uid = nonEmpty(row.optText(15));
    return e;
}

DatedTask DatedTask::fromRow(const Db::Row &row)
{
    DatedTask dated;
    CalendarEvent &e = dated.entry;
    const QString taskId = row.text(0);
    e.id = QString::fromLatin1(kTaskEntryPrefix) + taskId;
    e.userId = row.text(1);
    e.projectId = nonEmpty(row.optText(2));
    e.todoId = taskId;
    e.title = QString::fromUtf8(kTaskEntryMark) + row.text(4);
    e.description = row.optText(5);
    e.start = localMoment(row, 7);
    e.allDay = e.start.time().hour() == 0 && e.start.time().minute() == 0;
    const std::optional<QString> projectName = row.optText(13);
    const std::optional<QString> projectColor = nonEmpty(row.optText(14));
    e.color = taskEntryColor(projectColor, row.text(6));
    e.category = QString::fromLatin1(kTaskCategory);
    if (projectName)
        e.project =
            EntryProject{*projectName, projectColor.value_or(QString::fromLatin1(kDefaultEventColor))};

    TaskSource source;
    source.columnId = row.text(3);
    source.priority = row.isNull(6) ? QStringLiteral("medium") : row.text(6);
    source.dueDate = row.text(7);
    source.completedAt = row.text(8);
    source.sortOrder = int(row.integer(9));
    source.archived = row.flag(10);
    source.createdAt = row.text(11);
    source.updatedAt = row.text(12);
    e.task = source;
    return dated;
}

QString taskEntryColor(const std::optional<QString> &projectColor, QStringView priority)
{
    if (projectColor && !projectColor->isEmpty())
        return *projectColor;
    for (const Common::Priority &known : Common::priorities()) {
        if (known.value == priority)
            return known.color.name(QColor::HexRgb);
    }
    return QStringLiteral("#eab308");
}

QString isoUtc(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString CalendarEvent::taskTitle() const
{
    const QString mark = QString::fromUtf8(kTaskEntryMark);
    return title.startsWith(mark) ? title.mid(mark.size()) : title;
}

} // namespace Calendars
