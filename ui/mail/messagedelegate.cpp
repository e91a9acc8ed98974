#include "mail/messagedelegate.h"

#include "common/clock.h"
#include "common/theme.h"
#include "mail/maildate.h"
#include "mail/messagelistmodel.h"

#include <QPainter>

namespace MailView {

namespace {

constexpr int kPadding = 12;     // px around the row's text
constexpr int kCheckColumn = 24; // px for the row's check box
constexpr int kCheckSize = 16;   // px, diameter of the check box
constexpr int kMarkColumn = 14;  // px left for the unread dot
constexpr char kUnreadDot[] = "#3b82f6";
constexpr char kFlagMark[] = "#f97316";
constexpr char kSelected[] = "#1e293b";

} // namespace

QSize MessageDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    const int lines = index.data(MessageListModel::UnifiedRole).toBool() ? 3 : 2;
    return QSize(100, kPadding * 2 + lines * metrics.lineSpacing() + (lines - 1) * 2);
}

QRect MessageDelegate::checkRect(const QRect &row, int lineSpacing)
{
    return QRect(row.left() + kPadding - 4, row.top() + kPadding + (lineSpacing - kCheckSize) / 2, kCheckSize,
                 kCheckSize);
}

void MessageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const MessageHeader h = index.data(MessageListModel::HeaderRole).value<MessageHeader>();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    const bool checked = index.data(MessageListModel::CheckedRole).toBool();
    if (index.data(MessageListModel::HighlightRole).toBool() || (option.state & QStyle::State_MouseOver))
        painter->fillRect(rect, QColor(QLatin1String(kSelected)));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QColor(QLatin1String(Common::Colors::kAccent)));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->setPen(QColor(QLatin1String(Common::Colors::kBorder)));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QFontMetrics metrics(option.font);
    const int line = metrics.lineSpacing();
    const int top = rect.top() + kPadding;
    const int left = rect.left() + kPadding + kCheckColumn + kMarkColumn;
    const int right = rect.right() - kPadding;

    const QRect check = checkRect(rect, line);
    painter->setPen(QColor(QLatin1String(checked ? Common::Colors::kAccent : Common::Colors::kMuted)));
    painter->setBrush(checked ? QColor(QLatin1String(Common::Colors::kAccent)) : QColor(Qt::transparent));
    painter->drawEllipse(check.adjusted(1, 1, -1, -1));
    if (checked) {
        painter->setPen(QPen(Qt::white, 2));
        painter->drawPolyline(QPolygon{QPoint(check.left() + 4, check.center().y()),
                                       QPoint(check.left() + 7, check.bottom() - 4),
                                       QPoint(check.right() - 3, check.top() + 4)});
    }
    if (!h.isRead) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(QLatin1String(kUnreadDot)));
        painter->drawEllipse(QPoint(rect.left() + kPadding + kCheckColumn + 4, top + line / 2), 4, 4);
    }

    const QString date = displayDate(h.date, Common::Clock::now());
    const int dateWidth = metrics.horizontalAdvance(date);
    painter->setPen(QColor(QLatin1String(Common::Colors::kMuted)));
    painter->drawText(QRect(right - dateWidth, top, dateWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                      date);

    int nameRight = right - dateWidth - 8;
    if (h.isFlagged) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(QLatin1String(kFlagMark)));
        painter->drawRect(QRect(nameRight - 4, top + line / 2 - 5, 4, 10));
        nameRight -= 12;
    }

    QFont nameFont = option.font;
    nameFont.setBold(!h.isRead);
    painter->setFont(nameFont);
    painter->setPen(QColor(QLatin1String(Common::Colors::kText)));
    const QFontMetrics nameMetrics(nameFont);
    painter->drawText(QRect(left, top, nameRight - left, line), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(h.fromName, Qt::ElideRight, nameRight - left));

    painter->setFont(option.font);
    const QString subject = h.subject.isEmpty() ? QObject::tr("(No subject)") : h.subject;
    painter->setPen(QColor(QLatin1String(h.isRead ? Common::Colors::kMuted : Common::Colors::kText)));
    painter->drawText(QRect(left, top + line + 2, right - left, line), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(subject, Qt::ElideRight, right - left));
    if (!h.accountEmail.isEmpty()) {
        painter->setPen(QColor(QLatin1String(Common::Colors::kAccentText)));
        painter->drawText(QRect(left, top + 2 * (line + 2), right - left, line),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(h.accountEmail, Qt::ElideRight, right - left));
    }
    painter->restore();
}

} // namespace MailView
