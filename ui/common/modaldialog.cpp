#include "common/modaldialog.h"

#include "common/spinner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace Common {

namespace {

// The backdrop dims the window to about 60 %.
const QColor kBackdrop(0, 0, 0, 150);

const char kBodyName[] = "DialogBody";

// The fields of a dialog: as tall as they want to be while the window has
// room, scrolled (never squashed) when it has not, as at 800x600.
class DialogBody final : public QScrollArea
{
public:
    DialogBody()
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The fields are the Tab stops, never the area around them.
        setFocusPolicy(Qt::NoFocus);
        setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setAccessibleName(tr("Scroll the form"));
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        const int width = widget() ? widget()->minimumSizeHint().width() : 0;
        return {width, std::min(sizeHint().height(), 120)};
    }
};

bool fieldsContain(const QScrollArea *body, const QWidget *widget)
{
    return body->widget() && body->widget()->isAncestorOf(widget);
}

bool keepsEnter(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

} // namespace

ModalDialog::ModalDialog(const QString &title, QWidget *anchor, int panelWidthPx)
    : QWidget(anchor->window()), m_panel(new QFrame(this)), m_title(new QLabel(title)),
      m_titleButtons(new QHBoxLayout), m_body(new QVBoxLayout), m_footer(new QHBoxLayout)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    parentWidget()->installEventFilter(this);

    m_panel->setObjectName(QStringLiteral("DialogPanel"));
    m_panel->setFixedWidth(panelWidthPx);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    m_title->setProperty("role", "heading");
    m_title->setTextFormat(Qt::PlainText); // titles may be stored text (an event's title): never markup
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    titleRow->addLayout(m_titleButtons);
    auto *closeButton = new QToolButton;
    closeButton->setText(QStringLiteral("✕"));
    closeButton->setToolTip(tr("Close"));
    closeButton->setAccessibleName(tr("Close"));
    connect(closeButton, &QToolButton::clicked, this, &ModalDialog::dismiss);
    titleRow->addWidget(closeButton);
    m_close = closeButton;
    layout->addLayout(titleRow);

    m_body->setSpacing(12);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *body = new DialogBody;
    body->setObjectName(QLatin1String(kBodyName));
    auto *fields = new QWidget;
    fields->setLayout(m_body);
    body->setWidget(fields);
    // Fields shown or hidden (a recurrence's end date, a custom colour) fit
    // the panel to them again.
    fields->installEventFilter(this);
    layout->addWidget(body, 1);
    // `now` is null while widgets of the dialog are being destroyed (they
    // give up focus), so the body is only touched for a live focus change.
    connect(qApp, &QApplication::focusChanged, this,
            [this, body = QPointer<QScrollArea>(body)](QWidget *, QWidget *now) {
                keepFocusInside(now);
                // A field reached by Tab scrolls into view in a scrolled form.
                if (now && body && fieldsContain(body, now))
                    body->ensureWidgetVisible(now, 0, 8);
            });
    m_footer->addStretch(1);
    m_footer->setSpacing(8);
    layout->addLayout(m_footer);
    hide();
}

void ModalDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

QPushButton *ModalDialog::addFooterButton(const QString &text, const QString &variant)
{
    auto *button = new QPushButton(text);
    button->setAccessibleName(text);
    if (!variant.isEmpty())
        button->setProperty("variant", variant);
    m_footer->addWidget(button);
    return button;
}

QVBoxLayout *ModalDialog::fieldGroup(const QString &label, QWidget *field)
{
    auto *caption = new QLabel(label);
    caption->setBuddy(field);
    caption->setStyleSheet(QStringLiteral("QLabel { color: #cbd5e1; font-size: 13px; font-weight: 500; }"));
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(label);
    auto *group = new QVBoxLayout;
    group->setSpacing(6);
    group->addWidget(caption);
    group->addWidget(field);
    return group;
}

QLabel *ModalDialog::addField(const QString &label, QWidget *field)
{
    QVBoxLayout *group = fieldGroup(label, field);
    m_body->addLayout(group);
    return qobject_cast<QLabel *>(group->itemAt(0)->widget());
}

void ModalDialog::setSubmitButton(QPushButton *button)
{
    m_submit = button;
    m_submitText = button->text();
    if (!m_spinner) {
        m_spinner = new Spinner(14);
        m_spinner->hide();
        m_footer->insertWidget(m_footer->indexOf(button), m_spinner);
    }
}

void ModalDialog::setBusy(bool busy)
{
    m_busy = busy;
    if (!m_submit)
        return;
    m_submit->setText(busy ? tr("Saving...") : m_submitText);
    m_submit->setEnabled(!busy && m_submitAllowed);
    if (m_spinner)
        m_spinner->setVisible(busy);
}

void ModalDialog::setSubmitAllowed(bool allowed)
{
    m_submitAllowed = allowed;
    if (m_submit)
        m_submit->setEnabled(!m_busy && allowed);
}

void ModalDialog::addTitleButton(QWidget *button)
{
    m_titleButtons->addWidget(button);
    // Tab follows the title bar left to right: the extra buttons, then ✕.
    QWidget::setTabOrder(button, m_close);
}

QWidget *ModalDialog::panel() const
{
    return m_panel;
}

void ModalDialog::open(QWidget *firstField)
{
    // Keyboard users come back to where they were when the dialog closes.
    m_returnFocus = QApplication::focusWidget();
    fitToWindow();
    show();
    raise();
    if (firstField)
        firstField->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void ModalDialog::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    if (m_returnFocus)
        m_returnFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT closed();
    if (m_deleteOnClose)
        deleteLater();
    else
        m_closing = false;
}

void ModalDialog::fitToWindow()
{
    setGeometry(parentWidget()->rect());
    m_panel->adjustSize();
    const QSize panelSize =
        m_panel->sizeHint().boundedTo(size() - QSize(32, 32)).expandedTo(m_panel->minimumSize());
    m_panel->resize(panelSize.width(), qMin(m_panel->sizeHint().height(), height() - 32));
    m_panel->move((width() - m_panel->width()) / 2, qMax(16, (height() - m_panel->height()) / 2));
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focused = QApplication::focusWidget();
        if (keepsEnter(focused))
            return;
        if (auto *button = qobject_cast<QAbstractButton *>(focused); button && isAncestorOf(button)) {
            button->click();
            return;
        }
        if (m_submit && m_submit->isEnabled())
            m_submit->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        fitToWindow();
    if (event->type() == QEvent::LayoutRequest && isVisible() && watched->parent() &&
        watched->parent()->parent() == m_panel->findChild<QScrollArea *>(QLatin1String(kBodyName)))
        QTimer::singleShot(0, this, &ModalDialog::refit);
    return QWidget::eventFilter(watched, event);
}

bool ModalDialog::focusNextPrevChild(bool next)
{
    // Keep Tab inside the panel: walk the focus chain until a widget of the
    // panel comes up again.
    QWidget *candidate = QApplication::focusWidget();
    for (int guard = 0; guard < 500 && candidate; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate && m_panel->isAncestorOf(candidate) && candidate->isVisibleTo(m_panel) &&
            candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

bool ModalDialog::isTopmost() const
{
    // raise() puts a widget last among its siblings.
    const QObjectList &siblings = parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it) {
        const auto *dialog = qobject_cast<const ModalDialog *>(*it);
        if (dialog && dialog->isVisible() && !dialog->m_closing)
            return dialog == this;
    }
    return false;
}

void ModalDialog::keepFocusInside(QWidget *now)
{
    if (!isVisible() || m_closing || !isTopmost())
        return;
    if (now && (now == this || isAncestorOf(now)))
        return;
    // Menus, pickers and other windows of their own take focus for a while.
    if (now && now->window() != window())
        return;
    // Deferred: the widget that lost focus may be in the middle of its deletion.
    QTimer::singleShot(0, this, [this] {
        QWidget *focused = QApplication::focusWidget();
        if (isVisible() && !m_closing && isTopmost() &&
            !(focused && (focused == this || isAncestorOf(focused))) &&
            !(focused && focused->window() != window()))
            focusPanel();
    });
}

void ModalDialog::focusPanel()
{
    for (QWidget *candidate = m_panel->nextInFocusChain(); candidate && candidate != m_panel;
         candidate = candidate->nextInFocusChain()) {
        if (m_panel->isAncestorOf(candidate) && candidate->isVisibleTo(m_panel) && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

bool ModalDialog::settle(ModalDialog *dialog, bool saved)
{
    if (dialog) {
        if (saved)
            dialog->dismiss();
        else
            dialog->setBusy(false);
    }
    return saved;
}

} // namespace Common
