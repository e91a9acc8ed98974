#include "app/mainwindow.h"

#include "host/hostservices.h"

#include <QCloseEvent>
#include <QIcon>
#include <QVBoxLayout>

namespace App {

MainWindow::MainWindow(Host::HostServices &services, QWidget *content) : m_services(services)
{
    const Host::WindowConfig &config = services.config().window;
    setObjectName(config.label);
    setWindowTitle(config.title);
    setMinimumSize(config.minimumSize);
    resize(config.size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    services.setMainWindow(this);
}

void MainWindow::restoreAndShow()
{
    const std::optional<Host::WindowState> state =
        m_services.windowState().read(m_services.config().window.label);
    if (state)
        Host::WindowStateFile::apply(*this, *state);
    if (state && state->fullscreen)
        showFullScreen();
    else if (state && state->maximized)
        showMaximized();
    else
        show();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_services.windowState().write(m_services.config().window.label, Host::WindowStateFile::capture(*this));
    QWidget::closeEvent(event);
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (!m_framed && event->type() == QEvent::Paint) {
        m_framed = true;
        Q_EMIT firstFrame();
    }
    return handled;
}

} // namespace App
