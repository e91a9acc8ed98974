#pragma once

#include "host/resourcetable.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

namespace Host {

class CommandBridge;

// The settings store: small JSON files in the data folder, each opened once
// and addressed by a resource id. Writes are whole-file and atomic.
class StoreService final : public QObject
{
    Q_OBJECT
public:
    StoreService(QString folder, ResourceTable &resources, QObject *parent = nullptr);
    ~StoreService() override;
    Q_DISABLE_COPY_MOVE(StoreService)

    void registerCommands(CommandBridge &bridge);

    // Writes every change still waiting for its auto-save, now.
    void flushPending();

    // Auto-save delay when a store is loaded without options, in milliseconds.
    static constexpr int kDefaultAutoSaveMs = 100;
    // Longer delays are shortened to this: a change must reach the disk soon.
    static constexpr int kMaxAutoSaveMs = 60 * 1000;

private:
    class Store;

    std::shared_ptr<Store> storeFor(quint32 rid) const;
    QJsonValue load(const QJsonObject &args);

    QString m_folder;
    ResourceTable &m_resources;
    QHash<QString, quint32> m_ridByPath;
};

} // namespace Host
