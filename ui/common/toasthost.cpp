#include "common/toasthost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Common {

Toast::Toast(Kind kind, const QString &message, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_remainingMs(lifetimeMs(kind))
{
    setObjectName(QStringLiteral("Toast"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    auto *mark = new QLabel(kind == Kind::Success ? QStringLiteral("✓") : kind == Kind::Error ? QStringLiteral("!")
                                                                                               : QStringLiteral("i"));
    mark->setStyleSheet(kind == Kind::Success ? QStringLiteral("color:#22c55e;font-weight:700;")
                        : kind == Kind::Error ? QStringLiteral("color:#f87171;font-weight:700;")
                                              : QStringLiteral("color:#60a5fa;font-weight:700;"));
    auto *text = new QLabel(message);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("ToastText"));
    text->setWordWrap(true);
    text->setMaximumWidth(340);
    layout->addWidget(mark);
    layout->addWidget(text, 1);
    setAccessibleName(message);
    setAccessibleDescription(kind == Kind::Error ? QStringLiteral("Error") : QStringLiteral("Notification"));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT expired(this); });
    resume();
}

QString Toast::message() const
{
    return findChild<QLabel *>(QStringLiteral("ToastText"))->text();
}

void Toast::pause()
{
    if (!m_timer.isActive())
        return;
    m_remainingMs = qMax(0, m_remainingMs - int(m_running.elapsed()));
    m_timer.stop();
}

void Toast::resume()
{
    if (m_timer.isActive())
        return;
    m_running.start();
    m_timer.start(m_remainingMs);
}

ToastHost::ToastHost(QWidget *window) : QWidget(window), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ToastHost"));
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("#ToastHost { background: transparent; }"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    window->installEventFilter(this);
    setAccessibleName(QStringLiteral("Notifications"));
    hide();
}

QList<Toast *> ToastHost::toasts() const
{
    QList<Toast *> list;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *toast = qobject_cast<Toast *>(m_layout->itemAt(i)->widget()))
            list.append(toast);
    }
    return list;
}

void ToastHost::show(Toast::Kind kind, const QString &message)
{
    auto *toast = new Toast(kind, message, this);
    connect(toast, &Toast::expired, this, [this](Toast *t) {
        m_layout->removeWidget(t);
        t->deleteLater();
        if (m_layout->count() == 0)
            hide();
        place();
    });
    m_layout->insertWidget(0, toast);
    // The oldest toasts give way once the stack is full.
    while (m_layout->count() > kMaxToasts) {
        QWidget *oldest = m_layout->itemAt(m_layout->count() - 1)->widget();
        m_layout->removeWidget(oldest);
        oldest->deleteLater();
    }
    if (underMouse())
        toast->pause();
    QWidget::show();
    raise();
    place();
}

void ToastHost::place()
{
    if (!parentWidget())
        return;
    adjustSize();
    const QSize size = sizeHint();
    move(parentWidget()->width() - size.width() - kMarginPx, kMarginPx);
    resize(size);
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastHost::enterEvent(QEnterEvent *event)
{
    for (Toast *toast : toasts())
        toast->pause();
    QWidget::enterEvent(event);
}

void ToastHost::leaveEvent(QEvent *event)
{
    for (Toast *toast : toasts())
        toast->resume();
    QWidget::leaveEvent(event);
}

} // namespace Common
