#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace Common {

// Keeps keyboard focus on the same control while rows are built anew (a
// ticked subtask, a removed milestone, a reloaded list). Made before the old
// rows go, it remembers the object name of the control focused under `scope`;
// restore() afterwards focuses the new control of that name, or `fallback`
// when the row is gone. Rows name their controls by the item they stand for
// (for example "toggle:<id>"); focus elsewhere is left alone.
class FocusKeeper
{
public:
    explicit FocusKeeper(QWidget *scope);

    void restore(QWidget *fallback = nullptr) const;

private:
    QPointer<QWidget> m_scope;
    QString m_name; // empty: focus was not on a named control under the scope
};

} // namespace Common
