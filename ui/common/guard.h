#pragma once

#include <QPointer>

namespace Common {

// Views run coroutines that outlive them when the user navigates away while
// a call is in flight. Take a guard before the first co_await and return at
// once after any co_await where `alive()` is false.
template <typename T> class ViewGuard final
{
public:
    explicit ViewGuard(T *view) : m_view(view) {}
    bool alive() const { return !m_view.isNull(); }
    explicit operator bool() const { return alive(); }

private:
    QPointer<T> m_view;
};

} // namespace Common
