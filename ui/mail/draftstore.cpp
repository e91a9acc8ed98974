#include "mail/draftstore.h"

#include "host/commandbridge.h"
#include "mail/settingsfile.h"

#include <QJsonArray>

namespace MailView {

namespace {

const QString kKey = QStringLiteral("unsentDraft");

const QStringList &modeNames()
{
    static const QStringList names{QStringLiteral("new"), QStringLiteral("reply"), QStringLiteral("replyAll"),
                                   QStringLiteral("forward")};
    return names;
}

QJsonObject setArgs(double rid, const ComposeDraft &draft)
{
    QJsonObject args = settingsKeyArgs(rid, kKey);
    args.insert(QStringLiteral("value"), draftToJson(draft));
    return args;
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray())
        if (item.isString())
            out.append(item.toString());
    return out;
}

} // namespace

QJsonObject draftToJson(const ComposeDraft &draft)
{
    QJsonObject object;
    object.insert(QStringLiteral("mode"), modeNames().at(int(draft.mode)));
    object.insert(QStringLiteral("to"), QJsonArray::fromStringList(draft.to));
    object.insert(QStringLiteral("cc"), QJsonArray::fromStringList(draft.cc));
    object.insert(QStringLiteral("bcc"), QJsonArray::fromStringList(draft.bcc));
    object.insert(QStringLiteral("subject"), draft.subject);
    object.insert(QStringLiteral("body"), draft.body);
    object.insert(QStringLiteral("bodyHtml"), draft.bodyHtml);
    object.insert(QStringLiteral("replyToMessageId"), draft.replyToMessageId);
    object.insert(QStringLiteral("inReplyTo"), draft.inReplyTo);
    object.insert(QStringLiteral("accountId"), draft.accountId);
    return object;
}

std::optional<ComposeDraft> draftFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ComposeDraft draft;
    draft.mode = ComposeMode(qMax(0, modeNames().indexOf(object.value(QStringLiteral("mode")).toString())));
    draft.to = strings(object.value(QStringLiteral("to")));
    draft.cc = strings(object.value(QStringLiteral("cc")));
    draft.bcc = strings(object.value(QStringLiteral("bcc")));
    draft.subject = object.value(QStringLiteral("subject")).toString();
    draft.body = object.value(QStringLiteral("body")).toString();
    draft.bodyHtml = object.value(QStringLiteral("bodyHtml")).toString();
    draft.replyToMessageId = object.value(QStringLiteral("replyToMessageId")).toString();
    draft.inReplyTo = object.value(QStringLiteral("inReplyTo")).toString();
    draft.accountId = object.value(QStringLiteral("accountId")).toString();
    const bool typed = !draft.to.isEmpty() || !draft.cc.isEmpty() || !draft.bcc.isEmpty() ||
                       !draft.subject.trimmed().isEmpty() || !draft.body.trimmed().isEmpty() ||
                       !draft.bodyHtml.isEmpty();
    if (!typed)
        return std::nullopt;
    return draft;
}

// Each keeps the bridge in its own frame: the page may be gone when the
// store answers.

QCoro::Task<std::optional<ComposeDraft>> DraftStore::load()
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await openSettingsFile(bridge, QString::fromLatin1(kFileName));
    const QJsonValue answer =
        co_await bridge.invoke(QStringLiteral("plugin:store|get"), settingsKeyArgs(rid, kKey));
    // The store answers [value, exists].
    co_return draftFromJson(answer.isArray() ? answer.toArray().at(0) : answer);
}

QCoro::Task<void> DraftStore::save(ComposeDraft draft)
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await openSettingsFile(bridge, QString::fromLatin1(kFileName));
    co_await bridge.invoke(QStringLiteral("plugin:store|set"), setArgs(rid, draft));
    co_await bridge.invoke(QStringLiteral("plugin:store|save"), settingsFileArgs(rid));
}

QCoro::Task<void> DraftStore::clear()
{
    Host::CommandBridge &bridge = m_bridge;
    const double rid = co_await openSettingsFile(bridge, QString::fromLatin1(kFileName));
    co_await bridge.invoke(QStringLiteral("plugin:store|delete"), settingsKeyArgs(rid, kKey));
    co_await bridge.invoke(QStringLiteral("plugin:store|save"), settingsFileArgs(rid));
}

} // namespace MailView
