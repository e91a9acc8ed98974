#include "reminders/reminderspages.h"

#include "reminders/reminderscontroller.h"
#include "shell/pageregistry.h"

#include <QWidget>

namespace Reminders {

void registerPages(Shell::PageRegistry &pages)
{
    pages.sessionServices.append([](const Common::ModuleContext &context, QWidget *frame) {
        auto *reminders = new RemindersController(context, frame);
        QObject::connect(reminders, &RemindersController::raiseRequested, frame, [frame] {
            QWidget *window = frame->window();
            window->showNormal();
            window->raise();
            window->activateWindow();
        });
    });
}

} // namespace Reminders
