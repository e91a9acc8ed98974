#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace Common {

// When an editor writes what the user typed: after `quietMs` without a
// change, but never later than `maxWaitMs` after the first change not yet
// written, so steady typing is stored at least that often and a crash loses
// no more than that.
class SaveDelay final : public QObject
{
    Q_OBJECT
public:
    SaveDelay(int quietMs, int maxWaitMs, QObject *parent = nullptr);

    // Something changed: (re)starts the wait within the bound.
    void changed();
    // The change is being written (or dropped): the next change starts afresh.
    void stop();

    bool isActive() const { return m_timer.isActive(); }
    int remainingTime() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

Q_SIGNALS:
    void due();

private:
    const int m_quietMs;
    const int m_maxWaitMs;
    QTimer m_timer;
    QElapsedTimer m_firstChange; // running while a change waits to be written
};

} // namespace Common
