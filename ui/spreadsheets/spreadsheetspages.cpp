#include "spreadsheets/spreadsheetspages.h"

#include "shell/pageregistry.h"
#include "spreadsheets/spreadsheetsview.h"

namespace Spreadsheets {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(QStringLiteral("spreadsheets"),
                              [](const Common::ModuleContext &context, const Shell::Route &) {
                                  return new SpreadsheetsView(context);
                              });
}

} // namespace Spreadsheets
