#include "shell/approot.h"

#include "common/guard.h"
#include "common/toasthost.h"
#include "db/database.h"
#include "shell/loadingscreen.h"
#include "shell/mainframe.h"
#include "shell/userdirectory.h"

#include <QLoggingCategory>
#include <QStackedLayout>

Q_LOGGING_CATEGORY(lcApp, "quillnest.app")

namespace Shell {

namespace {

QString accountName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("User") : name;
}

} // namespace

AppRoot::AppRoot(Db::Database &db, Host::CommandBridge &bridge, PageRegistry pages, QWidget *parent)
    : QWidget(parent),
      m_db(db),
      m_bridge(bridge),
      m_pages(std::move(pages)),
      m_session(bridge),
      m_layout(new QStackedLayout(this)),
      m_loading(new LoadingScreen),
      m_toasts(new Common::ToastHost(this))
{
    m_layout->addWidget(m_loading);
    m_layout->setCurrentWidget(m_loading);
}

void AppRoot::setScreen(Screen screen, QWidget *widget)
{
    m_screen = screen;
    m_layout->setCurrentWidget(widget);
    m_toasts->raise();
    Q_EMIT screenChanged(screen);
}

QCoro::Task<void> AppRoot::start()
{
    const Common::ViewGuard<AppRoot> guard(this);
    std::optional<SessionUser> user;
    bool failed = false;
    try {
        co_await m_db.open();
        if (!guard)
            co_return;
        const std::optional<SessionUser> stored = co_await m_session.load();
        if (!guard)
            co_return;
        if (stored)
            user = co_await findOrCreateUser(m_db, accountName(stored->name), stored->email);
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "Init error:" << e.what();
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        user.reset();
        try {
            co_await m_session.clear();
        } catch (const std::exception &) {
            // The session stays as it was; the sign-in screen shows all the same.
        }
    }
    if (!guard)
        co_return;
    if (user)
        becomeCurrent(*user);
    else
        showSignIn();
}

QCoro::Task<void> AppRoot::completeSignIn(AccountRecord account)
{
    const Common::ViewGuard<AppRoot> guard(this);
    const SessionUser user = co_await findOrCreateUser(m_db, accountName(account.name), account.email);
    if (!guard)
        co_return;
    co_await m_session.save(user);
    if (guard)
        becomeCurrent(user);
}

QCoro::Task<void> AppRoot::signOut()
{
    const Common::ViewGuard<AppRoot> guard(this);
    try {
        co_await m_session.clear();
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "could not clear the session:" << e.what();
    }
    if (!guard)
        co_return;
    m_user.reset();
    m_updateInfo.reset();
    ++m_signInGeneration;
    showSignIn();
}

void AppRoot::becomeCurrent(const SessionUser &user)
{
    m_user = user;
    // Screens are deleted later (a sign-in may still be unwinding) but
    // forgotten at once, so a quick sign-out builds a fresh sign-in screen.
    if (m_signIn) {
        m_layout->removeWidget(m_signIn);
        m_signIn->deleteLater();
        m_signIn = nullptr;
    }
    if (m_main) {
        m_layout->removeWidget(m_main);
        m_main->deleteLater();
        m_main = nullptr;
    }
    m_main = new MainFrame(m_db, m_bridge, user, m_pages, *m_toasts);
    connect(m_main, &MainFrame::signOutRequested, this, [this] { signOut(); });
    m_layout->addWidget(m_main);
    setScreen(Screen::Main, m_main);
    Q_EMIT userBecameCurrent(user);
    runUpdateCheck();
}

QCoro::Task<void> AppRoot::runUpdateCheck()
{
    const Common::ViewGuard<AppRoot> guard(this);
    const quint64 generation = ++m_signInGeneration;
    m_updateInfo.reset();
    // checkForUpdate never fails; its failures end up in the diagnostic log.
    std::optional<UpdateInfo> update = co_await checkForUpdate(m_bridge, updateManifestUrl());
    if (!guard || generation != m_signInGeneration)
        co_return;
    m_updateInfo = std::move(update);
    Q_EMIT updateCheckFinished();
}

void AppRoot::showSignIn()
{
    if (m_main) {
        m_layout->removeWidget(m_main);
        m_main->deleteLater();
        m_main = nullptr;
    }
    if (!m_signIn) {
        // The screen awaits the completion and shows its failure itself.
        m_signIn = new SignInView(m_bridge, [this](AccountRecord account) { return completeSignIn(std::move(account)); });
        m_layout->addWidget(m_signIn);
    }
    setScreen(Screen::SignIn, m_signIn);
}

} // namespace Shell
