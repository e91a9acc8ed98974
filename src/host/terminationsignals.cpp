#include "host/terminationsignals.h"

#include "host/logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Host {

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int signal)
{
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals &TerminationSignals::instance()
{
    static auto *watcher = new TerminationSignals();
    return *watcher;
}

TerminationSignals::TerminationSignals()
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcStartup) << "cannot watch for termination signals: no pipe";
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::deliver);
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void TerminationSignals::deliver()
{
    char number = 0;
    if (::read(pipeEnds[0], &number, 1) != 1)
        return;
    const int signal = number;
    qCInfo(lcStartup) << "termination signal" << signal << "received; saving pending changes";
    Q_EMIT terminating(signal);
    if (m_exitAtOnce) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(128 + signal);
    }
    QCoreApplication::exit(128 + signal);
}

} // namespace Host
