#pragma once

#include <QStringList>

class QWidget;

namespace TestSupport {

// What is wrong with the laid-out geometry under `root`, one line per fault
// (empty when nothing is): two visible widgets placed by the same layout that
// overlap, a widget that sticks out of its parent, or one squashed below its
// minimum height (or, for wrapping text, below the height its width needs).
// Grab a form in its tallest state (every banner and hint shown), give it
// the window size under test, and expect no faults.
QStringList layoutFaults(QWidget *root);

} // namespace TestSupport
