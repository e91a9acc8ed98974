#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QString>

class QPainter;

namespace Common {

// Task priorities: stored value, label, colour and the mark used in forms.
struct Priority
{
    QString value; // "urgent", "high", "medium", "low"
    QString label; // "Urgent", ...
    QColor color;
    QString mark; // coloured circle emoji
};

// Most urgent first.
const QList<Priority> &priorities();
// Unknown values read as "medium".
const Priority &priorityFor(const QString &value);

// The chip's background: the priority colour at alpha 0x18.
QColor chipBackground(const QColor &color);

// A small rounded chip: coloured text on a faint tint of the same colour.
class PriorityChip final : public QLabel
{
    Q_OBJECT
public:
    explicit PriorityChip(QWidget *parent = nullptr);
    // `withMark` prefixes the mark and a space ("🔴 Urgent").
    void setPriority(const QString &value, bool withMark = false);
};

// Paints the same chip at `topLeft` and returns its width, for views that
// draw many cards without a widget each.
int paintPriorityChip(QPainter &painter, const QPoint &topLeft, const QString &value, const QFont &font);
int priorityChipHeight(const QFont &font);

} // namespace Common
