#pragma once

#include "db/database.h"
#include "host/hostservices.h"
#include "host/runtask.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <memory>

namespace TestSupport {

// Runs a task to completion from a plain test function.
using Host::runTask;
template <typename T> T await(QCoro::Task<T> task)
{
    return runTask(std::move(task));
}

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

    // A select's rows as JSON objects keyed by column name (for comparing
    // stored values in tests).
    QJsonArray rows(const QString &sql, const Db::Params &values = {});

    // Runs one bridge call; throws BridgeError on failure.
    QJsonValue call(const QString &name, const QJsonObject &args);

private:
    QTemporaryDir m_root;
    std::unique_ptr<Host::HostServices> m_services;
    std::unique_ptr<Db::Database> m_db;
};

} // namespace TestSupport
