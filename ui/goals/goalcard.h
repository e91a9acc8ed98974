#pragma once

#include "goals/records.h"

#include <QDateTime>
#include <QFrame>

class QLabel;

namespace Common {
class ProgressLine;
}

namespace Goals {

// One goal in the list: category mark, title, priority and health badges,
// project, timeframe, end date, progress bar, the figures and the percent.
// A click (or Enter) asks to open it, a right click (or the menu key) for
// its menu.
class GoalCard final : public QFrame
{
    Q_OBJECT
public:
    explicit GoalCard(QWidget *parent = nullptr);

    void setGoal(const Goal &goal, const QDateTime &now);
    const QString &goalId() const { return m_id; }
    QString healthText() const;
    QString figuresText() const;
    QString percentText() const;
    QString metaText() const;
    Common::ProgressLine *progressLine() const { return m_progress; }

Q_SIGNALS:
    void openRequested(const QString &goalId);
    void menuRequested(const QString &goalId, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_id;
    bool m_pressed = false;
    QLabel *m_mark;
    QLabel *m_title;
    QLabel *m_priority;
    QLabel *m_health;
    QFrame *m_projectDot;
    QLabel *m_meta;
    Common::ProgressLine *m_progress;
    QLabel *m_figures;
    QLabel *m_percent;
};

} // namespace Goals
