#include "notes/notelistview.h"

#include "common/theme.h"
#include "notes/notelistmodel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Notes {

namespace {

constexpr int kHeadingHeight = 30;
constexpr int kRowBaseHeight = 50;
constexpr int kLineHeight = 18;
constexpr int kPadding = 10;

QColor color(const char *hex)
{
    return QColor(QString::fromLatin1(hex));
}

void drawPin(QPainter *painter, const QPointF &at)
{
    painter->save();
    painter->setPen(QPen(color(Common::Colors::kAccentText), 1.5));
    painter->setBrush(color(Common::Colors::kAccentText));
    painter->drawEllipse(at + QPointF(0, -3), 3, 3);
    painter->drawLine(at, at + QPointF(0, 6));
    painter->restore();
}

} // namespace

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    QFont font = option.font;
    if (index.data(NoteListModel::IsHeadingRole).toBool()) {
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(color(Common::Colors::kMuted));
        painter->drawText(rect.adjusted(kPadding, 0, -kPadding, -4), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString().toUpper());
        painter->restore();
        return;
    }
    const QRect card = rect.adjusted(4, 2, -4, -2);
    if (option.state & QStyle::State_Selected) {
        QPainterPath path;
        path.addRoundedRect(card, 8, 8);
        painter->fillPath(path, QColor(59, 130, 246, 40));
        painter->setPen(QPen(QColor(59, 130, 246, 120), 1));
        painter->drawPath(path);
    } else if (option.state & QStyle::State_MouseOver) {
        QPainterPath path;
        path.addRoundedRect(card, 8, 8);
        painter->fillPath(path, QColor(255, 255, 255, 10));
    }
    const QRect inner = card.adjusted(kPadding, 8, -kPadding, -8);
    int x = inner.left();
    if (index.data(NoteListModel::PinnedRole).toBool()) {
        drawPin(painter, QPointF(x + 3, inner.top() + 8));
        x += 12;
    }
    QFont small = font;
    small.setPixelSize(11);
    const QFontMetrics smallMetrics(small);
    const QString age = index.data(NoteListModel::AgeRole).toString();
    const int ageWidth = smallMetrics.horizontalAdvance(age);
    painter->setFont(small);
    painter->setPen(color(Common::Colors::kMuted));
    painter->drawText(QRect(inner.right() - ageWidth, inner.top(), ageWidth, kLineHeight),
                      Qt::AlignRight | Qt::AlignVCenter, age);

    QFont titleFont = font;
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(color(Common::Colors::kText));
    const QRect titleRect(x, inner.top(), inner.right() - ageWidth - 8 - x, kLineHeight);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(index.data(NoteListModel::TitleRole).toString(),
                                                         Qt::ElideRight, titleRect.width()));
    int y = inner.top() + kLineHeight + 2;
    const QString preview = index.data(NoteListModel::PreviewRole).toString();
    QFont previewFont = font;
    previewFont.setPixelSize(12);
    if (!preview.isEmpty()) {
        painter->setFont(previewFont);
        painter->setPen(color(Common::Colors::kMuted));
        const QRect previewRect(inner.left(), y, inner.width(), kLineHeight);
        QString line = preview;
        line.replace(u'\n', u' ');
        painter->drawText(previewRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(previewFont).elidedText(line, Qt::ElideRight, previewRect.width()));
        y += kLineHeight;
    }
    const QVariant projectName = index.data(NoteListModel::ProjectNameRole);
    if (projectName.isValid()) {
        painter->setBrush(QColor(index.data(NoteListModel::ProjectColorRole).toString()));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(QPointF(inner.left() + 4, y + kLineHeight / 2.0), 4, 4);
        painter->setFont(small);
        painter->setPen(color(Common::Colors::kMuted));
        const QRect nameRect(inner.left() + 14, y, inner.width() - 14, kLineHeight);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(projectName.toString(), Qt::ElideRight, nameRect.width()));
    }
    painter->restore();
}

QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.data(NoteListModel::IsHeadingRole).toBool())
        return QSize(200, kHeadingHeight);
    int height = kRowBaseHeight - kLineHeight;
    if (!index.data(NoteListModel::PreviewRole).toString().isEmpty())
        height += kLineHeight;
    if (index.data(NoteListModel::ProjectNameRole).isValid())
        height += kLineHeight;
    return QSize(200, height + 4);
}

NoteListView::NoteListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new NoteRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(tr("Notes"));
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void NoteListView::showSelected(const QString &noteId)
{
    auto *notes = qobject_cast<NoteListModel *>(model());
    const int row = notes ? notes->rowOf(noteId) : -1;
    m_settingSelection = true;
    if (row < 0) {
        clearSelection();
    } else {
        const QModelIndex index = notes->index(row);
        setCurrentIndex(index);
        scrollTo(index);
    }
    m_settingSelection = false;
}

void NoteListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (index.isValid() && !index.data(NoteListModel::IsHeadingRole).toBool())
            Q_EMIT menuRequested(index.data(NoteListModel::NoteIdRole).toString(),
                                 event->globalPosition().toPoint());
        return;
    }
    QListView::mousePressEvent(event);
}

void NoteListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu && currentIndex().isValid()) {
        const QRect rect = visualRect(currentIndex());
        Q_EMIT menuRequested(currentIndex().data(NoteListModel::NoteIdRole).toString(),
                             viewport()->mapToGlobal(rect.center()));
        return;
    }
    QListView::keyPressEvent(event);
}

void NoteListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    if (m_settingSelection || !current.isValid() || current.data(NoteListModel::IsHeadingRole).toBool())
        return;
    Q_EMIT noteActivated(current.data(NoteListModel::NoteIdRole).toString());
}

} // namespace Notes
