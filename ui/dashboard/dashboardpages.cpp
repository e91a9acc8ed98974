#include "dashboard/dashboardpages.h"

#include "dashboard/dashboardview.h"

namespace Dashboard {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(QStringLiteral("dashboard"),
                              [](const Common::ModuleContext &context, const Shell::Route &) {
                                  return new DashboardView(context);
                              });
}

} // namespace Dashboard
