#pragma once

#include "common/modulecontext.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QResizeEvent;
class QVBoxLayout;

namespace Common {
class ProgressLine;
}

namespace Dashboard {

class DashboardController;
class DatedTaskList;
class UpdateNotice;

// The start page: greeting, quotation, figures, the timer tile, open tasks,
// today's schedule, habits, recent notes, overdue and upcoming tasks.
class DashboardView final : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    DashboardController &controller() { return *m_controller; }
    QLineEdit *timerTitleField() const { return m_timerTitle; }
    QPushButton *timerStartButton() const { return m_timerStart; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *quotationLabel() const { return m_quote; }
    UpdateNotice *updateNotice() const { return m_updateNotice; }
    // True while the cards stand in one column (narrow windows).
    bool isStacked() const { return m_stacked; }

    // Below this width the cards stand in one column, in reading order.
    static constexpr int kStackBelowWidthPx = 860;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshSummary();
    void refreshTimer();
    void refreshProjects();
    void refreshHabits();
    void tick();
    QWidget *card(const QString &title, const QString &viewAllPath, QVBoxLayout *&content);
    // Puts a card at its place in the 12-column grid and remembers it for arrange().
    void place(QWidget *widget, int row, int column, int rowSpan, int columnSpan);
    void arrange(bool stacked);

    struct GridSlot
    {
        QWidget *widget;
        int row;
        int column;
        int rowSpan;
        int columnSpan;
    };

    Common::ModuleContext m_context;
    DashboardController *m_controller;
    QWidget *m_page;
    QLabel *m_date;
    QLabel *m_overduePill;
    QLabel *m_timerPill;
    QLabel *m_notice;
    UpdateNotice *m_updateNotice = nullptr;
    QGridLayout *m_grid = nullptr;
    std::vector<GridSlot> m_slots;
    bool m_stacked = false;
    QLabel *m_quote;
    QLabel *m_author;
    Common::ProgressLine *m_quoteBar;
    QLabel *m_projectCount;
    QLabel *m_rate;
    QWidget *m_runningBox;
    QWidget *m_idleBox;
    QLabel *m_elapsed;
    QLabel *m_timerTitleLabel;
    QLineEdit *m_timerTitle;
    QComboBox *m_timerProject;
    QPushButton *m_timerStart;
    QVBoxLayout *m_openTasks = nullptr;
    QVBoxLayout *m_schedule = nullptr;
    QVBoxLayout *m_habits = nullptr;
    QVBoxLayout *m_notes = nullptr;
    QWidget *m_overdueCard = nullptr;
    QLabel *m_overdueTitle = nullptr;
    QVBoxLayout *m_overdue = nullptr;
    DatedTaskList *m_overdueList = nullptr;
    QWidget *m_upcomingCard = nullptr;
    QVBoxLayout *m_upcoming = nullptr;
    DatedTaskList *m_upcomingList = nullptr;
    QTimer *m_fastClock;
    QTimer *m_secondClock;
};

} // namespace Dashboard
