#pragma once

#include "projects/records.h"

#include <QDateTime>
#include <QString>

class QAccessibleInterface;
class QObject;

namespace Projects {

// What a screen reader says about a card besides its title: "Todo, High
// priority, due May 10 14:30, overdue, 1 of 3 subtasks done, 2 comments".
QString cardDescription(const Task &task, const QString &columnName, const QDateTime &now);

// Screen readers see each painted card of a TaskCardList as a list item
// named by its title and described as above, with the actions "Press"
// (open details) and "ShowMenu" (the card menu). Installed once, on the
// first card list.
void installTaskCardAccessibility();

} // namespace Projects
