#pragma once

#include "time/records.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace Time {

// The recent entries grouped by the local date of their start, in loaded
// order (newest first): a heading row per day ("Today" or "Friday, May 10",
// the day's total and, for more than one, "3 entries"), then its entries.
class EntryListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IsHeadingRole = Qt::UserRole + 1,
        EntryIdRole,
        TitleRole,
        ProjectRole,
        ColorRole,
        TimesRole,
        DurationRole,
        EarningsRole, // empty when the entry earns nothing
        BillableRole,
        TotalRole,
        CountRole,
    };

    using QAbstractListModel::QAbstractListModel;
    void setEntries(const QList<TimeEntry> &entries, const QDate &today);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row
    {
        bool heading = false;
        QString label;
        qint64 total = 0;
        int count = 0;
        TimeEntry entry;
    };
    QList<Row> m_rows;
};

class EntryRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list itself: a right click or the Menu key asks for an entry's menu.
class EntryListView final : public QListView
{
    Q_OBJECT
public:
    explicit EntryListView(QWidget *parent = nullptr);

Q_SIGNALS:
    void menuRequested(const QString &entryId, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Time
