#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace Common {

// A small spinning arc that shows work in progress, e.g. on a busy button.
// It turns only while visible.
class Spinner final : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int sizePx = 16, QColor color = Qt::white, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    bool isSpinning() const { return m_turn.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    QColor m_color;
    QVariantAnimation m_turn;
};

} // namespace Common
