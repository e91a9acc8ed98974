#include "mail/readingpane.h"

#include "common/clock.h"
#include "common/openurl.h"
#include "common/report.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "mail/attachmentlist.h"
#include "mail/composerules.h"
#include "mail/htmlview.h"
#include "mail/mailcontroller.h"
#include "mail/maildate.h"
#include "mail/messageactions.h"
#include "mail/messagetoolbar.h"
#include "mail/selectionstack.h"
#include "shell/httpclient.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReadingPane, "quillnest.mail.reading")

namespace MailView {

namespace {

constexpr int kAvatarPx = 40;

QLabel *label(const QString &role = QString())
{
    auto *l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!role.isEmpty())
        l->setProperty("role", role);
    return l;
}

Common::Failure remoteFailure()
{
    return {lcReadingPane(), QStringLiteral("loading remote content"), QString()};
}

// Remote content goes through the host's HTTP service, which allows HTTPS
// (and loopback) only; a failure leaves the resource out.
QCoro::Task<void> fetchRemote(Host::CommandBridge &bridge, QUrl url, std::function<void(QByteArray)> done)
{
    if (url.scheme().isEmpty())
        url.setScheme(QStringLiteral("https"));
    const QString address = url.toString(QUrl::FullyEncoded);
    const auto answer =
        co_await Common::attempt(Shell::httpRequest(bridge, QStringLiteral("GET"), address), remoteFailure());
    QByteArray body;
    if (answer && answer->isSuccess())
        body = answer->body;
    done(body);
}

} // namespace

ReadingPane::ReadingPane(MailController &controller, MessageActions &actions, Host::CommandBridge &bridge,
                         QWidget *parent)
    : QWidget(parent), m_controller(controller), m_actions(actions), m_bridge(bridge),
      m_toolbar(new MessageToolbar(controller, actions)), m_states(new QStackedWidget),
      m_stack(new SelectionStack), m_stackCount(new QLabel), m_avatar(new QLabel), m_sender(label()),
      m_date(label()), m_subject(label(QStringLiteral("heading"))), m_to(label()), m_cc(label()),
      m_attachments(new AttachmentList), m_remoteBar(new QFrame),
      m_loadOnce(new QPushButton(tr("Load once"))), m_bodies(new QStackedWidget), m_html(new HtmlView),
      m_text(new QPlainTextEdit), m_noContent(new QLabel(tr("(No content)")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_states, 1);

    auto *empty = new QLabel(tr("Select an email to preview"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(Common::Colors::kMuted)));

    auto *loading = new QWidget;
    loading->setAccessibleName(tr("Loading email"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Common::Spinner(24, QColor(QLatin1String(Common::Colors::kMuted))), 0,
                             Qt::AlignHCenter);
    loadingLayout->addStretch();

    auto *stackPage = new QWidget;
    auto *stackLayout = new QVBoxLayout(stackPage);
    stackLayout->addStretch();
    stackLayout->addWidget(m_stack, 0, Qt::AlignHCenter);
    m_stackCount->setAlignment(Qt::AlignCenter);
    stackLayout->addWidget(m_stackCount);
    stackLayout->addStretch();

    m_states->addWidget(empty);
    m_states->addWidget(loading);
    m_states->addWidget(stackPage);
    m_states->addWidget(buildMessagePage());

    m_html->setFetcher([this](const QUrl &url, std::function<void(QByteArray)> done) {
        fetchRemote(m_bridge, url, std::move(done));
    });
    connect(m_html, &HtmlView::remoteContentBlocked, m_remoteBar, &QWidget::show);
    connect(m_loadOnce, &QPushButton::clicked, this, [this] {
        m_remoteBar->hide();
        m_html->allowRemoteOnce();
    });
    connect(m_html, &HtmlView::linkClicked, this,
            [this](const QUrl &url) { Common::openExternally(m_bridge, url.toString(QUrl::FullyEncoded)); });
    connect(m_attachments, &AttachmentList::saveRequested, this, [this](int index, const QString &path) {
        const std::optional<MessageBody> &open = m_actions.openMessage();
        if (open && index < open->attachments.size())
            m_actions.saveAttachment(open->attachments[index], path);
    });
    connect(&actions, &MessageActions::selectionChanged, this, &ReadingPane::refresh);
    connect(&actions, &MessageActions::openChanged, this, &ReadingPane::refresh);
    refresh();
}

QWidget *ReadingPane::buildMessagePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    m_avatar->setFixedSize(kAvatarPx, kAvatarPx);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: %2px; "
                                           "font-weight: 600; }")
                                .arg(QLatin1String(Common::Colors::kAccent))
                                .arg(kAvatarPx / 2));
    header->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    QFont bold = m_sender->font();
    bold.setBold(true);
    m_sender->setFont(bold);
    m_date->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(Common::Colors::kMuted)));
    names->addWidget(m_sender);
    names->addWidget(m_date);
    for (QLabel *line : {m_to, m_cc})
        line->setStyleSheet(m_date->styleSheet());
    names->addWidget(m_to);
    names->addWidget(m_cc);
    header->addLayout(names, 1);
    layout->addWidget(m_subject);
    layout->addLayout(header);
    layout->addWidget(m_attachments);

    auto *bar = new QHBoxLayout(m_remoteBar);
    bar->setContentsMargins(10, 6, 10, 6);
    m_remoteBar->setObjectName(QStringLiteral("RemoteBar"));
    m_remoteBar->setStyleSheet(QStringLiteral("#RemoteBar { background: %1; border-radius: 6px; }")
                                   .arg(QLatin1String(Common::Colors::kBorder)));
    auto *blocked = new QLabel(tr("Remote content blocked"));
    blocked->setWordWrap(true);
    blocked->setMinimumWidth(60);
    bar->addWidget(blocked, 1);
    bar->addWidget(m_loadOnce);
    m_remoteBar->hide();
    layout->addWidget(m_remoteBar);

    m_text->setReadOnly(true);
    m_text->setAccessibleName(tr("Email content"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_noContent->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_noContent->setStyleSheet(m_date->styleSheet());
    m_bodies->addWidget(m_html);
    m_bodies->addWidget(m_text);
    m_bodies->addWidget(m_noContent);
    layout->addWidget(m_bodies, 1);
    return page;
}

ReadingPane::State ReadingPane::state() const
{
    return State(m_states->currentIndex() == 0   ? State::Empty
                 : m_states->currentIndex() == 1 ? State::Loading
                 : m_states->currentIndex() == 2 ? State::Stack
                                                 : State::Message);
}

void ReadingPane::refresh()
{
    if (m_actions.multiSelection().size() > 1) {
        const QList<MessageHeader> rows = m_actions.selectedRows();
        m_stack->setMessages(rows);
        m_stackCount->setText(QString::number(m_actions.multiSelection().size()) + tr(" emails selected"));
        m_stack->setAccessibleName(m_stackCount->text());
        m_states->setCurrentIndex(2);
    } else if (m_actions.bodyLoading()) {
        m_states->setCurrentIndex(1);
    } else if (m_actions.openMessage()) {
        showOpenMessage();
        m_states->setCurrentIndex(3);
    } else {
        m_shownKey.reset();
        m_states->setCurrentIndex(0);
    }
}

void ReadingPane::showOpenMessage()
{
    const MessageBody &m = *m_actions.openMessage();
    if (m_shownKey == m_actions.openKey())
        return; // the same message: keep its scroll position and remote choice
    m_shownKey = m_actions.openKey();
    m_avatar->setText(initials(m.fromName));
    m_avatar->setAccessibleName(m.fromName);
    m_sender->setText(m.fromName);
    m_date->setText(displayDate(m.date, Common::Clock::now()));
    m_subject->setText(m.subject.isEmpty() ? tr("(No subject)") : m.subject);
    m_to->setText(tr("To: ") + m.toAddresses);
    m_cc->setText(tr("Cc: ") + m.ccAddresses);
    m_cc->setVisible(!m.ccAddresses.isEmpty());
    m_attachments->setAttachments(m.attachments);
    m_remoteBar->hide();
    if (!m.bodyHtml.isEmpty()) {
        m_bodies->setCurrentWidget(m_html);
        m_html->showMessage(m.bodyHtml, m.inlineImages);
    } else if (!m.bodyText.isEmpty()) {
        m_text->setPlainText(m.bodyText);
        m_bodies->setCurrentWidget(m_text);
    } else {
        m_bodies->setCurrentWidget(m_noContent);
    }
}

} // namespace MailView
