#pragma once

#include "db/database.h"
#include "host/hostservices.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <exception>
#include <memory>
#include <optional>

namespace TestSupport {

// Runs a task to completion from a plain test function (spins an event loop)
// and hands back its value, rethrowing its failure.
template<typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::optional<T> value;
    std::exception_ptr failure;
    auto finished = task.then(
        [&](T result) {
            value.emplace(std::move(result));
            done = true;
            loop.quit();
        },
        [&](const std::exception &) {
            failure = std::current_exception();
            done = true;
            loop.quit();
        });
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

void await(QCoro::Task<void> task);

// A complete host on temporary per-user folders: the real services, the real
// bridge with the granted set, and a real SQLite file. The folders and the
// database live as long as the object.
class TestHost final
{
public:
    // Points XDG_CONFIG_HOME / XDG_DATA_HOME at fresh temporary folders.
    TestHost();
    ~TestHost();

    Host::HostServices &services() { return *m_services; }
    Host::CommandBridge &bridge() { return m_services->bridge(); }
    Db::Database &db() { return *m_db; }

    // Opens the database with the schema step (as start-up does).
    void openDatabase();

    QString configFolder() const;
    QString dataFolder() const;

    // Runs one bridge call; throws BridgeError on failure.
    QJsonValue call(const QString &name, const QJsonObject &args);

private:
    QTemporaryDir m_root;
    std::unique_ptr<Host::HostServices> m_services;
    std::unique_ptr<Db::Database> m_db;
};

} // namespace TestSupport
