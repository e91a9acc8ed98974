#include "habits/habitpanels.h"

#include "common/progressline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Habits {

namespace {

QLabel *panelHeading(const QString &text)
{
    auto *heading = new QLabel(text);
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 600; }"));
    return heading;
}

QVBoxLayout *panelLayout(QFrame *panel, const QString &title)
{
    panel->setObjectName(QStringLiteral("Card"));
    panel->setAccessibleName(title);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(panelHeading(title));
    return layout;
}

const char *const kWeekdayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};

} // namespace

// The seven painted bars with their weekday letters below.
class OverviewBars final : public QWidget
{
public:
    OverviewBars()
    {
        setFixedHeight(kBarAreaPx + 22);
        setStyleSheet(QStringLiteral("background: transparent;"));
    }

    void setOverview(const std::array<int, 7> &percents, int todayWeekday)
    {
        m_percents = percents;
        m_today = todayWeekday;
        QStringList spoken;
        for (size_t day = 0; day < percents.size(); ++day)
            spoken << QStringLiteral("%1 %2%").arg(QLatin1String(kWeekdayNames[day])).arg(percents[day]);
        setAccessibleName(tr("Completions by weekday"));
        setAccessibleDescription(spoken.join(QStringLiteral(", ")));
        update();
    }
    const std::array<int, 7> &percents() const { return m_percents; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int largest = *std::max_element(m_percents.begin(), m_percents.end());
        const qreal slot = width() / 7.0;
        const qreal barWidth = std::min(24.0, slot - 8);
        for (int day = 0; day < 7; ++day) {
            const int height = overviewBarHeight(m_percents[size_t(day)], largest);
            const bool today = day + 1 == m_today;
            const QRectF bar(slot * day + (slot - barWidth) / 2, kBarAreaPx - height, barWidth, height);
            painter.setPen(Qt::NoPen);
            painter.setBrush(overviewBarColor(m_percents[size_t(day)], today));
            painter.drawRoundedRect(bar, 4, 4);
            painter.setPen(today ? QColor(QStringLiteral("#60a5fa")) : QColor(QStringLiteral("#64748b")));
            painter.drawText(QRectF(slot * day, kBarAreaPx + 4, slot, 18), Qt::AlignCenter,
                             QString(QLatin1Char(kWeekdayNames[day][0])));
        }
    }

private:
    static constexpr int kBarAreaPx = 80;
    std::array<int, 7> m_percents{};
    int m_today = 0;
};

WeeklyOverviewPanel::WeeklyOverviewPanel(QWidget *parent) : QFrame(parent), m_bars(new OverviewBars)
{
    panelLayout(this, tr("Weekly Overview"))->addWidget(m_bars);
}

void WeeklyOverviewPanel::setOverview(const std::array<int, 7> &percents, int todayWeekday)
{
    m_bars->setOverview(percents, todayWeekday);
}

const std::array<int, 7> &WeeklyOverviewPanel::percents() const
{
    return m_bars->percents();
}

ActiveStreaksPanel::ActiveStreaksPanel(QWidget *parent) : QFrame(parent), m_rows(new QVBoxLayout)
{
    m_rows->setSpacing(8);
    panelLayout(this, tr("Active Streaks"))->addLayout(m_rows);
}

void ActiveStreaksPanel::setHabits(const QList<HabitStats> &habits)
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<HabitStats> running = activeStreaks(habits);
    setVisible(!running.isEmpty());
    for (const HabitStats &habit : running) {
        auto *row = new QWidget;
        row->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        QFrame *dot = Common::colorDot(QColor(habit.habit.color), 10);
        layout->addWidget(dot);
        auto *name = new QLabel(habit.habit.name);
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(name, 1);
        auto *streak = new QLabel(QStringLiteral("🔥 %1").arg(habit.currentStreak));
        streak->setStyleSheet(QStringLiteral("QLabel { color: #f97316; font-weight: 600; }"));
        streak->setAccessibleName(tr("%1 days").arg(habit.currentStreak));
        layout->addWidget(streak);
        row->setAccessibleName(tr("%1: %2 day streak").arg(habit.habit.name).arg(habit.currentStreak));
        m_rows->addWidget(row);
    }
}

QStringList ActiveStreaksPanel::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_rows->count(); ++i)
        texts << m_rows->itemAt(i)->widget()->accessibleName();
    return texts;
}

MilestonesPanel::MilestonesPanel(QWidget *parent) : QFrame(parent)
{
    QVBoxLayout *layout = panelLayout(this, tr("Milestones"));
    for (const Achievement &achievement : achievements({})) {
        auto *row = new QFrame;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 8, 10, 8);
        rowLayout->setSpacing(10);
        auto *mark = new QLabel(achievement.mark);
        mark->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; }"));
        rowLayout->addWidget(mark);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *label = new QLabel(achievement.label);
        label->setObjectName(QStringLiteral("MilestoneLabel"));
        texts->addWidget(label);
        auto *text = new QLabel(achievement.text);
        text->setObjectName(QStringLiteral("MilestoneText"));
        text->setWordWrap(true);
        texts->addWidget(text);
        rowLayout->addLayout(texts, 1);
        layout->addWidget(row);
        m_rows.append(row);
    }
    setAchievements(achievements({}));
}

void MilestonesPanel::setAchievements(const QList<Achievement> &list)
{
    m_achievements = list;
    for (qsizetype i = 0; i < m_rows.size() && i < list.size(); ++i) {
        const Achievement &achievement = list[i];
        QFrame *row = m_rows[i];
        // Achieved: a warm highlight; not yet: greyed out.
        row->setStyleSheet(
            achievement.achieved
                ? QStringLiteral("QFrame { background-color: rgba(234, 179, 8, 0.10); "
                                 "border: 1px solid rgba(234, 179, 8, 0.35); border-radius: 8px; }"
                                 "QLabel { border: none; background: transparent; }"
                                 "#MilestoneLabel { color: #fde68a; font-weight: 600; }"
                                 "#MilestoneText { color: #cbd5e1; font-size: 12px; }")
                : QStringLiteral("QFrame { background-color: transparent; "
                                 "border: 1px solid #1e293b; border-radius: 8px; }"
                                 "QLabel { border: none; background: transparent; color: #475569; }"
                                 "#MilestoneText { font-size: 12px; }"));
        row->setAccessibleName(QStringLiteral("%1: %2, %3")
                                   .arg(achievement.label, achievement.text,
                                        achievement.achieved ? tr("achieved") : tr("not yet achieved")));
    }
}

QStringList MilestonesPanel::achieved() const
{
    QStringList labels;
    for (const Achievement &achievement : m_achievements) {
        if (achievement.achieved)
            labels << achievement.label;
    }
    return labels;
}

} // namespace Habits
