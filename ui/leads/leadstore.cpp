#include "leads/leadstore.h"

#include "common/clock.h"
#include "common/sqlvalues.h"
#include "db/database.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace Leads {

using Common::sqlValues;

namespace {

const QString kActivityInsert =
    QStringLiteral("INSERT INTO lead_activities (id, lead_id, user_id, type, description, "
                   "metadata, created_at) VALUES ($1,$2,$3,$4,$5,$6,$7)");
const QString kMapInsert =
    QStringLiteral("INSERT OR IGNORE INTO lead_keyword_map (lead_id, keyword_id) VALUES ($1, $2)");

QString activitiesStatement(const QString &limit)
{
    return QStringLiteral(
               "SELECT la.*, l.name as lead_name FROM lead_activities la JOIN leads l ON l.id = la.lead_id "
               "WHERE la.user_id = $1 ORDER BY la.created_at DESC LIMIT ") +
           limit;
}

QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant orDefault(const std::optional<QString> &text, const QString &fallback)
{
    return text ? *text : fallback;
}

// The UPDATE of a lead's columns in their fixed order, or nothing.
std::optional<Db::UpdateStatement> leadUpdate(const LeadPatch &patch, const QString &leadId,
                                              const QString &userId, const QString &now)
{
    Db::UpdateStatement statement;
    QStringList assignments;
    const auto assign = [&](const char *column, const QVariant &value) {
        statement.values.append(value);
        assignments.append(
            QStringLiteral("%1 = $%2").arg(QLatin1String(column)).arg(statement.values.size()));
    };
    const auto text = [&](const char *column, const Db::SetNullable<QString> &field) {
        if (field)
            assign(column, orNull(*field));
    };
    text("name", patch.name);
    text("platform", patch.platform);
    text("profile_url", patch.profileUrl);
    text("email", patch.email);
    text("phone", patch.phone);
    text("status", patch.status);
    text("priority", patch.priority);
    text("source_detail", patch.sourceDetail);
    text("notes", patch.notes);
    text("color", patch.color);
    if (patch.archived)
        assign("archived", *patch.archived ? 1 : 0);
    if (patch.painPoints)
        assign("pain_points",
               *patch.painPoints ? QVariant(painPointsToJson(**patch.painPoints)) : QVariant());
    text("lead_message", patch.leadMessage);
    if (assignments.isEmpty())
        return std::nullopt;
    assign("updated_at", now);
    statement.values.append(leadId);
    statement.values.append(userId);
    statement.sql = QStringLiteral("UPDATE leads SET ") + assignments.join(QLatin1Char(',')) +
                    QStringLiteral(" WHERE id = $%1 AND user_id = $%2")
                        .arg(statement.values.size() - 1)
                        .arg(statement.values.size());
    return statement;
}

QString statusMetadata(const QString &status)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("newStatus"), status}}).toJson(QJsonDocument::Compact));
}

Db::Params newLeadValues(const QString &id, const QString &userId, const NewLead &lead, const QString &now)
{
    return sqlValues(id, userId, lead.name, orDefault(lead.platform, QStringLiteral("custom")),
                     orNull(lead.profileUrl), orNull(lead.email), orNull(lead.phone),
                     orDefault(lead.status, QStringLiteral("new")),
                     orDefault(lead.priority, QStringLiteral("medium")), orNull(lead.sourceDetail),
                     orNull(lead.notes), painPointsToJson(lead.painPoints), orNull(lead.leadMessage),
                     orDefault(lead.color, QStringLiteral("#3b82f6")), now, now);
}

// "($1, $2, ..., $n)" for n ids.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 1; i <= count; ++i)
        marks.append(QStringLiteral("$%1").arg(i));
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

QCoro::Task<QList<Lead>> LeadStore::listLeads(QString userId, bool archived)
{
    const Db::Params byUser = sqlValues(userId);
    const QString sql =
        archived ? QStringLiteral("SELECT l.* FROM leads l WHERE l.user_id = $1 AND l.archived = 1 "
                                  "ORDER BY l.updated_at DESC LIMIT 200 OFFSET 0")
                 : QStringLiteral("SELECT l.* FROM leads l WHERE l.user_id = $1 AND l.archived = 0 "
                                  "ORDER BY l.created_at DESC LIMIT 200 OFFSET 0");
    // Lambdas inside a co_await capture by reference only (see README).
    co_return co_await m_db.read([&](Db::Tx &tx) {
        QList<Lead> leads = tx.select<Lead>(sql, byUser);
        if (leads.isEmpty())
            return leads;
        Db::Params ids;
        QHash<QString, qsizetype> position;
        for (qsizetype i = 0; i < leads.size(); ++i) {
            ids.append(leads[i].id);
            position.insert(leads[i].id, i);
        }
        const QList<LeadKeywordLink> links =
            tx.select<LeadKeywordLink>(QStringLiteral("SELECT lkm.lead_id, lk.id, lk.name, lk.color FROM "
                                                      "lead_keyword_map lkm JOIN lead_keywords lk "
                                                      "ON lk.id = lkm.keyword_id WHERE lkm.lead_id IN ") +
                                           placeholders(ids.size()),
                                       ids);
        for (const LeadKeywordLink &link : links) {
            if (const auto it = position.constFind(link.leadId); it != position.constEnd())
                leads[*it].keywords.append(link.keyword);
        }
        return leads;
    });
}

QCoro::Task<QString> LeadStore::createLead(QString userId, NewLead lead)
{
    const QString id = Db::newId();
    const QString now = Common::Clock::nowIso();
    const Db::Params values = newLeadValues(id, userId, lead, now);
    const Db::Params activity = sqlValues(Db::newId(), id, userId, QStringLiteral("note"),
                                          QStringLiteral("Lead created"), QVariant(), now);
    const QStringList keywordIds = lead.keywordIds;
    // The lead, its keywords and its first activity are stored together.
    co_await m_db.transaction([&](Db::Tx &tx) {
        tx.execute(QStringLiteral(
                       "INSERT INTO leads (id, user_id, name, platform, profile_url, email, phone, status, "
                       "priority, source_detail, notes, pain_points, lead_message, color, created_at, "
                       "updated_at) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16)"),
                   values);
        for (const QString &keywordId : keywordIds)
            tx.execute(kMapInsert, sqlValues(id, keywordId));
        tx.execute(kActivityInsert, activity);
    });
    co_return id;
}

QCoro::Task<void> LeadStore::updateLead(QString leadId, QString userId, LeadPatch patch)
{
    const QString now = Common::Clock::nowIso();
    const std::optional<Db::UpdateStatement> update = leadUpdate(patch, leadId, userId, now);
    if (!update)
        co_return; // keyword ids alone change nothing: no column is assigned
    const std::optional<QStringList> keywordIds = patch.keywordIds;
    const std::optional<QString> status = patch.status ? *patch.status : std::nullopt;
    const bool statusGiven = patch.status.has_value();
    const Db::Params activity = sqlValues(Db::newId(), leadId, userId, QStringLiteral("status_change"),
                                          QStringLiteral("Status changed to ") + status.value_or(QString()),
                                          statusMetadata(status.value_or(QString())), now);
    co_await m_db.transaction([&](Db::Tx &tx) {
        // Nothing else of another user's lead is touched.
        if (tx.execute(update->sql, update->values).rowsAffected == 0)
            return;
        if (keywordIds) {
            tx.execute(QStringLiteral("DELETE FROM lead_keyword_map WHERE lead_id = $1"), sqlValues(leadId));
            for (const QString &keywordId : *keywordIds)
                tx.execute(kMapInsert, sqlValues(leadId, keywordId));
        }
        if (statusGiven)
            tx.execute(kActivityInsert, activity);
    });
}

QCoro::Task<void> LeadStore::deleteLead(QString leadId, QString userId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM leads WHERE id = $1 AND user_id = $2"),
                          sqlValues(leadId, userId));
}

QCoro::Task<QList<LeadKeyword>> LeadStore::listLeadKeywords(QString userId)
{
    co_return co_await m_db.select<LeadKeyword>(
        QStringLiteral(
            "SELECT lk.*, (SELECT COUNT(*) FROM lead_keyword_map WHERE keyword_id = lk.id) as lead_count "
            "FROM lead_keywords lk WHERE lk.user_id = $1 ORDER BY lk.name"),
        sqlValues(userId));
}

QCoro::Task<QString> LeadStore::createLeadKeyword(QString userId, QString name, QString color)
{
    const QString id = Db::newId();
    const Db::Params values = sqlValues(id, userId, name, color.isEmpty() ? QStringLiteral("#6366f1") : color,
                                        Common::Clock::nowIso());
    co_await m_db.execute(
        QStringLiteral(
            "INSERT INTO lead_keywords (id, user_id, name, color, created_at) VALUES ($1,$2,$3,$4,$5)"),
        values);
    co_return id;
}

QCoro::Task<void> LeadStore::updateLeadKeyword(QString keywordId, std::optional<QString> name,
                                               std::optional<QString> color)
{
    Db::Params values;
    QStringList assignments;
    if (name) {
        values.append(*name);
        assignments.append(QStringLiteral("name = $%1").arg(values.size()));
    }
    if (color) {
        values.append(*color);
        assignments.append(QStringLiteral("color = $%1").arg(values.size()));
    }
    if (assignments.isEmpty())
        co_return;
    values.append(keywordId);
    const QString sql = QStringLiteral("UPDATE lead_keywords SET ") + assignments.join(QLatin1Char(',')) +
                        QStringLiteral(" WHERE id = $%1").arg(values.size());
    co_await m_db.execute(sql, values);
}

QCoro::Task<void> LeadStore::deleteLeadKeyword(QString keywordId)
{
    co_await m_db.execute(QStringLiteral("DELETE FROM lead_keywords WHERE id = $1"), sqlValues(keywordId));
}

QCoro::Task<QList<LeadActivity>> LeadStore::listLeadActivities(QString userId, int limit)
{
    co_return co_await m_db.select<LeadActivity>(activitiesStatement(QStringLiteral("$2")),
                                                 sqlValues(userId, limit));
}

QCoro::Task<QString> LeadStore::logLeadActivity(QString leadId, QString userId, QString type,
                                                QString description, std::optional<QString> metadata)
{
    const QString id = Db::newId();
    const Db::Params values =
        sqlValues(id, leadId, userId, type, description, orNull(metadata), Common::Clock::nowIso());
    co_await m_db.execute(kActivityInsert, values);
    co_return id;
}

QCoro::Task<LeadStats> LeadStore::getLeadStats(QString userId)
{
    const Db::Params byUser = sqlValues(userId);
    co_return co_await m_db.read([&](Db::Tx &tx) {
        LeadStats stats;
        stats.total = tx.value(QStringLiteral(
                                   "SELECT COUNT(*) as count FROM leads WHERE user_id = $1 AND archived = 0"),
                               byUser)
                          .toInt();
        stats.byStatus =
            tx.select<GroupCount>(QStringLiteral("SELECT status, COUNT(*) as count FROM leads WHERE user_id "
                                                 "= $1 AND archived = 0 GROUP BY status"),
                                  byUser);
        stats.byPlatform =
            tx.select<GroupCount>(QStringLiteral("SELECT platform, COUNT(*) as count FROM leads WHERE "
                                                 "user_id = $1 AND archived = 0 GROUP BY platform"),
                                  byUser);
        stats.recentActivity = tx.select<LeadActivity>(activitiesStatement(QStringLiteral("10")), byUser);
        return stats;
    });
}

} // namespace Leads
