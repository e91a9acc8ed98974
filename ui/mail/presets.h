#pragma once

#include <QString>
#include <optional>

namespace MailView {

// The servers of a widely used mail provider.
struct ProviderPreset
{
    QString imap;
    int imapPort = 993;
    QString smtp;
    int smtpPort = 587;
    // "google" or "microsoft" where the provider signs in with OAuth 2.0
    // (see oauthprovider.h); empty for password logins.
    QString oauthProvider;
};

// The preset for the domain after the first at-sign of `email` (lower-cased);
// nothing for an address without one or an unknown domain.
std::optional<ProviderPreset> presetFor(const QString &email);

} // namespace MailView
