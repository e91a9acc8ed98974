#include "leads/pipelinetab.h"

#include "common/clock.h"
#include "common/icons.h"
#include "common/popupmenu.h"
#include "common/theme.h"
#include "leads/leadscontroller.h"
#include "leads/overviewtab.h"
#include "leads/pillpainter.h"
#include "leads/relativetime.h"
#include "leads/vocabulary.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Leads {

namespace {

constexpr int kStripePx = 3;

QStringList keywordNames(const Lead &lead)
{
    QStringList names;
    for (const KeywordTag &keyword : lead.keywords)
        names.append(keyword.name);
    return names;
}

QList<QColor> keywordColors(const Lead &lead)
{
    QList<QColor> colors;
    for (const KeywordTag &keyword : lead.keywords)
        colors.append(QColor(keyword.color));
    return colors;
}

// Pills drawn by the module's painter inside a label-sized widget.
class PillRun final : public QWidget
{
public:
    PillRun(QStringList texts, QList<QColor> colors) : m_texts(std::move(texts)), m_colors(std::move(colors))
    {
        setFixedHeight(22);
        setAttribute(Qt::WA_TranslucentBackground);
        setStyleSheet(QStringLiteral("background: transparent;"));
        setAccessibleName(m_texts.join(QStringLiteral(", ")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The theme sizes fonts in pixels (pointSizeF() is -1 then).
        QFont small = font();
        if (small.pixelSize() > 0)
            small.setPixelSize(qMax(1, qRound(small.pixelSize() * 0.85)));
        else
            small.setPointSizeF(small.pointSizeF() * 0.85);
        painter.setFont(small);
        paintPillRun(painter, QPoint(0, 1), m_texts, m_colors, width());
    }

private:
    QStringList m_texts;
    QList<QColor> m_colors;
};

} // namespace

LeadCard::LeadCard(const Lead &lead, const QString &createdText, QWidget *parent)
    : QFrame(parent), m_leadId(lead.id), m_stripe(lead.color)
{
    setObjectName(QStringLiteral("LeadCard"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    const Choice platformChoice = platform(lead.platform);
    const Choice priorityChoice = priority(lead.priority);
    setAccessibleName(tr("%1, %2, %3 priority, %4")
                          .arg(lead.name, platformChoice.label, priorityChoice.label, createdText));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kStripePx + 10, 10, 10, 10);
    layout->setSpacing(6);
    auto *top = new QHBoxLayout;
    auto *name = new QLabel(lead.name);
    name->setTextFormat(Qt::PlainText);
    name->setProperty("role", "cardTitle");
    name->setWordWrap(true);
    top->addWidget(name, 1);
    auto *dot = new QLabel(QStringLiteral("●"));
    dot->setStyleSheet(QStringLiteral("color: %1;").arg(priorityChoice.color.name()));
    dot->setToolTip(priorityChoice.label);
    top->addWidget(dot, 0, Qt::AlignTop);
    layout->addLayout(top);
    auto *platformRow = new QHBoxLayout;
    auto *symbol = new QLabel;
    symbol->setPixmap(Common::Icons::pixmap(platformChoice.symbol, platformChoice.color, 14));
    platformRow->addWidget(symbol);
    auto *platformLabel = new QLabel(platformChoice.label);
    platformLabel->setProperty("role", "muted");
    platformRow->addWidget(platformLabel, 1);
    layout->addLayout(platformRow);
    if (!lead.keywords.isEmpty())
        layout->addWidget(new PillRun(keywordNames(lead), keywordColors(lead)));
    if (!lead.painPoints.isEmpty())
        layout->addWidget(new PillRun(lead.painPoints, {QColor(QLatin1String(Common::Colors::kDanger))}));
    auto *created = new QLabel(createdText);
    created->setProperty("role", "muted");
    layout->addWidget(created);
}

void LeadCard::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(QLatin1String(Common::Colors::kBorder)));
    painter.setBrush(QColor(QLatin1String(Common::Colors::kSurface)));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, kStripePx, height()), m_stripe);
    if (hasFocus()) {
        painter.setPen(QPen(QColor(QLatin1String(Common::Colors::kAccent)), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void LeadCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = event->position().toPoint();
    }
    QFrame::mousePressEvent(event);
}

void LeadCard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed ||
        (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QByteArray(kLeadMimeType), m_leadId.toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressAt);
    drag->exec(Qt::MoveAction);
}

void LeadCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && event->button() == Qt::LeftButton)
        Q_EMIT openRequested(m_leadId);
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void LeadCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT openRequested(m_leadId);
        return;
    }
    QFrame::keyPressEvent(event);
}

void LeadCard::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(m_leadId, event->globalPos());
}

PipelineColumn::PipelineColumn(const QString &statusValue, QWidget *parent)
    : QFrame(parent), m_status(statusValue), m_count(new QLabel), m_cards(new QVBoxLayout)
{
    setObjectName(QStringLiteral("PipelineColumn"));
    setAcceptDrops(true);
    const Choice choice = Leads::status(statusValue);
    setAccessibleName(tr("Leads in %1").arg(choice.label));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *dot = new QLabel(QStringLiteral("●"));
    dot->setStyleSheet(QStringLiteral("color: %1;").arg(choice.color.name()));
    head->addWidget(dot);
    auto *label = new QLabel(choice.label);
    label->setProperty("role", "heading");
    head->addWidget(label, 1);
    QColor fill = choice.color;
    fill.setAlpha(0x20);
    m_count->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 8px;")
                               .arg(choice.color.name(), fill.name(QColor::HexArgb)));
    head->addWidget(m_count);
    layout->addLayout(head);
    m_cards->setSpacing(8);
    layout->addLayout(m_cards);
    layout->addStretch(1);
    setTinted(false);
}

void PipelineColumn::setCount(int count)
{
    m_count->setText(QString::number(count));
    m_count->setAccessibleName(tr("%n leads", nullptr, count));
}

void PipelineColumn::setTinted(bool tinted)
{
    setProperty("tinted", tinted);
    setStyleSheet(
        tinted ? QStringLiteral("#PipelineColumn { background: rgba(59,130,246,0.10); border-radius: 12px; }")
               : QString());
}

void PipelineColumn::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kLeadMimeType))) {
        setTinted(true);
        event->acceptProposedAction();
    }
}

void PipelineColumn::dragLeaveEvent(QDragLeaveEvent *)
{
    setTinted(false);
}

void PipelineColumn::dropEvent(QDropEvent *event)
{
    setTinted(false);
    const QString leadId = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kLeadMimeType)));
    event->acceptProposedAction();
    Q_EMIT dropped(leadId, m_status);
}

PipelineTab::PipelineTab(LeadsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *row = new QWidget;
    auto *columns = new QHBoxLayout(row);
    columns->setSpacing(12);
    for (const Choice &choice : statuses()) {
        auto *column = new PipelineColumn(choice.value);
        column->setMinimumWidth(160);
        connect(column, &PipelineColumn::dropped, this, [this](const QString &leadId, const QString &status) {
            m_controller.moveToStatus(leadId, status);
        });
        columns->addWidget(column, 1);
        m_columns.append(column);
    }
    scroll->setWidget(row);
    outer->addWidget(scroll);
    refresh();
}

void PipelineTab::refresh()
{
    const QDateTime now = Common::Clock::now();
    for (PipelineColumn *column : std::as_const(m_columns)) {
        clearLayout(column->cards());
        int count = 0;
        for (const Lead &lead : m_controller.leads()) {
            if (lead.status != column->status())
                continue;
            ++count;
            auto *card = new LeadCard(lead, formatRelativeTime(lead.createdAt, now));
            connect(card, &LeadCard::openRequested, this, &PipelineTab::openLead);
            connect(card, &LeadCard::menuRequested, this, &PipelineTab::showCardMenu);
            column->cards()->addWidget(card);
        }
        column->setCount(count);
        if (count == 0) {
            auto *empty = new QLabel(tr("Drop leads here"));
            empty->setProperty("role", "muted");
            empty->setAlignment(Qt::AlignCenter);
            empty->setMinimumHeight(80);
            column->cards()->addWidget(empty);
        }
    }
}

void PipelineTab::showCardMenu(const QString &leadId, const QPoint &globalPos)
{
    const Lead *lead = m_controller.lead(leadId);
    if (!lead)
        return;
    auto *menu = new Common::PopupMenu(this);
    menu->setAccessibleName(tr("Actions for %1").arg(lead->name));
    connect(menu->addAction(tr("Open")), &QAction::triggered, this,
            [this, leadId] { Q_EMIT openLead(leadId); });
    QMenu *moveTo = menu->addMenu(tr("Move to"));
    for (const Choice &choice : statuses()) {
        if (choice.value == lead->status)
            continue;
        const QString target = choice.value;
        connect(moveTo->addAction(choice.label), &QAction::triggered, this,
                [this, leadId, target] { m_controller.moveToStatus(leadId, target); });
    }
    menu->openAt(globalPos);
}

} // namespace Leads
