#include "finance/financepages.h"

#include "finance/financeview.h"

namespace Finance {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("finance"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new FinanceView(context); });
}

} // namespace Finance
