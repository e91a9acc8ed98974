#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace Host {

// Runs a task to completion from code that is not a coroutine (the
// line-oriented --bridge mode and tests), spinning a local event loop, and
// hands back its value or rethrows its failure (QCoro::waitFor would lose
// the failure and wait forever).
template <typename T> T runTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    const auto failed = [&](const std::exception &) {
        failure = std::current_exception();
        done = true;
        loop.quit();
    };
    if constexpr (std::is_void_v<T>) {
        auto finished = task.then(
            [&]() {
                done = true;
                loop.quit();
            },
            failed);
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> value;
        auto finished = task.then(
            [&](T result) {
                value.emplace(std::move(result));
                done = true;
                loop.quit();
            },
            failed);
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
}

} // namespace Host
