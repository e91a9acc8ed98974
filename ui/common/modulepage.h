#pragma once

#include <QList>
#include <QScrollArea>

class QBoxLayout;
class QGridLayout;
class QVBoxLayout;

namespace Common {

class PageHeader;
class StatTile;

// The scrolling body of a module page: the header, a row of figures and two
// columns below, the main one (cards) and a side one of fixed width
// (panels). On a narrow page the header's controls wrap, the figures take
// two rows and the side column moves under the main one.
class ModulePage final : public QScrollArea
{
    Q_OBJECT
public:
    ModulePage(PageHeader *header, const QList<StatTile *> &tiles, QWidget *parent = nullptr);

    QVBoxLayout *mainColumn() const { return m_main; }
    QVBoxLayout *sideColumn() const { return m_sideLayout; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    PageHeader *m_header;
    QList<StatTile *> m_tiles;
    QGridLayout *m_tileGrid;
    QBoxLayout *m_columns;
    QVBoxLayout *m_main;
    QWidget *m_side;
    QVBoxLayout *m_sideLayout;
    bool m_narrow = false;
};

} // namespace Common
