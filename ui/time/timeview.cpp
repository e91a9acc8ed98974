/*
 * Builds the time tracker page and keeps it in step with a TimeController it owns. m_pages shows a
 * spinner (page 0) while the controller loads and the scrolled content (page 1) afterwards. The
 * content holds the timer bar, range buttons, four statistic cards, and two columns that sit side
 * by side or stacked depending on width. Controller signals drive refreshRange and refreshData,
 * which rebuild every figure from the controller's entries and summary. Entry dialogs submit
 * asynchronously through the controller, and the page's entries can be exported as CSV.
 */
#include "time/timeview.h"

#include "common/clock.h"
#include "common/popupmenu.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "common/toasts.h"
#include "time/charts.h"
#include "time/duration.h"
#include "time/entrylist.h"
#include "time/timecontroller.h"
#include "time/timecsv.h"
#include "time/timerbar.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTimeView, "quillnest.time.view")

namespace Time {

namespace {

// Below this width the side column moves under the main column instead of beside it.
constexpr int kNarrowWidthPx = 900;
// The entry list grows with its rows up to this height, then scrolls.
constexpr int kListMaxHeightPx = 520;

// The frame always gets a QVBoxLayout, and callers rely on this when they static_cast
// box->layout() to QVBoxLayout.
QFrame *card()
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    return frame;
}

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 600; }"));
    return label;
}

QLabel *muted(const QString &text)
{
    auto *label = new QLabel(text);
    label->setProperty("role", "muted");
    label->setWordWrap(true);
    return label;
}

// Pads to at least two digits, base 10: 7 becomes "07" and 123 stays "123".
QString twoDigits(qsizetype count)
{
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

} // namespace

TimeView::TimeView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_controller(new TimeController(context.db, context.userId, &context.toasts, this)),
      m_pages(new QStackedWidget)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Common::Spinner(32, QColor(QString::fromLatin1(Common::Colors::kAccent))), 0,
                             Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    // Added first, so index 0 is the loading page; the scroll area added below is index 1,
    // matching the loadingChanged handler.
    m_pages->addWidget(loading);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(buildHeader());
    // The bar shares this view's controller, so starting or stopping there goes through the same
    // state the view shows.
    m_timerBar = new TimerBar(m_controller);
    layout->addWidget(m_timerBar);
    layout->addWidget(buildRangeRow());
    layout->addWidget(buildStatistics());

    m_mainColumn = new QWidget;
    auto *main = new QVBoxLayout(m_mainColumn);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(16);
    main->addWidget(buildTimelineCard());
    main->addWidget(buildEntriesCard());
    main->addStretch(1);
    m_sideColumn = new QWidget;
    auto *side = new QVBoxLayout(m_sideColumn);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(16);
    side->addWidget(buildProjectsCard());
    side->addWidget(buildWeekCard());
    side->addStretch(1);
    m_columns = new QGridLayout;
    m_columns->setSpacing(16);
    layout->addLayout(m_columns);
    layout->addStretch(1);
    // The first placement uses whatever m_narrow holds now; resizeEvent moves the columns once the
    // real width crosses kNarrowWidthPx.
    placeColumns();
    scroll->setWidget(content);
    m_pages->addWidget(scroll);

    // Besides switching pages, the end of loading refreshes the timer bar's project list and
    // running timer.
    connect(m_controller, &TimeController::loadingChanged, this, [this] {
        m_pages->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
        refreshProjects();
    });
    // A range change updates labels and buttons and then the data, while a finished load only
    // needs the data redrawn.
    connect(m_controller, &TimeController::rangeChanged, this, &TimeView::refreshRange);
    connect(m_controller, &TimeController::rangeLoaded, this, &TimeView::refreshData);
    // Called before load() so the mode button and range labels match the controller's starting
    // range right away.
    refreshRange();
    m_controller->load();
}

QWidget *TimeView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(tr("Time Tracker"));
    title->setProperty("role", "title");
    titles->addWidget(title);
    titles->addWidget(muted(tr("Track your work sessions and analyze productivity")));
    row->addLayout(titles, 1);
    auto *csv = new QPushButton(tr("Export CSV"));
    csv->setAccessibleName(tr("Export CSV"));
    csv->setToolTip(tr("Save the entries of the shown range as a CSV file"));
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Export CSV"), QStringLiteral("time-entries.csv"), tr("CSV files (*.csv)"));
        // A cancelled save dialog returns an empty path, and nothing is written.
        if (!path.isEmpty())
            exportCsv(path);
    });
    row->addWidget(csv);
    auto *create = new QPushButton(QStringLiteral("+") + tr(" New Entry"));
    create->setProperty("variant", "primary");
    create->setAccessibleName(tr("New Entry"));
    connect(create, &QPushButton::clicked, this, &TimeView::openManualEntry);
    row->addWidget(create);
    return header;
}

QWidget *TimeView::buildRangeRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(row);
    // The order must follow RangeMode's integer values, because refreshRange checks
    // m_modeButtons.at(int(mode)).
    const QList<std::pair<QString, RangeMode>> modes = {
        {tr("Today"), RangeMode::Today}, {tr("Week"), RangeMode::Week}, {tr("Month"), RangeMode::Month}};
    for (const auto &[text, mode] : modes) {
        auto *button = new QPushButton(text);
        button->setCheckable(true);
        button->setAccessibleName(text);
        button->setStyleSheet(
            QStringLiteral("QPushButton:checked { background-color: #1e293b; color: #60a5fa; }"));
        group->addButton(button);
        // Copied into a plain local so each button's lambda captures its own mode by value.
        const RangeMode chosen = mode;
        connect(button, &QPushButton::clicked, this, [this, chosen] { m_controller->setMode(chosen); });
        layout->addWidget(button);
        m_modeButtons.append(button);
    }
    layout->addStretch(1);
    auto *previous = new QPushButton(QStringLiteral("‹"));
    previous->setToolTip(tr("Previous"));
    previous->setAccessibleName(tr("Previous"));
    connect(previous, &QPushButton::clicked, this, [this] { m_controller->step(-1); });
    layout->addWidget(previous);
    m_rangeLabel = new QLabel;
    m_rangeLabel->setAlignment(Qt::AlignCenter);
    m_rangeLabel->setMinimumWidth(170);
    m_rangeLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    layout->addWidget(m_rangeLabel);
    auto *next = new QPushButton(QStringLiteral("›"));
    next->setToolTip(tr("Next"));
    next->setAccessibleName(tr("Next"));
    connect(next, &QPushButton::clicked, this, [this] { m_controller->step(1); });
    layout->addWidget(next);
    auto *today = new QPushButton(tr("Today"));
    today->setAccessibleName(tr("Go to today"));
    connect(today, &QPushButton::clicked, this, [this] { m_controller->goToday(); });
    layout->addWidget(today);
    return row;
}

QWidget *TimeView::buildStatistics()
{
    auto *row = new QWidget;
    auto *layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The first string of each pair is both the card's title and its key in m_statistics, and
    // refreshData looks cards up by the same tr() texts. Changing one text means changing the
    // other.
    const QList<std::pair<QString, QString>> statistics = {{tr("Total Time"), tr("Total")},
                                                           {tr("Total Entries"), tr("Entries")},
                                                           {tr("Active Projects"), tr("Projects")},
                                                           {tr("Billable Total"), tr("Earnings")}};
    int column = 0;
    for (const auto &[title, caption] : statistics) {
        QFrame *box = card();
        auto *boxLayout = static_cast<QVBoxLayout *>(box->layout());
        boxLayout->setSpacing(2);
        boxLayout->addWidget(muted(title));
        auto *value = new QLabel(QStringLiteral("-"));
        value->setStyleSheet(QStringLiteral("QLabel { font-size: 22px; font-weight: 700; }"));
        value->setAccessibleName(title);
        boxLayout->addWidget(value);
        boxLayout->addWidget(muted(caption));
        m_statistics.insert(title, value);
        layout->addWidget(box, 0, column++);
    }
    return row;
}

QWidget *TimeView::buildTimelineCard()
{
    QFrame *box = card();
    auto *top = new QHBoxLayout;
    top->addWidget(heading(tr(" Daily Timeline")));
    top->addStretch(1);
    // Starts empty; refreshRange fills it with the same label as the range row.
    m_timelineLabel = muted(QString());
    m_timelineLabel->setWordWrap(false);
    top->addWidget(m_timelineLabel);
    static_cast<QVBoxLayout *>(box->layout())->addLayout(top);
    m_timeline = new TimelineChart;
    box->layout()->addWidget(m_timeline);
    return box;
}

QWidget *TimeView::buildEntriesCard()
{
    QFrame *box = card();
    box->layout()->addWidget(heading(tr("Recent Time Entries")));
    // Page 0 is the empty state and page 1 the list; refreshData picks between them based on
    // whether any entries exist.
    m_entryPages = new QStackedWidget;
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 24, 0, 24);
    auto *emptyTitle = new QLabel(tr("No time entries yet"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    emptyLayout->addWidget(emptyTitle);
    QLabel *hint = muted(tr("Start the timer above or add a manual entry to begin tracking your work."));
    hint->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(hint);
    auto *addManual = new QPushButton(tr(" Add Manual Entry"));
    addManual->setAccessibleName(tr("Add Manual Entry"));
    connect(addManual, &QPushButton::clicked, this, &TimeView::openManualEntry);
    emptyLayout->addWidget(addManual, 0, Qt::AlignHCenter);
    m_entryPages->addWidget(empty);

    auto *filled = new QWidget;
    auto *filledLayout = new QVBoxLayout(filled);
    filledLayout->setContentsMargins(0, 0, 0, 0);
    // The model is parented to the view, and the list only displays it; refreshData refills it
    // with setEntries.
    m_model = new EntryListModel(this);
    m_list = new EntryListView;
    m_list->setModel(m_model);
    connect(m_list, &EntryListView::menuRequested, this, &TimeView::showMenu);
    filledLayout->addWidget(m_list);
    auto *addEntry = new QPushButton(QStringLiteral("+") + tr(" Add entry"));
    addEntry->setAccessibleName(tr("Add entry"));
    addEntry->setProperty("variant", "ghost");
    connect(addEntry, &QPushButton::clicked, this, &TimeView::openManualEntry);
    filledLayout->addWidget(addEntry, 0, Qt::AlignLeft);
    m_entryPages->addWidget(filled);
    box->layout()->addWidget(m_entryPages);
    return box;
}

QWidget *TimeView::buildProjectsCard()
{
    QFrame *box = card();
    box->setMinimumWidth(240);
    box->layout()->addWidget(heading(tr(" By Project")));
    auto *rows = new QWidget;
    m_projectRows = new QVBoxLayout(rows);
    m_projectRows->setContentsMargins(0, 0, 0, 0);
    m_projectRows->setSpacing(10);
    box->layout()->addWidget(rows);
    return box;
}

QWidget *TimeView::buildWeekCard()
{
    QFrame *box = card();
    auto *top = new QHBoxLayout;
    top->addWidget(heading(tr(" This Week")));
    top->addStretch(1);
    auto *tag = new QLabel(tr("ACTIVE"));
    tag->setStyleSheet(
        QStringLiteral("QLabel { color: #60a5fa; background: rgba(59, 130, 246, 0.15); "
                       "border-radius: 6px; padding: 2px 6px; font-size: 10px; font-weight: 700; }"));
    top->addWidget(tag);
    static_cast<QVBoxLayout *>(box->layout())->addLayout(top);
    m_week = new WeekChart;
    box->layout()->addWidget(m_week);
    m_weekTotal = new QWidget;
    auto *total = new QHBoxLayout(m_weekTotal);
    total->setContentsMargins(0, 0, 0, 0);
    total->addWidget(muted(tr("Week total")));
    total->addStretch(1);
    m_weekTotalValue = new QLabel;
    m_weekTotalValue->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    total->addWidget(m_weekTotalValue);
    box->layout()->addWidget(m_weekTotal);
    // Hidden until refreshData sees a nonzero total for the shown range.
    m_weekTotal->hide();
    return box;
}

void TimeView::placeColumns()
{
    // Both columns are removed first so the grid never holds either one twice when the placement
    // switches.
    m_columns->removeWidget(m_mainColumn);
    m_columns->removeWidget(m_sideColumn);
    if (m_narrow) {
        m_columns->addWidget(m_mainColumn, 0, 0);
        m_columns->addWidget(m_sideColumn, 1, 0);
        // In the stacked layout column 1 is empty, so its stretch is reset to keep it from taking
        // width.
        m_columns->setColumnStretch(1, 0);
    } else {
        m_columns->addWidget(m_mainColumn, 0, 0);
        m_columns->addWidget(m_sideColumn, 0, 1);
        m_columns->setColumnStretch(0, 2);
        m_columns->setColumnStretch(1, 1);
    }
}

void TimeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout changes only when the width crosses the threshold, e.g. going from 950 to 899 px;
    // resizes on the same side do nothing.
    const bool narrow = width() < kNarrowWidthPx;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        placeColumns();
    }
}

QLabel *TimeView::statistic(const QString &title) const
{
    // Returns null when no card has that title.
    return m_statistics.value(title);
}

void TimeView::refreshProjects()
{
    m_timerBar->refreshProjects();
    m_timerBar->refreshTimer();
}

void TimeView::refreshRange()
{
    const RangeMode mode = m_controller->mode();
    // Checking the button through the QButtonGroup unchecks the other modes.
    m_modeButtons.at(int(mode))->setChecked(true);
    const QString label = Time::rangeLabel(mode, m_controller->selectedDate());
    m_rangeLabel->setText(label);
    m_timelineLabel->setText(label);
    refreshData();
}

void TimeView::refreshData()
{
    const QList<TimeEntry> &entries = m_controller->entries();
    const TimeSummary &summary = m_controller->summary();
    const QDate today = Common::Clock::today();
    m_statistics.value(tr("Total Time"))->setText(formatDuration(summary.totalSeconds));
    m_statistics.value(tr("Total Entries"))->setText(twoDigits(entries.size()));
    m_statistics.value(tr("Active Projects"))->setText(twoDigits(summary.byProject.size()));
    m_statistics.value(tr("Billable Total"))->setText(formatMoney(m_controller->totalEarnings()));

    const bool dayMode = m_controller->mode() == RangeMode::Today;
    // The timeline marks the current hour only when it shows today in day mode; otherwise -1 is
    // passed.
    const bool showsToday = dayMode && m_controller->selectedDate() == today;
    m_timeline->setBuckets(hourBuckets(entries, dayMode, m_controller->selectedDate()),
                           showsToday ? Common::Clock::now().time().hour() : -1);

    m_model->setEntries(entries, today);
    m_entryPages->setCurrentIndex(entries.isEmpty() ? 0 : 1);
    // Row heights are summed until they reach the cap. With 60 px rows, nine rows give 540, the
    // loop stops and the height is min(520, 544) = 520. Two rows give 120 + 4 = 124, and an empty
    // list gets 4.
    int listHeight = 0;
    for (int row = 0; row < m_model->rowCount() && listHeight < kListMaxHeightPx; ++row)
        listHeight += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(qMin(kListMaxHeightPx, listHeight + 4));

    // Every old project row is deleted before the new ones are built; takeAt returns null once the
    // layout is empty, which ends the loop.
    while (QLayoutItem *item = m_projectRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (summary.byProject.isEmpty()) {
        m_projectRows->addWidget(muted(tr("Breakdown will appear after logging time")));
    }
    for (const ProjectTotal &project : summary.byProject) {
        // Shares are rounded to whole percent, e.g. 5400 of 14400 s gives 37.5 and rounds to 38,
        // so the shown shares may not add up to 100. A zero total gives 0 instead of dividing by
        // zero.
        const int percent =
            summary.totalSeconds > 0
                ? int(std::lround(100.0 * double(project.totalSeconds) / double(summary.totalSeconds)))
                : 0;
        auto *row = new QWidget;
        auto *rowLayout = new QGridLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setVerticalSpacing(4);
        auto *dot = new QLabel;
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 5px; }").arg(project.color));
        rowLayout->addWidget(dot, 0, 0);
        auto *name = new QLabel(project.name);
        // Plain text keeps a project name from being read as rich text markup.
        name->setTextFormat(Qt::PlainText);
        rowLayout->addWidget(name, 0, 1);
        auto *numbers = muted(formatDuration(project.totalSeconds) + QStringLiteral("  ·  ") +
                              QString::number(percent) + QLatin1Char('%'));
        numbers->setWordWrap(false);
        rowLayout->addWidget(numbers, 0, 2, Qt::AlignRight);
        rowLayout->addWidget(new ShareBar(percent, QColor(project.color)), 1, 0, 1, 3);
        rowLayout->setColumnStretch(1, 1);
        row->setAccessibleName(project.name + QStringLiteral(", ") + formatDuration(project.totalSeconds) +
                               QStringLiteral(", ") + QString::number(percent) + QLatin1Char('%'));
        m_projectRows->addWidget(row);
    }

    // The week chart always covers the seven days from the first day of the week that holds the
    // selected date. Days of byDay outside those seven are dropped, e.g. an offset of 9 in month
    // mode is skipped.
    const QDate monday = daysOf(RangeMode::Week, m_controller->selectedDate()).first;
    std::array<qint64, 7> seconds{};
    for (const DayTotal &day : summary.byDay) {
        const qint64 offset = monday.daysTo(day.day);
        if (offset >= 0 && offset < 7)
            seconds[size_t(offset)] = day.totalSeconds;
    }
    m_week->setWeek(monday, seconds, today);
    m_weekTotal->setVisible(summary.totalSeconds > 0);
    // The total comes from the summary of the whole shown range, not only the seven charted days.
    m_weekTotalValue->setText(formatDuration(summary.totalSeconds));
}

void TimeView::showMenu(const QString &entryId, const QPoint &globalPos)
{
    // If the id no longer matches an entry, no menu opens.
    const TimeEntry *entry = m_controller->entry(entryId);
    if (!entry)
        return;
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Entry actions"));
    // The entry's title appears as a disabled first item, serving as the menu's header.
    QAction *title = menu->addAction(entry->title);
    title->setEnabled(false);
    menu->addSeparator();
    // The lambdas capture the id rather than the entry pointer, and openEdit looks the entry up
    // again when the action runs.
    connect(menu->addAction(tr("Edit")), &QAction::triggered, this, [this, entryId] { openEdit(entryId); });
    connect(menu->addDangerAction(tr("Delete")), &QAction::triggered, this,
            [this, entryId] { m_controller->deleteEntry(entryId); });
    menu->openAt(globalPos);
}

void TimeView::openManualEntry()
{
    // Any open dialog is dismissed first, so at most one entry dialog is tracked in m_dialog.
    if (m_dialog)
        m_dialog->dismiss();
    const QDateTime now = Common::Clock::now();
    // Seconds are dropped, so at 14:37:52 the form starts at 13:37 and ends at 14:37.
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    EntryForm initial;
    initial.start = minute.addSecs(-3600);
    initial.end = minute;
    m_dialog = new EntryDialog(EntryDialog::Mode::Create, m_controller->projects(), initial, this);
    connect(m_dialog, &EntryDialog::submitted, this,
            [this, dialog = m_dialog](const EntryForm &form) { submit(dialog, QString(), form); });
    m_dialog->open(m_dialog->titleField());
}

void TimeView::openEdit(const QString &entryId)
{
    const TimeEntry *entry = m_controller->entry(entryId);
    if (!entry)
        return;
    if (m_dialog)
        m_dialog->dismiss();
    EntryForm initial;
    initial.title = entry->title;
    initial.projectId = entry->projectId;
    initial.start = entry->startTime.toLocalTime();
    // An entry without a valid end time opens with its end equal to its start.
    initial.end = entry->endTime.isValid() ? entry->endTime.toLocalTime() : initial.start;
    initial.billable = entry->billable;
    initial.hourlyRate = entry->hourlyRate;
    m_dialog = new EntryDialog(EntryDialog::Mode::Edit, m_controller->projects(), initial, this);
    connect(m_dialog, &EntryDialog::submitted, this,
            [this, dialog = m_dialog, entryId](const EntryForm &form) { submit(dialog, entryId, form); });
    m_dialog->open(m_dialog->titleField());
}

namespace {

NewTimeEntry newEntryFrom(const EntryForm &form)
{
    NewTimeEntry entry;
    entry.title = form.title;
    entry.projectId = form.projectId;
    entry.start = form.start;
    entry.end = form.end;
    entry.billable = form.billable;
    // A new entry that is not billable is stored with a rate of 0, whatever the form held.
    entry.hourlyRate = form.billable ? form.hourlyRate : 0;
    return entry;
}

TimeEntryPatch patchFrom(const EntryForm &form)
{
    TimeEntryPatch patch;
    patch.title = form.title;
    // An empty project id becomes nullopt in the patch rather than an empty string.
    patch.projectId =
        form.projectId.isEmpty() ? std::optional<QString>() : std::optional<QString>(form.projectId);
    patch.startTime = form.start;
    patch.endTime = form.end;
    patch.billable = form.billable;
    patch.hourlyRate = form.hourlyRate;
    return patch;
}

} // namespace

QCoro::Task<void> TimeView::submit(QPointer<EntryDialog> dialog, QString entryId, EntryForm form)
{
    // The view may be destroyed while the save is awaited; the guard reads null then, and the
    // coroutine stops before touching members.
    const QPointer<TimeView> guard(this);
    // An empty id means the dialog was opened to create an entry; otherwise it edits that entry.
    const bool saved = entryId.isEmpty() ? co_await m_controller->createEntry(newEntryFrom(form))
                                         : co_await m_controller->updateEntry(entryId, patchFrom(form));
    if (!guard)
        co_return;
    // The dialog is passed as a QPointer, which reads null if the dialog was destroyed during the
    // await.
    Common::ModalDialog::settle(dialog, saved);
}

void TimeView::exportCsv(const QString &path)
{
    QFile file(path);
    // A failure to open or a write that returns -1 counts as an error. The file's error string is
    // logged and shown in a toast, and no success toast follows.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(entriesCsv(m_controller->entries()).toUtf8()) < 0) {
        qCInfo(lcTimeView).noquote() << "exporting CSV failed:" << file.errorString();
        m_context.toasts.error(tr("Failed to export CSV: ") + file.errorString());
        return;
    }
    // The count is taken from the same entries list that was written to the file.
    m_context.toasts.success(tr("Exported %1 entries").arg(m_controller->entries().size()));
}

} // namespace Time
