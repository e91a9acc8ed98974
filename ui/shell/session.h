#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace Host {
class CommandBridge;
}

namespace Shell {

// The signed-in person: the users row's id, name and e-mail.
struct SessionUser
{
    QString id;
    QString name;
    QString email;
};

// The session record under "user" in the settings-store file "auth.json".
// The store is opened once and its handle cached; each change is saved at once.
class SessionStore final
{
public:
    explicit SessionStore(Host::CommandBridge &bridge);

    QCoro::Task<void> save(SessionUser user);
    // The stored record, or nothing. A record without id or e-mail counts as none.
    QCoro::Task<std::optional<SessionUser>> load();
    QCoro::Task<void> clear();

    static constexpr char kFileName[] = "auth.json";

private:
    QCoro::Task<double> handle();

    Host::CommandBridge &m_bridge;
    std::optional<double> m_rid;
};

} // namespace Shell
