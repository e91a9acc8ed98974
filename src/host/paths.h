#pragma once

#include <QString>

namespace Host {

// Per-user folders named after the application identifier, following XDG:
// configuration holds quillnest.db and .window-state.json, data holds the
// settings-store files and the diagnostic log.
QString configFolder();
QString dataFolder();

// True when `name` names a file directly inside a folder: no separators, no
// "." or "..", nothing empty. Names from the UI never choose another folder.
bool isPlainFileName(const QString &name);

} // namespace Host
