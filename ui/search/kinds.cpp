#include "search/kinds.h"

#include <QHash>

namespace Search {

using namespace Qt::StringLiterals;

namespace {

struct KindEntry
{
    KindInfo info;
    QString path;
};

const QHash<QString, KindEntry> &kinds()
{
    static const QHash<QString, KindEntry> table = {
        {u"task"_s, {{u"Task"_s, u"Projects"_s, u"T"_s}, u"/projects"_s}},
        {u"project"_s, {{u"Project"_s, u"Projects"_s, u"P"_s}, u"/projects"_s}},
        {u"note"_s, {{u"Note"_s, u"Notes"_s, u"N"_s}, u"/notes"_s}},
        {u"event"_s, {{u"Event"_s, u"Calendar"_s, u"E"_s}, u"/calendar"_s}},
        {u"lead"_s, {{u"Lead"_s, u"Leads"_s, u"L"_s}, u"/leads"_s}},
        {u"transaction"_s, {{u"Transaction"_s, u"Finance"_s, u"$"_s}, u"/finance"_s}},
        {u"budget"_s, {{u"Budget"_s, u"Finance"_s, u"B"_s}, u"/finance"_s}},
        {u"savings"_s, {{u"Savings goal"_s, u"Finance"_s, u"S"_s}, u"/finance"_s}},
        {u"habit"_s, {{u"Habit"_s, u"Habits"_s, u"H"_s}, u"/habits"_s}},
        {u"goal"_s, {{u"Goal"_s, u"Goals"_s, u"G"_s}, u"/goals"_s}},
        {u"workbook"_s, {{u"Workbook"_s, u"Spreadsheets"_s, u"W"_s}, u"/spreadsheets"_s}},
        {u"sheet"_s, {{u"Sheet"_s, u"Spreadsheets"_s, u"W"_s}, u"/spreadsheets"_s}},
        {u"timeentry"_s, {{u"Time entry"_s, u"Time Tracking"_s, u"⏱"_s}, u"/time"_s}},
        {u"mail"_s, {{u"Mail"_s, u"Mail"_s, u"M"_s}, u"/mails"_s}},
        {u"command"_s, {{u"Command"_s, QString(), u">"_s}, QString()}},
    };
    return table;
}

} // namespace

KindInfo kindInfo(const QString &kind)
{
    const auto found = kinds().constFind(kind);
    return found == kinds().constEnd() ? KindInfo{kind, QString(), u"?"_s} : found->info;
}

QString defaultPath(const QString &kind, const QString &itemId, const QString &parentId)
{
    if (kind == u"project")
        return u"/projects/"_s + itemId;
    if (kind == u"task" && !parentId.isEmpty())
        return u"/projects/"_s + parentId;
    return kinds().value(kind).path;
}

} // namespace Search
