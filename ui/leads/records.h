#pragma once

#include "db/row.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace Leads {

// A keyword as attached to a lead.
struct KeywordTag
{
    QString id;
    QString name;
    QString color;
};

struct Lead
{
    QString id;
    QString userId;
    QString name;
    QString platform = QStringLiteral("custom");
    std::optional<QString> profileUrl;
    std::optional<QString> email;
    std::optional<QString> phone;
    QString status = QStringLiteral("new");
    QString priority = QStringLiteral("medium");
    std::optional<QString> sourceDetail;
    std::optional<QString> notes;
    QStringList painPoints;
    std::optional<QString> leadMessage;
    QString color = QStringLiteral("#3b82f6");
    bool archived = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QList<KeywordTag> keywords;

    static constexpr std::array kColumns{
        "id",           "user_id", "name",     "platform",      "profile_url", "email",
        "phone",        "status",  "priority", "source_detail", "notes",       "pain_points",
        "lead_message", "color",   "archived", "created_at",    "updated_at"};
    static Lead fromRow(const Db::Row &row);
};

// One row of the keyword map joined with its keyword.
struct LeadKeywordLink
{
    QString leadId;
    KeywordTag keyword;

    static LeadKeywordLink fromRow(const Db::Row &row);
};

struct LeadKeyword
{
    QString id;
    QString name;
    QString color = QStringLiteral("#6366f1");
    int leadCount = 0;
    QDateTime createdAt;

    static constexpr std::array kColumns{"id", "name", "color", "lead_count", "created_at"};
    static LeadKeyword fromRow(const Db::Row &row);
};

struct LeadActivity
{
    QString id;
    QString leadId;
    QString userId;
    QString type;
    QString description;
    std::optional<QString> metadata; // JSON text
    QDateTime createdAt;
    QString leadName;

    static constexpr std::array kColumns{"id",          "lead_id",  "user_id",    "type",
                                         "description", "metadata", "created_at", "lead_name"};
    static LeadActivity fromRow(const Db::Row &row);
};

// A value of a grouped count ("new", 3).
struct GroupCount
{
    QString value;
    int count = 0;

    static GroupCount fromRow(const Db::Row &row);
};

struct LeadStats
{
    int total = 0;
    QList<GroupCount> byStatus;
    QList<GroupCount> byPlatform;
    QList<LeadActivity> recentActivity;

    // The count of one status; 0 when absent.
    int statusCount(const QString &status) const;
};

// Pain points as stored: a JSON array of strings; anything else reads as none.
QStringList painPointsFromJson(const QString &text);
QString painPointsToJson(const QStringList &points);

} // namespace Leads
