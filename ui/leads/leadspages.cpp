#include "leads/leadspages.h"

#include "leads/leadsview.h"

namespace Leads {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("leads"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new LeadsView(context); });
}

} // namespace Leads
