#pragma once

#include <QApplication>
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
    explicit FocusKeeper(QWidget *scope) : m_scope(scope)
    {
        const QWidget *focused = QApplication::focusWidget();
        if (focused && scope && scope->isAncestorOf(focused))
            m_name = focused->objectName();
    }

    void restore(QWidget *fallback = nullptr) const
    {
        if (m_name.isEmpty() || !m_scope)
            return;
        QWidget *target = fallback;
        for (QWidget *candidate : m_scope->findChildren<QWidget *>(m_name)) {
            const bool hiddenOnPurpose =
                candidate->isHidden() && candidate->testAttribute(Qt::WA_WState_ExplicitShowHide);
            if (!hiddenOnPurpose && candidate->isEnabled()) {
                target = candidate;
                break;
            }
        }
        if (!target)
            return;
        // Rows just added to a shown list are shown by a queued call; focus
        // follows once they are.
        if (target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
        else
            QMetaObject::invokeMethod(
                target, [target] { target->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }

private:
    QPointer<QWidget> m_scope;
    QString m_name; // empty: focus was not on a named control under the scope
};

} // namespace Common
