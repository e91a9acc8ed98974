#pragma once

#include <QWidget>

class QGridLayout;

namespace Finance {

// Cards in as many equal columns as the width allows (one under 560 px,
// three from 1000 px), laid out again when the width crosses a step.
class CardGrid final : public QWidget
{
    Q_OBJECT
public:
    explicit CardGrid(QWidget *parent = nullptr);
    void setCards(const QList<QWidget *> &cards);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    int m_columns = 1;
};

} // namespace Finance
