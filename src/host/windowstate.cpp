#include "host/windowstate.h"

#include "host/logging.h"
#include "host/prettyjson.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace Host {

WindowStateFile::WindowStateFile(QString folder) : m_folder(std::move(folder)) {}

QString WindowStateFile::filePath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kFileName);
}

std::optional<WindowState> WindowStateFile::read(const QString &label) const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcWindow).noquote() << "ignoring unreadable" << filePath() << ":" << error.errorString();
        return std::nullopt;
    }
    const QJsonObject o = document.object().value(label).toObject();
    if (o.isEmpty())
        return std::nullopt;
    WindowState state;
    state.width = o.value(QStringLiteral("width")).toInt();
    state.height = o.value(QStringLiteral("height")).toInt();
    state.hasPosition = o.contains(QStringLiteral("x")) && o.contains(QStringLiteral("y"));
    state.x = o.value(QStringLiteral("x")).toInt();
    state.y = o.value(QStringLiteral("y")).toInt();
    state.maximized = o.value(QStringLiteral("maximized")).toBool();
    state.visible = o.value(QStringLiteral("visible")).toBool(true);
    state.decorated = o.value(QStringLiteral("decorated")).toBool(true);
    state.fullscreen = o.value(QStringLiteral("fullscreen")).toBool();
    return state;
}

bool WindowStateFile::write(const QString &label, const WindowState &state) const
{
    QJsonObject all;
    QFile existing(filePath());
    if (existing.open(QIODevice::ReadOnly))
        all = QJsonDocument::fromJson(existing.readAll()).object();
    existing.close();
    all.insert(label, QJsonObject{
                          {QStringLiteral("width"), state.width},
                          {QStringLiteral("height"), state.height},
                          {QStringLiteral("x"), state.x},
                          {QStringLiteral("y"), state.y},
                          {QStringLiteral("maximized"), state.maximized},
                          {QStringLiteral("visible"), state.visible},
                          {QStringLiteral("decorated"), state.decorated},
                          {QStringLiteral("fullscreen"), state.fullscreen},
                      });
    QDir().mkpath(m_folder);
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(toPrettyJson(all)) < 0 || !file.commit()) {
        qCWarning(lcWindow).noquote() << "cannot write" << filePath() << ":" << file.errorString();
        return false;
    }
    return true;
}

WindowState WindowStateFile::capture(const QWidget &window)
{
    // While maximized or full screen the normal geometry is what comes back
    // when the user restores the window, so that is what is remembered.
    const QRect normal =
        (window.isMaximized() || window.isFullScreen()) ? window.normalGeometry() : window.geometry();
    WindowState state;
    state.x = normal.x();
    state.y = normal.y();
    state.width = normal.width();
    state.height = normal.height();
    state.hasPosition = true;
    state.maximized = window.isMaximized();
    state.fullscreen = window.isFullScreen();
    state.visible = true;
    state.decorated = !(window.windowFlags() & Qt::FramelessWindowHint);
    return state;
}

void WindowStateFile::apply(QWidget &window, const WindowState &state)
{
    // Geometry is remembered without the window frame, so it is restored
    // with setGeometry (move() would place the frame there and the window
    // would creep by the frame's size on every start).
    const QSize minimum = window.minimumSize();
    QRect geometry = window.geometry();
    if (state.width > 0 && state.height > 0)
        geometry.setSize(QSize(qMax(state.width, minimum.width()), qMax(state.height, minimum.height())));
    if (state.hasPosition) {
        // Only place the window where some screen can show its top-left corner.
        const QPoint corner(state.x, state.y);
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().contains(corner)) {
                geometry.moveTopLeft(corner);
                break;
            }
        }
    }
    window.setGeometry(geometry);
    if (!state.decorated)
        window.setWindowFlag(Qt::FramelessWindowHint, true);
    Qt::WindowStates states = Qt::WindowNoState;
    if (state.maximized)
        states |= Qt::WindowMaximized;
    if (state.fullscreen)
        states |= Qt::WindowFullScreen;
    window.setWindowState(states);
}

} // namespace Host
