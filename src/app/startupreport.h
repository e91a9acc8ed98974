#pragma once

#include <QString>

namespace App {

// Milliseconds since the process started (from the kernel's start time, so
// the dynamic loader's work counts too).
double millisecondsSinceProcessStart();

// Largest resident set of the process so far, in MiB.
double peakMemoryMiB();

} // namespace App
