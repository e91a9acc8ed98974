#include "app/launchrouter.h"

#include "common/composerrequests.h"
#include "shell/approot.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>

Q_DECLARE_LOGGING_CATEGORY(lcInstance)

namespace App {

LaunchRouter::LaunchRouter(QWidget &window, Shell::AppRoot &root, QObject *parent)
    : QObject(parent), m_window(&window), m_root(&root)
{
    connect(&root, &Shell::AppRoot::userBecameCurrent, this, [this] {
        if (m_pending)
            route(*std::exchange(m_pending, std::nullopt));
    });
}

void LaunchRouter::apply(const LaunchRequest &request, bool fromAnotherStart)
{
    if (fromAnotherStart) {
        qCInfo(lcInstance) << "took a request from a later start";
        raiseWindow(request.activationToken);
    }
    if (request.page.isEmpty() && request.mailtoLinks.isEmpty())
        return;
    if (m_root && m_root->mainFrame())
        route(request);
    else
        m_pending = request; // the latest request wins once someone signs in
}

void LaunchRouter::raiseWindow(const QString &activationToken)
{
    if (!m_window)
        return;
    // On Wayland only the start the user launched holds the right to take the
    // focus; its token is passed on to the compositor with the activation.
    if (!activationToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    if (m_window->isMinimized())
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void LaunchRouter::route(const LaunchRequest &request)
{
    Shell::MainFrame *frame = m_root ? m_root->mainFrame() : nullptr;
    if (!frame)
        return;
    if (!request.page.isEmpty()) {
        if (Shell::routeForPath(request.page)) {
            frame->navigate(request.page);
            qCInfo(lcInstance).noquote() << "opened" << request.page << "for a start";
        } else {
            qCWarning(lcInstance).noquote() << "ignored the unknown page" << request.page;
        }
    }
    for (const QString &link : request.mailtoLinks) {
        QString error;
        const std::optional<Common::MailtoRequest> mailto = Common::parseMailto(link, &error);
        if (!mailto) {
            qCWarning(lcInstance).noquote() << "ignored a link:" << error;
            continue;
        }
        frame->navigate(QStringLiteral("/mails"));
        Common::ComposerRequests::instance().openComposer(*mailto);
        // The addresses and text of the link stay out of the log.
        qCInfo(lcInstance) << "opened the mail page for a mailto: link";
    }
}

} // namespace App
