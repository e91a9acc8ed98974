#include "shell/databaseproblemview.h"

#include "common/icons.h"
#include "common/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Shell {

namespace {

constexpr int kCardWidthPx = 560;

const char kStyle[] = R"(
#DatabaseProblemCard { background-color: #0f172a; border: 1px solid #1e293b; border-radius: 16px; }
#DatabaseProblemCard QLabel { background: transparent; }
#ProblemPath { font-family: monospace; color: #e2e8f0; background-color: #020618; border: 1px solid #1e293b;
               border-radius: 6px; padding: 6px 8px; }
#ProblemCause { color: #f1f5f9; }
#ProblemDetail { color: #64748b; font-size: 12px; }
#ProblemStatus { color: #f87171; }
)";

QLabel *textLabel(const QString &text, const char *objectName, bool selectable = false)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QPushButton *actionButton(const QString &text, const QString &variant)
{
    auto *button = new QPushButton(text);
    button->setAccessibleName(text);
    button->setProperty("variant", variant);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    return button;
}

} // namespace

DatabaseProblemView::DatabaseProblemView(const DatabaseProblem &problem, QWidget *parent) : QWidget(parent)
{
    const QString title = tr("Quillnest cannot open its database");
    setAccessibleName(title);
    setStyleSheet(QString::fromLatin1(kStyle));

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("DatabaseProblemCard"));
    card->setMaximumWidth(kCardWidthPx);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(14);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto *mark = new QLabel;
    mark->setPixmap(Common::Icons::pixmap(QStringLiteral("alert-triangle"), QColor(Common::Colors::kDanger),
                                          28, devicePixelRatioF()));
    mark->setAccessibleName(tr("Problem"));
    heading->addWidget(mark, 0, Qt::AlignTop);
    auto *titleLabel = textLabel(title, "ProblemTitle");
    titleLabel->setProperty("role", QStringLiteral("title"));
    heading->addWidget(titleLabel, 1);
    layout->addLayout(heading);

    m_cause = textLabel(problem.cause, "ProblemCause");
    layout->addWidget(m_cause);
    layout->addWidget(textLabel(tr("Database file:"), "ProblemPathCaption"));
    auto *path = textLabel(problem.path, "ProblemPath", true);
    path->setAccessibleDescription(tr("Database file"));
    layout->addWidget(path);
    if (!problem.detail.isEmpty()) {
        auto *detail = textLabel(tr("Details: %1").arg(problem.detail), "ProblemDetail", true);
        layout->addWidget(detail);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_openFolder = actionButton(tr("Open data folder"), QString());
    buttons->addWidget(m_openFolder);
    m_retry = actionButton(tr("Try again"), QString());
    buttons->addWidget(m_retry);
    buttons->addStretch(1);
    if (problem.canStartFresh) {
        m_startFresh = actionButton(tr("Start with a new database"), QStringLiteral("primary"));
        m_startFresh->setToolTip(
            tr("Moves the damaged file aside (nothing is deleted) and starts with an empty database"));
        m_startFresh->setAccessibleDescription(m_startFresh->toolTip());
        buttons->addWidget(m_startFresh);
        connect(m_startFresh, &QPushButton::clicked, this, &DatabaseProblemView::startFreshRequested);
    }
    layout->addSpacing(4);
    layout->addLayout(buttons);
    m_status = textLabel(QString(), "ProblemStatus", true);
    m_status->hide();
    layout->addWidget(m_status);

    connect(m_openFolder, &QPushButton::clicked, this, &DatabaseProblemView::openFolderRequested);
    connect(m_retry, &QPushButton::clicked, this, &DatabaseProblemView::retryRequested);

    // Scrolls rather than squashes in a short window.
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(24, 24, 24, 24);
    page->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 4);
    row->addStretch(1);
    page->addLayout(row);
    page->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QString DatabaseProblemView::cause() const
{
    return m_cause->text();
}

void DatabaseProblemView::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
    m_status->setVisible(!text.isEmpty());
}

QString DatabaseProblemView::status() const
{
    return m_status->isHidden() ? QString() : m_status->text();
}

void DatabaseProblemView::setBusy(bool busy)
{
    for (QPushButton *button : {m_openFolder, m_startFresh, m_retry}) {
        if (button)
            button->setEnabled(!busy);
    }
}

void DatabaseProblemView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    (m_startFresh ? m_startFresh : m_retry)->setFocus(Qt::OtherFocusReason);
}

} // namespace Shell
