#pragma once

#include <QAbstractButton>
#include <QColor>

namespace Common {
class Spinner;
}

namespace Habits {

// The round tick of a check habit: filled in the habit's colour with a white
// tick when today is done. While a tick is being stored it shows a spinner
// and is disabled.
class CheckRing final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CheckRing(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_busy = false;
    Common::Spinner *m_spinner;
};

} // namespace Habits
