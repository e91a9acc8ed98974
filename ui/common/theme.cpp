#include "common/theme.h"

#include "bridge/bridgeerror.h"
#include "host/assettable.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QPalette>

Q_LOGGING_CATEGORY(lcTheme, "quillnest.theme")

namespace Common {

void applyTheme(QApplication &app)
{
    for (const QString &path : Host::assetPaths()) {
        if (!path.startsWith(QLatin1String("fonts/")))
            continue;
        if (QFontDatabase::addApplicationFontFromData(Host::loadAsset(path)) < 0)
            qCWarning(lcTheme).noquote() << "could not register font" << path;
    }
    QFont font(QStringLiteral("Inter"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(14);
    app.setFont(font);

    QPalette palette;
    palette.setColor(QPalette::Window, QColor(Colors::kPage));
    palette.setColor(QPalette::WindowText, QColor(Colors::kText));
    palette.setColor(QPalette::Base, QColor(Colors::kSurface));
    palette.setColor(QPalette::AlternateBase, QColor(Colors::kPage));
    palette.setColor(QPalette::Text, QColor(Colors::kText));
    palette.setColor(QPalette::Button, QColor(Colors::kBorder));
    palette.setColor(QPalette::ButtonText, QColor(Colors::kText));
    palette.setColor(QPalette::Highlight, QColor(Colors::kAccent));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(QStringLiteral("#64748b")));
    palette.setColor(QPalette::ToolTipBase, QColor(Colors::kBorder));
    palette.setColor(QPalette::ToolTipText, QColor(QStringLiteral("#e2e8f0")));
    app.setPalette(palette);

    try {
        app.setStyleSheet(QString::fromUtf8(Host::loadAsset(QStringLiteral("style/theme.qss"))));
    } catch (const Bridge::BridgeError &e) {
        qCWarning(lcTheme).noquote() << e.message();
    }
}

} // namespace Common
