/*
 * Holds one user's cached leads, archived leads, keywords, statistics and activities, and runs
 * every change through a fresh LeadStore on the database. Each action wraps its store call in
 * Common::attempt with a failure that names the action and, for user actions, the toast text. On
 * success it shows a toast and then awaits reload, which replaces each cached list independently
 * and emits changed. Views read the cache and call these coroutines, and after each await the
 * controller changes its own state only while its guard still holds.
 */
#include "leads/leadscontroller.h"

#include "common/guard.h"
#include "common/report.h"
#include "common/toasts.h"
#include "leads/vocabulary.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLeads, "quillnest.leads")

namespace Leads {

namespace {

using namespace Qt::StringLiterals;

// Every failure logs under the lcLeads category. Background reads pass no toast text; user actions
// do.
Common::Failure failure(const QString &action, const QString &toast = QString())
{
    return {lcLeads(), action, toast};
}

// Each of these helpers sets one field of an otherwise empty patch, so the update touches only
// that column.
LeadPatch archivedPatch(bool archived)
{
    LeadPatch patch;
    patch.archived = archived;
    return patch;
}

LeadPatch statusPatch(const QString &status)
{
    LeadPatch patch;
    patch.status = status;
    return patch;
}

LeadPatch messagePatch(const std::optional<QString> &message)
{
    LeadPatch patch;
    patch.leadMessage = message;
    return patch;
}

// Updates the status first, then logs the change using the readable labels of both statuses. Both
// calls run inside one attempt, so a failure in either is reported as one failed move.
QCoro::Task<void> storeMove(LeadStore store, QString leadId, QString userId, QString from, QString to)
{
    co_await store.updateLead(leadId, userId, statusPatch(to));
    co_await store.logLeadActivity(
        leadId, userId, QStringLiteral("status_change"),
        QStringLiteral("Status changed from %1 to %2").arg(status(from).label, status(to).label),
        std::nullopt);
}

QCoro::Task<void> storeKeyword(LeadStore store, QString userId, QString keywordId, QString name,
                               QString color)
{
    // An empty id means a new keyword; otherwise the existing keyword is renamed and recoloured.
    if (keywordId.isEmpty())
        co_await store.createLeadKeyword(userId, name, color);
    else
        co_await store.updateLeadKeyword(keywordId, name, color);
}

} // namespace

LeadsController::LeadsController(Db::Database &db, QString userId, Common::Toasts &toasts, QObject *parent)
    : QObject(parent), m_db(db), m_userId(std::move(userId)), m_toasts(toasts)
{
}

const Lead *LeadsController::lead(const QString &id) const
{
    // Active leads are searched before archived ones. The returned pointer refers into a cached
    // list and goes stale once reload replaces that list.
    for (const QList<Lead> *list : {&m_leads, &m_archived}) {
        for (const Lead &lead : *list) {
            if (lead.id == id)
                return &lead;
        }
    }
    return nullptr;
}

QCoro::Task<void> LeadsController::reload()
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    // All four reads are created before any of them is awaited. Activities are read afterwards, on
    // their own.
    auto leadRead = Common::attempt(store.listLeads(m_userId), failure(u"loading leads"_s));
    auto archivedRead =
        Common::attempt(store.listLeads(m_userId, true), failure(u"loading archived leads"_s));
    auto keywordRead = Common::attempt(store.listLeadKeywords(m_userId), failure(u"loading keywords"_s));
    auto statsRead = Common::attempt(store.getLeadStats(m_userId), failure(u"loading lead statistics"_s));
    const std::optional<QList<Lead>> leads = co_await std::move(leadRead);
    const std::optional<QList<Lead>> archived = co_await std::move(archivedRead);
    const std::optional<QList<LeadKeyword>> keywords = co_await std::move(keywordRead);
    const std::optional<LeadStats> stats = co_await std::move(statsRead);
    const std::optional<QList<LeadActivity>> activities =
        co_await Common::attempt(store.listLeadActivities(m_userId), failure(u"loading activities"_s));
    // If the controller went away during the reads, nothing is stored.
    if (!guard)
        co_return;
    // A failed read leaves its previous cached value in place. loaded is still set and changed
    // still emitted, even if every read failed.
    if (leads)
        m_leads = *leads;
    if (archived)
        m_archived = *archived;
    if (keywords)
        m_keywords = *keywords;
    if (stats)
        m_stats = *stats;
    if (activities)
        m_activities = *activities;
    m_loaded = true;
    Q_EMIT changed();
}

QCoro::Task<void> LeadsController::archive(QString leadId)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    if (co_await Common::attempt(store.updateLead(leadId, m_userId, archivedPatch(true)),
                                 failure(u"archiving lead"_s, u"Failed to archive lead"_s), &m_toasts)) {
        // The toast is shown even when the guard has lapsed; only the reload depends on the guard.
        m_toasts.success(tr("Lead archived"));
        if (guard)
            co_await reload();
    }
}

QCoro::Task<void> LeadsController::restore(QString leadId)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    if (co_await Common::attempt(store.updateLead(leadId, m_userId, archivedPatch(false)),
                                 failure(u"restoring lead"_s, u"Failed to restore lead"_s), &m_toasts)) {
        m_toasts.success(tr("Lead restored"));
        if (guard)
            co_await reload();
    }
}

QCoro::Task<void> LeadsController::remove(QString leadId)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    if (co_await Common::attempt(store.deleteLead(leadId, m_userId),
                                 failure(u"deleting lead"_s, u"Failed to delete lead"_s), &m_toasts)) {
        m_toasts.success(tr("Lead deleted"));
        if (guard)
            co_await reload();
    }
}

QCoro::Task<bool> LeadsController::createLead(NewLead lead)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    const std::optional<QString> id = co_await Common::attempt(
        store.createLead(m_userId, lead), failure(u"creating lead"_s, u"Failed to save lead"_s), &m_toasts);
    // Success means the store returned an id for the new lead.
    const bool saved = id.has_value();
    if (saved) {
        m_toasts.success(tr("Lead created"));
        if (guard)
            co_await reload();
    }
    co_return saved;
}

QCoro::Task<bool> LeadsController::updateLead(QString leadId, LeadPatch patch)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    const bool saved =
        co_await Common::attempt(store.updateLead(leadId, m_userId, patch),
                                 failure(u"updating lead"_s, u"Failed to save lead"_s), &m_toasts);
    if (saved) {
        m_toasts.success(tr("Lead updated"));
        if (guard)
            co_await reload();
    }
    co_return saved;
}

QCoro::Task<bool> LeadsController::saveMessage(QString leadId, std::optional<QString> message)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    const bool saved =
        co_await Common::attempt(store.updateLead(leadId, m_userId, messagePatch(message)),
                                 failure(u"saving message"_s, u"Failed to save message"_s), &m_toasts);
    if (saved) {
        m_toasts.success(tr("Message saved"));
        if (guard)
            co_await reload();
    }
    co_return saved;
}

QCoro::Task<std::optional<KeywordTag>> LeadsController::createKeywordFromForm(QString name)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    // Colours cycle through the swatches by the current keyword count. With 8 swatches and 10
    // keywords, index 10 % 8 = 2 is used.
    const QString color = swatches().at(m_keywords.size() % swatches().size());
    const std::optional<QString> id =
        co_await Common::attempt(store.createLeadKeyword(m_userId, name, color),
                                 failure(u"creating keyword"_s, u"Failed to create keyword"_s), &m_toasts);
    // A failed create returns nothing, so the form adds no chip.
    if (!id)
        co_return std::nullopt;
    // Only the keyword list is refreshed, not a full reload. If this read fails, the tag is still
    // returned for the keyword that was created.
    const std::optional<QList<LeadKeyword>> keywords =
        co_await Common::attempt(store.listLeadKeywords(m_userId), failure(u"loading keywords"_s));
    if (guard && keywords) {
        m_keywords = *keywords;
        Q_EMIT changed();
    }
    co_return KeywordTag{*id, name, color};
}

QCoro::Task<bool> LeadsController::saveKeyword(QString keywordId, QString name, QString color)
{
    const Common::ViewGuard<LeadsController> guard(this);
    const bool saved =
        co_await Common::attempt(storeKeyword(LeadStore(m_db), m_userId, keywordId, name, color),
                                 failure(u"saving keyword"_s, u"Failed to save keyword"_s), &m_toasts);
    if (saved) {
        // The same empty id that makes storeKeyword create also picks the toast wording.
        m_toasts.success(keywordId.isEmpty() ? tr("Keyword created") : tr("Keyword updated"));
        if (guard)
            co_await reload();
    }
    co_return saved;
}

QCoro::Task<void> LeadsController::deleteKeyword(QString keywordId)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    if (co_await Common::attempt(store.deleteLeadKeyword(keywordId),
                                 failure(u"deleting keyword"_s, u"Failed to delete keyword"_s), &m_toasts)) {
        m_toasts.success(tr("Keyword deleted"));
        if (guard)
            co_await reload();
    }
}

QCoro::Task<void> LeadsController::moveToStatus(QString leadId, QString newStatus)
{
    const Lead *found = lead(leadId);
    // An unknown lead, or a move to its current status, does nothing and logs no activity.
    if (!found || found->status == newStatus)
        co_return;
    // The status is copied because found points into the cache, which the reload below replaces.
    const QString oldStatus = found->status;
    const Common::ViewGuard<LeadsController> guard(this);
    if (co_await Common::attempt(storeMove(LeadStore(m_db), leadId, m_userId, oldStatus, newStatus),
                                 failure(u"moving lead"_s, u"Failed to update status"_s), &m_toasts)) {
        m_toasts.success(tr("Moved to %1").arg(status(newStatus).label));
        if (guard)
            co_await reload();
    }
}

QCoro::Task<bool> LeadsController::logActivity(QString leadId, QString type, QString description)
{
    const Common::ViewGuard<LeadsController> guard(this);
    LeadStore store(m_db);
    const std::optional<QString> id =
        co_await Common::attempt(store.logLeadActivity(leadId, m_userId, type, description, std::nullopt),
                                 failure(u"logging activity"_s, u"Failed to log activity"_s), &m_toasts);
    if (id) {
        m_toasts.success(tr("Activity logged"));
        if (guard)
            co_await reload();
    }
    // Reports whether the store returned an id for the logged activity.
    co_return id.has_value();
}

} // namespace Leads
