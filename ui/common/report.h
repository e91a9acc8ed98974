#pragma once

#include "common/toasts.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>

namespace Common {

// Where a failed action is reported: always a line in the module's log
// category; also an error toast "<toastPrefix>: <error>" when the action has
// a toast text (user actions), none for background loads and automatic saves
// or where failures are silent.
struct Failure
{
    const QLoggingCategory &log;
    QString action;      // what was attempted, for the log line: "creating project"
    QString toastPrefix; // "Failed to create project"; empty: log only
};

// The one place that turns a thrown error into a log line and, when asked, a toast.
void reportFailure(const Failure &failure, Toasts *toasts, const std::exception &error);

// Awaits `task`; on an exception reports it and answers nullopt (false for a
// void task) instead of throwing. Callers check the result and their view
// guard after the await:
//   const auto project = co_await Common::attempt(store.createProject(...),
//       {lcProjects(), u"creating project"_s, u"Failed to create project"_s}, &toasts);
//   if (!guard || !project) co_return;
template <typename T>
QCoro::Task<std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>>
attempt(QCoro::Task<T> task, Failure failure, Toasts *toasts = nullptr)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            co_return true;
        } else {
            co_return co_await std::move(task);
        }
    } catch (const std::exception &error) {
        reportFailure(failure, toasts, error);
    }
    if constexpr (std::is_void_v<T>)
        co_return false;
    else
        co_return std::nullopt;
}

} // namespace Common
