#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QSet>
#include <QWidget>

namespace Habits {

// A habit's row of small date squares, one per day of the range: filled in
// the habit's colour when completed, today outlined, future days dimmed and
// inert. Squares wrap onto more lines when the card is narrow. A click (or
// Space on the focused square, moved with the arrow keys) asks to toggle
// that day. Each square is its own check box for screen readers.
class DateStrip final : public QWidget
{
    Q_OBJECT
public:
    explicit DateStrip(QWidget *parent = nullptr);

    void setDays(const QList<QDate> &days, const QSet<QDate> &done, const QDate &today, const QColor &color);
    const QList<QDate> &days() const { return m_days; }
    bool isDone(int index) const { return m_done.contains(m_days.value(index)); }
    bool isFuture(int index) const { return m_days.value(index) > m_today; }
    int currentIndex() const { return m_current; }
    int squareSize() const;
    // Where the square of `index` is drawn, in widget coordinates.
    QRect squareRect(int index) const;
    int indexAt(const QPoint &pos) const;
    // "Mar 5", followed by " ✓" when completed.
    QString squareText(int index) const;

    // The height the squares need at `width` (they wrap onto more lines).
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void dayClicked(const QDate &day);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int perRow(int width) const;
    void fitHeight();
    void activate(int index);
    void setCurrent(int index);

    QList<QDate> m_days;
    QSet<QDate> m_done;
    QDate m_today;
    QColor m_color;
    int m_current = 0;
};

} // namespace Habits
