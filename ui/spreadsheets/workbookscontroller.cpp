#include "spreadsheets/workbookscontroller.h"

#include "common/report.h"
#include "common/toasts.h"
#include "spreadsheets/logging.h"
#include "spreadsheets/spreadsheetstore.h"

#include <QPointer>

namespace Spreadsheets {

namespace {

Common::Failure failure(const char *action, const char *toast)
{
    return {lcSpreadsheets(), QString::fromLatin1(action), QString::fromLatin1(toast)};
}

SpreadsheetPatch namePatch(const QString &name)
{
    SpreadsheetPatch patch;
    patch.name = name;
    return patch;
}

SpreadsheetPatch pinPatch(bool pinned)
{
    SpreadsheetPatch patch;
    patch.pinned = pinned;
    return patch;
}

} // namespace

WorkbooksController::WorkbooksController(Db::Database &db, QString userId, Common::Toasts &toasts,
                                         QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_toasts(toasts)
{
}

int WorkbooksController::indexOf(const QString &id) const
{
    for (int i = 0; i < m_workbooks.size(); ++i)
        if (m_workbooks[i].id == id)
            return i;
    return -1;
}

void WorkbooksController::setSearch(const QString &text)
{
    m_search = text;
    Q_EMIT changed();
}

QCoro::Task<void> WorkbooksController::load()
{
    const QPointer<WorkbooksController> guard(this);
    m_loading = true;
    Q_EMIT changed();
    SpreadsheetStore store(m_db);
    const auto workbooks =
        co_await Common::attempt(store.listSpreadsheets(m_userId), failure("loading spreadsheets", ""));
    if (!guard)
        co_return;
    m_loading = false;
    if (workbooks)
        m_workbooks = *workbooks;
    Q_EMIT changed();
}

QCoro::Task<void> WorkbooksController::create()
{
    const QPointer<WorkbooksController> guard(this);
    SpreadsheetStore store(m_db);
    const auto workbook = co_await Common::attempt(
        store.createSpreadsheet(m_userId, QStringLiteral("Untitled Spreadsheet"), std::nullopt),
        failure("creating spreadsheet", "Failed to create spreadsheet"), &m_toasts);
    if (!guard || !workbook)
        co_return;
    m_workbooks.prepend(*workbook);
    Q_EMIT changed();
    m_toasts.success(QStringLiteral("Spreadsheet created"));
    Q_EMIT openRequested(*workbook);
}

QCoro::Task<void> WorkbooksController::rename(QString id, QString name)
{
    const QPointer<WorkbooksController> guard(this);
    name = name.trimmed();
    const int at = indexOf(id);
    if (at < 0 || name.isEmpty() || m_workbooks[at].name == name)
        co_return;
    const QString previous = m_workbooks[at].name;
    m_workbooks[at].name = name;
    Q_EMIT changed();
    SpreadsheetStore store(m_db);
    const bool ok = co_await Common::attempt(store.updateSpreadsheet(id, namePatch(name)),
                                             failure("renaming spreadsheet", "Failed to rename"), &m_toasts);
    if (!guard || ok)
        co_return;
    if (const int again = indexOf(id); again >= 0)
        m_workbooks[again].name = previous;
    Q_EMIT changed();
}

QCoro::Task<void> WorkbooksController::togglePin(QString id)
{
    const QPointer<WorkbooksController> guard(this);
    const int at = indexOf(id);
    if (at < 0)
        co_return;
    const bool pinned = !m_workbooks[at].pinned;
    SpreadsheetStore store(m_db);
    const bool ok = co_await Common::attempt(store.updateSpreadsheet(id, pinPatch(pinned)),
                                             failure("pinning spreadsheet", "Failed to update"), &m_toasts);
    if (!guard || !ok)
        co_return;
    // The list order (pinned first, newest change first) comes from the store.
    co_await load();
}

QCoro::Task<void> WorkbooksController::remove(QString id)
{
    const QPointer<WorkbooksController> guard(this);
    const int at = indexOf(id);
    if (at < 0)
        co_return;
    const Spreadsheet removed = m_workbooks.takeAt(at);
    Q_EMIT changed();
    SpreadsheetStore store(m_db);
    const bool ok = co_await Common::attempt(store.deleteSpreadsheet(id),
                                             failure("deleting spreadsheet", "Failed to delete"), &m_toasts);
    if (!guard)
        co_return;
    if (ok) {
        m_toasts.success(QStringLiteral("Spreadsheet deleted"));
        co_return;
    }
    m_workbooks.insert(std::min<int>(at, int(m_workbooks.size())), removed);
    Q_EMIT changed();
}

} // namespace Spreadsheets
