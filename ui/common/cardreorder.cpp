#include "common/cardreorder.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace Common {

CardReorder::CardReorder(int thresholdPx, QObject *parent) : QObject(parent), m_threshold(thresholdPx) {}

void CardReorder::setCards(const QList<QWidget *> &cards)
{
    endDrag();
    for (const QPointer<QWidget> &card : m_cards) {
        if (card)
            card->removeEventFilter(this);
    }
    m_cards.clear();
    for (QWidget *card : cards) {
        card->installEventFilter(this);
        m_cards.append(card);
    }
}

int CardReorder::indexOf(QObject *card) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i] == card)
            return int(i);
    }
    return -1;
}

int CardReorder::cardAt(const QPoint &globalPos) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        QWidget *card = m_cards[i];
        if (card && card->isVisible() && card->rect().contains(card->mapFromGlobal(globalPos)))
            return int(i);
    }
    return -1;
}

void CardReorder::endDrag()
{
    delete m_ghost;
    m_ghost = nullptr;
    m_pressed = -1;
}

bool CardReorder::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = indexOf(watched);
            m_pressAt = mouse->globalPosition().toPoint();
            m_grabAt = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed < 0 || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint at = mouse->globalPosition().toPoint();
        if (!m_ghost && (at - m_pressAt).manhattanLength() >= m_threshold) {
            QWidget *card = m_cards[m_pressed];
            if (!card)
                break;
            m_ghost = new QLabel(card->window());
            m_ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_ghost->setPixmap(card->grab());
            m_ghost->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
            m_ghost->resize(card->size());
            m_ghost->setWindowOpacity(0.8);
            m_ghost->show();
            m_ghost->raise();
        }
        if (m_ghost) {
            m_ghost->move(m_ghost->parentWidget()->mapFromGlobal(at) - m_grabAt);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_ghost) {
            m_pressed = -1;
            break;
        }
        const int from = m_pressed;
        const int to = cardAt(mouse->globalPosition().toPoint());
        endDrag();
        if (to >= 0 && to != from)
            Q_EMIT moveRequested(from, to);
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && m_ghost) {
            endDrag();
            return true;
        }
        if (!(key->modifiers() & Qt::AltModifier) || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
            break;
        const int from = indexOf(watched);
        const int to = from + (key->key() == Qt::Key_Up ? -1 : 1);
        if (from >= 0 && to >= 0 && to < m_cards.size())
            Q_EMIT moveRequested(from, to);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Common
