#include "common/modulepage.h"

#include "common/pageheader.h"
#include "common/stattile.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollBar>

namespace Common {

namespace {

// Below this width (in pixels) the page stacks its columns.
constexpr int kNarrowWidthPx = 900;
constexpr int kSideColumnWidthPx = 300;

} // namespace

ModulePage::ModulePage(PageHeader *header, const QList<StatTile *> &tiles, QWidget *parent)
    : QScrollArea(parent), m_header(header), m_tiles(tiles), m_tileGrid(new QGridLayout),
      m_columns(new QBoxLayout(QBoxLayout::LeftToRight)), m_main(new QVBoxLayout), m_side(new QWidget),
      m_sideLayout(new QVBoxLayout(m_side))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setAccessibleName(tr("Scroll page"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(header);
    m_tileGrid->setSpacing(12);
    layout->addLayout(m_tileGrid);
    m_columns->setSpacing(20);
    m_main->setSpacing(12);
    m_columns->addLayout(m_main, 1);
    m_sideLayout->setContentsMargins(0, 0, 0, 0);
    m_sideLayout->setSpacing(16);
    m_columns->addWidget(m_side);
    layout->addLayout(m_columns, 1);
    setWidget(content);
    arrange();
}

void ModulePage::arrange()
{
    const int perRow = m_narrow ? 2 : 4;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tileGrid->addWidget(m_tiles[i], i / perRow, i % perRow);
    for (int column = 0; column < 4; ++column)
        m_tileGrid->setColumnStretch(column, column < perRow ? 1 : 0);
    m_header->setCompact(m_narrow);
    m_columns->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (m_narrow) {
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_side->setFixedWidth(kSideColumnWidthPx);
    }
}

void ModulePage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowWidthPx;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        arrange();
    }
}

} // namespace Common
