#include "shell/sidebarrules.h"

#include <QStringList>

namespace Shell {

const QList<NavEntry> &navEntries()
{
    static const QList<NavEntry> entries = {
        {QStringLiteral("Dashboard"), QStringLiteral("/dashboard"), QStringLiteral("layout-grid"), false},
        {QStringLiteral("Mails"), QStringLiteral("/mails"), QStringLiteral("mail"), false},
        {QStringLiteral("Projects"), QString::fromLatin1(kProjectsPath), QStringLiteral("folder-kanban"),
         false},
        {QStringLiteral("Notes"), QStringLiteral("/notes"), QStringLiteral("sticky-note"), false},
        {QStringLiteral("Calendar"), QStringLiteral("/calendar"), QStringLiteral("calendar-days"), false},
        {QStringLiteral("Time Tracking"), QStringLiteral("/time"), QStringLiteral("timer"), false},
        {QStringLiteral("Habit Tracker"), QStringLiteral("/habits"), QStringLiteral("target"), false},
        {QStringLiteral("Goal Tracker"), QStringLiteral("/goals"), QStringLiteral("trending-up"), false},
        {QStringLiteral("Leads"), QStringLiteral("/leads"), QStringLiteral("users"), false},
        {QStringLiteral("Finance Planner"), QStringLiteral("/finance"), QStringLiteral("wallet"), false},
        {QStringLiteral("Documents"), QStringLiteral("/documents"), QStringLiteral("file-text"), true},
        {QStringLiteral("Spreadsheets"), QStringLiteral("/spreadsheets"), QStringLiteral("table"), false},
        {QStringLiteral("Whiteboards"), QStringLiteral("/whiteboards"), QStringLiteral("pen-tool"), true},
        {QStringLiteral("PDF Editor"), QStringLiteral("/pdf"), QStringLiteral("file-pen"), true},
    };
    return entries;
}

bool isEntryActive(const QString &activePath, const QString &entryPath)
{
    return activePath == entryPath || activePath.startsWith(entryPath + QLatin1Char('/'));
}

QString initialsFor(const QString &name)
{
    QString initials;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A whole character, also outside the basic plane.
        const qsizetype length = word.size() > 1 && word.at(0).isHighSurrogate() ? 2 : 1;
        initials += word.left(length);
    }
    initials = initials.toUpper();
    if (initials.isEmpty())
        return QStringLiteral("?");
    // At most two characters, never half of a surrogate pair.
    qsizetype end = 0;
    for (int taken = 0; taken < 2 && end < initials.size(); ++taken)
        end += initials.at(end).isHighSurrogate() && end + 1 < initials.size() ? 2 : 1;
    return initials.left(end);
}

} // namespace Shell
