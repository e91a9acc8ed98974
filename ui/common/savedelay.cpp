#include "common/savedelay.h"

#include <algorithm>

namespace Common {

SaveDelay::SaveDelay(int quietMs, int maxWaitMs, QObject *parent)
    : QObject(parent), m_quietMs(quietMs), m_maxWaitMs(maxWaitMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_firstChange.invalidate();
        Q_EMIT due();
    });
}

void SaveDelay::changed()
{
    if (!m_firstChange.isValid())
        m_firstChange.start();
    const qint64 left = m_maxWaitMs - m_firstChange.elapsed();
    m_timer.start(int(std::clamp<qint64>(left, 0, m_quietMs)));
}

void SaveDelay::stop()
{
    m_timer.stop();
    m_firstChange.invalidate();
}

} // namespace Common
