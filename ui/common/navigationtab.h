#pragma once

#include <QPushButton>

namespace Common {

// Makes `button` read as a page tab to screen readers: selected while its
// page is the current one (the button is checked), with one Press action
// that opens the page, instead of a check box a screen reader would
// "toggle". For sidebar entries and a module's own tabs. Call before the
// button is first shown. Only for buttons of the app's own classes: a
// stock QPushButton is claimed by Qt's own factory first (use
// NavigationTabButton for those).
void markAsNavigationTab(QAbstractButton *button);

// A module's tab drawn as a push button (Finance, Leads): checkable, read
// as a page tab.
class NavigationTabButton final : public QPushButton
{
    Q_OBJECT
public:
    NavigationTabButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
};

} // namespace Common
