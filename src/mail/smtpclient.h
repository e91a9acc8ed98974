#pragma once

#include "mail/imapsession.h"
#include "mail/outgoingmessage.h"

#include <QString>

namespace Mail {

struct SmtpServer
{
    QString host;
    quint16 port = 587;
    QString username;
    QString password; // the access token for LoginMethod::XOAuth2
    LoginMethod method = LoginMethod::Password;
};

// Submits the message: port 465 speaks TLS from the first byte, every other
// port must upgrade with STARTTLS (never plain text). The certificate is
// verified like every other TLS connection of the app. Throws
// Bridge::BridgeError ("SMTP relay error: ", "SMTP STARTTLS error: " when the
// transport cannot be set up, "Send error: " when delivery fails).
void submitMessage(const SmtpServer &server, const OutgoingMessage &message);

} // namespace Mail
