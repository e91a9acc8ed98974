#pragma once

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent>
#include <exception>
#include <functional>
#include <optional>

namespace Backup {

// The one thread that does snapshot, export and import file work, apart
// from the database lane (a long snapshot must not hold up the pages'
// statements) and from the UI thread.
QThreadPool &fileWorker();

template <typename T> struct WorkOutcome
{
    std::optional<T> value;
    std::exception_ptr failure;
};

// Not a coroutine: g++ 12 mishandles lambdas that copy their captures
// inside coroutine bodies.
template <typename T> QFuture<WorkOutcome<T>> startOnFileWorker(std::function<T()> work)
{
    return QtConcurrent::run(&fileWorker(), [work = std::move(work)]() {
        WorkOutcome<T> outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
}

// Runs `work` on the file worker and resumes the caller on its own thread
// with the result, or rethrows what `work` threw.
template <typename T> QCoro::Task<T> onFileWorker(std::function<T()> work)
{
    WorkOutcome<T> outcome = co_await startOnFileWorker(std::move(work));
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}

} // namespace Backup
