#pragma once

#include "common/modaldialog.h"
#include "goals/goalscontroller.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace Goals {

class ProgressChart;

// A goal's details: description, progress, the chart of logged values,
// logging a new value (numeric goals) or the milestones (milestone goals),
// the progress history and the goal's facts. It draws what it is given and
// forwards the user's changes; the owner stores them and hands the goal
// and its detail back.
class GoalDetailDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    GoalDetailDialog(const Goal &goal, QWidget *anchor);

    const Goal &goal() const { return m_goal; }
    void setGoal(const Goal &goal);
    // Ends the spinner and draws the milestones and log.
    void setDetail(const GoalDetail &detail);
    bool isLoading() const { return !m_detail.has_value(); }

    QLineEdit *valueField() const { return m_valueField; }
    QLineEdit *noteField() const { return m_noteField; }
    QLineEdit *milestoneField() const { return m_milestoneField; }
    ProgressChart *chart() const { return m_chart; }
    // The texts shown, for tests and screen readers.
    QStringList shownTexts() const;

Q_SIGNALS:
    void progressSubmitted(const QString &goalId, double value, const QString &note);
    void milestoneAdded(const QString &goalId, const QString &title);
    void milestoneToggled(const QString &milestoneId);
    void milestoneDeleted(const QString &milestoneId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void submitProgress();
    void submitMilestone();

    Goal m_goal;
    std::optional<GoalDetail> m_detail;
    QStackedWidget *m_pages;
    QScrollArea *m_scroll;
    QLineEdit *m_valueField = nullptr;
    QLineEdit *m_noteField = nullptr;
    QLineEdit *m_milestoneField = nullptr;
    ProgressChart *m_chart = nullptr;
};

} // namespace Goals
