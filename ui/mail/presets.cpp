#include "mail/presets.h"

#include <array>

namespace MailView {

namespace {

struct PresetEntry
{
    const char *domain;
    const char *imap;
    const char *smtp;
    const char *oauthProvider = "";
};

// Every entry uses IMAP over TLS on 993 and SMTP submission with STARTTLS on 587.
constexpr std::array<PresetEntry, 16> kPresets{{
    {"gmail.com", "imap.gmail.com", "smtp.gmail.com", "google"},
    {"googlemail.com", "imap.gmail.com", "smtp.gmail.com", "google"},
    {"outlook.com", "outlook.office365.com", "smtp.office365.com", "microsoft"},
    {"hotmail.com", "outlook.office365.com", "smtp.office365.com", "microsoft"},
    {"live.com", "outlook.office365.com", "smtp.office365.com", "microsoft"},
    {"msn.com", "outlook.office365.com", "smtp.office365.com", "microsoft"},
    {"yahoo.com", "imap.mail.yahoo.com", "smtp.mail.yahoo.com"},
    {"icloud.com", "imap.mail.me.com", "smtp.mail.me.com"},
    {"me.com", "imap.mail.me.com", "smtp.mail.me.com"},
    {"mac.com", "imap.mail.me.com", "smtp.mail.me.com"},
    {"aol.com", "imap.aol.com", "smtp.aol.com"},
    {"gmx.de", "imap.gmx.net", "mail.gmx.net"},
    {"gmx.net", "imap.gmx.net", "mail.gmx.net"},
    {"web.de", "imap.web.de", "smtp.web.de"},
    {"fastmail.com", "imap.fastmail.com", "smtp.fastmail.com"},
    {"zoho.com", "imap.zoho.com", "smtp.zoho.com"},
}};

} // namespace

std::optional<ProviderPreset> presetFor(const QString &email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at < 0)
        return std::nullopt;
    const QString domain = email.mid(at + 1).toLower();
    for (const PresetEntry &entry : kPresets) {
        if (domain == QLatin1String(entry.domain))
            return ProviderPreset{QString::fromLatin1(entry.imap), 993, QString::fromLatin1(entry.smtp), 587,
                                  QString::fromLatin1(entry.oauthProvider)};
    }
    return std::nullopt;
}

} // namespace MailView
