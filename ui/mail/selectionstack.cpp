#include "mail/selectionstack.h"

#include "common/clock.h"
#include "common/theme.h"
#include "mail/composerules.h"
#include "mail/maildate.h"

#include <QPainter>
#include <QPainterPath>

namespace MailView {

namespace {

constexpr int kCardWidth = 260;  // px
constexpr int kCardHeight = 72;  // px
constexpr int kCardOffset = 8;   // px between fanned cards
constexpr qreal kCardTurn = 2.5; // degrees between fanned cards

QString subjectOf(const MessageHeader &m)
{
    return m.subject.isEmpty() ? QObject::tr("(No subject)") : m.subject;
}

} // namespace

SelectionStack::SelectionStack(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(120, kCardHeight + kMaxCards * kCardOffset + 16);
}

QSize SelectionStack::sizeHint() const
{
    return QSize(kCardWidth + 40, kCardHeight + kMaxCards * kCardOffset + 40);
}

void SelectionStack::setMessages(const QList<MessageHeader> &messages)
{
    m_cards = messages.mid(0, kMaxCards);
    setAccessibleDescription(cardTexts().join(QStringLiteral("; ")));
    update();
}

QStringList SelectionStack::cardTexts() const
{
    QStringList texts;
    for (const MessageHeader &m : m_cards)
        texts.append(QStringList{initials(m.fromName), m.fromName, displayDate(m.date, Common::Clock::now()),
                                 subjectOf(m)}
                         .join(QStringLiteral(", ")));
    return texts;
}

void SelectionStack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = std::min(kCardWidth, this->width() - 24);
    const QPointF centre(this->width() / 2.0, this->height() / 2.0);
    const QFontMetrics metrics(font());
    // Back to front, so the first selected message lies on top.
    for (qsizetype i = m_cards.size() - 1; i >= 0; --i) {
        const MessageHeader &m = m_cards[i];
        painter.save();
        painter.translate(centre + QPointF(0, i * kCardOffset - m_cards.size() * kCardOffset / 2.0));
        painter.rotate((i % 2 ? -1 : 1) * kCardTurn * i);
        const QRectF card(-width / 2.0, -kCardHeight / 2.0, width, kCardHeight);
        painter.setPen(QColor(QLatin1String(Common::Colors::kBorder)));
        painter.setBrush(QColor(QLatin1String(Common::Colors::kSurface)));
        painter.drawRoundedRect(card, 10, 10);
        const QRectF avatar(card.left() + 12, card.top() + 12, 32, 32);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QLatin1String(Common::Colors::kAccent)));
        painter.drawEllipse(avatar);
        painter.setPen(Qt::white);
        painter.drawText(avatar, Qt::AlignCenter, initials(m.fromName));
        const qreal left = avatar.right() + 10;
        const qreal textWidth = card.right() - 12 - left;
        const QString date = displayDate(m.date, Common::Clock::now());
        painter.setPen(QColor(QLatin1String(Common::Colors::kMuted)));
        painter.drawText(QRectF(left, card.top() + 12, textWidth, metrics.height()), Qt::AlignRight, date);
        painter.setPen(QColor(QLatin1String(Common::Colors::kText)));
        const qreal nameWidth = textWidth - metrics.horizontalAdvance(date) - 8;
        painter.drawText(QRectF(left, card.top() + 12, nameWidth, metrics.height()), Qt::AlignLeft,
                         metrics.elidedText(m.fromName, Qt::ElideRight, int(nameWidth)));
        painter.setPen(QColor(QLatin1String(Common::Colors::kMuted)));
        painter.drawText(QRectF(left, card.top() + 16 + metrics.height(), textWidth, metrics.height()),
                         Qt::AlignLeft, metrics.elidedText(subjectOf(m), Qt::ElideRight, int(textWidth)));
        painter.restore();
    }
}

} // namespace MailView
