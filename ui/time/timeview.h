#pragma once

#include "common/modulecontext.h"
#include "time/entrydialog.h"

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace Time {

class EntryListModel;
class EntryListView;
class TimeController;
class TimelineChart;
class TimerBar;
class WeekChart;

// The time page: header, timer bar, range controls, the four statistics,
// the daily timeline, recent entries with their menu, and the by-project
// and this-week panels; the manual-entry and edit dialogs.
class TimeView final : public QWidget
{
    Q_OBJECT
public:
    explicit TimeView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    TimeController *controller() const { return m_controller; }
    TimerBar *timerBar() const { return m_timerBar; }
    EntryListView *entryList() const { return m_list; }
    TimelineChart *timeline() const { return m_timeline; }
    WeekChart *weekChart() const { return m_week; }
    EntryDialog *openDialog() const { return m_dialog; }
    QLabel *rangeLabel() const { return m_rangeLabel; }
    // The value label of the statistic titled `title` ("Total Time" ...).
    QLabel *statistic(const QString &title) const;

    void openManualEntry();
    void openEdit(const QString &entryId);
    void showMenu(const QString &entryId, const QPoint &globalPos);
    void exportCsv(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildRangeRow();
    QWidget *buildStatistics();
    QWidget *buildTimelineCard();
    QWidget *buildEntriesCard();
    QWidget *buildProjectsCard();
    QWidget *buildWeekCard();
    void refreshRange();
    void refreshData();
    void refreshProjects();
    void placeColumns();
    QCoro::Task<void> submit(QPointer<EntryDialog> dialog, QString entryId, EntryForm form);

    Common::ModuleContext m_context;
    TimeController *m_controller;
    QStackedWidget *m_pages;
    TimerBar *m_timerBar = nullptr;
    QList<QPushButton *> m_modeButtons;
    QLabel *m_rangeLabel = nullptr;
    QLabel *m_timelineLabel = nullptr;
    QHash<QString, QLabel *> m_statistics;
    TimelineChart *m_timeline = nullptr;
    QStackedWidget *m_entryPages = nullptr;
    EntryListModel *m_model = nullptr;
    EntryListView *m_list = nullptr;
    QVBoxLayout *m_projectRows = nullptr;
    WeekChart *m_week = nullptr;
    QWidget *m_weekTotal = nullptr;
    QLabel *m_weekTotalValue = nullptr;
    QGridLayout *m_columns = nullptr;
    QWidget *m_mainColumn = nullptr;
    QWidget *m_sideColumn = nullptr;
    bool m_narrow = false;
    QPointer<EntryDialog> m_dialog;
};

} // namespace Time
