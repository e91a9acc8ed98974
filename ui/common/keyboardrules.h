#pragma once

class QApplication;

namespace Common {

// Keys that work the same in every screen and dialog: Enter or Return on a
// focused push or tool button (sidebar entries, tabs and dialog buttons
// included) presses it, as Space does. Check boxes and radio buttons keep
// Space only, so Enter in a form still reaches its default button.
void installKeyboardRules(QApplication &app);

} // namespace Common
