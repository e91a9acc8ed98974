#include "mail/fetcheditem.h"

#include "mail/mimeparse.h"

#include <libetpan/libetpan.h>

namespace Mail {

FetchedItem FetchedItem::from(const mailimap_msg_att *att)
{
    FetchedItem item;
    for (clistiter *it = clist_begin(att->att_list); it; it = clist_next(it)) {
        const auto *entry = static_cast<const mailimap_msg_att_item *>(clist_content(it));
        if (entry->att_type == MAILIMAP_MSG_ATT_ITEM_DYNAMIC && entry->att_data.att_dyn) {
            clist *flags = entry->att_data.att_dyn->att_list;
            for (clistiter *f = flags ? clist_begin(flags) : nullptr; f; f = clist_next(f)) {
                const auto *fetched = static_cast<const mailimap_flag_fetch *>(clist_content(f));
                if (fetched->fl_type != MAILIMAP_FLAG_FETCH_OTHER || !fetched->fl_flag)
                    continue;
                item.seen = item.seen || fetched->fl_flag->fl_type == MAILIMAP_FLAG_SEEN;
                item.flagged = item.flagged || fetched->fl_flag->fl_type == MAILIMAP_FLAG_FLAGGED;
            }
        } else if (entry->att_type == MAILIMAP_MSG_ATT_ITEM_STATIC && entry->att_data.att_static) {
            const mailimap_msg_att_static *value = entry->att_data.att_static;
            if (value->att_type == MAILIMAP_MSG_ATT_UID) {
                item.uid = value->att_data.att_uid;
            } else if (value->att_type == MAILIMAP_MSG_ATT_BODY_SECTION && value->att_data.att_body_section &&
                       value->att_data.att_body_section->sec_body_part) {
                const mailimap_msg_att_body_section *section = value->att_data.att_body_section;
                item.section =
                    QByteArray(section->sec_body_part, static_cast<qsizetype>(section->sec_length));
            }
        }
    }
    return item;
}

std::optional<QJsonObject> headerRecord(const FetchedItem &item)
{
    if (!item.section)
        return std::nullopt;
    const GObjectPtr<GMimeMessage> message = parseMessage(*item.section);
    if (!message)
        return std::nullopt;
    GMimeObject *object = GMIME_OBJECT(message.get());
    const AddressPair from = parseAddress(headerValue(object, "From"));
    QJsonObject record;
    record.insert(QStringLiteral("uid"), static_cast<qint64>(item.uid));
    record.insert(QStringLiteral("subject"), headerValue(object, "Subject"));
    record.insert(QStringLiteral("fromName"), from.name);
    record.insert(QStringLiteral("fromEmail"), from.address);
    record.insert(QStringLiteral("date"), headerValue(object, "Date"));
    record.insert(QStringLiteral("isRead"), item.seen);
    record.insert(QStringLiteral("isFlagged"), item.flagged);
    return record;
}

} // namespace Mail
