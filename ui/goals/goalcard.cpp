#include "goals/goalcard.h"

#include "common/dateformat.h"
#include "common/progressline.h"
#include "goals/goalrules.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Goals {

namespace {

void restyle(QWidget *widget, const QString &style)
{
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

QString markStyle(const QColor &color)
{
    return QStringLiteral(
               "QLabel { background-color: rgba(%1, %2, %3, 38); border-radius: 10px; font-size: 20px; }")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

} // namespace

GoalCard::GoalCard(QWidget *parent)
    : QFrame(parent), m_mark(new QLabel), m_title(new QLabel), m_priority(new QLabel), m_health(new QLabel),
      m_projectDot(Common::colorDot(QColor(QStringLiteral("#2563eb")), 8)), m_meta(new QLabel),
      m_progress(new Common::ProgressLine(8)), m_figures(new QLabel), m_percent(new QLabel)
{
    setObjectName(QStringLiteral("Card"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(14);
    m_mark->setFixedSize(44, 44);
    m_mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_mark, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title->setTextFormat(Qt::PlainText); // stored text, never markup
    m_title->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 600; }"));
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_priority, 0, Qt::AlignTop);
    titleRow->addWidget(m_health, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    auto *metaRow = new QHBoxLayout;
    metaRow->setSpacing(6);
    metaRow->addWidget(m_projectDot);
    m_meta->setTextFormat(Qt::PlainText);
    m_meta->setStyleSheet(QStringLiteral("QLabel { color: #64748b; font-size: 12px; }"));
    metaRow->addWidget(m_meta, 1);
    column->addLayout(metaRow);

    column->addWidget(m_progress);
    auto *figuresRow = new QHBoxLayout;
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setStyleSheet(QStringLiteral("QLabel { color: #94a3b8; font-size: 12px; }"));
    figuresRow->addWidget(m_figures, 1);
    m_percent->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; font-weight: 600; }"));
    figuresRow->addWidget(m_percent);
    column->addLayout(figuresRow);
    layout->addLayout(column, 1);
}

void GoalCard::setGoal(const Goal &goal, const QDateTime &now)
{
    m_id = goal.id;
    const Category category = categoryFor(goal.category);
    m_mark->setText(category.mark);
    restyle(m_mark, markStyle(category.color));
    m_title->setText(goal.title);

    const Choice priority = priorityFor(goal.priority);
    m_priority->setText(priority.label);
    restyle(m_priority, Common::badgeStyle(priority.color));
    const HealthBadge health = goalHealth(goal, now);
    m_health->setText(health.health == Health::Completed ? QStringLiteral("✓ ") + health.label
                                                         : health.label);
    restyle(m_health, Common::badgeStyle(health.color, health.background));

    QStringList meta;
    if (goal.projectName) {
        meta << *goal.projectName;
        Common::setDotColor(m_projectDot, QColor(goal.projectColor.value_or(QStringLiteral("#2563eb"))));
    }
    m_projectDot->setVisible(goal.projectName.has_value());
    meta << timeframeLabel(goal.timeframe);
    if (goal.endDate.isValid())
        meta << Common::DateFormat::monthDayYear(goal.endDate);
    m_meta->setText(meta.join(QStringLiteral("  ·  ")));

    const int percent = goalProgress(goal);
    m_progress->setProgress(percent, percent >= 100 ? QColor(QStringLiteral("#22c55e")) : QColor(goal.color));
    m_progress->setAccessibleName(tr("Progress of %1").arg(goal.title));
    if (goal.goalType == GoalType::Milestone)
        m_figures->setText(tr("%1/%2 milestones").arg(goal.milestoneCompleted).arg(goal.milestoneCount));
    else
        m_figures->setText(QStringLiteral("%1 / %2 %3")
                               .arg(valueText(goal.currentValue), valueText(goal.targetValue), goal.unit)
                               .trimmed());
    m_percent->setText(QString::number(std::min(100, percent)) + QLatin1Char('%'));
    setAccessibleName(goal.title);
    setAccessibleDescription(
        QStringList{priority.label, health.label, m_meta->text(), m_figures->text(), m_percent->text()}.join(
            QStringLiteral(", ")));
}

QString GoalCard::healthText() const
{
    return m_health->text();
}

QString GoalCard::figuresText() const
{
    return m_figures->text();
}

QString GoalCard::percentText() const
{
    return m_percent->text();
}

QString GoalCard::metaText() const
{
    return m_meta->text();
}

void GoalCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void GoalCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT openRequested(m_id);
    m_pressed = false;
}

void GoalCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT openRequested(m_id);
        return;
    }
    QFrame::keyPressEvent(event);
}

void GoalCard::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(m_id, event->globalPos());
}

} // namespace Goals
