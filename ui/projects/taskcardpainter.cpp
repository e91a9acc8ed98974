/*
 * Sizes and draws task cards for TaskCardList, including the small copy that follows the pointer
 * during a drag. The constructor derives three fonts from the base font and caches line heights,
 * the footer height, two advance tables and four footer pixmaps, so sizing and painting do no font
 * or icon setup per card. height() and paint() use the same lines() results and the same vertical
 * steps: padding, the label row plus 6, the title, 4 plus the description, 10, the footer and
 * padding. A change to one of them must be made in the other, or the drawn cards stop matching the
 * rectangles their list laid out.
 */
#include "projects/taskcardpainter.h"

#include "common/icons.h"
#include "common/priority.h"
#include "projects/duedate.h"
#include "projects/records.h"

#include <QFontMetrics>
#include <QPainter>

namespace Projects {

namespace {

const QColor kCard(0x0f, 0x17, 0x2a);
const QColor kBorder(0x1e, 0x29, 0x3b);
const QColor kTitle(0xf1, 0xf5, 0xf9);
const QColor kMuted(0x94, 0xa3, 0xb8);
const QColor kOverdue(0xef, 0x44, 0x44);
const QColor kDue(0x64, 0x74, 0x8b);

// Footer icons in logical pixels, drawn at twice the density for sharp edges.
constexpr int kIconPx = 12;
constexpr qreal kIconDensity = 2.0;

// Takes the font by value and returns the changed copy, so the base font is left alone.
QFont sized(QFont font, int px, int weight)
{
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

TaskCardPainter::TaskCardPainter(const QFont &base)
    : m_title(sized(base, 14, QFont::DemiBold)), m_text(sized(base, 13, QFont::Normal)),
      m_small(sized(base, 12, QFont::Medium)), m_titleAdvances(m_title), m_textAdvances(m_text),
      m_titleLine(QFontMetrics(m_title).lineSpacing()), m_textLine(QFontMetrics(m_text).lineSpacing()),
      m_footer(Common::priorityChipHeight(m_small)), m_labelRow(QFontMetrics(m_small).height() + 4),
      m_dueIcon(Common::Icons::pixmap(QStringLiteral("calendar-days"), kDue, kIconPx, kIconDensity)),
      m_overdueIcon(Common::Icons::pixmap(QStringLiteral("alert-triangle"), kOverdue, kIconPx, kIconDensity)),
      m_subtaskIcon(Common::Icons::pixmap(QStringLiteral("square-check"), kDue, kIconPx, kIconDensity)),
      m_commentIcon(Common::Icons::pixmap(QStringLiteral("message-square"), kDue, kIconPx, kIconDensity))
{
}

// The icon is centred vertically in the footer row, and the text starts 4 px to its right.
// Example: text 20 px wide returns 12 + 4 + 20 = 36.
int TaskCardPainter::paintIconText(QPainter &painter, int x, int y, const QPixmap &icon,
                                   const QString &text) const
{
    const int iconTop = y + (m_footer - kIconPx) / 2;
    painter.drawPixmap(QRect(x, iconTop, kIconPx, kIconPx), icon);
    const int textWidth = QFontMetrics(m_small).horizontalAdvance(text);
    painter.drawText(QRect(x + kIconPx + 4, y, textWidth + 1, m_footer), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
    return kIconPx + 4 + textWidth;
}

// Only printable ASCII, 32 to 126, is cached; the other entries stay zero and are never read.
TaskCardPainter::Advances::Advances(const QFont &font) : m_metrics(font)
{
    for (int c = 32; c < 127; ++c)
        m_ascii[size_t(c)] = m_metrics.horizontalAdvance(QChar(c));
}

int TaskCardPainter::Advances::width(const QString &text) const
{
    int total = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Any character outside that range is measured by QFontMetrics on each call.
        total += u >= 32 && u < 127 ? m_ascii[u] : m_metrics.horizontalAdvance(c);
    }
    return total;
}

// Gives 0 for empty text, 1 when the whole text fits on one line, and maxLines otherwise; it never
// counts the wrapped lines, so any longer text reserves two lines.
int TaskCardPainter::lines(const QString &text, const Advances &advances, int width, int maxLines) const
{
    if (text.isEmpty())
        return 0;
    const int advance = advances.width(text);
    return advance <= width ? 1 : maxLines;
}

// Example: with no labels and no description, a one-line title, a 20 px title line and a 20 px
// footer, the height is 12 + 20 + 10 + 20 + 12 = 74.
int TaskCardPainter::height(const Task &task, int width) const
{
    const int inner = width - 2 * kPad;
    int h = kPad;
    if (!task.labels.isEmpty())
        h += m_labelRow + 6;
    h += lines(task.title, m_titleAdvances, inner, 2) * m_titleLine;
    if (!task.description.isEmpty())
        h += 4 + lines(task.description, m_textAdvances, inner, 2) * m_textLine;
    h += 10 + m_footer + kPad;
    return h;
}

void TaskCardPainter::paint(QPainter &painter, const QRect &rect, const Task &task, bool highlighted,
                            bool faded, const QDateTime &now) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything drawn after it, and restore() at the end resets it.
    if (faded)
        painter.setOpacity(0.4);
    painter.setPen(QPen(highlighted ? QColor(0x3b, 0x82, 0xf6) : kBorder, 1));
    painter.setBrush(kCard);
    // The half-pixel inset puts the 1 px border on pixel centres, inside the card rectangle.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const int inner = rect.width() - 2 * kPad;
    const int left = rect.left() + kPad;
    int y = rect.top() + kPad;

    if (!task.labels.isEmpty()) {
        painter.setFont(m_small);
        const QFontMetrics metrics(m_small);
        int x = left;
        for (const Label &label : task.labels) {
            const int w = metrics.horizontalAdvance(label.name) + 12;
            // Drawing stops at the first label that would run past the inner width, so every label
            // after it is left out too.
            if (x + w > left + inner)
                break;
            QColor tint(label.color);
            // Each chip gets a faint fill of the label colour, with its text in the full colour.
            tint.setAlpha(0x30);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawRoundedRect(QRect(x, y, w, m_labelRow), 6, 6);
            painter.setPen(QColor(label.color));
            painter.drawText(QRect(x, y, w, m_labelRow), Qt::AlignCenter, label.name);
            x += w + 4;
        }
        y += m_labelRow + 6;
    }

    const int titleLines = lines(task.title, m_titleAdvances, inner, 2);
    // A completed task (in the done column) reads struck through, in grey.
    const bool completed = !task.completedAt.isEmpty();
    QFont titleFont = m_title;
    titleFont.setStrikeOut(completed);
    painter.setFont(titleFont);
    painter.setPen(completed ? kDue : kTitle);
    const QRect titleRect(left, y, inner, titleLines * m_titleLine);
    // A one-line title is elided with the unstruck font's metrics; the struck font is drawn with
    // those metrics, its only change being strikeout.
    if (titleLines == 1)
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                         QFontMetrics(m_title).elidedText(task.title, Qt::ElideRight, inner));
    else
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, task.title);
    y += titleRect.height();

    if (!task.description.isEmpty()) {
        y += 4;
        const int descriptionLines = lines(task.description, m_textAdvances, inner, 2);
        painter.setFont(m_text);
        painter.setPen(kMuted);
        const QRect descriptionRect(left, y, inner, descriptionLines * m_textLine);
        if (descriptionLines == 1)
            painter.drawText(
                descriptionRect, Qt::AlignLeft | Qt::AlignTop,
                QFontMetrics(m_text).elidedText(task.description.simplified(), Qt::ElideRight, inner));
        else
            painter.drawText(descriptionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             task.description.simplified());
        y += descriptionRect.height();
    }

    y += 10;
    // paintPriorityChip returns the chip's width; the due date starts 8 px after it.
    int x = left + Common::paintPriorityChip(painter, QPoint(left, y), task.priority, m_small) + 8;
    painter.setFont(m_small);
    const QFontMetrics smallMetrics(m_small);
    if (const QString due = DueDate::cardText(task.dueDate); !due.isEmpty()) {
        const bool overdue = DueDate::isOverdue(task.dueDate, now);
        painter.setPen(overdue ? kOverdue : kDue);
        paintIconText(painter, x, y, overdue ? m_overdueIcon : m_dueIcon, due);
    }
    // The counts sit at the right end of the footer.
    painter.setPen(kDue);
    // Counts are placed from the right edge leftwards, comments first. Example: with the edge at
    // 236 and a comment count 7 px wide, it is drawn at 236 - 23 = 213, and the subtask count then
    // ends 10 px further left.
    int right = left + inner;
    const auto paintCount = [&](const QPixmap &icon, const QString &text) {
        right -= kIconPx + 4 + smallMetrics.horizontalAdvance(text);
        paintIconText(painter, right, y, icon, text);
        right -= 10;
    };
    if (task.commentCount > 0)
        paintCount(m_commentIcon, QString::number(task.commentCount));
    if (task.subtaskCount > 0)
        paintCount(m_subtaskIcon, QStringLiteral("%1/%2").arg(task.completedSubtasks).arg(task.subtaskCount));
    painter.restore();
}

QSize TaskCardPainter::compactSize(int width) const
{
    // One title line, an 8 px gap, then the footer row holding the priority chip.
    return QSize(width, kPad + m_titleLine + 8 + m_footer + kPad);
}

void TaskCardPainter::paintCompact(QPainter &painter, const QRect &rect, const Task &task) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The drag copy always carries the highlight border colour.
    painter.setPen(QPen(QColor(0x3b, 0x82, 0xf6), 1));
    painter.setBrush(kCard);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const int inner = rect.width() - 2 * kPad;
    painter.setFont(m_title);
    painter.setPen(kTitle);
    painter.drawText(QRect(rect.left() + kPad, rect.top() + kPad, inner, m_titleLine),
                     Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(m_title).elidedText(task.title, Qt::ElideRight, inner));
    Common::paintPriorityChip(painter, QPoint(rect.left() + kPad, rect.top() + kPad + m_titleLine + 8),
                              task.priority, m_small);
    painter.restore();
}

} // namespace Projects
