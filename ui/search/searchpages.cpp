#include "search/searchpages.h"

#include "common/navigator.h"
#include "db/database.h"
#include "search/indexbuilder.h"
#include "search/palettecontroller.h"
#include "search/paletteview.h"
#include "shell/pageregistry.h"

#include <QLineEdit>

namespace Search {

namespace {

void openPalette(const Shell::PaletteHost &host)
{
    // One palette at a time: Ctrl+K again brings the open one forward.
    if (auto *open = host.window->findChild<PaletteView *>()) {
        open->raise();
        open->activateWindow();
        open->field()->setFocus();
        return;
    }
    Common::Navigator &navigator = host.context.navigator;
    auto *controller = new PaletteController(
        host.context.db, host.context.userId, host.registry,
        PaletteController::Navigation{[&navigator](const QString &path) { navigator.navigate(path); },
                                      host.currentPage, host.window});
    auto *view = new PaletteView(controller, host.window->findChild<IndexBuilder *>(), host.window);
    view->present();
}

} // namespace

void registerPages(Shell::PageRegistry &registry)
{
    registry.openPalette = openPalette;
    registry.sessionServices.append([](const Common::ModuleContext &context, QWidget *frame) {
        auto *builder = new IndexBuilder(context.db, frame);
        builder->start();
    });
}

} // namespace Search
