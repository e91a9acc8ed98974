#pragma once

#include <QObject>

class QSocketNotifier;

namespace Host {

// SIGTERM and SIGINT as a Qt signal on the main thread (through a self-pipe,
// since almost nothing may run inside a signal handler). Whoever holds
// unsaved state connects to terminating() and writes it; then the process
// ends: at once in the line-oriented bridge (whose commands run inside the
// event loop), through the normal shutdown otherwise.
class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers on first use; needs the application object.
    static TerminationSignals &instance();

    // True: exit with 128 + the signal right after terminating() returns.
    void setExitAtOnce(bool atOnce) { m_exitAtOnce = atOnce; }

Q_SIGNALS:
    void terminating(int signal);

private:
    TerminationSignals();
    void deliver();

    QSocketNotifier *m_notifier = nullptr;
    bool m_exitAtOnce = false;
};

} // namespace Host
