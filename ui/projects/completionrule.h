#pragma once

#include "projects/records.h"

#include <QJsonValue>
#include <optional>

namespace Projects {

// A task counts as complete while it sits in the board's done column (the
// one marked `isDefault`): moving it in stamps `completedAt`, moving it out
// clears it. Gives the new `completedAt` value to store, or nothing when the
// move does not change it.
std::optional<QJsonValue> completedAtAfterMove(const Task &task, const ProjectColumn &from,
                                               const ProjectColumn &to, const QString &now);

// The same rule for a task created straight into a column.
std::optional<QJsonValue> completedAtOnCreate(const ProjectColumn &column, const QString &now);

} // namespace Projects
