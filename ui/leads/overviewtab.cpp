#include "leads/overviewtab.h"

#include "common/clock.h"
#include "common/icons.h"
#include "common/progressline.h"
#include "common/stattile.h"
#include "common/theme.h"
#include "leads/leadfilter.h"
#include "leads/leadscontroller.h"
#include "leads/relativetime.h"
#include "leads/statusbar.h"
#include "leads/vocabulary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace Leads {

void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                if (child->widget())
                    child->widget()->deleteLater();
                delete child;
            }
        }
        delete item;
    }
}

namespace {

QLabel *muted(const QString &text)
{
    auto *label = new QLabel(text);
    label->setProperty("role", "muted");
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *symbolTile(const QString &symbol, const QColor &color)
{
    auto *tile = new QLabel;
    tile->setPixmap(Common::Icons::pixmap(symbol, color, 16));
    tile->setFixedSize(32, 32);
    tile->setAlignment(Qt::AlignCenter);
    QColor fill = color;
    fill.setAlphaF(0.12);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(fill.name(QColor::HexArgb)));
    return tile;
}

} // namespace

OverviewTab::OverviewTab(LeadsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_total(new Common::StatTile(tr("Total Leads"), tr("All time"),
                                   QString::fromLatin1(Common::Colors::kAccent))),
      m_new(new Common::StatTile(tr("New Leads"), tr("Awaiting contact"), QStringLiteral("#3b82f6"))),
      m_converted(
          new Common::StatTile(tr("Converted"), tr("Successfully converted"), QStringLiteral("#22c55e"))),
      m_rate(new Common::StatTile(tr("Conversion Rate"), QString(), QStringLiteral("#8b5cf6"))),
      m_bar(new StatusBar)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(16);
    auto *cards = new QGridLayout;
    cards->addWidget(m_total, 0, 0);
    cards->addWidget(m_new, 0, 1);
    cards->addWidget(m_converted, 0, 2);
    cards->addWidget(m_rate, 0, 3);
    layout->addLayout(cards);
    auto *panels = new QHBoxLayout;
    panels->addWidget(panel(tr("Platform Breakdown"), tr("Leads by source platform"), tr("View all"),
                            QStringLiteral("leads"), m_platforms),
                      1);
    panels->addWidget(panel(tr("Status Pipeline"), tr("Lead distribution across stages"), tr("Pipeline"),
                            QStringLiteral("pipeline"), m_pipeline),
                      1);
    layout->addLayout(panels);
    layout->addWidget(panel(tr("Recent Activity"), tr("Latest interactions and updates"), tr("View all"),
                            QStringLiteral("activity"), m_recent));
    layout->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    refresh();
}

QWidget *OverviewTab::panel(const QString &title, const QString &subtitle, const QString &button,
                            const QString &tab, QVBoxLayout *&content)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    auto *layout = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *heading = new QLabel(title);
    heading->setProperty("role", "heading");
    titles->addWidget(heading);
    titles->addWidget(muted(subtitle));
    head->addLayout(titles, 1);
    auto *go = new QPushButton(button);
    go->setProperty("variant", "ghost");
    go->setAccessibleName(QStringLiteral("%1: %2").arg(title, button));
    connect(go, &QPushButton::clicked, this, [this, tab] { Q_EMIT showTab(tab); });
    head->addWidget(go, 0, Qt::AlignTop);
    layout->addLayout(head);
    content = new QVBoxLayout;
    content->setSpacing(10);
    layout->addLayout(content);
    layout->addStretch(1);
    return frame;
}

void OverviewTab::refresh()
{
    const LeadStats &stats = m_controller.stats();
    const int converted = stats.statusCount(QStringLiteral("converted"));
    const int rate = conversionRate(converted, stats.total);
    m_total->setValue(QString::number(stats.total));
    m_new->setValue(QString::number(stats.statusCount(QStringLiteral("new"))));
    m_converted->setValue(QString::number(converted));
    m_rate->setValue(QString::number(rate) + QLatin1Char('%'));
    m_rate->setCaption(rate >= 20 ? tr("Above average") : tr("Keep pushing"));

    clearLayout(m_platforms);
    if (stats.byPlatform.isEmpty())
        m_platforms->addWidget(muted(tr("No platform data yet")));
    for (const GroupCount &group : stats.byPlatform) {
        const Choice choice = platform(group.value);
        const int share = stats.total > 0 ? int(std::floor(group.count * 100.0 / stats.total + 0.5)) : 0;
        auto *row = new QHBoxLayout;
        row->addWidget(symbolTile(choice.symbol, choice.color));
        auto *texts = new QVBoxLayout;
        auto *line = new QHBoxLayout;
        auto *name = new QLabel(choice.label);
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        line->addWidget(muted(QStringLiteral("%1 (%2%)").arg(group.count).arg(share)));
        texts->addLayout(line);
        auto *bar = new Common::ProgressLine(4);
        bar->setProgress(share, choice.color);
        bar->setAccessibleName(QStringLiteral("%1: %2%").arg(choice.label).arg(share));
        texts->addWidget(bar);
        row->addLayout(texts, 1);
        m_platforms->addLayout(row);
    }

    m_pipeline->removeWidget(m_bar);
    clearLayout(m_pipeline);
    if (stats.byStatus.isEmpty()) {
        m_bar->hide();
        m_pipeline->addWidget(muted(tr("No status data yet")));
    } else {
        m_bar->setStats(stats);
        m_bar->show();
        m_pipeline->addWidget(m_bar);
        auto *legend = new QHBoxLayout;
        auto *arrows = new QHBoxLayout;
        for (qsizetype i = 0; i < statuses().size(); ++i) {
            const Choice &choice = statuses()[i];
            auto *entry = new QLabel(QStringLiteral("<span style=\"color:%1\">●</span> %2 %3")
                                         .arg(choice.color.name(), choice.label)
                                         .arg(stats.statusCount(choice.value)));
            entry->setAccessibleName(
                QStringLiteral("%1 %2").arg(choice.label).arg(stats.statusCount(choice.value)));
            legend->addWidget(entry);
            auto *pill = new QLabel(choice.label);
            QColor fill = choice.color;
            fill.setAlpha(0x20);
            pill->setStyleSheet(
                QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 8px;")
                    .arg(choice.color.name(), fill.name(QColor::HexArgb)));
            arrows->addWidget(pill);
            if (i + 1 < statuses().size()) {
                auto *arrow = new QLabel;
                arrow->setPixmap(Common::Icons::pixmap(QStringLiteral("chevron-right"),
                                                       QColor(QLatin1String(Common::Colors::kMuted)), 14));
                arrows->addWidget(arrow);
            }
        }
        legend->addStretch(1);
        arrows->addStretch(1);
        m_pipeline->addLayout(legend);
        m_pipeline->addLayout(arrows);
    }

    clearLayout(m_recent);
    if (stats.recentActivity.isEmpty())
        m_recent->addWidget(muted(tr("No activity recorded yet")));
    const QDateTime now = Common::Clock::now();
    for (const LeadActivity &activity : stats.recentActivity) {
        auto *row = new QHBoxLayout;
        row->addWidget(symbolTile(activitySymbol(activity.type), activityColor(activity.type)));
        auto *text = new QLabel(activity.leadName + QStringLiteral(" - ") + activity.description);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        row->addWidget(muted(formatRelativeTime(activity.createdAt, now)));
        m_recent->addLayout(row);
    }
}

} // namespace Leads
