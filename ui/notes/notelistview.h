#pragma once

#include <QListView>
#include <QStyledItemDelegate>

namespace Notes {

// Paints the notes list: group headings, and rows with the pin mark, the
// title, the age, a one-line preview and the project's dot and name.
class NoteRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list of notes: a click selects, a right click (or the Menu key) asks
// for the row's menu.
class NoteListView final : public QListView
{
    Q_OBJECT
public:
    explicit NoteListView(QWidget *parent = nullptr);

    // Highlights the note's row (none when the id is not shown).
    void showSelected(const QString &noteId);

Q_SIGNALS:
    void noteActivated(const QString &noteId);
    void menuRequested(const QString &noteId, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    bool m_settingSelection = false;
};

} // namespace Notes
