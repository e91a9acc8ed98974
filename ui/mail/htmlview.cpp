#include "mail/htmlview.h"

#include <QImage>
#include <QPointer>
#include <QTextDocument>

namespace MailView {

ResourceOrigin originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("cid"))
        return ResourceOrigin::Inline;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        (scheme.isEmpty() && !url.host().isEmpty()))
        return ResourceOrigin::Remote;
    return ResourceOrigin::Refused;
}

const InlineImage *inlineImageFor(const QUrl &url, const QList<InlineImage> &images)
{
    QString id = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).mid(4).toUtf8());
    if (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>')))
        id = id.mid(1, id.size() - 2);
    for (const InlineImage &image : images) {
        if (image.contentId.compare(id, Qt::CaseInsensitive) == 0)
            return &image;
    }
    return nullptr;
}

HtmlView::HtmlView(QWidget *parent) : QTextBrowser(parent)
{
    setAccessibleName(tr("Email content"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // Mail is written for white paper, whatever the app's theme.
    setStyleSheet(QStringLiteral("QTextBrowser { background: #ffffff; color: #111111; }"));
    document()->setDefaultStyleSheet(QStringLiteral("body { color: #111111; } a { color: #155dfc; }"));
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto"))
            Q_EMIT linkClicked(url);
    });
}

void HtmlView::showMessage(const QString &html, const QList<InlineImage> &images)
{
    ++m_generation;
    m_html = html;
    m_images = images;
    m_allowRemote = false;
    m_blocked = false;
    m_fetched.clear();
    document()->clear();
    setHtml(html);
}

void HtmlView::allowRemoteOnce()
{
    m_allowRemote = true;
    m_blocked = false;
    setHtml(m_html);
}

QVariant HtmlView::loadResource(int type, const QUrl &url)
{
    switch (originOf(url)) {
    case ResourceOrigin::Inline:
        if (const InlineImage *image = inlineImageFor(url, m_images)) {
            if (type == QTextDocument::ImageResource)
                return QImage::fromData(image->data);
        }
        return {};
    case ResourceOrigin::Remote:
        break;
    case ResourceOrigin::Refused:
        return {};
    }
    if (!m_allowRemote) {
        if (!m_blocked) {
            m_blocked = true;
            Q_EMIT remoteContentBlocked();
        }
        return {};
    }
    if (m_fetched.contains(url)) {
        const QByteArray data = m_fetched.value(url);
        if (type == QTextDocument::ImageResource)
            return QImage::fromData(data);
        return type == QTextDocument::StyleSheetResource ? QVariant(QString::fromUtf8(data)) : QVariant(data);
    }
    if (!m_fetch)
        return {};
    ++m_remoteRequests;
    m_fetched.insert(url, QByteArray()); // asked once per message
    QPointer<HtmlView> self(this);
    const quint64 generation = m_generation;
    m_fetch(url, [self, generation, url](QByteArray data) {
        if (!self || generation != self->m_generation || data.isEmpty())
            return;
        self->m_fetched.insert(url, data);
        self->setHtml(self->m_html); // lays out again with the resource
    });
    return {};
}

} // namespace MailView
