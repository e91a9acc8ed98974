#include "finance/cardgrid.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace Finance {

namespace {

int columnsFor(int width)
{
    return width >= 1000 ? 3 : width >= 560 ? 2 : 1;
}

} // namespace

CardGrid::CardGrid(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
}

void CardGrid::setCards(const QList<QWidget *> &cards)
{
    for (QWidget *card : std::as_const(m_cards))
        delete card;
    m_cards = cards;
    place();
}

void CardGrid::place()
{
    while (m_grid->takeAt(0)) {
    }
    m_columns = columnsFor(width());
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), i / m_columns, i % m_columns);
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, c < m_columns ? 1 : 0);
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (columnsFor(width()) != m_columns)
        place();
}

} // namespace Finance
