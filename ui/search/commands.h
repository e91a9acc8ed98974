#pragma once

#include "shell/pageregistry.h"

#include <QList>

namespace Search {

// The commands the palette offers: the modules' own ("New note", ...) and a
// "Go to <page>" for every page of the sidebar.
QList<Shell::PageCommand> paletteCommands(const QList<Shell::PageCommand> &registered);

} // namespace Search
