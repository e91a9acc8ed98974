#pragma once

#include "db/row.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace Search {

// One indexed item as the search finds it.
struct SearchDocument
{
    QString kind;     // "task", "note", ...
    QString itemId;   // the id in its module's table
    QString parentId; // what it lives under (a task's project, a sheet's workbook)
    QString extraId;  // a second holder (a task's column)
    QString title;
    QString body;     // the words it was found by, as the user reads them
    QDateTime stamp;  // the item's date (an event's start, a transaction's day, else its last change)
    double score = 0; // relevance, lower is better; 0 for a match on part of a title

    static constexpr std::array kColumns{"kind",  "item_id", "parent_id", "extra_id",
                                         "title", "body",    "stamp",     "score"};
    static SearchDocument fromRow(const Db::Row &row);
};

} // namespace Search
