#pragma once

#include "projects/records.h"

#include <QFrame>

class QLabel;
class QScrollArea;

namespace Projects {

class BoardModel;
class TaskCardList;

// One board column: colour dot, name, card count, "+" and "⋯" (Rename,
// Delete), its cards (scrolling on their own when they outgrow the board),
// "No tasks" when empty and " Add task" at the foot.
class BoardColumn final : public QFrame
{
    Q_OBJECT
public:
    BoardColumn(BoardModel &model, const ProjectColumn &column, QWidget *parent = nullptr);

    const QString &columnId() const { return m_columnId; }
    TaskCardList *cardList() const { return m_cards; }
    QScrollArea *cardScroll() const { return m_scroll; }
    void setHighlighted(bool highlighted);

    static constexpr int kWidthPx = 300;

Q_SIGNALS:
    void addTaskRequested(const QString &columnId);
    void renameRequested(const QString &columnId);
    void deleteRequested(const QString &columnId);

private:
    void refreshCount();

    BoardModel &m_model;
    QString m_columnId;
    QLabel *m_count;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    TaskCardList *m_cards;
};

} // namespace Projects
