/*
 * Filters the loaded leads for the All Leads tab and computes the conversion percentage.
 * shownLeads applies the filter fields in turn and only calls mentions when the search text is
 * non-empty.
 */
#include "leads/leadfilter.h"

#include <cmath>

namespace Leads {

namespace {

bool mentions(const Lead &lead, const QString &text)
{
    const auto has = [&](const QString &field) { return field.contains(text, Qt::CaseInsensitive); };
    // Absent optional fields are searched as empty text, so they never match a non-empty search.
    if (has(lead.name) || has(lead.email.value_or(QString())) || has(lead.sourceDetail.value_or(QString())) ||
        has(lead.notes.value_or(QString())))
        return true;
    for (const KeywordTag &keyword : lead.keywords) {
        if (has(keyword.name))
            return true;
    }
    for (const QString &point : lead.painPoints) {
        if (has(point))
            return true;
    }
    return false;
}

} // namespace

QList<Lead> shownLeads(const QList<Lead> &leads, const LeadFilter &filter)
{
    QList<Lead> shown;
    for (const Lead &lead : leads) {
        // The flag must match exactly, so the default filter hides archived leads and the archived
        // filter hides active ones.
        if (lead.archived != filter.archived)
            continue;
        if (!filter.platform.isEmpty() && lead.platform != filter.platform)
            continue;
        if (!filter.status.isEmpty() && lead.status != filter.status)
            continue;
        if (!filter.priority.isEmpty() && lead.priority != filter.priority)
            continue;
        if (!filter.search.isEmpty() && !mentions(lead, filter.search))
            continue;
        shown.append(lead);
    }
    return shown;
}

int conversionRate(int converted, int total)
{
    if (total <= 0)
        return 0;
    // Halves round up. For 1 of 8, 12.5 + 0.5 floors to 13. For 1 of 3, 33.33 + 0.5 floors to 33.
    return int(std::floor(double(converted) * 100.0 / double(total) + 0.5));
}

} // namespace Leads
