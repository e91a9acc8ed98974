#include "host/httpservice.h"

#include "bridge/args.h"
#include "host/commandbridge.h"
#include "host/httpscope.h"
#include "host/logging.h"

#include <QJsonArray>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace Host {

using Bridge::Args;

namespace {

// Seconds before a request gives up on connecting, and on the whole exchange.
constexpr long kConnectTimeoutS = 30;
constexpr long kTotalTimeoutS = 120;
constexpr int kMaxRedirects = 10;
// Account and update answers are small; anything this large is not one.
constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;

struct Request final : Resource
{
    QByteArray method;
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasBody = false;
    int maxRedirects = kMaxRedirects; // 0: a 3xx answer is returned as it came
    std::atomic_bool cancelled{false};
};

struct Body final : Resource
{
    QByteArray data;
    qsizetype offset = 0;
    // When the body was made or last read from, on the steady clock (ms).
    std::atomic<qint64> lastUsedMs{0};
};

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Headers that carry credentials: they go to the origin they were meant for
// and are dropped once a redirect leaves it, as browsers and curl do.
bool isCredentialHeader(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "cookie" || lower == "proxy-authorization";
}

// Scheme, host and port: a redirect elsewhere is another origin.
QString originOf(const QString &url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    return scheme + QStringLiteral("://") + parsed.host().toLower() + QLatin1Char(':') +
           QString::number(parsed.port(scheme == QLatin1String("https") ? 443 : 80));
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct Received
{
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray statusLine;
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *received = static_cast<Received *>(user);
    received->body.append(data, qsizetype(size * count));
    // Returning less than given makes libcurl stop the transfer.
    return received->body.size() > kMaxBodyBytes ? 0 : size * count;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *received = static_cast<Received *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response (after a redirect or a 100 Continue) starts afresh.
        received->headers.clear();
        received->statusLine = line;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        received->headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Request *>(user)->cancelled.load() ? 1 : 0;
}

QString statusText(const QByteArray &statusLine)
{
    // "HTTP/1.1 404 Not Found" -> "Not Found"
    const QList<QByteArray> parts = statusLine.split(' ');
    return parts.size() > 2 ? QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2))
                            : QString();
}

// One exchange, without following redirects: the caller checks each hop
// against the scope before it is taken.
struct Exchange
{
    long status = 0;
    QByteArray redirectUrl;
    Received received;
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

Exchange exchangeOnce(Request &request, const HeaderList &headers, const QByteArray &method,
                      const QString &url, bool sendBody)
{
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw BridgeError(QStringLiteral("failed to start an HTTP request"));
    Exchange exchange;
    const QByteArray urlBytes = url.toUtf8();
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    // The standard methods use libcurl's own settings; any other is sent as written.
    if (method == "HEAD")
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    else if (method == "POST")
        curl_easy_setopt(c, CURLOPT_POST, 1L);
    else if (method != "GET")
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    if (sendBody) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    } else if (method == "POST") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
    }
    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    for (const auto &[name, value] : headers) {
        const QByteArray line = name + ": " + value;
        headerList.reset(curl_slist_append(headerList.release(), line.constData()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTotalTimeoutS);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange.received);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange.received);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &request);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        throw BridgeError(QStringLiteral("Request canceled"));
    if (rc == CURLE_WRITE_ERROR && exchange.received.body.size() > kMaxBodyBytes)
        throw BridgeError(
            QStringLiteral("response body of %1 is larger than %2 bytes").arg(url).arg(kMaxBodyBytes));
    // libcurl reports a header line beyond its 100 kB limit as out of memory;
    // bodies are capped far below anything that would really exhaust it.
    if (rc == CURLE_OUT_OF_MEMORY)
        throw BridgeError(
            QStringLiteral("error sending request for url (%1): response header too large").arg(url));
    if (rc != CURLE_OK)
        throw BridgeError(QStringLiteral("error sending request for url (%1): %2")
                              .arg(url, QString::fromUtf8(curl_easy_strerror(rc))));
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &exchange.status);
    char *redirect = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &redirect);
    if (redirect)
        exchange.redirectUrl = redirect;
    return exchange;
}

QJsonObject perform(Request &request, ResourceTable &resources, quint32 *bodyRid)
{
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    QByteArray method = request.method;
    QString url = request.url;
    bool sendBody = request.hasBody;
    HeaderList sent = request.headers;
    Exchange exchange = exchangeOnce(request, sent, method, url, sendBody);
    for (int hops = 0; request.maxRedirects > 0 && exchange.status >= 300 && exchange.status < 400 &&
                       !exchange.redirectUrl.isEmpty();
         ++hops) {
        if (hops == request.maxRedirects)
            throw BridgeError(
                QStringLiteral("error following redirect for url (%1): too many redirects").arg(request.url));
        const QString next = QString::fromUtf8(exchange.redirectUrl);
        // Every hop stays inside the same scope as the first request.
        if (const QString refusal = checkHttpScope(next); !refusal.isEmpty())
            throw BridgeError(refusal);
        // 303, and 301/302 after a POST, continue as a GET without the body,
        // as browsers do; 307 and 308 repeat the request as it was.
        if (exchange.status == 303 ||
            ((exchange.status == 301 || exchange.status == 302) && method == "POST")) {
            if (method != "HEAD")
                method = "GET";
            sendBody = false;
        }
        if (originOf(next) != originOf(url))
            sent.removeIf([](const QPair<QByteArray, QByteArray> &h) { return isCredentialHeader(h.first); });
        url = next;
        exchange = exchangeOnce(request, sent, method, url, sendBody);
    }

    QJsonArray headers;
    for (const auto &[name, value] : std::as_const(exchange.received.headers))
        headers.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
    auto body = std::make_shared<Body>();
    body->data = std::move(exchange.received.body);
    body->lastUsedMs = steadyMs();
    *bodyRid = resources.add(body);
    return QJsonObject{
        {QStringLiteral("status"), double(exchange.status)},
        {QStringLiteral("statusText"), statusText(exchange.received.statusLine)},
        {QStringLiteral("url"), url},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("rid"), double(*bodyRid)},
    };
}

// An HTTP method is a token: letters, digits and a few marks, nothing that
// could end the request line early.
bool isMethodToken(const QByteArray &method)
{
    if (method.isEmpty())
        return false;
    for (const char c : method) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray bodyBytes(const Args &args, const QJsonValue &data)
{
    if (data.isString())
        return data.toString().toUtf8();
    QByteArray bytes;
    for (const QJsonValue &b : data.toArray()) {
        const double d = b.toDouble(-1);
        if (!b.isDouble() || d < 0 || d > 255 || d != int(d))
            throw args.wrongType(QStringLiteral("clientConfig"), b, QStringLiteral("a byte"));
        bytes.append(char(int(d)));
    }
    return bytes;
}

} // namespace

HttpService::HttpService(ResourceTable &resources) : m_resources(resources)
{
    QObject::connect(&m_sweeper, &QTimer::timeout, [this] { dropUnreadBodies(); });
    setUnreadBodyLifetime(std::chrono::seconds(60));
}

void HttpService::setUnreadBodyLifetime(std::chrono::milliseconds lifetime)
{
    m_unreadBodyLifetime = lifetime;
    m_sweeper.start(std::clamp<std::chrono::milliseconds>(lifetime / 4, std::chrono::milliseconds(50),
                                                          std::chrono::seconds(10)));
}

void HttpService::dropUnreadBodies()
{
    const qint64 now = steadyMs();
    QMutexLocker lock(&m_bodiesMutex);
    for (auto it = m_bodyOfRequest.begin(); it != m_bodyOfRequest.end();) {
        const auto body = m_resources.get<Body>(it.value());
        if (!body) {
            it = m_bodyOfRequest.erase(it);
        } else if (now - body->lastUsedMs.load() > m_unreadBodyLifetime.count()) {
            qCInfo(lcHttp).noquote() << "dropped a response body left unread for"
                                     << m_unreadBodyLifetime.count() << "ms";
            m_resources.remove(it.value());
            it = m_bodyOfRequest.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpService::dropBodyOf(quint32 requestRid)
{
    QMutexLocker lock(&m_bodiesMutex);
    if (const auto it = m_bodyOfRequest.constFind(requestRid); it != m_bodyOfRequest.constEnd()) {
        m_resources.remove(it.value());
        m_bodyOfRequest.erase(it);
    }
}

void HttpService::finished(quint32 rid)
{
    const auto request = m_resources.get<Request>(rid);
    m_resources.remove(rid);
    QMutexLocker lock(&m_inFlightMutex);
    m_inFlight.removeIf([&](const std::weak_ptr<Resource> &r) { return r.expired() || r.lock() == request; });
}

void HttpService::cancelAll()
{
    QMutexLocker lock(&m_inFlightMutex);
    for (const std::weak_ptr<Resource> &weak : std::as_const(m_inFlight)) {
        if (const auto request = std::dynamic_pointer_cast<Request>(weak.lock()))
            request->cancelled = true;
    }
}

void HttpService::registerCommands(CommandBridge &bridge)
{
    bridge.addCommand(QStringLiteral("plugin:http|fetch"), [this](const QJsonObject &object) -> QJsonValue {
        const Args args(QStringLiteral("plugin:http|fetch"), object);
        const QJsonObject config = args.object(QStringLiteral("clientConfig"));
        const Args fields(QStringLiteral("plugin:http|fetch"), config);
        auto request = std::make_shared<Request>();
        request->method = fields.optionalString(QStringLiteral("method"))
                              .value_or(QStringLiteral("GET"))
                              .toUpper()
                              .toLatin1();
        if (!isMethodToken(request->method))
            throw fields.error(QStringLiteral("method"), QStringLiteral("invalid HTTP method"));
        request->url = fields.string(QStringLiteral("url"));
        if (const QString refusal = checkHttpScope(request->url); !refusal.isEmpty())
            throw BridgeError(refusal);
        if (const auto headers = fields.optionalValue(QStringLiteral("headers"))) {
            for (const QJsonValue &pair : headers->toArray()) {
                const QJsonArray nameValue = pair.toArray();
                const QByteArray name = nameValue.at(0).toString().toLatin1();
                const QByteArray value = nameValue.at(1).toString().toUtf8();
                // A line break would let a header value smuggle in other headers.
                if (name.isEmpty() || name.contains('\n') || name.contains('\r') || name.contains(':') ||
                    value.contains('\n') || value.contains('\r'))
                    throw fields.error(QStringLiteral("headers"), QStringLiteral("invalid header"));
                request->headers.append({name, value});
            }
        }
        if (const auto limit = fields.optionalValue(QStringLiteral("maxRedirections"))) {
            if (!limit->isDouble() || limit->toDouble() < 0 || limit->toDouble() > kMaxRedirects)
                throw fields.error(QStringLiteral("maxRedirections"),
                                   QStringLiteral("expected a number from 0 to %1").arg(kMaxRedirects));
            request->maxRedirects = limit->toInt();
        }
        if (const auto data = fields.optionalValue(QStringLiteral("data"))) {
            request->body = bodyBytes(fields, *data);
            request->hasBody = true;
        }
        return double(m_resources.add(request));
    });
    bridge.addBlockingCommand(QStringLiteral("plugin:http|fetch_send"),
                              [this](const QJsonObject &object) -> QJsonValue {
                                  const Args args(QStringLiteral("plugin:http|fetch_send"), object);
                                  const quint32 rid = args.u32(QStringLiteral("rid"));
                                  auto request = m_resources.get<Request>(rid);
                                  if (!request)
                                      throw BridgeError(QStringLiteral("resource id %1 is invalid").arg(rid));
                                  // The request's handle is used up whether the exchange succeeds or
                                  // not; while it runs, shutdown can cancel it.
                                  {
                                      QMutexLocker lock(&m_inFlightMutex);
                                      m_inFlight.append(request);
                                  }
                                  struct Release
                                  {
                                      HttpService &service;
                                      quint32 rid;
                                      ~Release() { service.finished(rid); }
                                  } release{*this, rid};
                                  quint32 bodyRid = 0;
                                  const QJsonObject response = perform(*request, m_resources, &bodyRid);
                                  QMutexLocker lock(&m_bodiesMutex);
                                  m_bodyOfRequest.insert(rid, bodyRid);
                                  return response;
                              });
    bridge.addCommand(QStringLiteral("plugin:http|fetch_read_body"),
                      [this](const QJsonObject &object) -> QJsonValue {
                          const Args args(QStringLiteral("plugin:http|fetch_read_body"), object);
                          const quint32 rid = args.u32(QStringLiteral("rid"));
                          auto body = m_resources.get<Body>(rid);
                          if (!body)
                              throw BridgeError(QStringLiteral("resource id %1 is invalid").arg(rid));
                          body->lastUsedMs = steadyMs();
                          const QByteArray chunk = body->data.mid(body->offset, kChunkBytes);
                          body->offset += chunk.size();
                          const bool done = body->offset >= body->data.size();
                          if (done)
                              m_resources.remove(rid);
                          return QJsonObject{{QStringLiteral("chunk"), QString::fromLatin1(chunk.toBase64())},
                                             {QStringLiteral("done"), done}};
                      });
    bridge.addCommand(QStringLiteral("plugin:http|fetch_cancel"),
                      [this](const QJsonObject &object) -> QJsonValue {
                          const Args args(QStringLiteral("plugin:http|fetch_cancel"), object);
                          const quint32 rid = args.u32(QStringLiteral("rid"));
                          if (auto request = m_resources.get<Request>(rid))
                              request->cancelled = true;
                          // A request already answered: its body is no longer wanted.
                          dropBodyOf(rid);
                          return QJsonValue::Null;
                      });
    bridge.addCommand(QStringLiteral("plugin:http|fetch_cancel_body"),
                      [this](const QJsonObject &object) -> QJsonValue {
                          const Args args(QStringLiteral("plugin:http|fetch_cancel_body"), object);
                          m_resources.remove(args.u32(QStringLiteral("rid")));
                          return QJsonValue::Null;
                      });
}

} // namespace Host
