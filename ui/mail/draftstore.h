#pragma once

#include "mail/composerules.h"

#include <QCoroTask>
#include <QJsonObject>
#include <optional>

namespace Host {
class CommandBridge;
}

namespace MailView {

// The open composer's content as written to the settings store, so that a
// message being written survives a crash. Attachments are left out: their
// files are still on disk and can be attached again.
QJsonObject draftToJson(const ComposeDraft &draft);
// Nothing for a value that is not a stored draft or holds nothing typed.
std::optional<ComposeDraft> draftFromJson(const QJsonValue &value);

// "unsentDraft" in "mail-draft.json" of the settings store. Written while
// the composer is open, removed when it closes; one still there when the
// mail page mounts was left by a session that ended with the composer open.
class DraftStore final
{
public:
    static constexpr const char *kFileName = "mail-draft.json";
    explicit DraftStore(Host::CommandBridge &bridge) : m_bridge(bridge) {}

    QCoro::Task<std::optional<ComposeDraft>> load();
    QCoro::Task<void> save(ComposeDraft draft);
    QCoro::Task<void> clear();

private:
    Host::CommandBridge &m_bridge;
};

} // namespace MailView
