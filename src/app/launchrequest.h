#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace App {

// What one start of quillnest asks of the window: open a page, open the
// composer for mailto: links, or (with neither) just come to the front.
struct LaunchRequest
{
    QString page;            // an in-app path such as "/projects", or empty
    QStringList mailtoLinks; // as given on the command line
    // The desktop's activation token of this start (Wayland's
    // XDG_ACTIVATION_TOKEN), so the running window may take the focus.
    QString activationToken;

    bool operator==(const LaunchRequest &) const = default;
};

// Largest request that one start may send, in bytes.
inline constexpr qsizetype kMaxLaunchRequestBytes = 1024 * 1024;
// Most mailto: links one start may hand over; each opens the composer.
inline constexpr qsizetype kMaxMailtoLinks = 10;

// One line of compact JSON without the line feed.
QByteArray encodeLaunchRequest(const LaunchRequest &request);

// The request of one line, or nothing when the line is not a JSON object of
// the expected fields and types, is larger than kMaxLaunchRequestBytes or
// has more than kMaxMailtoLinks links.
// Fields are taken as they are: the receiver checks pages and links.
std::optional<LaunchRequest> decodeLaunchRequest(const QByteArray &line);

} // namespace App
