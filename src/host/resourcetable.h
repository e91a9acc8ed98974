#pragma once

#include <QHash>
#include <QMutex>
#include <memory>

namespace Host {

// Something a service handed out a handle (resource id) for.
class Resource
{
public:
    virtual ~Resource() = default;
};

// Handles shared by the settings store and the HTTP service; closing one
// through plugin:resources|close releases whatever it names.
class ResourceTable final
{
public:
    quint32 add(std::shared_ptr<Resource> resource)
    {
        QMutexLocker lock(&m_mutex);
        const quint32 rid = m_next++;
        m_resources.insert(rid, std::move(resource));
        return rid;
    }

    template <typename T> std::shared_ptr<T> get(quint32 rid) const
    {
        QMutexLocker lock(&m_mutex);
        return std::dynamic_pointer_cast<T>(m_resources.value(rid));
    }

    bool remove(quint32 rid)
    {
        QMutexLocker lock(&m_mutex);
        return m_resources.remove(rid) > 0;
    }

private:
    mutable QMutex m_mutex;
    QHash<quint32, std::shared_ptr<Resource>> m_resources;
    quint32 m_next = 1;
};

} // namespace Host
