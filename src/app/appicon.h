#pragma once

#include <QIcon>

namespace App {

// The application's icon for the window and the task bar: the installed
// theme icon "com.quillnest.app" when the desktop has one, else the copies
// rendered at build time and compiled into the executable.
QIcon appIcon();

} // namespace App
