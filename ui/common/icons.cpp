#include "common/icons.h"

#include "bridge/bridgeerror.h"
#include "host/assettable.h"

#include <QHash>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

Q_LOGGING_CATEGORY(lcIcons, "quillnest.icons")

namespace Common::Icons {

namespace {

// The SVG text of an icon, read once from the embedded assets.
QByteArray svgSource(const QString &name)
{
    static QHash<QString, QByteArray> cache;
    const auto found = cache.constFind(name);
    if (found != cache.cend())
        return *found;
    QByteArray source;
    try {
        source = Host::loadAsset(QStringLiteral("icons/%1.svg").arg(name));
    } catch (const Bridge::BridgeError &e) {
        qCWarning(lcIcons).noquote() << e.message();
    }
    cache.insert(name, source);
    return source;
}

// Renders the icon at its device size, tinted by substituting currentColor.
// Renders are kept in the pixmap cache: widgets repaint their icons often and
// painted views draw the same few icons for every item.
QPixmap render(const QString &name, const QColor &color, QSize logicalSize, qreal ratio)
{
    const QString key = QStringLiteral("quillnest-icon:%1:%2:%3x%4@%5")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QByteArray source = svgSource(name);
    if (source.isEmpty())
        return QPixmap();
    QByteArray tinted = source;
    tinted.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(tinted);
    const QSize deviceSize = (QSizeF(logicalSize) * ratio).toSize();
    QPixmap image(deviceSize);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (color.alphaF() < 1.0)
            painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)));
    }
    image.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, image);
    return image;
}

// Draws the tinted icon at whatever size and state the widget asks for.
class TintedIconEngine final : public QIconEngine
{
public:
    TintedIconEngine(QString name, QColor color, QColor activeColor)
        : m_name(std::move(name)), m_color(color), m_activeColor(activeColor)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QColor color = m_color;
        if ((mode == QIcon::Active || mode == QIcon::Selected) && m_activeColor.isValid())
            color = m_activeColor;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.5);
        return render(m_name, color, size, scale);
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_name, m_color, m_activeColor); }
    QString key() const override { return QStringLiteral("quillnest-tinted"); }

private:
    QString m_name;
    QColor m_color;
    QColor m_activeColor;
};

} // namespace

QPixmap pixmap(const QString &name, const QColor &color, int sizePx, qreal devicePixelRatio)
{
    return render(name, color, QSize(sizePx, sizePx), devicePixelRatio);
}

QIcon icon(const QString &name, const QColor &color, const QColor &activeColor)
{
    return QIcon(new TintedIconEngine(name, color, activeColor));
}

} // namespace Common::Icons
