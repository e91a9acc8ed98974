#pragma once

#include <QWidget>

namespace Host {
class CommandBridge;
}

namespace Shell {

// The account the account service vouched for.
struct AccountRecord
{
    QString name;
    QString email;
};

// The sign-in / register screen. Emits signedIn once the account service has
// accepted the user; the app root then finds or creates the local user.
class SignInView final : public QWidget
{
    Q_OBJECT
public:
    SignInView(Host::CommandBridge &bridge, QWidget *parent = nullptr);

Q_SIGNALS:
    void signedIn(const Shell::AccountRecord &account);

private:
    Host::CommandBridge &m_bridge;
};

} // namespace Shell
