#pragma once

#include "app/launchrequest.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

namespace Shell {
class AppRoot;
}

namespace App {

// Carries out launch requests (this start's own command line, and those of
// later starts) in the window: raises it, opens the requested page, and for
// a mailto: link opens the mail page ("/mails") and asks for the composer
// through Common::ComposerRequests. A request that arrives while nobody is
// signed in waits for the sign-in.
class LaunchRouter final : public QObject
{
    Q_OBJECT
public:
    LaunchRouter(QWidget &window, Shell::AppRoot &root, QObject *parent = nullptr);

    // `fromAnotherStart` raises the window as well.
    void apply(const LaunchRequest &request, bool fromAnotherStart);

private:
    void raiseWindow(const QString &activationToken);
    void route(const LaunchRequest &request);

    QPointer<QWidget> m_window;
    QPointer<Shell::AppRoot> m_root;
    std::optional<LaunchRequest> m_pending;
};

} // namespace App
