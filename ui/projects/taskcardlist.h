#pragma once

#include "projects/taskcardpainter.h"

#include <QWidget>

namespace Projects {

class BoardModel;

// One column's cards, painted from the board model (only the cards in the
// exposed area are drawn). A press and 5 px of movement start a card drag,
// which is handed to the board at once: the board follows the pointer from
// then on, since this list may empty and hide under the dragged card. A
// plain click opens the card. Keys: Up/Down choose a card, Enter opens it, the menu key
// or Shift+F10 opens its context menu.
class TaskCardList final : public QWidget
{
    Q_OBJECT
public:
    TaskCardList(BoardModel &model, QString columnId, QWidget *parent = nullptr);

    const QString &columnId() const { return m_columnId; }
    const BoardModel &model() const { return m_model; }
    // Card rectangles in this widget's coordinates, in shown order.
    const QList<QRect> &cardRects() const { return m_rects; }
    int cardAt(const QPoint &pos) const;
    QString taskIdAt(int index) const;
    void setFadedTask(const QString &taskId);
    // What a click and a right click on card `index` do.
    void activateCard(int index);
    void openCardMenu(int index);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    void relayout();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int kDragThresholdPx = 5;

Q_SIGNALS:
    void cardActivated(const QString &taskId);
    void cardMenuRequested(const QString &taskId, const QPoint &globalPos);
    // Global coordinates: the pressed card, where it was pressed and where
    // the pointer is now.
    void dragStarted(const QString &taskId, const QRect &cardRect, const QPoint &pressPos,
                     const QPoint &pointerPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void announceCurrent();

    BoardModel &m_model;
    QString m_columnId;
    TaskCardPainter m_painter;
    QList<QRect> m_rects;
    int m_contentHeight = 0;
    int m_hover = -1;
    int m_current = -1;
    QString m_faded;
    int m_pressIndex = -1;
    QPoint m_pressPos;
};

} // namespace Projects
