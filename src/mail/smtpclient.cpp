#include "mail/smtpclient.h"

#include "bridge/bridgeerror.h"
#include "mail/tlsconnection.h"

#include <curl/curl.h>
#include <mutex>

namespace Mail {

namespace {

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct UploadCursor
{
    const QByteArray *data;
    qsizetype offset = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *cursor = static_cast<UploadCursor *>(user);
    const qsizetype left = cursor->data->size() - cursor->offset;
    const qsizetype n = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
    memcpy(buffer, cursor->data->constData() + cursor->offset, static_cast<size_t>(n));
    cursor->offset += n;
    return static_cast<size_t>(n);
}

// A host name or address literal that can stand in a URL as it is.
bool isPlainHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char(':') || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

} // namespace

void submitMessage(const SmtpServer &server, const OutgoingMessage &message)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const bool implicitTls = server.port == 465;
    const QString setupPrefix =
        implicitTls ? QStringLiteral("SMTP relay error: ") : QStringLiteral("SMTP STARTTLS error: ");
    if (!isPlainHost(server.host))
        throw Bridge::BridgeError(setupPrefix + QStringLiteral("invalid host name \"%1\"").arg(server.host));
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw Bridge::BridgeError(setupPrefix + QStringLiteral("cannot create an SMTP client"));

    const QString host = server.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + server.host + QLatin1Char(']')
                             : server.host;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                               .arg(server.port)
                               .toUtf8();
    const QByteArray username = server.username.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray from = '<' + message.envelopeFrom + '>';
    const QByteArray bundle = qgetenv("SSL_CERT_FILE");
    std::unique_ptr<curl_slist, SlistDeleter> recipients;
    for (const QByteArray &r : message.recipients)
        recipients.reset(curl_slist_append(recipients.release(), ('<' + r + '>').constData()));
    UploadCursor cursor{&message.text};
    char errorText[CURL_ERROR_SIZE] = {};

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!bundle.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, bundle.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_USERNAME, username.constData());
    if (server.method == LoginMethod::XOAuth2) {
        curl_easy_setopt(c, CURLOPT_XOAUTH2_BEARER, password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=XOAUTH2");
        // The token goes with the AUTH command itself: one round trip less.
        curl_easy_setopt(c, CURLOPT_SASL_IR, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &cursor);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.text.size()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeoutSeconds));
    // A stalled server (under 1 byte/s for the read limit) ends the attempt;
    // a large message on a slow line is still allowed to take its time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kReadTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        QString detail =
            errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
        // A refused token is told apart from other failures: the caller
        // renews the token and tries once more.
        if (result == CURLE_LOGIN_DENIED && server.method == LoginMethod::XOAuth2 &&
            !detail.startsWith(QLatin1String("Login denied")))
            detail = QStringLiteral("Login denied: ") + detail;
        throw Bridge::BridgeError(QStringLiteral("Send error: ") + detail);
    }
}

} // namespace Mail
