#include "common/focuskeeper.h"

#include <QApplication>

namespace Common {

FocusKeeper::FocusKeeper(QWidget *scope) : m_scope(scope)
{
    const QWidget *focused = QApplication::focusWidget();
    if (focused && scope && scope->isAncestorOf(focused))
        m_name = focused->objectName();
}

void FocusKeeper::restore(QWidget *fallback) const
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

} // namespace Common
