#include "common/toasthost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Common {

namespace {

constexpr int kPadXPx = 14;
constexpr int kPadYPx = 10;
constexpr int kSpacingPx = 10;
const char kUndoIdProperty[] = "qnUndoId";

} // namespace

Toast::Toast(Kind kind, const QString &message, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_text(new QLabel(message)), m_remainingMs(lifetimeMs(kind))
{
    setObjectName(QStringLiteral("Toast"));
    setAttribute(Qt::WA_StyledBackground);
    setMaximumWidth(kMaxWidthPx);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPadXPx, kPadYPx, kPadXPx, kPadYPx);
    layout->setSpacing(kSpacingPx);
    auto *mark = new QLabel(kind == Kind::Success ? QStringLiteral("✓")
                            : kind == Kind::Error ? QStringLiteral("!")
                                                  : QStringLiteral("i"));
    mark->setObjectName(QStringLiteral("ToastMark"));
    mark->setStyleSheet(kind == Kind::Success ? QStringLiteral("color:#22c55e;font-weight:700;")
                        : kind == Kind::Error ? QStringLiteral("color:#f87171;font-weight:700;")
                                              : QStringLiteral("color:#60a5fa;font-weight:700;"));
    mark->setAccessibleName(kind == Kind::Success ? tr("Success")
                            : kind == Kind::Error ? tr("Error")
                                                  : tr("Note"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setObjectName(QStringLiteral("ToastText"));
    m_text->setWordWrap(true);
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    setAccessibleName(message);
    setAccessibleDescription(kind == Kind::Error ? QStringLiteral("Error") : QStringLiteral("Notification"));
    fitText();

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT expired(this); });
    resume();
}

void Toast::fitText()
{
    // A word-wrapped label asks for a narrow box of its own accord; give it
    // the width of its text, as far as the toast's maximum allows.
    const auto *mark = findChild<QLabel *>(QStringLiteral("ToastMark"));
    int available = kMaxWidthPx - 2 * kPadXPx - 2 /* border */ - mark->sizeHint().width() - kSpacingPx;
    if (m_action) {
        // The action and the dot before it, each after a gap: the text
        // wraps sooner rather than running under the button.
        const auto *separator = findChild<QLabel *>(QStringLiteral("ToastSeparator"));
        available -= m_action->sizeHint().width() + separator->sizeHint().width() + 2 * kSpacingPx;
    }
    const int textWidth = m_text->fontMetrics().horizontalAdvance(m_text->text()) + 2;
    m_text->setMinimumWidth(qMin(textWidth, available));
}

QString Toast::message() const
{
    return m_text->text();
}

QPushButton *Toast::setAction(const QString &text)
{
    if (!m_action) {
        m_action = new QPushButton;
        m_action->setObjectName(QStringLiteral("ToastAction"));
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; border: none; padding: 0 2px; color: #60a5fa; "
            "font-weight: 600; }"
            "QPushButton:hover, QPushButton:focus { color: #93c5fd; text-decoration: underline; }"));
        auto *separator = new QLabel(QStringLiteral("·"));
        separator->setObjectName(QStringLiteral("ToastSeparator"));
        separator->setAccessibleName(QString());
        auto *row = static_cast<QHBoxLayout *>(layout());
        row->addWidget(separator);
        row->addWidget(m_action);
    }
    m_action->setText(text);
    m_action->setAccessibleName(text);
    m_timer.stop();
    m_remainingMs = -1; // held open until removed
    fitText();
    return m_action;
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
    if (m_timer.isActive() || m_remainingMs < 0)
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

    // A deletion that ends (undone or committed) takes its toast with it.
    connect(&m_undo, &UndoQueue::settled, this, [this](quint64 id) {
        for (Toast *toast : toasts()) {
            if (toast->property(kUndoIdProperty).toULongLong() == id)
                remove(toast);
        }
    });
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

void ToastHost::offerUndo(UndoableDeletion deletion)
{
    const QString text = UndoQueue::message(deletion);
    const quint64 id = m_undo.offer(std::move(deletion));
    Toast *toast = show(Toast::Kind::Info, text);
    toast->setProperty(kUndoIdProperty, id);
    QPushButton *undo = toast->setAction(tr("Undo"));
    undo->setAccessibleDescription(text);
    connect(undo, &QPushButton::clicked, this, [this, id] { m_undo.undo(id); });
    place();
}

Toast *ToastHost::show(Toast::Kind kind, const QString &message)
{
    auto *toast = new Toast(kind, message, this);
    connect(toast, &Toast::expired, this, &ToastHost::remove);
    m_layout->insertWidget(0, toast);
    // The oldest toasts give way once the stack is full; a deletion whose
    // toast goes is committed, as its Undo can no longer be reached.
    while (m_layout->count() > kMaxToasts) {
        auto *oldest = qobject_cast<Toast *>(m_layout->itemAt(m_layout->count() - 1)->widget());
        const QVariant undoId = oldest->property(kUndoIdProperty);
        remove(oldest);
        if (undoId.isValid())
            m_undo.commitNow(undoId.toULongLong());
    }
    if (underMouse())
        toast->pause();
    QWidget::show();
    raise();
    place();
    return toast;
}

void ToastHost::remove(Toast *toast)
{
    if (m_layout->indexOf(toast) < 0)
        return;
    m_layout->removeWidget(toast);
    toast->hide();
    toast->deleteLater();
    if (m_layout->count() == 0)
        hide();
    place();
}

void ToastHost::place()
{
    if (!parentWidget())
        return;
    adjustSize();
    const QSize size = sizeHint();
    // The bottom corner: page headers and their buttons stay free.
    move(parentWidget()->width() - size.width() - kMarginPx,
         parentWidget()->height() - size.height() - kMarginPx);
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
    m_undo.pause();
    QWidget::enterEvent(event);
}

void ToastHost::leaveEvent(QEvent *event)
{
    for (Toast *toast : toasts())
        toast->resume();
    m_undo.resume();
    QWidget::leaveEvent(event);
}

} // namespace Common
