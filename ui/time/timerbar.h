#pragma once

#include "time/timecontroller.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Time {

// The timer bar: title, project, billable switch and rate, the clock and
// Start/Stop. While a timer runs the fields are locked and show its values,
// the clock counts from the stored start every second and the border
// pulses green. Space on the focused bar starts or stops.
class TimerBar final : public QWidget
{
    Q_OBJECT
public:
    explicit TimerBar(TimeController *controller, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_title; }
    QComboBox *projectBox() const { return m_project; }
    QToolButton *billableSwitch() const { return m_billable; }
    QLineEdit *rateField() const { return m_rate; }
    QLabel *clock() const { return m_clock; }
    QPushButton *actionButton() const { return m_action; }
    QLabel *startedLabel() const { return m_started; }

    void refreshProjects();
    void refreshTimer();
    void toggle();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();
    void refreshAction();

    TimeController *m_controller;
    QLineEdit *m_title;
    QComboBox *m_project;
    QToolButton *m_billable;
    QLineEdit *m_rate;
    QLabel *m_rateShown;
    QLabel *m_clock;
    QLabel *m_stillWorking;
    QPushButton *m_action;
    QWidget *m_details;
    QLabel *m_projectDot;
    QLabel *m_projectName;
    QLabel *m_started;
    QTimer m_ticker;
    QVariantAnimation m_pulse;
};

} // namespace Time
