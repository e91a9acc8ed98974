#include "mail/attachmentchip.h"

#include "common/theme.h"

#include <QFrame>
#include <QHBoxLayout>

namespace MailView {

AttachmentChip makeAttachmentChip()
{
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("AttachmentChip"));
    chip->setStyleSheet(QStringLiteral("#AttachmentChip { background: %1; border-radius: 6px; }")
                            .arg(QLatin1String(Common::Colors::kBorder)));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 2, 2, 2);
    return {chip, row};
}

} // namespace MailView
