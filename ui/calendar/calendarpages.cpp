#include "calendar/calendarpages.h"

#include "calendar/calendarview.h"

namespace Calendars {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("calendar"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new CalendarView(context); });
}

} // namespace Calendars
