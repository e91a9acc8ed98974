#include "time/timepages.h"

#include "time/timeview.h"

namespace Time {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("time"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new TimeView(context); });
}

} // namespace Time
