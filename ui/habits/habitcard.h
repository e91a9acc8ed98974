#pragma once

#include "habits/records.h"

#include <QFrame>

class QLabel;
class QLineEdit;

namespace Common {
class ProgressLine;
}

namespace Habits {

class CheckRing;
class DateStrip;

// One habit in "Active Routines": the check ring (or today's measured value
// with its goal bar), name, frequency badge, streak, rate and the range's
// date squares. It draws what it is given and forwards what the user does.
class HabitCard final : public QFrame
{
    Q_OBJECT
public:
    explicit HabitCard(QWidget *parent = nullptr);

    // `todayValue` is used by measured habits only.
    void setHabit(const HabitStats &stats, double todayValue, const QList<QDate> &days, const QDate &today);
    void setToggling(bool busy);
    const QString &habitId() const { return m_id; }

    CheckRing *checkRing() const { return m_ring; }
    QLineEdit *valueField() const { return m_value; }
    DateStrip *dateStrip() const { return m_strip; }
    QString streakText() const;
    QString rateText() const;
    // Whether the measured value field shows the goal as reached (green border).
    bool showsGoalReached() const { return m_goalReached; }
    int goalPercent() const;

Q_SIGNALS:
    void toggleTodayRequested(const QString &habitId);
    void dayToggleRequested(const QString &habitId, const QDate &day);
    void valueEdited(const QString &habitId, double value);
    void menuRequested(const QString &habitId, const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void styleValueField();

    QString m_id;
    bool m_goalReached = false;
    CheckRing *m_ring;
    QLineEdit *m_value;
    QLabel *m_unitLabel;
    QLabel *m_name;
    QLabel *m_badge;
    QLabel *m_streak;
    QLabel *m_rate;
    Common::ProgressLine *m_goalBar;
    DateStrip *m_strip;
};

} // namespace Habits
