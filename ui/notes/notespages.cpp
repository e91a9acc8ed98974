#include "notes/notespages.h"

#include "notes/notesview.h"

namespace Notes {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("notes"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new NotesView(context); });
}

} // namespace Notes
