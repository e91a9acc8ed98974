#include "common/accessiblenames.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace Common {

namespace {

QString fieldButtonName(const QToolButton *button, const QLineEdit *field)
{
    const QAction *action = button->defaultAction();
    // Qt's own name for the action behind a field's clear button.
    if (action && action->objectName() == QLatin1String("_q_qlineeditclearaction"))
        return field->accessibleName().isEmpty() ? QApplication::tr("Clear")
                                                 : QApplication::tr("Clear %1").arg(field->accessibleName());
    if (action && !action->text().isEmpty())
        return action->text();
    if (action && !action->toolTip().isEmpty())
        return action->toolTip();
    return field->accessibleName();
}

class AccessibleNameRules final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show)
            return false;
        if (auto *bar = qobject_cast<QScrollBar *>(watched); bar && bar->accessibleName().isEmpty()) {
            bar->setAccessibleName(bar->orientation() == Qt::Vertical
                                       ? QApplication::tr("Vertical scroll bar")
                                       : QApplication::tr("Horizontal scroll bar"));
        } else if (auto *button = qobject_cast<QToolButton *>(watched);
                   button && button->accessibleName().isEmpty()) {
            if (auto *field = qobject_cast<QLineEdit *>(button->parentWidget()))
                button->setAccessibleName(fieldButtonName(button, field));
        }
        return false;
    }
};

} // namespace

void installAccessibleNameRules(QApplication &app)
{
    static AccessibleNameRules *rules = nullptr;
    if (rules)
        return;
    rules = new AccessibleNameRules(&app);
    app.installEventFilter(rules);
}

} // namespace Common
