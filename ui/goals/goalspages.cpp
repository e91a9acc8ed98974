#include "goals/goalspages.h"

#include "goals/goalsview.h"

namespace Goals {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("goals"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new GoalsView(context); });
}

} // namespace Goals
