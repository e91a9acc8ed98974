#pragma once

#include <QWidget>

namespace Host {
class HostServices;
}

namespace App {

// The one window, "main": restores its remembered geometry before it shows
// and writes it back when it closes.
class MainWindow final : public QWidget
{
    Q_OBJECT
public:
    MainWindow(Host::HostServices &services, QWidget *content);

    // Applies the remembered state (or the configured defaults) and shows.
    void restoreAndShow();

Q_SIGNALS:
    void firstFrame();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    Host::HostServices &m_services;
    bool m_framed = false;
};

} // namespace App
