#include "habits/habitspages.h"

#include "habits/habitsview.h"

namespace Habits {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("habits"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new HabitsView(context); });
}

} // namespace Habits
