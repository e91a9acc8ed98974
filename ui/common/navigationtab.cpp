#include "common/navigationtab.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace Common {

namespace {

constexpr char kProperty[] = "navigationTab";

class NavigationTabAccessible final : public QAccessibleWidget
{
public:
    explicit NavigationTabAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::PageTab)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = button()->text().trimmed();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = false;
        state.checked = false;
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (button && button->property(kProperty).toBool())
        return new NavigationTabAccessible(button);
    return nullptr;
}

} // namespace

NavigationTabButton::NavigationTabButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, text, parent)
{
    setCheckable(true);
    markAsNavigationTab(this);
}

void markAsNavigationTab(QAbstractButton *button)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    button->setProperty(kProperty, true);
}

} // namespace Common
