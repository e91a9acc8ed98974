#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

namespace Host {
class CommandBridge;
}

namespace MailView {

struct FavoriteFolder
{
    QString accountId;
    QString folderPath;
    bool operator==(const FavoriteFolder &) const = default;
};

// The favourite folders under "favoriteFolders" in "mail-settings.json" of
// the settings store.
class Favorites final
{
public:
    static constexpr const char *kFileName = "mail-settings.json";
    explicit Favorites(Host::CommandBridge &bridge) : m_bridge(bridge) {}

    QCoro::Task<QList<FavoriteFolder>> load();
    // Writes the whole list and saves the file.
    QCoro::Task<void> save(QList<FavoriteFolder> favorites);

private:
    QCoro::Task<double> handle();
    Host::CommandBridge &m_bridge;
};

} // namespace MailView
