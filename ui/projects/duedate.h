#pragma once

#include <QDateTime>
#include <optional>

namespace Projects {

// A task's due date is local date-time text without a zone: the date joined
// by "T" to "HH:MM", or to "00:00:00" when no time was given.
namespace DueDate {

QString compose(const QDate &date, const std::optional<QTime> &time);

// The due instant in local time; invalid for empty or unreadable text.
QDateTime parse(const QString &text);

// Whether the due date carries a time of day: its local hour is not 0, so a
// time of 00:30 reads as date-only.
bool hasTime(const QString &text);

// Due before `now` (a date-only task is due from the start of its day).
bool isOverdue(const QString &text, const QDateTime &now);

// "May 10", or "May 10 14:30" when the due date has a time. Empty when unset.
QString cardText(const QString &text);

} // namespace DueDate

} // namespace Projects
