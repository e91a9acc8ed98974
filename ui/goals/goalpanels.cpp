#include "goals/goalpanels.h"

#include "common/icons.h"
#include "common/progressline.h"
#include "goals/goalrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Goals {

namespace {

QVBoxLayout *panelLayout(QFrame *panel, const QString &title, const QString &icon)
{
    panel->setObjectName(QStringLiteral("Card"));
    panel->setAccessibleName(title.trimmed());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    auto *mark = new QLabel;
    mark->setPixmap(
        Common::Icons::pixmap(icon, QColor(QStringLiteral("#60a5fa")), 16, panel->devicePixelRatioF()));
    headingRow->addWidget(mark);
    auto *heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 600; }"));
    headingRow->addWidget(heading, 1);
    layout->addLayout(headingRow);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(10);
    layout->addLayout(rows);
    return rows;
}

void clear(QVBoxLayout *rows)
{
    while (QLayoutItem *item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QStringList accessibleNames(QVBoxLayout *rows)
{
    QStringList texts;
    for (int i = 0; i < rows->count(); ++i)
        texts << rows->itemAt(i)->widget()->accessibleName();
    return texts;
}

} // namespace

StatusPanel::StatusPanel(QWidget *parent) : QFrame(parent)
{
    m_rows = panelLayout(this, tr(" Status Breakdown"), QStringLiteral("target"));
}

void StatusPanel::setStats(const GoalStats &stats)
{
    clear(m_rows);
    const struct
    {
        QString label;
        int count;
        const char *color;
    } lines[] = {
        {tr("On Track"), stats.onTrack, "#22c55e"},
        {tr("Behind"), stats.behind, "#f97316"},
        {tr("Completed"), stats.completed, "#3b82f6"},
    };
    for (const auto &line : lines) {
        auto *row = new QWidget;
        row->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QFrame *dot = Common::colorDot(QColor(QLatin1String(line.color)), 10);
        layout->addWidget(dot);
        layout->addWidget(new QLabel(line.label), 1);
        auto *count = new QLabel(QString::number(line.count));
        count->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
        layout->addWidget(count);
        row->setAccessibleName(line.label + QStringLiteral(": ") + QString::number(line.count));
        m_rows->addWidget(row);
    }
}

QStringList StatusPanel::rowTexts() const
{
    return accessibleNames(m_rows);
}

CategoryPanel::CategoryPanel(QWidget *parent) : QFrame(parent)
{
    m_rows = panelLayout(this, tr(" By Category"), QStringLiteral("layout-grid"));
}

void CategoryPanel::setStats(const GoalStats &stats)
{
    clear(m_rows);
    setVisible(!stats.byCategory.isEmpty());
    int largest = 1;
    for (const CategoryCount &count : stats.byCategory)
        largest = std::max(largest, count.count);
    for (const CategoryCount &count : stats.byCategory) {
        const Category category = categoryFor(count.category);
        auto *row = new QWidget;
        row->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        auto *line = new QHBoxLayout;
        auto *label = new QLabel(category.mark + QLatin1Char(' ') + category.label);
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label, 1);
        auto *figures = new QLabel(QStringLiteral("%1/%2").arg(count.done).arg(count.count));
        figures->setProperty("role", "muted");
        line->addWidget(figures);
        layout->addLayout(line);
        auto *bar = new Common::ProgressLine(6);
        bar->setProgress(int(double(count.count) / double(largest) * 100.0), category.color);
        bar->setAccessibleName(category.label);
        layout->addWidget(bar);
        row->setAccessibleName(
            QStringLiteral("%1: %2/%3").arg(category.label).arg(count.done).arg(count.count));
        m_rows->addWidget(row);
    }
}

QStringList CategoryPanel::rowTexts() const
{
    return accessibleNames(m_rows);
}

} // namespace Goals
