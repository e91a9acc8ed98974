#pragma once

#include <QListView>

namespace Projects {

class ProjectDelegate;
class ProjectListModel;

// The active projects as rows (list mode) or cards (grid mode), as tall as
// its content so the page scrolls as a whole. A press and a pointer movement
// of 8 px starts a drag; a plain click opens the project. Enter opens the
// current project, the menu key (or Shift+F10) opens its menu.
class ProjectListView final : public QListView
{
    Q_OBJECT
public:
    explicit ProjectListView(ProjectListModel *model, QWidget *parent = nullptr);

    void setGrid(bool grid);
    bool isGrid() const;
    ProjectDelegate *projectDelegate() const { return m_delegate; }

    static constexpr int kDragThresholdPx = 8;

Q_SIGNALS:
    void openRequested(int row);
    void menuRequested(int row, const QPoint &globalPos);
    void reorderRequested(int from, int to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void relayout();
    void endDrag();

    ProjectDelegate *m_delegate;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_targetRow = -1;
};

} // namespace Projects
