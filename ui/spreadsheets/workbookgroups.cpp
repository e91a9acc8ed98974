#include "spreadsheets/workbookgroups.h"

namespace Spreadsheets {

namespace {

QDateTime localMidnight(const QDateTime &now)
{
    return QDateTime(now.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
}

} // namespace

QString ageGroup(const QDateTime &updatedAt, const QDateTime &now)
{
    const QDateTime midnight = localMidnight(now);
    constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
    const qint64 since = midnight.msecsTo(updatedAt);
    if (since >= 0)
        return QStringLiteral("Today");
    if (since >= -kDayMs)
        return QStringLiteral("Yesterday");
    if (since >= -7 * kDayMs)
        return QStringLiteral("Previous 7 Days");
    return QStringLiteral("Older");
}

QString changeTimeText(const QDateTime &updatedAt, const QDateTime &now)
{
    const QDateTime local = updatedAt.toLocalTime();
    if (local.date() == now.toLocalTime().date())
        return local.toString(QStringLiteral("HH:mm"));
    return local.toString(QStringLiteral("dd.MM.yyyy"));
}

QList<WorkbookGroup> groupWorkbooks(const QList<Spreadsheet> &workbooks, const QString &search,
                                    const QDateTime &now)
{
    static const QStringList kTitles{QStringLiteral("Pinned"), QStringLiteral("Today"),
                                     QStringLiteral("Yesterday"), QStringLiteral("Previous 7 Days"),
                                     QStringLiteral("Older")};
    QList<WorkbookGroup> groups;
    for (const QString &title : kTitles)
        groups.append({title, {}});
    for (const Spreadsheet &workbook : workbooks) {
        if (!workbook.name.contains(search, Qt::CaseInsensitive))
            continue;
        const QString title = workbook.pinned ? kTitles[0] : ageGroup(workbook.updatedAt, now);
        groups[kTitles.indexOf(title)].workbooks.append(workbook);
    }
    groups.removeIf([](const WorkbookGroup &group) { return group.workbooks.isEmpty(); });
    return groups;
}

} // namespace Spreadsheets
