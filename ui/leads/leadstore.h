#pragma once

#include "db/partialupdate.h"
#include "leads/records.h"

#include <QCoroTask>
#include <optional>

namespace Db {
class Database;
}

namespace Leads {

// What a new lead is made of; an absent optional text is stored as NULL and
// an absent choice takes the column's default.
struct NewLead
{
    QString name;
    std::optional<QString> platform;
    std::optional<QString> profileUrl;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> status;
    std::optional<QString> priority;
    std::optional<QString> sourceDetail;
    std::optional<QString> notes;
    QStringList painPoints;
    std::optional<QString> leadMessage;
    std::optional<QString> color;
    QStringList keywordIds;
};

// The changes of a lead. Columns are always assigned in this order; a field
// set to std::nullopt inside clears its column. `keywordIds` replaces the
// attached keywords; `status` also logs a status change.
struct LeadPatch
{
    Db::SetNullable<QString> name;
    Db::SetNullable<QString> platform;
    Db::SetNullable<QString> profileUrl;
    Db::SetNullable<QString> email;
    Db::SetNullable<QString> phone;
    Db::SetNullable<QString> status;
    Db::SetNullable<QString> priority;
    Db::SetNullable<QString> sourceDetail;
    Db::SetNullable<QString> notes;
    Db::SetNullable<QString> color;
    Db::Set<bool> archived;
    Db::SetNullable<QStringList> painPoints;
    Db::SetNullable<QString> leadMessage;
    std::optional<QStringList> keywordIds;
};

// The leads module's data: leads, keywords, the keyword map and activities.
// SQL only; every statement is scoped to the user where the table has one.
class LeadStore final
{
public:
    explicit LeadStore(Db::Database &db) : m_db(db) {}

    // The 200 newest non-archived leads with their keywords; with
    // `archived`, the archived ones instead (for restoring them).
    QCoro::Task<QList<Lead>> listLeads(QString userId, bool archived = false);
    QCoro::Task<QString> createLead(QString userId, NewLead lead);
    QCoro::Task<void> updateLead(QString leadId, QString userId, LeadPatch patch);
    QCoro::Task<void> deleteLead(QString leadId, QString userId);

    QCoro::Task<QList<LeadKeyword>> listLeadKeywords(QString userId);
    QCoro::Task<QString> createLeadKeyword(QString userId, QString name, QString color);
    QCoro::Task<void> updateLeadKeyword(QString keywordId, std::optional<QString> name,
                                        std::optional<QString> color);
    QCoro::Task<void> deleteLeadKeyword(QString keywordId);

    QCoro::Task<QList<LeadActivity>> listLeadActivities(QString userId, int limit = 50);
    QCoro::Task<QString> logLeadActivity(QString leadId, QString userId, QString type, QString description,
                                         std::optional<QString> metadata);
    QCoro::Task<LeadStats> getLeadStats(QString userId);

private:
    Db::Database &m_db;
};

} // namespace Leads
