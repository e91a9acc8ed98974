#include "shell/approot.h"

#include "common/guard.h"
#include "common/toasthost.h"
#include "db/database.h"
#include "host/commandbridge.h"
#include "shell/databaseproblemview.h"
#include "shell/loadingscreen.h"
#include "shell/mainframe.h"
#include "shell/userdirectory.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QStackedLayout>

Q_LOGGING_CATEGORY(lcApp, "quillnest.app")

namespace Shell {

namespace {

QString accountName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("User") : name;
}

// Built outside the coroutine: g++ 12 cannot keep a braced initializer list
// alive across a co_await.
QJsonObject revealArgs(const QString &path)
{
    return QJsonObject{{QStringLiteral("path"), path}};
}

} // namespace

AppRoot::AppRoot(Db::Database &db, Host::CommandBridge &bridge, PageRegistry pages, QWidget *parent)
    : QWidget(parent), m_db(db), m_bridge(bridge), m_pages(std::move(pages)), m_session(bridge),
      m_layout(new QStackedLayout(this)), m_loading(new LoadingScreen), m_toasts(new Common::ToastHost(this))
{
    m_layout->addWidget(m_loading);
    m_layout->setCurrentWidget(m_loading);
    if (m_pages.beforeMigration)
        m_db.setBeforeMigration(m_pages.beforeMigration);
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
    if (m_screen != Screen::Loading)
        setScreen(Screen::Loading, m_loading);
    // A database that cannot be opened or written is said at once, with a way
    // out; the stored session stays (it is not at fault).
    std::optional<QString> databaseFailure;
    try {
        co_await m_db.open();
        if (guard)
            co_await checkWritable(m_db);
    } catch (const std::exception &e) {
        databaseFailure = QString::fromUtf8(e.what());
    }
    if (!guard)
        co_return;
    if (databaseFailure) {
        showDatabaseProblem(*databaseFailure);
        co_return;
    }
    for (const auto &ready : m_pages.onDatabaseReady)
        ready(m_db);

    std::optional<SessionUser> stored;
    bool sessionFailed = false;
    try {
        stored = co_await m_session.load();
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "Init error:" << e.what();
        sessionFailed = true;
    }
    if (!guard)
        co_return;
    if (sessionFailed) {
        try {
            co_await m_session.clear();
        } catch (const std::exception &) {
            // The session stays as it was; the sign-in screen shows all the same.
        }
        if (guard)
            showSignIn();
        co_return;
    }
    if (!stored) {
        showSignIn();
        co_return;
    }

    std::optional<SessionUser> user;
    try {
        user = co_await findOrCreateUser(m_db, accountName(stored->name), stored->email);
    } catch (const std::exception &e) {
        databaseFailure = QString::fromUtf8(e.what());
    }
    if (!guard)
        co_return;
    if (databaseFailure)
        showDatabaseProblem(*databaseFailure);
    else
        becomeCurrent(*user);
}

void AppRoot::showDatabaseProblem(const QString &detail)
{
    qCWarning(lcApp).noquote() << "Init error:" << detail;
    DatabaseFileFacts facts;
    if (m_files) {
        facts = m_files->facts();
    } else {
        facts.folderExists = facts.folderWritable = true;
    }
    DatabaseProblem problem = describeDatabaseProblem(detail, facts);
    problem.canStartFresh = problem.canStartFresh && m_files;
    forgetScreen(m_problem);
    m_problem = new DatabaseProblemView(problem);
    connect(m_problem, &DatabaseProblemView::openFolderRequested, this, [this] { openDataFolder(); });
    connect(m_problem, &DatabaseProblemView::startFreshRequested, this, &AppRoot::startWithNewDatabase);
    connect(m_problem, &DatabaseProblemView::retryRequested, this, [this] { start(); });
    m_layout->addWidget(m_problem);
    setScreen(Screen::DatabaseProblem, m_problem);
}

QCoro::Task<void> AppRoot::openDataFolder()
{
    const Common::ViewGuard<AppRoot> guard(this);
    const QString path = m_files ? m_files->facts().revealPath : QString();
    QString failure;
    if (path.isEmpty()) {
        failure = tr("its place is not known");
    } else {
        try {
            co_await m_bridge.invoke(QStringLiteral("plugin:opener|reveal_item_in_dir"), revealArgs(path));
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (guard && m_problem)
        m_problem->setStatus(failure.isEmpty() ? QString()
                                               : tr("The data folder could not be opened: %1").arg(failure));
}

void AppRoot::startWithNewDatabase()
{
    if (!m_files)
        return;
    m_db.close();
    try {
        const QString aside = m_files->moveAside();
        qCInfo(lcApp).noquote() << "the unusable database was kept as" << aside;
    } catch (const std::exception &e) {
        if (m_problem)
            m_problem->setStatus(QString::fromUtf8(e.what()));
        return;
    }
    start();
}

void AppRoot::replaceDatabase(std::function<void()> swap, QString doneMessage)
{
    m_db.close();
    QString failure;
    try {
        swap();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    restartAfterReplace(std::move(failure), std::move(doneMessage));
}

QCoro::Task<void> AppRoot::restartAfterReplace(QString failure, QString doneMessage)
{
    const Common::ViewGuard<AppRoot> guard(this);
    co_await start();
    if (!guard)
        co_return;
    if (!failure.isEmpty())
        m_toasts->error(failure);
    else if (m_screen == Screen::Main && !doneMessage.isEmpty())
        m_toasts->success(doneMessage);
}

QCoro::Task<void> AppRoot::flushPendingDeletions()
{
    return m_toasts->flushDeletions();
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
    // Deletions still open to undo belong to this user: finish them first.
    co_await flushPendingDeletions();
    if (!guard)
        co_return;
    try {
        co_await m_session.clear();
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "could not clear the session:" << e.what();
    }
    if (!guard)
        co_return;
    m_user.reset();
    m_update.setInfo(std::nullopt);
    ++m_signInGeneration;
    showSignIn();
}

void AppRoot::becomeCurrent(const SessionUser &user)
{
    m_user = user;
    // Screens are deleted later (a sign-in may still be unwinding) but
    // forgotten at once, so a quick sign-out builds a fresh sign-in screen.
    forgetScreen(m_signIn);
    forgetScreen(m_main);
    forgetScreen(m_problem);
    m_main = new MainFrame(m_db, m_bridge, user, m_pages, *m_toasts, m_update, this);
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
    m_update.setInfo(std::nullopt);
    // checkForUpdate never fails; its failures end up in the diagnostic log.
    std::optional<UpdateInfo> update = co_await checkForUpdate(m_bridge, updateManifestUrl());
    if (!guard || generation != m_signInGeneration)
        co_return;
    m_update.setInfo(std::move(update));
    Q_EMIT updateCheckFinished();
}

template <typename View> void AppRoot::forgetScreen(QPointer<View> &screen)
{
    if (!screen)
        return;
    m_layout->removeWidget(screen);
    screen->deleteLater();
    screen = nullptr;
}

void AppRoot::showSignIn()
{
    forgetScreen(m_main);
    forgetScreen(m_problem);
    if (!m_signIn) {
        // The screen awaits the completion and shows its failure itself.
        m_signIn = new SignInView(
            m_bridge, [this](AccountRecord account) { return completeSignIn(std::move(account)); });
        m_layout->addWidget(m_signIn);
    }
    setScreen(Screen::SignIn, m_signIn);
}

} // namespace Shell
