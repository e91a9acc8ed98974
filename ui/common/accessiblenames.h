#pragma once

class QApplication;

namespace Common {

// Names for the controls Qt makes on its own, which a screen reader would
// otherwise list as unnamed: scroll bars ("Vertical scroll bar") and the
// buttons inside text fields (the clear button reads "Clear" and the
// field's name, other field buttons their action's text or tooltip).
void installAccessibleNameRules(QApplication &app);

} // namespace Common
