#include "dashboard/records.h"

namespace Dashboard {

TaskItem TaskItem::fromRow(const Db::Row &row)
{
    return {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
}

NoteItem NoteItem::fromRow(const Db::Row &row)
{
    return {row.text(0), row.text(1), row.instant(2)};
}

EventItem EventItem::fromRow(const Db::Row &row)
{
    EventItem event;
    event.id = row.text(0);
    event.title = row.text(1);
    event.start = row.instant(2);
    event.end = row.instant(3);
    event.color = row.text(4);
    event.allDay = row.flag(5);
    return event;
}

} // namespace Dashboard
