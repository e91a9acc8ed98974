#include "search/commands.h"

namespace Search {

using namespace Qt::StringLiterals;

QList<Shell::PageCommand> paletteCommands(const QList<Shell::PageCommand> &registered)
{
    struct Page
    {
        QString name;
        QString path;
    };
    static const QList<Page> pages = {
        {u"Dashboard"_s, u"/dashboard"_s},
        {u"Mails"_s, u"/mails"_s},
        {u"Projects"_s, u"/projects"_s},
        {u"Calendar"_s, u"/calendar"_s},
        {u"Notes"_s, u"/notes"_s},
        {u"Time Tracking"_s, u"/time"_s},
        {u"Habits"_s, u"/habits"_s},
        {u"Goals"_s, u"/goals"_s},
        {u"Finance"_s, u"/finance"_s},
        {u"Leads"_s, u"/leads"_s},
        {u"Spreadsheets"_s, u"/spreadsheets"_s},
        {u"Settings"_s, u"/settings"_s},
    };
    QList<Shell::PageCommand> commands = registered;
    for (const Page &page : pages)
        commands.append(Shell::PageCommand{u"Go to "_s + page.name, page.path, {}});
    return commands;
}

} // namespace Search
