#include "habits/uncheckundo.h"

#include "common/report.h"
#include "common/toasts.h"
#include "habits/habitstore.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHabitUndo, "quillnest.habits.undo")

namespace Habits {

namespace {

QCoro::Task<void> restore(Db::Database *db, QString habitId, QDate day, DayCompletion removed,
                          std::function<void()> restored)
{
    HabitStore store(*db);
    const bool ok =
        co_await Common::attempt(store.restoreCompletion(habitId, day, removed),
                                 {lcHabitUndo(), QStringLiteral("restoring habit completion"), {}});
    if (ok && restored)
        restored();
}

} // namespace

void offerUncheckUndo(Common::Toasts *toasts, Db::Database &db, const QString &habitName,
                      const QString &habitId, QDate day, const DayCompletion &removed,
                      std::function<void()> restored)
{
    // A plain tick holds nothing a second click cannot give back.
    if (!toasts || removed.value == 0)
        return;
    Common::UndoableDeletion deletion;
    deletion.name = habitName;
    deletion.message = QStringLiteral("Unchecked %1").arg(habitName);
    Db::Database *handle = &db;
    deletion.undo = [handle, habitId, day, removed, restored] {
        restore(handle, habitId, day, removed, restored);
    };
    toasts->offerUndo(std::move(deletion));
}

} // namespace Habits
