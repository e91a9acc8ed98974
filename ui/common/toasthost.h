#pragma once

#include "common/toasts.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class QVBoxLayout;

namespace Common {

// One toast: a message that closes itself after its time, paused while the
// pointer is over the stack.
class Toast final : public QFrame
{
    Q_OBJECT
public:
    enum class Kind { Success, Error, Info };
    Toast(Kind kind, const QString &message, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString message() const;
    void pause();
    void resume();

    // How long a toast stays, in milliseconds.
    static int lifetimeMs(Kind kind) { return kind == Kind::Success ? 2000 : 4000; }

Q_SIGNALS:
    void expired(Toast *toast);

private:
    Kind m_kind;
    QTimer m_timer;
    QElapsedTimer m_running;
    int m_remainingMs;
};

// The single toast stack of the main frame: top right, 16 px from the window
// edges, newest on top, at most 20 at a time.
class ToastHost final : public QWidget, public Toasts
{
    Q_OBJECT
public:
    explicit ToastHost(QWidget *window);

    void success(const QString &message) override { show(Toast::Kind::Success, message); }
    void error(const QString &message) override { show(Toast::Kind::Error, message); }
    void info(const QString &message) override { show(Toast::Kind::Info, message); }

    QList<Toast *> toasts() const; // newest first

    static constexpr int kMaxToasts = 20;
    static constexpr int kMarginPx = 16;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void show(Toast::Kind kind, const QString &message);
    void place();

    QVBoxLayout *m_layout;
};

} // namespace Common
