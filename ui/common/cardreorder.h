#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QLabel;
class QWidget;

namespace Common {

// Drag reordering for a column of card widgets: pressing a card and moving
// the pointer `thresholdPx` or more lifts a faint copy of it that follows the
// pointer; releasing over another card asks to move the card to that card's
// index. Alt+Up and Alt+Down on a focused card ask the same from the keyboard.
// A release that ends a drag is not seen by the card (it is no click).
class CardReorder final : public QObject
{
    Q_OBJECT
public:
    CardReorder(int thresholdPx, QObject *parent = nullptr);

    // The cards in list order; replaces the previous set.
    void setCards(const QList<QWidget *> &cards);
    bool isDragging() const { return m_ghost != nullptr; }

Q_SIGNALS:
    void moveRequested(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int indexOf(QObject *card) const;
    int cardAt(const QPoint &globalPos) const;
    void endDrag();

    int m_threshold;
    QList<QPointer<QWidget>> m_cards;
    int m_pressed = -1;
    QPoint m_pressAt; // global
    QPoint m_grabAt;  // where the card was grabbed, in card coordinates
    QLabel *m_ghost = nullptr;
};

} // namespace Common
