#include "leads/records.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Leads {

Lead Lead::fromRow(const Db::Row &row)
{
    Lead lead;
    lead.id = row.text(0);
    lead.userId = row.text(1);
    lead.name = row.text(2);
    if (!row.isNull(3))
        lead.platform = row.text(3);
    lead.profileUrl = row.optText(4);
    lead.email = row.optText(5);
    lead.phone = row.optText(6);
    if (!row.isNull(7))
        lead.status = row.text(7);
    if (!row.isNull(8))
        lead.priority = row.text(8);
    lead.sourceDetail = row.optText(9);
    lead.notes = row.optText(10);
    lead.painPoints = painPointsFromJson(row.text(11));
    lead.leadMessage = row.optText(12);
    if (!row.isNull(13))
        lead.color = row.text(13);
    lead.archived = row.flag(14);
    lead.createdAt = row.instant(15);
    lead.updatedAt = row.instant(16);
    return lead;
}

LeadKeywordLink LeadKeywordLink::fromRow(const Db::Row &row)
{
    return {row.text(0), {row.text(1), row.text(2), row.text(3)}};
}

LeadKeyword LeadKeyword::fromRow(const Db::Row &row)
{
    LeadKeyword keyword;
    keyword.id = row.text(0);
    keyword.name = row.text(1);
    if (!row.isNull(2))
        keyword.color = row.text(2);
    keyword.leadCount = int(row.integer(3));
    keyword.createdAt = row.instant(4);
    return keyword;
}

LeadActivity LeadActivity::fromRow(const Db::Row &row)
{
    LeadActivity activity;
    activity.id = row.text(0);
    activity.leadId = row.text(1);
    activity.userId = row.text(2);
    activity.type = row.text(3);
    activity.description = row.text(4);
    activity.metadata = row.optText(5);
    activity.createdAt = row.instant(6);
    activity.leadName = row.text(7);
    return activity;
}

GroupCount GroupCount::fromRow(const Db::Row &row)
{
    return {row.text(0), int(row.integer(1))};
}

int LeadStats::statusCount(const QString &status) const
{
    for (const GroupCount &group : byStatus) {
        if (group.value == status)
            return group.count;
    }
    return 0;
}

QStringList painPointsFromJson(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    QStringList points;
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return points;
    for (const QJsonValue &value : document.array()) {
        if (value.isString())
            points.append(value.toString());
    }
    return points;
}

QString painPointsToJson(const QStringList &points)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(points)).toJson(QJsonDocument::Compact));
}

} // namespace Leads
