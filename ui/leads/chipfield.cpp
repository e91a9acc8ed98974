#include "leads/chipfield.h"

#include "common/flowlayout.h"
#include "common/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace Leads {

ChipField::ChipField(const QString &accessibleName, const QString &emptyPlaceholder, QWidget *parent)
    : QWidget(parent), m_layout(new Common::FlowLayout(this)), m_input(new QLineEdit),
      m_placeholder(emptyPlaceholder)
{
    setObjectName(QStringLiteral("ChipField"));
    setAttribute(Qt::WA_StyledBackground);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_input->setAccessibleName(accessibleName);
    m_input->setPlaceholderText(m_placeholder);
    m_input->setFrame(false);
    m_input->setMinimumWidth(160);
    m_input->installEventFilter(this);
    m_layout->addWidget(m_input);
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_input->text().trimmed();
        if (!text.isEmpty())
            Q_EMIT entered(text);
    });
}

void ChipField::setChips(const QList<Chip> &chips)
{
    qDeleteAll(m_chips);
    m_chips.clear();
    m_layout->removeWidget(m_input);
    for (int i = 0; i < chips.size(); ++i) {
        const Chip &chip = chips[i];
        const QColor color =
            chip.color.isValid() ? chip.color : QColor(QLatin1String(Common::Colors::kDanger));
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("Chip"));
        QColor fill = color;
        fill.setAlpha(0x20);
        QColor border = color;
        border.setAlpha(0x30);
        box->setStyleSheet(
            QStringLiteral("#Chip { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(8, 2, 4, 2);
        row->setSpacing(4);
        auto *label = new QLabel(chip.text);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(color.lighter(130).name()));
        auto *remove = new QToolButton;
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setAccessibleName(tr("Remove %1").arg(chip.text));
        remove->setToolTip(remove->accessibleName());
        connect(remove, &QToolButton::clicked, this, [this, i] { Q_EMIT removeRequested(i); });
        row->addWidget(label);
        row->addWidget(remove);
        m_layout->addWidget(box);
        m_chips.append(box);
    }
    m_layout->addWidget(m_input);
    m_input->setPlaceholderText(chips.isEmpty() ? m_placeholder : QString());
    m_input->clear();
    updateGeometry();
}

bool ChipField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace && m_input->text().isEmpty() && !m_chips.isEmpty()) {
            Q_EMIT removeRequested(int(m_chips.size()) - 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Leads
