#pragma once

#include <QColor>
#include <QWidget>

class QFrame;

namespace Common {

// A thin rounded progress bar in one colour on the theme's track; the
// percent is capped to 0..100. Screen readers hear "<name> <percent>%".
class ProgressLine final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressLine(int heightPx = 6, QWidget *parent = nullptr);

    void setProgress(int percent, const QColor &color);
    int percent() const { return m_percent; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_percent = 0;
    QColor m_color;
};

// The style of a small badge: coloured text on a faint tint of the colour
// (or on `background` when given).
QString badgeStyle(const QColor &color, const QColor &background = QColor());

// A small round dot in `color` (a project's or a habit's colour mark).
QFrame *colorDot(const QColor &color, int sizePx);
void setDotColor(QFrame *dot, const QColor &color);

} // namespace Common
