#include "shell/loadingscreen.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace Shell {

LoadingScreen::LoadingScreen(QWidget *parent) : QWidget(parent), m_logo(new QLabel(QStringLiteral("Q")))
{
    setAccessibleName(QStringLiteral("Loading"));
    m_logo->setObjectName(QStringLiteral("LogoSquare"));
    m_logo->setFixedSize(32, 32);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setAccessibleName(QStringLiteral("Quillnest is loading"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_logo, 0, Qt::AlignCenter);

    auto *effect = new QGraphicsOpacityEffect(m_logo);
    m_logo->setGraphicsEffect(effect);
    m_pulse.setTargetObject(effect);
    m_pulse.setPropertyName("opacity");
    m_pulse.setDuration(2000);
    m_pulse.setKeyValueAt(0, 1.0);
    m_pulse.setKeyValueAt(0.5, 0.5);
    m_pulse.setKeyValueAt(1, 1.0);
    m_pulse.setLoopCount(-1);
}

void LoadingScreen::showEvent(QShowEvent *event)
{
    m_pulse.start();
    QWidget::showEvent(event);
}

void LoadingScreen::hideEvent(QHideEvent *event)
{
    m_pulse.stop();
    QWidget::hideEvent(event);
}

} // namespace Shell
