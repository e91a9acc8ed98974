#pragma once

#include <QColor>
#include <QIcon>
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
    QString mark; // coloured circle emoji: use priorityMarkIcon or paintPriorityMark instead
};

// Most urgent first.
const QList<Priority> &priorities();
// Unknown values read as "medium".
const Priority &priorityFor(const QString &value);

// The chip's background: the priority colour at alpha 0x18.
QColor chipBackground(const QColor &color);

// The priority's mark, a dot in its colour, drawn as a shape: emoji need a
// colour emoji font, and without one they show as striped boxes.
void paintPriorityMark(QPainter &painter, const QRectF &box, const QString &value);
// The mark as an icon, for combo boxes and menus.
QIcon priorityMarkIcon(const QString &value);

// A small rounded chip: coloured text on a faint tint of the same colour.
class PriorityChip final : public QLabel
{
    Q_OBJECT
public:
    explicit PriorityChip(QWidget *parent = nullptr);
    // `withMark` draws the mark before the label.
    void setPriority(const QString &value, bool withMark = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_value;
    bool m_withMark = false;
};

// Paints the same chip at `topLeft` and returns its width, for views that
// draw many cards without a widget each.
int paintPriorityChip(QPainter &painter, const QPoint &topLeft, const QString &value, const QFont &font);
int priorityChipHeight(const QFont &font);

} // namespace Common
