#include "calendar/entrytext.h"

namespace Calendars::EntryText {

namespace {

// The occurrence's end: the stored end moved by as much as the occurrence's start.
std::optional<QDateTime> shownEnd(const ShownEntry &shown)
{
    if (!shown.entry->end)
        return std::nullopt;
    return shown.entry->end->addSecs(shown.entry->start.secsTo(shown.start));
}

} // namespace

QString timeRange(const ShownEntry &shown)
{
    QString text = Texts::time(shown.start.time());
    if (const std::optional<QDateTime> end = shownEnd(shown))
        text += QStringLiteral(" - ") + Texts::time(end->time());
    return text;
}

QString monthLabel(const ShownEntry &shown)
{
    if (shown.entry->allDay)
        return shown.entry->title;
    return Texts::time(shown.start.time()) + u' ' + shown.entry->title;
}

QString accessibleName(const ShownEntry &shown)
{
    QString name = shown.entry->title + QStringLiteral(", ") +
                   (shown.entry->allDay ? QStringLiteral("All day") : timeRange(shown));
    if (shown.repeated)
        name += QStringLiteral(", repeats");
    return name;
}

QColor tint(const QString &color, int alpha)
{
    QColor tinted(color);
    if (!tinted.isValid())
        tinted = QColor(QString::fromLatin1(kDefaultEventColor));
    tinted.setAlpha(alpha);
    return tinted;
}

} // namespace Calendars::EntryText
