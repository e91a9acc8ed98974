#pragma once

class QFrame;
class QHBoxLayout;

namespace MailView {

// A rounded chip for one file, in the composer and in the reading pane; its
// row takes the chip's labels and buttons.
struct AttachmentChip
{
    QFrame *frame;
    QHBoxLayout *row;
};
AttachmentChip makeAttachmentChip();

} // namespace MailView
