#include "reminders/reminderspages.h"

#include "reminders/notificationsettingsview.h"
#include "reminders/reminderscontroller.h"
#include "reminders/remindersettingscontroller.h"
#include "shell/pageregistry.h"

#include <QWidget>

namespace Reminders {

void registerPages(Shell::PageRegistry &pages)
{
    pages.settingsSections.append(
        {QStringLiteral("Notifications"), QStringLiteral("clock"),
         [](const Common::ModuleContext &context, Common::DataLayer *) -> QWidget * {
             auto *controller = new ReminderSettingsController(context);
             auto *view = new NotificationSettingsView(*controller);
             controller->setParent(view);
             return view;
         }});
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
