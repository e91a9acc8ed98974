#include "time/timepages.h"

#include "time/timerbar.h"
#include "time/timeview.h"

#include <QLineEdit>

namespace Time {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("time"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new TimeView(context); });
    // A timer needs a title: the command puts the cursor in the timer bar's
    // field, where Enter (or Start) starts it.
    registry.commands.append(
        Shell::PageCommand{QStringLiteral("Start timer"), QStringLiteral("/time"), [](QWidget *page) {
                               if (TimeView *view = Shell::pageView<TimeView>(page))
                                   view->timerBar()->titleField()->setFocus(Qt::ShortcutFocusReason);
                           }});
}

} // namespace Time
