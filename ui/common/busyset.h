#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace Common {

// The actions of a view that are running. A second start of the same action
// (a double click, Enter pressed twice) while the first still waits on the
// database is refused, so nothing is written twice.
class BusySet final
{
public:
    // Held for as long as the action runs; may outlive the view that made it.
    class Mark final
    {
    public:
        Mark(std::shared_ptr<QSet<QString>> keys, QString key)
            : m_keys(std::move(keys)), m_key(std::move(key))
        {
        }
        Mark(Mark &&other) noexcept = default;
        Mark(const Mark &) = delete;
        Mark &operator=(const Mark &) = delete;
        Mark &operator=(Mark &&) = delete;
        ~Mark()
        {
            if (m_keys)
                m_keys->remove(m_key);
        }

    private:
        std::shared_ptr<QSet<QString>> m_keys;
        QString m_key;
    };

    // A mark for `key`, or nothing when that action is already running.
    std::optional<Mark> tryBegin(const QString &key)
    {
        if (m_keys->contains(key))
            return std::nullopt;
        m_keys->insert(key);
        return std::optional<Mark>(std::in_place, m_keys, key);
    }

    bool isBusy(const QString &key) const { return m_keys->contains(key); }

private:
    std::shared_ptr<QSet<QString>> m_keys = std::make_shared<QSet<QString>>();
};

} // namespace Common
