#pragma once

#include "host/resourcetable.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QTimer>
#include <chrono>
#include <memory>

namespace Host {

class CommandBridge;

// Outbound HTTP through libcurl on the blocking pool, limited to the scope of
// checkHttpScope. A request goes in steps: fetch (describe it, get a handle),
// fetch_send (perform it: status, headers and a body handle), then
// fetch_read_body until it reports done.
//
// fetch args: {"clientConfig": {"method", "url", "headers": [[name, value]...],
//              "data": string | [byte...] | null,
//              "maxRedirections": 0..10 (0 returns a redirect as it came)}} -> rid
// fetch_send {"rid"} -> {"status", "statusText", "url", "headers", "rid"}
// fetch_read_body {"rid"} -> {"chunk": base64 text, "done": bool}
class HttpService final
{
public:
    explicit HttpService(ResourceTable &resources);
    Q_DISABLE_COPY_MOVE(HttpService)

    void registerCommands(CommandBridge &bridge);

    // Stops every request still running (at shutdown); each fails with
    // "Request canceled".
    void cancelAll();

    // Largest piece of body one fetch_read_body answers, in bytes.
    static constexpr qsizetype kChunkBytes = 64 * 1024;

    // A response body nobody reads from for this long is dropped (60 s
    // unless a test shortens it); so is one whose request is cancelled.
    void setUnreadBodyLifetime(std::chrono::milliseconds lifetime);

private:
    void finished(quint32 rid);
    void dropUnreadBodies();
    void dropBodyOf(quint32 requestRid);

    ResourceTable &m_resources;
    QMutex m_inFlightMutex;
    QList<std::weak_ptr<Resource>> m_inFlight;
    QMutex m_bodiesMutex;
    QHash<quint32, quint32> m_bodyOfRequest; // request rid -> body rid
    std::chrono::milliseconds m_unreadBodyLifetime{0};
    QTimer m_sweeper;
};

} // namespace Host
