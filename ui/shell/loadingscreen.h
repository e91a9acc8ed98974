#pragma once

#include <QPropertyAnimation>
#include <QWidget>

class QLabel;

namespace Shell {

// Shown while the database opens and the session is restored: the dark page
// with a pulsing blue "Q" square in the middle.
class LoadingScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingScreen(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_logo;
    QPropertyAnimation m_pulse;
};

} // namespace Shell
