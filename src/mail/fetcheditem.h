#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

struct mailimap_msg_att;

namespace Mail {

// What one FETCH answer item carried, copied out of libetpan's structures.
struct FetchedItem
{
    quint32 uid = 0;
    std::optional<QByteArray> section; // BODY[HEADER] or BODY[] bytes
    bool seen = false;
    bool flagged = false;

    static FetchedItem from(const mailimap_msg_att *att);
};

// A MailMessageHeader record, or nothing when the item has no parsable
// header section (the item is then left out of the page).
std::optional<QJsonObject> headerRecord(const FetchedItem &item);

} // namespace Mail
