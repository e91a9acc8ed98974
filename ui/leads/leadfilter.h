#pragma once

#include "leads/records.h"

namespace Leads {

// The All Leads tab's filter; it lives in the view and survives tab switches.
// An empty choice means "all"; `archived` lists archived leads instead.
struct LeadFilter
{
    QString search;
    QString platform;
    QString status;
    QString priority;
    bool archived = false;

    bool operator==(const LeadFilter &) const = default;
};

// The loaded leads the filter keeps, in their loaded order. The search text
// is looked for, ignoring case, in the name, e-mail, source detail, notes,
// keyword names and pain points.
QList<Lead> shownLeads(const QList<Lead> &leads, const LeadFilter &filter);

// Converted over total as a whole percentage, halves up; 0 without leads.
int conversionRate(int converted, int total);

} // namespace Leads
