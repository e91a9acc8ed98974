#include "common/keyboardrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace Common {

namespace {

class KeyboardRules final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || qobject_cast<QCheckBox *>(button) ||
            qobject_cast<QRadioButton *>(button))
            return false;
        button->click();
        return true;
    }
};

} // namespace

void installKeyboardRules(QApplication &app)
{
    static KeyboardRules *rules = nullptr;
    if (rules)
        return;
    rules = new KeyboardRules(&app);
    app.installEventFilter(rules);
}

} // namespace Common
