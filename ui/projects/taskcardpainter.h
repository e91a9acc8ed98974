#pragma once

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QRect>
#include <array>

class QPainter;

namespace Projects {

struct Task;

// Draws task cards without a widget per card, so a board of thousands of
// tasks opens quickly. A card is, top to bottom: label chips, the title (at
// most two lines), the description (at most two lines), then a footer with
// the priority chip, the due date and the subtask and comment counts.
class TaskCardPainter final
{
public:
    explicit TaskCardPainter(const QFont &base);

    // Cheap: line counts come from the text width, not a full text layout.
    int height(const Task &task, int width) const;
    void paint(QPainter &painter, const QRect &rect, const Task &task, bool highlighted, bool faded,
               const QDateTime &now) const;
    // The copy that follows the pointer while dragging: title and chip.
    QSize compactSize(int width) const;
    void paintCompact(QPainter &painter, const QRect &rect, const Task &task) const;

    static constexpr int kPad = 12;    // px inside the card
    static constexpr int kSpacing = 8; // px between cards

private:
    // Text width from per-character advances (no shaping, no kerning): close
    // enough to choose between one and two lines, and fast enough to size
    // thousands of cards.
    class Advances
    {
    public:
        explicit Advances(const QFont &font);
        int width(const QString &text) const;

    private:
        QFontMetrics m_metrics;
        std::array<int, 128> m_ascii{};
    };

    int lines(const QString &text, const Advances &advances, int width, int maxLines) const;
    // Draws a footer icon and its text from `x`; returns the width used.
    int paintIconText(QPainter &painter, int x, int y, const QPixmap &icon, const QString &text) const;

    QFont m_title;
    QFont m_text;
    QFont m_small;
    Advances m_titleAdvances;
    Advances m_textAdvances;
    int m_titleLine;
    int m_textLine;
    int m_footer;
    int m_labelRow;
    // Footer icons, rendered once: the painter draws thousands of cards.
    QPixmap m_dueIcon;
    QPixmap m_overdueIcon;
    QPixmap m_subtaskIcon;
    QPixmap m_commentIcon;
};

} // namespace Projects
