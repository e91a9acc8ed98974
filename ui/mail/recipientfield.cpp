#include "mail/recipientfield.h"

#include "common/flowlayout.h"
#include "common/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace MailView {

RecipientField::RecipientField(const QString &name, QWidget *parent)
    : QWidget(parent), m_name(name), m_flow(new Common::FlowLayout(this, 4)), m_input(new QLineEdit)
{
    setAccessibleName(name);
    setCursor(Qt::IBeamCursor);
    m_input->setAccessibleName(name);
    m_input->setFrame(false);
    m_input->setMinimumWidth(120);
    m_input->installEventFilter(this);
    m_flow->setContentsMargins(4, 4, 4, 4);
    m_flow->addWidget(m_input);
    setFocusProxy(m_input);
    connect(m_input, &QLineEdit::textChanged, this, &RecipientField::changed);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("RecipientField"));
    setStyleSheet(QStringLiteral("#RecipientField { border: 1px solid %1; border-radius: 6px; }")
                      .arg(QLatin1String(Common::Colors::kBorder)));
}

QString RecipientField::typedText() const
{
    return m_input->text();
}

void RecipientField::setTypedText(const QString &text)
{
    m_input->setText(text);
}

void RecipientField::setChips(const QStringList &chips)
{
    m_chips = chips;
    rebuild();
    Q_EMIT changed();
}

QList<QWidget *> RecipientField::chipWidgets() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_flow->count(); ++i) {
        QWidget *w = m_flow->itemAt(i)->widget();
        if (w && w != m_input)
            out.append(w);
    }
    return out;
}

void RecipientField::rebuild()
{
    for (QWidget *chip : chipWidgets()) {
        m_flow->removeWidget(chip);
        chip->deleteLater();
    }
    m_flow->removeWidget(m_input);
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        auto *chip = new QFrame;
        chip->setObjectName(QStringLiteral("Chip"));
        chip->setAccessibleName(m_chips[i]);
        chip->setStyleSheet(QStringLiteral("#Chip { background: %1; border-radius: 10px; }")
                                .arg(QLatin1String(Common::Colors::kBorder)));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 1, 2, 1);
        row->setSpacing(2);
        auto *text = new QLabel(m_chips[i]);
        text->setTextFormat(Qt::PlainText);
        auto *remove = new QToolButton;
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setAccessibleName(tr("Remove %1").arg(m_chips[i]));
        remove->setToolTip(remove->accessibleName());
        const QString value = m_chips[i];
        connect(remove, &QToolButton::clicked, this, [this, value] {
            m_chips.removeOne(value);
            rebuild();
            m_input->setFocus();
            Q_EMIT changed();
        });
        row->addWidget(text);
        row->addWidget(remove);
        m_flow->addWidget(chip);
    }
    m_flow->addWidget(m_input);
    updateGeometry();
}

bool RecipientField::commitTyped()
{
    const QString text = m_input->text().trimmed();
    if (!text.contains(QLatin1Char('@')))
        return false;
    m_chips.append(text);
    m_input->clear();
    rebuild();
    Q_EMIT changed();
    return true;
}

bool RecipientField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool typed = !m_input->text().trimmed().isEmpty();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter never sends from here: it is how a chip is made.
            commitTyped();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Comma:
            if (typed) {
                commitTyped();
                return true;
            }
            break;
        case Qt::Key_Backspace:
            if (m_input->text().isEmpty() && !m_chips.isEmpty()) {
                m_chips.removeLast();
                rebuild();
                Q_EMIT changed();
                return true;
            }
            break;
        default:
            break;
        }
    } else if (watched == m_input && event->type() == QEvent::FocusOut) {
        commitTyped();
    }
    return QWidget::eventFilter(watched, event);
}

void RecipientField::mousePressEvent(QMouseEvent *event)
{
    m_input->setFocus();
    QWidget::mousePressEvent(event);
}

} // namespace MailView
