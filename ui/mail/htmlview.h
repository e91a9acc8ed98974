#pragma once

#include "mail/records.h"

#include <QHash>
#include <QTextBrowser>
#include <functional>

namespace MailView {

// Where a resource named in a message's HTML may come from.
enum class ResourceOrigin { Inline, Remote, Refused };
// "cid:" → Inline; http, https and scheme-relative "//host" → Remote;
// everything else (local files, relative paths, other schemes) → Refused.
ResourceOrigin originOf(const QUrl &url);
// The inline image a "cid:" link names, or null.
const InlineImage *inlineImageFor(const QUrl &url, const QList<InlineImage> &images);

// Shows a message's HTML on white. It runs no scripts (the widget has no
// script engine), reads no local file and fetches nothing from the network
// unless `allowRemoteOnce` was called for the message shown; "cid:" images
// come from the message's own parts. Links only announce the click.
class HtmlView final : public QTextBrowser
{
    Q_OBJECT
public:
    // Fetches one remote resource; the answer goes to `done` (empty on failure).
    using Fetcher = std::function<void(const QUrl &url, std::function<void(QByteArray)> done)>;

    explicit HtmlView(QWidget *parent = nullptr);

    void setFetcher(Fetcher fetcher) { m_fetch = std::move(fetcher); }
    // Shows a message; remote content is blocked again.
    void showMessage(const QString &html, const QList<InlineImage> &images);
    // Loads this message's remote content (this time only).
    void allowRemoteOnce();
    bool remoteBlocked() const { return m_blocked; }
    // How many remote resources were asked for while blocked, and fetched.
    int remoteRequests() const { return m_remoteRequests; }

    QVariant loadResource(int type, const QUrl &url) override;

Q_SIGNALS:
    void remoteContentBlocked();
    // A click on a link with an http, https or mailto address.
    void linkClicked(const QUrl &url);

private:
    QString m_html;
    QList<InlineImage> m_images;
    bool m_allowRemote = false;
    bool m_blocked = false;
    int m_remoteRequests = 0;
    QHash<QUrl, QByteArray> m_fetched;
    quint64 m_generation = 0;
    Fetcher m_fetch;
};

} // namespace MailView
