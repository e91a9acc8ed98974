#include "dashboard/dashboardview.h"

#include "common/clock.h"
#include "common/icons.h"
#include "common/navigator.h"
#include "common/openurl.h"
#include "common/progressline.h"
#include "common/theme.h"
#include "dashboard/dashboardcontroller.h"
#include "dashboard/dashboardrules.h"
#include "dashboard/datedtasklist.h"
#include "dashboard/updatenotice.h"
#include "time/duration.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace Dashboard {

namespace {

struct PriorityLook
{
    QColor color;
    QString badge;
    bool known;
};

PriorityLook priorityLook(const QString &priority)
{
    if (priority == QLatin1String("urgent"))
        return {QColor(0xef4444), QStringLiteral("URG"), true};
    if (priority == QLatin1String("high"))
        return {QColor(0xf97316), QStringLiteral("HIGH"), true};
    if (priority == QLatin1String("low"))
        return {QColor(0x22c55e), QStringLiteral("LOW"), true};
    return {QColor(0xeab308), QStringLiteral("MED"), priority == QLatin1String("medium")};
}

QLabel *text(const QString &value, const char *role = nullptr)
{
    auto *label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    if (role)
        label->setProperty("role", role);
    return label;
}

QLabel *ring(const QColor &color)
{
    auto *mark = new QLabel(QStringLiteral("◯"));
    mark->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(color.name(QColor::HexArgb)));
    return mark;
}

void clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

QWidget *row(std::initializer_list<QWidget *> parts, int stretchIndex)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 2);
    int i = 0;
    for (QWidget *part : parts)
        layout->addWidget(part, i++ == stretchIndex ? 1 : 0);
    return box;
}

} // namespace

DashboardView::DashboardView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_controller(new DashboardController(context.db, context.userId, &context.toasts, this)),
      m_page(new QWidget), m_date(text(QString(), "muted")), m_overduePill(new QLabel),
      m_timerPill(new QLabel(tr("● Timer Active"))),
      m_notice(text(tr("Some figures could not be loaded"), "error")), m_quote(new QLabel),
      m_author(text(QString(), "muted")), m_quoteBar(new Common::ProgressLine(3)),
      m_projectCount(new QLabel(QStringLiteral("0"))), m_rate(new QLabel(QStringLiteral("0%"))),
      m_runningBox(new QWidget), m_idleBox(new QWidget), m_elapsed(new QLabel),
      m_timerTitleLabel(text(QString(), "muted")), m_timerTitle(new QLineEdit), m_timerProject(new QComboBox),
      m_timerStart(new QPushButton(tr("Start"))), m_fastClock(new QTimer(this)),
      m_secondClock(new QTimer(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_page);
    outer->addWidget(scroll);

    auto *layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(20);

    // Greeting, date and the pills.
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *hello = text(greeting(context.userName));
    hello->setStyleSheet(QStringLiteral("font-family: Manrope; font-size: 56px; font-weight: 800;"));
    hello->setAccessibleName(hello->text());
    titles->addWidget(hello);
    m_date->setText(QLocale(QLocale::English, QLocale::UnitedStates)
                        .toString(Common::Clock::today(), QStringLiteral("dddd, MMMM d, yyyy")));
    titles->addWidget(m_date);
    header->addLayout(titles, 1);
    m_overduePill->setStyleSheet(QStringLiteral(
        "color: #f87171; background: rgba(239,68,68,0.15); border-radius: 12px; padding: 4px 12px;"));
    m_timerPill->setStyleSheet(QStringLiteral(
        "color: #4ade80; background: rgba(34,197,94,0.15); border-radius: 12px; padding: 4px 12px;"));
    header->addWidget(m_overduePill, 0, Qt::AlignTop);
    header->addWidget(m_timerPill, 0, Qt::AlignTop);
    m_overduePill->hide();
    m_timerPill->hide();
    layout->addLayout(header);
    m_notice->hide();
    layout->addWidget(m_notice);
    m_updateNotice = new UpdateNotice(context.update);
    // The page raises no toasts: a refused or failed hand-off is only logged.
    connect(m_updateNotice, &UpdateNotice::openRequested, this,
            [this](const QString &url) { Common::openExternally(m_context.bridge, url); });
    layout->addWidget(m_updateNotice);

    auto *grid = m_grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    for (int column = 0; column < 12; ++column)
        grid->setColumnStretch(column, 1);

    // Row 1: the quotation and the figures with the timer.
    auto *quoteCard = new QFrame;
    quoteCard->setObjectName(QStringLiteral("Card"));
    auto *quoteLayout = new QVBoxLayout(quoteCard);
    quoteLayout->setContentsMargins(24, 20, 24, 20);
    m_quote->setWordWrap(true);
    m_quote->setTextFormat(Qt::PlainText);
    m_quote->setStyleSheet(QStringLiteral("font-family: Manrope; font-size: 22px; font-weight: 700;"));
    quoteLayout->addWidget(m_quote);
    quoteLayout->addWidget(m_author);
    quoteLayout->addStretch(1);
    m_quoteBar->setAccessibleName(tr("Time to the next quotation"));
    quoteLayout->addWidget(m_quoteBar);
    place(quoteCard, 0, 0, 1, 8);

    auto *stats = new QGridLayout;
    stats->setSpacing(20);
    const auto figure = [this](const QString &label, QLabel *value) {
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("Card"));
        button->setCursor(Qt::PointingHandCursor);
        auto *box = new QVBoxLayout(button);
        box->addWidget(text(label, "muted"));
        value->setStyleSheet(QStringLiteral("font-family: Manrope; font-size: 28px; font-weight: 800;"));
        box->addWidget(value);
        button->setMinimumHeight(96);
        button->setAccessibleName(label);
        connect(button, &QPushButton::clicked, this,
                [this] { m_context.navigator.navigate(QStringLiteral("/projects")); });
        return button;
    };
    stats->addWidget(figure(tr("Active Projects"), m_projectCount), 0, 0);
    stats->addWidget(figure(tr("Completion Rate"), m_rate), 0, 1);

    auto *timerCard = new QFrame;
    timerCard->setObjectName(QStringLiteral("Card"));
    auto *timerLayout = new QVBoxLayout(timerCard);
    timerLayout->addWidget(text(tr("Time Tracking"), "muted"));
    auto *running = new QHBoxLayout(m_runningBox);
    running->setContentsMargins(0, 0, 0, 0);
    m_elapsed->setStyleSheet(QStringLiteral("font-family: Manrope; font-size: 24px; font-weight: 800;"));
    auto *times = new QVBoxLayout;
    times->addWidget(m_elapsed);
    times->addWidget(m_timerTitleLabel);
    running->addLayout(times, 1);
    auto *stop = new QPushButton(tr("Stop"));
    stop->setProperty("variant", "danger");
    stop->setAccessibleName(tr("Stop timer"));
    connect(stop, &QPushButton::clicked, this, [this] { m_controller->stopTimer(); });
    running->addWidget(stop);
    timerLayout->addWidget(m_runningBox);
    auto *idle = new QHBoxLayout(m_idleBox);
    idle->setContentsMargins(0, 0, 0, 0);
    m_timerTitle->setPlaceholderText(tr("What are you working on?"));
    m_timerTitle->setAccessibleName(tr("What are you working on?"));
    m_timerProject->setAccessibleName(tr("Project"));
    m_timerStart->setProperty("variant", "primary");
    m_timerStart->setAccessibleName(tr("Start timer"));
    m_timerStart->setEnabled(false);
    idle->addWidget(m_timerTitle, 1);
    idle->addWidget(m_timerProject);
    idle->addWidget(m_timerStart);
    timerLayout->addWidget(m_idleBox);
    const auto start = [this] {
        if (m_timerTitle->text().trimmed().isEmpty())
            return;
        m_controller->startTimer(m_timerTitle->text(), m_timerProject->currentData().toString());
    };
    connect(m_timerTitle, &QLineEdit::textChanged, this,
            [this](const QString &title) { m_timerStart->setEnabled(!title.trimmed().isEmpty()); });
    connect(m_timerTitle, &QLineEdit::returnPressed, this, start);
    connect(m_timerStart, &QPushButton::clicked, this, start);
    stats->addWidget(timerCard, 1, 0, 1, 2);
    auto *statsBox = new QWidget;
    statsBox->setLayout(stats);
    stats->setContentsMargins(0, 0, 0, 0);
    place(statsBox, 0, 8, 1, 4);

    // Row 2: open tasks, schedule, habits over notes.
    place(card(tr("Open Tasks"), QStringLiteral("/projects"), m_openTasks), 1, 0, 1, 5);
    place(card(tr("Today's Schedule"), QStringLiteral("/calendar"), m_schedule), 1, 5, 1, 4);
    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(20);
    sideLayout->addWidget(card(tr("Daily Habits"), QStringLiteral("/habits"), m_habits));
    sideLayout->addWidget(card(tr("Recent Notes"), QStringLiteral("/notes"), m_notes));
    place(side, 1, 9, 1, 3);

    // Rows 3 and 4: overdue and upcoming, only when they have tasks.
    m_overdueCard = card(QString(), QString(), m_overdue);
    m_overdueCard->setStyleSheet(QStringLiteral("#Card { background: rgba(239,68,68,0.06); }"));
    m_overdueTitle = m_overdueCard->findChild<QLabel *>(QStringLiteral("CardTitle"));
    m_overdueList = new DatedTaskList(tr("Overdue tasks"));
    m_overdue->addWidget(m_overdueList);
    place(m_overdueCard, 2, 0, 1, 12);
    m_upcomingCard = card(tr("Upcoming (next 7 days)"), QString(), m_upcoming);
    m_upcomingList = new DatedTaskList(tr("Upcoming tasks"));
    m_upcoming->addWidget(m_upcomingList);
    place(m_upcomingCard, 3, 0, 1, 12);
    m_overdueCard->hide();
    m_upcomingCard->hide();
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(m_controller, &DashboardController::summaryChanged, this, &DashboardView::refreshSummary);
    connect(m_controller, &DashboardController::timerChanged, this, &DashboardView::refreshTimer);
    connect(m_controller, &DashboardController::projectsChanged, this, &DashboardView::refreshProjects);
    connect(m_controller, &DashboardController::habitsChanged, this, &DashboardView::refreshHabits);
    // The quotation bar moves every 50 ms, the elapsed time every second;
    // both stop with the page.
    connect(m_fastClock, &QTimer::timeout, this, &DashboardView::tick);
    connect(m_secondClock, &QTimer::timeout, this, &DashboardView::refreshTimer);
    m_fastClock->start(50);
    m_secondClock->start(1000);
    m_page->hide(); // nothing shows until the summary has loaded
    refreshProjects();
    refreshTimer();
    tick();
    m_controller->loadAll();
}

void DashboardView::place(QWidget *widget, int row, int column, int rowSpan, int columnSpan)
{
    m_slots.push_back({widget, row, column, rowSpan, columnSpan});
    m_grid->addWidget(widget, row, column, rowSpan, columnSpan);
}

void DashboardView::arrange(bool stacked)
{
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    for (const GridSlot &slot : m_slots)
        m_grid->removeWidget(slot.widget);
    int stackedRow = 0;
    for (const GridSlot &slot : m_slots) {
        if (stacked)
            m_grid->addWidget(slot.widget, stackedRow++, 0, 1, 12);
        else
            m_grid->addWidget(slot.widget, slot.row, slot.column, slot.rowSpan, slot.columnSpan);
    }
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width() < kStackBelowWidthPx);
}

QWidget *DashboardView::card(const QString &title, const QString &viewAllPath, QVBoxLayout *&content)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 16, 20, 16);
    auto *head = new QHBoxLayout;
    auto *heading = text(title, "heading");
    heading->setObjectName(QStringLiteral("CardTitle"));
    heading->setStyleSheet(QStringLiteral("font-family: Manrope;"));
    head->addWidget(heading, 1);
    if (!viewAllPath.isEmpty()) {
        auto *all = new QPushButton(tr("View All"));
        all->setProperty("variant", "ghost");
        all->setAccessibleName(tr("View All %1").arg(title));
        connect(all, &QPushButton::clicked, this,
                [this, viewAllPath] { m_context.navigator.navigate(viewAllPath); });
        head->addWidget(all);
    }
    layout->addLayout(head);
    content = new QVBoxLayout;
    content->setSpacing(6);
    layout->addLayout(content);
    layout->addStretch(1);
    return frame;
}

void DashboardView::tick()
{
    const qint64 seconds = Common::Clock::now().toSecsSinceEpoch();
    const Quotation &quote = quotations().at(quotationIndex(seconds));
    const QString shown = QStringLiteral("“%1”").arg(QString::fromUtf8(quote.text));
    if (m_quote->text() != shown) {
        m_quote->setText(shown);
        m_author->setText(QString::fromUtf8(quote.author));
    }
    m_quoteBar->setProgress(int(quotationProgress(seconds) * 100),
                            QColor(QLatin1String(Common::Colors::kAccent)));
}

void DashboardView::refreshSummary()
{
    const std::optional<DashboardSummary> &summary = m_controller->summary();
    if (!summary)
        return;
    m_page->show();
    m_notice->setVisible(!summary->failures.isEmpty());
    m_projectCount->setText(QString::number(summary->projectCount));
    m_rate->setText(QString::number(completionRate(summary->completedCount, summary->todoCount)) +
                    QLatin1Char('%'));
    m_overduePill->setText(tr("%1 Overdue").arg(summary->overdueTodos.size()));
    m_overduePill->setVisible(!summary->overdueTodos.isEmpty());

    clear(m_openTasks);
    for (const TaskItem &task : summary->openTodos) {
        const PriorityLook look = priorityLook(task.priority);
        QColor ringColor = look.known ? look.color : QColor(255, 255, 255, 60);
        auto *badge = text(look.badge);
        QColor fill = look.color;
        fill.setAlphaF(0.15);
        badge->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px; "
                           "font-size: 11px; font-weight: 700;")
                .arg(look.color.name(), fill.name(QColor::HexArgb)));
        QWidget *line = row({ring(ringColor), text(task.title), badge}, 1);
        line->setAccessibleName(QStringLiteral("%1, %2").arg(task.title, look.badge));
        m_openTasks->addWidget(line);
    }
    if (summary->openTodos.isEmpty())
        m_openTasks->addWidget(text(tr("No open tasks"), "muted"));

    clear(m_schedule);
    for (const EventItem &event : summary->todayEvents) {
        const QString when = eventTimeLabel(event);
        QWidget *line = row({text(when, "muted"),
                             ring(QColor(event.color.isEmpty() ? QStringLiteral("#2563eb") : event.color)),
                             text(event.title)},
                            2);
        line->setAccessibleName(QStringLiteral("%1, %2").arg(when, event.title));
        m_schedule->addWidget(line);
    }
    for (const TaskItem &task : summary->todayTodos) {
        const QString when = taskTimeLabel(task.dueDate);
        QWidget *line = row({text(when, "muted"), ring(priorityLook(task.priority).color), text(task.title),
                             text(task.projectName, "muted")},
                            2);
        line->setAccessibleName(QStringLiteral("%1, %2, %3").arg(when, task.title, task.projectName));
        m_schedule->addWidget(line);
    }
    if (summary->todayEvents.isEmpty() && summary->todayTodos.isEmpty())
        m_schedule->addWidget(text(tr("Nothing scheduled today"), "muted"));

    clear(m_notes);
    const QDateTime now = Common::Clock::now();
    for (qsizetype i = 0; i < qMin<qsizetype>(3, summary->recentNotes.size()); ++i) {
        const NoteItem &note = summary->recentNotes[i];
        auto *open = new QPushButton;
        open->setProperty("variant", "ghost");
        auto *inner = new QHBoxLayout(open);
        inner->setContentsMargins(6, 4, 6, 4);
        const QString title = note.title.isEmpty() ? tr("Untitled") : note.title;
        inner->addWidget(text(title), 1);
        inner->addWidget(text(noteAge(note.updatedAt, now), "muted"));
        open->setMinimumHeight(32);
        open->setAccessibleName(QStringLiteral("%1, %2").arg(title, noteAge(note.updatedAt, now)));
        connect(open, &QPushButton::clicked, this,
                [this] { m_context.navigator.navigate(QStringLiteral("/notes")); });
        m_notes->addWidget(open);
    }
    if (summary->recentNotes.isEmpty())
        m_notes->addWidget(text(tr("No notes yet"), "muted"));

    if (m_overdueTitle)
        m_overdueTitle->setText(tr("Overdue (%1)").arg(summary->overdueTodos.size()));
    m_overdueList->setTasks(summary->overdueTodos, false);
    m_overdueCard->setVisible(!summary->overdueTodos.isEmpty());

    m_upcomingList->setTasks(summary->upcomingTodos, true);
    m_upcomingCard->setVisible(!summary->upcomingTodos.isEmpty());
}

void DashboardView::refreshTimer()
{
    const std::optional<Time::ActiveTimer> &timer = m_controller->timer();
    m_runningBox->setVisible(timer.has_value());
    m_idleBox->setVisible(!timer.has_value());
    m_timerPill->setVisible(timer.has_value());
    if (!timer)
        return;
    const qint64 elapsed = qMax<qint64>(0, timer->startTime.msecsTo(Common::Clock::now()) / 1000);
    m_elapsed->setText(Time::formatClock(elapsed) + QStringLiteral(" hrs"));
    m_elapsed->setAccessibleName(tr("Elapsed %1").arg(m_elapsed->text()));
    m_timerTitleLabel->setText(timer->title);
    if (!m_timerTitle->text().isEmpty())
        m_timerTitle->clear();
}

void DashboardView::refreshProjects()
{
    m_timerProject->clear();
    m_timerProject->addItem(tr("No Project"), QString());
    for (const Projects::Project &project : m_controller->projects())
        m_timerProject->addItem(project.name, project.id);
}

void DashboardView::refreshHabits()
{
    clear(m_habits);
    for (const HabitToday &habit : m_controller->habits()) {
        auto *toggle = new QPushButton;
        toggle->setProperty("variant", "ghost");
        toggle->setCheckable(true);
        toggle->setChecked(habit.due.completed);
        auto *inner = new QHBoxLayout(toggle);
        inner->setContentsMargins(6, 4, 6, 4);
        auto *mark = new QLabel(habit.due.completed ? QStringLiteral("●") : QStringLiteral("○"));
        mark->setStyleSheet(QStringLiteral("color: %1;").arg(habit.due.habit.color));
        inner->addWidget(mark);
        inner->addWidget(text(habit.due.habit.name), 1);
        inner->addWidget(text(tr("Streak %1").arg(habit.streak), "muted"));
        toggle->setMinimumHeight(32);
        toggle->setAccessibleName(tr("%1, streak %2").arg(habit.due.habit.name).arg(habit.streak));
        const QString id = habit.due.habit.id;
        connect(toggle, &QPushButton::clicked, this, [this, id] { m_controller->toggleHabit(id); });
        m_habits->addWidget(toggle);
    }
    if (m_controller->habits().isEmpty())
        m_habits->addWidget(text(tr("No habits for today"), "muted"));
}

} // namespace Dashboard
