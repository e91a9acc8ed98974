#pragma once

#include "habits/records.h"

#include <QDate>
#include <QString>
#include <functional>

namespace Common {
class Toasts;
}
namespace Db {
class Database;
}

namespace Habits {

// One click on a ticked habit removes the day's completion with its logged
// value ("5 glasses"). When the removed completion carried a value, offer
// "Unchecked <name>" with Undo, which stores the completion again and then
// calls `restored` (on the UI thread; the caller guards its own lifetime).
// `db` outlives every page (the toast may outlive the page that offered it).
void offerUncheckUndo(Common::Toasts *toasts, Db::Database &db, const QString &habitName,
                      const QString &habitId, QDate day, const DayCompletion &removed,
                      std::function<void()> restored);

} // namespace Habits
