#include "mail/mailpages.h"

#include "mail/mailview.h"

namespace MailView {

void registerPages(Shell::PageRegistry &registry)
{
    registry.factories.insert(
        QStringLiteral("mails"),
        [](const Common::ModuleContext &context, const Shell::Route &) { return new MailPage(context); });
}

} // namespace MailView
