#include "calendar/calendarpages.h"

#include "calendar/calendarview.h"

#include <QPushButton>

namespace Calendars {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("calendar"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new CalendarView(context); });
    registry.commands.append(
        Shell::PageCommand{QStringLiteral("New event"), QStringLiteral("/calendar"), [](QWidget *page) {
                               if (CalendarView *view = Shell::pageView<CalendarView>(page))
                                   view->newEventButton()->click();
                           }});
}

} // namespace Calendars
