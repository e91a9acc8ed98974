#pragma once

#include "leads/leadstore.h"
#include "leads/records.h"

#include <QCoroTask>
#include <QObject>

namespace Common {
class Toasts;
}

namespace Leads {

// The leads view's data: what the five tabs show, loaded together, and the
// user's actions with their toasts. Every action that worked reloads.
class LeadsController final : public QObject
{
    Q_OBJECT
public:
    LeadsController(Db::Database &db, QString userId, Common::Toasts &toasts, QObject *parent = nullptr);

    const QList<Lead> &leads() const { return m_leads; }
    const QList<Lead> &archivedLeads() const { return m_archived; }
    const QList<LeadKeyword> &keywords() const { return m_keywords; }
    const LeadStats &stats() const { return m_stats; }
    const QList<LeadActivity> &activities() const { return m_activities; }
    bool hasLoaded() const { return m_loaded; }
    Common::Toasts &toasts() { return m_toasts; }
    const Lead *lead(const QString &id) const;

    // Leads, keywords and statistics together, then the activities. A failed
    // read keeps what was shown before (and only writes to the log).
    QCoro::Task<void> reload();

    QCoro::Task<void> archive(QString leadId);
    QCoro::Task<void> restore(QString leadId);
    QCoro::Task<void> remove(QString leadId);
    // Answers whether it was stored (the form stays open when not).
    QCoro::Task<bool> createLead(NewLead lead);
    QCoro::Task<bool> updateLead(QString leadId, LeadPatch patch);
    QCoro::Task<bool> saveMessage(QString leadId, std::optional<QString> message);
    // A keyword typed into the lead form: created at once with the next
    // colour of the rotation; the keywords are read again.
    QCoro::Task<std::optional<KeywordTag>> createKeywordFromForm(QString name);
    QCoro::Task<bool> saveKeyword(QString keywordId, QString name, QString color);
    QCoro::Task<void> deleteKeyword(QString keywordId);
    // Dropping a pipeline card on another status: the status change, a
    // "Status changed from ... to ..." activity, "Moved to ...".
    QCoro::Task<void> moveToStatus(QString leadId, QString status);
    QCoro::Task<bool> logActivity(QString leadId, QString type, QString description);

Q_SIGNALS:
    // The loaded data changed; every tab redraws from it.
    void changed();

private:
    Db::Database &m_db;
    QString m_userId;
    Common::Toasts &m_toasts;
    QList<Lead> m_leads;
    QList<Lead> m_archived;
    QList<LeadKeyword> m_keywords;
    LeadStats m_stats;
    QList<LeadActivity> m_activities;
    bool m_loaded = false;
};

} // namespace Leads
