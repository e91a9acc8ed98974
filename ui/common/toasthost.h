#pragma once

#include "common/toasts.h"
#include "common/undoqueue.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Common {

// One toast: a message that closes itself after its time, paused while the
// pointer is over the stack. It reads on one or two lines: as wide as its
// text needs, up to kMaxWidthPx.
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
    // A button after the message ("Undo"). The toast then stays until its
    // owner removes it; its own timer no longer runs.
    QPushButton *setAction(const QString &text);
    QPushButton *actionButton() const { return m_action; }

    // How long a toast stays, in milliseconds.
    static int lifetimeMs(Kind kind) { return kind == Kind::Success ? 2000 : 4000; }
    static constexpr int kMaxWidthPx = 420;

Q_SIGNALS:
    void expired(Common::Toast *toast);

private:
    void fitText();

    Kind m_kind;
    QLabel *m_text;
    QPushButton *m_action = nullptr;
    QTimer m_timer;
    QElapsedTimer m_running;
    int m_remainingMs;
};

// The single toast stack of the main frame: top right, 16 px from the window
// edges, newest on top, at most 20 at a time. It also shows the pending
// deletions of its undo queue, each with an Undo button.
class ToastHost final : public QWidget, public Toasts
{
    Q_OBJECT
public:
    explicit ToastHost(QWidget *window);

    void success(const QString &message) override { show(Toast::Kind::Success, message); }
    void error(const QString &message) override { show(Toast::Kind::Error, message); }
    void info(const QString &message) override { show(Toast::Kind::Info, message); }
    void offerUndo(UndoableDeletion deletion) override;

    QList<Toast *> toasts() const; // newest first
    UndoQueue &undoQueue() { return m_undo; }
    // Commits every pending deletion and waits for the commits (shutdown,
    // sign-out): nothing stays half-deleted.
    QCoro::Task<void> flushDeletions() { return m_undo.flush(); }

    static constexpr int kMaxToasts = 20;
    static constexpr int kMarginPx = 16;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Toast *show(Toast::Kind kind, const QString &message);
    void remove(Toast *toast);
    void place();

    QVBoxLayout *m_layout;
    UndoQueue m_undo;
};

} // namespace Common
