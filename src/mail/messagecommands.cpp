#include "mail/messagecommands.h"

#include "mail/fetcheditem.h"
#include "mail/imapaccount.h"
#include "mail/mimeparse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <libetpan/libetpan.h>

namespace Mail {

namespace {

// List and search fetch only what a row shows; PEEK keeps \Seen untouched.
constexpr const char *kHeaderItems = " (UID FLAGS BODY.PEEK[HEADER])";

QList<FetchedItem> fetchItems(ImapSession &session, const QByteArray &command)
{
    const FetchList list = imapStep("Fetch error", [&] { return session.fetch(command); });
    QList<FetchedItem> items;
    for (clistiter *it = list ? clist_begin(list.get()) : nullptr; it; it = clist_next(it))
        items.append(FetchedItem::from(static_cast<const mailimap_msg_att *>(clist_content(it))));
    return items;
}

QJsonArray headerRecords(const QList<FetchedItem> &items)
{
    QJsonArray records;
    for (const FetchedItem &item : items) {
        if (const auto record = headerRecord(item))
            records.append(*record);
    }
    return records;
}

QJsonArray page(const QJsonArray &records, quint64 total)
{
    return QJsonArray{records, static_cast<qint64>(total)};
}

// Search keys are quoted strings; a query that cannot be quoted (a line
// break) is refused before anything is sent.
QByteArray searchCommand(const QString &query)
{
    QByteArray quoted;
    try {
        quoted = imapQuoted(query);
    } catch (const InvalidInputError &e) {
        throw Bridge::BridgeError(QStringLiteral("Search error: ") + QString::fromUtf8(e.what()));
    }
    bool ascii = true;
    for (const QChar c : query)
        ascii = ascii && c.unicode() < 0x80;
    // Non-ASCII text must name its charset, or servers refuse the search.
    const QByteArray charset = ascii ? QByteArray() : QByteArray("CHARSET UTF-8 ");
    return "UID SEARCH " + charset + "OR OR SUBJECT " + quoted + " FROM " + quoted + " BODY " + quoted;
}

} // namespace

QJsonValue fetchMessages(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const quint64 pageIndex = args.u32(QStringLiteral("page"));
    const quint64 perPage = args.u32(QStringLiteral("perPage"));
    auto session = account.open();
    const quint64 exists = imapStep("Select error", [&] { return session->select(folder); });

    // 64-bit arithmetic: page × perPage of two 32-bit numbers cannot wrap.
    const quint64 skip = pageIndex * perPage;
    if (exists == 0 || skip >= exists) {
        session.done();
        return page({}, exists);
    }
    const quint64 end = exists - skip;
    const quint64 start = perPage == 0 || perPage - 1 >= end ? 1 : end - (perPage - 1);
    const QList<FetchedItem> items = fetchItems(*session, "FETCH " + QByteArray::number(start) + ':' +
                                                              QByteArray::number(end) + kHeaderItems);
    QList<FetchedItem> newestFirst(items.rbegin(), items.rend());
    const QJsonArray records = headerRecords(newestFirst);
    session.done();
    return page(records, exists);
}

QJsonValue searchMessages(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const QString query = args.string(QStringLiteral("query"));
    const quint64 pageIndex = args.u32(QStringLiteral("page"));
    const quint64 perPage = args.u32(QStringLiteral("perPage"));
    const QByteArray command = searchCommand(query);
    auto session = account.open();
    imapStep("Select error", [&] { return session->select(folder); });

    QList<quint32> uids = imapStep("Search error", [&] { return session->search(command); });
    std::sort(uids.begin(), uids.end(), std::greater<>());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    const quint64 total = static_cast<quint64>(uids.size());
    const quint64 skip = pageIndex * perPage;
    if (skip >= total || perPage == 0) {
        session.done();
        return page({}, total);
    }
    QByteArray set;
    for (quint64 i = skip; i < std::min(total, skip + perPage); ++i)
        set += (set.isEmpty() ? "" : ",") + QByteArray::number(uids[static_cast<qsizetype>(i)]);
    QList<FetchedItem> items = fetchItems(*session, "UID FETCH " + set + kHeaderItems);
    std::stable_sort(items.begin(), items.end(),
                     [](const FetchedItem &a, const FetchedItem &b) { return a.uid > b.uid; });
    const QJsonArray records = headerRecords(items);
    session.done();
    return page(records, total);
}

QJsonValue fetchBody(const Bridge::Args &args)
{
    const ImapAccount account = ImapAccount::fromArgs(args);
    const QByteArray folder = quotedMailbox(args.string(QStringLiteral("folder")));
    const quint32 uid = args.u32(QStringLiteral("uid"));
    auto session = account.open();
    imapStep("Select error", [&] { return session->select(folder); });

    // BODY[] without PEEK: reading the message marks it seen on the server.
    const QList<FetchedItem> items =
        fetchItems(*session, "UID FETCH " + QByteArray::number(uid) + " (UID BODY[])");
    // The server may slip in unsolicited FETCH answers about other messages
    // (flag changes by another client); the one asked for carries its UID.
    const auto match =
        std::find_if(items.begin(), items.end(), [uid](const FetchedItem &i) { return i.uid == uid; });
    if (match == items.end())
        throw Bridge::BridgeError(QStringLiteral("Message not found"));
    if (!match->section)
        throw Bridge::BridgeError(QStringLiteral("No body data"));
    const GObjectPtr<GMimeMessage> message = parseMessage(*match->section);
    if (!message)
        throw Bridge::BridgeError(QStringLiteral("Parse error: the message is not in MIME format"));

    GMimeObject *root = GMIME_OBJECT(message.get());
    const BodyPair body = extractBody(g_mime_message_get_mime_part(message.get()));
    const AddressPair from = parseAddress(headerValue(root, "From"));
    QJsonObject record;
    record.insert(QStringLiteral("uid"), static_cast<qint64>(uid));
    record.insert(QStringLiteral("subject"), headerValue(root, "Subject"));
    record.insert(QStringLiteral("fromName"), from.name);
    record.insert(QStringLiteral("fromEmail"), from.address);
    record.insert(QStringLiteral("toAddresses"), headerValue(root, "To"));
    record.insert(QStringLiteral("ccAddresses"), headerValue(root, "Cc"));
    record.insert(QStringLiteral("date"), headerValue(root, "Date"));
    record.insert(QStringLiteral("bodyText"), body.text);
    record.insert(QStringLiteral("bodyHtml"), body.html);
    // Beyond the record's base fields: the Message-ID, for the reply headers
    // (empty when the message has none), the images its HTML refers to by
    // "cid:" and the attachments.
    record.insert(QStringLiteral("messageId"), headerValue(root, "Message-ID").trimmed());
    QJsonArray images;
    for (const InlineImage &image : inlineImages(g_mime_message_get_mime_part(message.get()))) {
        QJsonObject entry;
        entry.insert(QStringLiteral("contentId"), image.contentId);
        entry.insert(QStringLiteral("mimeType"), image.mimeType);
        entry.insert(QStringLiteral("data"), QString::fromLatin1(image.data.toBase64()));
        images.append(entry);
    }
    record.insert(QStringLiteral("inlineImages"), images);
    // The files that came with it, for the reading pane's list; `size` is
    // the decoded size in bytes.
    QJsonArray files;
    for (const Attachment &file : attachments(g_mime_message_get_mime_part(message.get()))) {
        QJsonObject entry;
        entry.insert(QStringLiteral("name"), file.name);
        entry.insert(QStringLiteral("mimeType"), file.mimeType);
        entry.insert(QStringLiteral("size"), static_cast<qint64>(file.data.size()));
        entry.insert(QStringLiteral("data"), QString::fromLatin1(file.data.toBase64()));
        files.append(entry);
    }
    record.insert(QStringLiteral("attachments"), files);

    // Servers set \Seen on BODY[] themselves; this covers those that do not.
    try {
        session->run("UID STORE " + QByteArray::number(uid) + " +FLAGS (\\Seen)");
    } catch (const ImapError &) {
    }
    session.done();
    return record;
}

} // namespace Mail
