#pragma once

#include "common/datalayer.h"
#include "shell/databaseproblem.h"
#include "shell/databaseproblemview.h"
#include "shell/mainframe.h"
#include "shell/pageregistry.h"
#include "shell/session.h"
#include "shell/signinview.h"
#include "shell/updatecheck.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QStackedLayout;

namespace Common {
class ToastHost;
}

namespace Shell {

class LoadingScreen;

// The top of the UI: runs the start-up sequence (database, session restore)
// and moves between the loading screen, the sign-in screen and the main frame.
class AppRoot final : public QWidget, public Common::DataLayer
{
    Q_OBJECT
public:
    enum class Screen { Loading, SignIn, Main, DatabaseProblem };

    AppRoot(Db::Database &db, Host::CommandBridge &bridge, PageRegistry pages, QWidget *parent = nullptr);

    // Runs the start-up sequence once; the loading screen shows meanwhile.
    QCoro::Task<void> start();
    // Sign-in completion with the account the account service returned.
    QCoro::Task<void> completeSignIn(AccountRecord account);
    QCoro::Task<void> signOut();
    // The host's side of the broken-database screen (its file facts and
    // moving a broken file aside); without it the screen offers no fresh start.
    void setDatabaseFiles(DatabaseFiles *files) { m_files = files; }
    // Commits every deletion still open to undo and waits (shutdown).
    QCoro::Task<void> flushPendingDeletions();
    void replaceDatabase(std::function<void()> swap, QString doneMessage) override;

    Screen screen() const { return m_screen; }
    const std::optional<SessionUser> &currentUser() const { return m_user; }
    MainFrame *mainFrame() const { return m_main; }
    SignInView *signInView() const { return m_signIn; }
    DatabaseProblemView *databaseProblemView() const { return m_problem; }
    Common::ToastHost &toasts() { return *m_toasts; }
    SessionStore &sessionStore() { return m_session; }
    // A newer release found by this sign-in's update check, for the dashboard.
    const std::optional<UpdateInfo> &updateInfo() const { return m_update.info(); }

Q_SIGNALS:
    // A user became current (restored at start-up or signed in).
    void userBecameCurrent(const Shell::SessionUser &user);
    void screenChanged(Shell::AppRoot::Screen screen);
    // The update check of the current sign-in finished (with or without an update).
    void updateCheckFinished();

private:
    void becomeCurrent(const SessionUser &user);
    void showSignIn();
    void showDatabaseProblem(const QString &detail);
    QCoro::Task<void> openDataFolder();
    void startWithNewDatabase();
    template <typename View> void forgetScreen(QPointer<View> &screen);
    void setScreen(Screen screen, QWidget *widget);
    QCoro::Task<void> runUpdateCheck();
    QCoro::Task<void> restartAfterReplace(QString failure, QString doneMessage);

    Db::Database &m_db;
    Host::CommandBridge &m_bridge;
    PageRegistry m_pages;
    SessionStore m_session;
    std::optional<SessionUser> m_user;
    Screen m_screen = Screen::Loading;
    QStackedLayout *m_layout;
    LoadingScreen *m_loading;
    QPointer<SignInView> m_signIn;
    QPointer<MainFrame> m_main;
    QPointer<DatabaseProblemView> m_problem;
    DatabaseFiles *m_files = nullptr;
    Common::ToastHost *m_toasts;
    Common::UpdateAvailability m_update;
    // Counts sign-ins, so a check that outlives its sign-in is dropped.
    quint64 m_signInGeneration = 0;
};

} // namespace Shell
