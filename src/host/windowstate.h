#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace Host {

// Remembered geometry of one window, as kept in ".window-state.json" under
// the window's label.
struct WindowState
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasPosition = false;
    bool maximized = false;
    bool visible = true;
    bool decorated = true;
    bool fullscreen = false;
};

// Reads and writes ".window-state.json" in the configuration folder. A
// missing or unreadable file means "no remembered state"; it is never fatal.
class WindowStateFile final
{
public:
    explicit WindowStateFile(QString folder);

    static constexpr char kFileName[] = ".window-state.json";

    std::optional<WindowState> read(const QString &label) const;
    bool write(const QString &label, const WindowState &state) const;

    // Captures a window's state / applies a remembered one (before show()).
    static WindowState capture(const QWidget &window);
    static void apply(QWidget &window, const WindowState &state);

    QString filePath() const;

private:
    QString m_folder;
};

} // namespace Host
