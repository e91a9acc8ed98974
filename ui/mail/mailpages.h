#pragma once

#include "shell/pageregistry.h"

namespace MailView {

// The mail page (`mails`).
void registerPages(Shell::PageRegistry &registry);

} // namespace MailView
