#pragma once

#include "common/mailtorequest.h"

#include <QObject>
#include <optional>

namespace Common {

// Where requests to open the mail composer meet the mail view (page key
// `mails`). The application hands in the mailto: links that Quillnest is
// started with (also from a second start, see App::SingleInstance) after it
// has navigated to "/mails"; the mail view takes them:
//
//     auto &requests = Common::ComposerRequests::instance();
//     connect(&requests, &Common::ComposerRequests::composerRequested, this, &MailView::takeComposerRequest);
//     takeComposerRequest(); // one that arrived before the view was built
//
// where takeComposerRequest() opens the composer in mode "new" with the
// fields of requests.takePending(), when there is one. One request is kept:
// a newer one replaces one that no view has taken yet.
class ComposerRequests final : public QObject
{
    Q_OBJECT
public:
    static ComposerRequests &instance();

    // Keeps the request and announces it.
    void openComposer(const Common::MailtoRequest &request);
    // The request not yet taken, which is then gone.
    std::optional<MailtoRequest> takePending();
    bool hasPending() const { return m_pending.has_value(); }

Q_SIGNALS:
    void composerRequested();

private:
    ComposerRequests() = default;

    std::optional<MailtoRequest> m_pending;
};

} // namespace Common
