#pragma once

#include "mail/composerules.h"
#include "mail/records.h"

#include <QPoint>
#include <functional>

class QWidget;

namespace Common {
class PopupMenu;
}

namespace MailView {

class MailController;
class MessageActions;

// Builds the context menu of a message row: Open; Reply, Reply All,
// Forward; read state, Move to Spam, Delete; flag; Move to (the folders of
// the row's account); Create folder (an inline name field). `compose` opens
// the composer for the row in a mode. The menu deletes itself when closed.
Common::PopupMenu *messageMenu(MailController &controller, MessageActions &actions, const MessageHeader &row,
                               std::function<void(ComposeMode, MessageKey)> compose, QWidget *parent);

} // namespace MailView
