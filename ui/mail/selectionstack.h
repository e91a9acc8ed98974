#pragma once

#include "mail/records.h"

#include <QWidget>

namespace MailView {

// A small fanned stack of cards for the first five selected messages:
// initials, sender, display date and subject on each.
class SelectionStack final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxCards = 5;

    explicit SelectionStack(QWidget *parent = nullptr);

    void setMessages(const QList<MessageHeader> &messages);
    // The lines of each card drawn, top card first (for checks and screen readers).
    QStringList cardTexts() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<MessageHeader> m_cards;
};

} // namespace MailView
