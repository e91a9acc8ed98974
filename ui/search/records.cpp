#include "search/records.h"

namespace Search {

SearchDocument SearchDocument::fromRow(const Db::Row &row)
{
    SearchDocument document;
    document.kind = row.text(0);
    document.itemId = row.text(1);
    document.parentId = row.text(2);
    document.extraId = row.text(3);
    document.title = row.text(4);
    document.body = row.text(5);
    // Stamps are instants, local date-times (events) or plain dates.
    document.stamp = row.instant(6);
    if (!document.stamp.isValid())
        document.stamp = row.localDateTime(6);
    if (!document.stamp.isValid() && row.date(6).isValid())
        document.stamp = row.date(6).startOfDay();
    document.score = row.real(7);
    return document;
}

} // namespace Search
