#pragma once

#include "dashboard/records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Dashboard {

struct Quotation
{
    const char *text;
    const char *author;
};

// The 35 quotations in their fixed order.
const QList<Quotation> &quotations();
// The quotation of the 30-second slot holding `secondsSinceEpoch`, and how
// far that slot has run (0..1).
int quotationIndex(qint64 secondsSinceEpoch);
double quotationProgress(qint64 secondsSinceEpoch);

// "Hello, " and the first word of the name, or "User".
QString greeting(const QString &userName);
// Completed over all tasks in whole percent, halves up; 0 without tasks.
int completionRate(int completed, int total);
// "Just now", "5 hours ago" or "Yesterday" by whole hours since `updatedAt`.
QString noteAge(const QDateTime &updatedAt, const QDateTime &now);
// Days in a row with a completion going back from today; a missing
// completion today does not end the count (at most 365 days).
int streak(const QList<QDate> &completedDays, const QDate &today);
// The schedule's time of a task due today: "09:30 AM", or "No time" when it
// has none or it is midnight.
QString taskTimeLabel(const QString &dueDate);
// An event's time: "All Day", "09:30 AM" or "09:30 AM — 10:00 AM" (local).
QString eventTimeLabel(const EventItem &event);
// "Mar 7", and for the upcoming list " 14:30" when the value has a time.
QString shortDueLabel(const QString &dueDate, bool withTime);

} // namespace Dashboard
