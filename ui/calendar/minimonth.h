#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QToolButton;

namespace Calendars {

class MiniMonthDays;

// The side panel's small month: its own shown month (back to the current
// date's month whenever that changes), weekday letters and the days from the
// Monday on or before the 1st to the Sunday on or after the last day.
// Clicking a day (or Enter on the keyboard's day) picks it.
class MiniMonth final : public QWidget
{
    Q_OBJECT
public:
    explicit MiniMonth(QWidget *parent = nullptr);

    void setCurrentDate(const QDate &date);
    QDate shownMonth() const { return m_shown; }
    QString title() const;
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    MiniMonthDays *days() const { return m_days; }

Q_SIGNALS:
    void datePicked(const QDate &date);

private:
    void showMonth(const QDate &firstOfMonth);

    QDate m_current;
    QDate m_shown;
    QLabel *m_title;
    QToolButton *m_previous;
    QToolButton *m_next;
    MiniMonthDays *m_days;
};

// The painted days of the small month.
class MiniMonthDays final : public QWidget
{
    Q_OBJECT
public:
    explicit MiniMonthDays(QWidget *parent = nullptr);
    void setMonth(const QDate &firstOfMonth, const QDate &current);
    QDate dayAt(const QPoint &pos) const;
    QRect dayRect(const QDate &day) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveCursor(int days);

    static constexpr int kLetterRow = 20; // px
    static constexpr int kDayRow = 26;    // px
    QDate m_month;
    QDate m_current;
    QDate m_cursor; // the keyboard's day
};

} // namespace Calendars
