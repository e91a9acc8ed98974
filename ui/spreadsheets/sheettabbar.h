#pragma once

#include <QTabBar>

namespace Spreadsheets {

// The sheet tabs: each tab shows a dot in its colour, the name and a
// chevron opening its menu; the active tab is tinted with its colour. A tab
// dragged with the primary button starts moving after 4 pixels of
// horizontal movement and takes its place among the others as its centre
// passes theirs; the move is reported once, on release.
class SheetTabBar final : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int kDragThreshold = 4; // pixels
    static constexpr int kTintAlpha = 0x20;

    explicit SheetTabBar(QWidget *parent = nullptr);

    // Sets a tab's name and colour ("" for none), adding the chevron when missing.
    void setSheetTab(int index, const QString &name, const QString &color);
    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    void menuRequested(int index, const QPoint &globalPos);
    // A drag moved the tab at `from` to the place of the tab at `to`.
    void tabDropped(int from, int to);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressedTab = -1;
    int m_draggedTab = -1; // its place while dragging
    int m_pressX = 0;
    int m_pressCentre = 0; // the pressed tab's centre at the press
    bool m_dragging = false;
};

} // namespace Spreadsheets
