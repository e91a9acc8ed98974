#pragma once

#include "spreadsheets/records.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Spreadsheets {

// A heading of the workbook list and the workbooks under it, in list order.
struct WorkbookGroup
{
    QString title;
    QList<Spreadsheet> workbooks;
};

// "Today", "Yesterday", "Previous 7 Days" or "Older", by the local calendar.
QString ageGroup(const QDateTime &updatedAt, const QDateTime &now);

// The change time of an entry: "14:05" when it lies today, else "05.03.2025".
QString changeTimeText(const QDateTime &updatedAt, const QDateTime &now);

// The workbooks whose name contains `search` (case-insensitive): the pinned
// ones under "Pinned", the others in age groups; empty groups left out.
QList<WorkbookGroup> groupWorkbooks(const QList<Spreadsheet> &workbooks, const QString &search,
                                    const QDateTime &now);

} // namespace Spreadsheets
