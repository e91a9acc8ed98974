#include "finance/financewidgets.h"

#include "common/icons.h"
#include "common/popupmenu.h"
#include "common/theme.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace Finance {

QLabel *makeLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QString labelStyle(const QColor &color, int pixelSize, int weight)
{
    return QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: %3; background: transparent; }")
        .arg(color.name(), QString::number(pixelSize), QString::number(weight));
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

QPushButton *iconButton(const QString &icon, const QString &text, const QString &variant)
{
    auto *button = new QPushButton(text);
    const QColor color(variant == QLatin1String("primary") ? QStringLiteral("#ffffff")
                                                           : QString::fromLatin1(Common::Colors::kText));
    button->setIcon(Common::Icons::icon(icon, color));
    if (!variant.isEmpty())
        button->setProperty("variant", variant);
    button->setAccessibleName(text);
    return button;
}

StatCard::StatCard(const QString &label, QWidget *parent)
    : QFrame(parent), m_value(makeLabel(QString())), m_line(makeLabel(QString())),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("Card"));
    m_layout->setContentsMargins(16, 14, 16, 14);
    m_layout->setSpacing(4);
    m_layout->addWidget(makeLabel(label, labelStyle(QColor(Common::Colors::kMuted), 13, 500)));
    m_layout->addWidget(m_value);
    m_layout->addWidget(m_line);
    m_layout->addStretch(1);
    setValue(QString());
    setLine(QString());
}

void StatCard::setValue(const QString &value, const QColor &color)
{
    m_value->setText(value);
    m_value->setStyleSheet(labelStyle(color.isValid() ? color : QColor(Common::Colors::kText), 22, 700));
}

void StatCard::setLine(const QString &line, const QColor &color)
{
    m_line->setText(line);
    m_line->setStyleSheet(labelStyle(color.isValid() ? color : QColor(Common::Colors::kMuted), 12));
}

void StatCard::addExtra(QWidget *widget)
{
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

Panel::Panel(const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent), m_title(makeLabel(title, labelStyle(QColor(Common::Colors::kText), 16, 600))),
      m_header(new QHBoxLayout), m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("Card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    if (!subtitle.isEmpty())
        titles->addWidget(makeLabel(subtitle, labelStyle(QColor(Common::Colors::kMuted), 12)));
    m_header->addLayout(titles, 1);
    layout->addLayout(m_header);
    m_body->setSpacing(8);
    layout->addLayout(m_body, 1);
}

QPushButton *Panel::addHeaderButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setProperty("variant", "ghost");
    button->setStyleSheet(QStringLiteral("QPushButton { color: #60a5fa; }"));
    button->setAccessibleName(text);
    m_header->addWidget(button, 0, Qt::AlignTop);
    return button;
}

void Panel::addHeaderWidget(QWidget *widget)
{
    m_header->addWidget(widget, 0, Qt::AlignTop);
}

void Panel::setTitle(const QString &title)
{
    m_title->setText(title);
}

SegmentedSwitch::SegmentedSwitch(const QStringList &labels, int initial, const QString &accessibleName,
                                 QWidget *parent)
    : QWidget(parent), m_current(initial)
{
    setAccessibleName(accessibleName);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    setObjectName(QStringLiteral("Segmented"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#Segmented { background-color: #0f172a; border: 1px solid #1e293b; border-radius: "
                       "8px; } #Segmented QPushButton { border: none; padding: 5px 12px; background: "
                       "transparent; color: #94a3b8; } #Segmented QPushButton:checked { background-color: "
                       "#1e293b; color: #f1f5f9; border-radius: 6px; }"));
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QPushButton(labels.at(i));
        button->setCheckable(true);
        button->setAccessibleName(labels.at(i));
        button->setChecked(i == initial);
        connect(button, &QPushButton::clicked, this, [this, i] {
            setCurrent(i);
            Q_EMIT currentChanged(i);
        });
        row->addWidget(button);
        m_buttons.append(button);
    }
}

void SegmentedSwitch::setCurrent(int index)
{
    m_current = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
}

ProgressLine::ProgressLine(int heightPx, QWidget *parent) : QWidget(parent), m_height(heightPx)
{
    setFixedHeight(heightPx);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressLine::setProgress(double percent, const QColor &color)
{
    m_percent = qBound(0.0, percent, 100.0);
    m_color = color;
    setAccessibleDescription(QString::number(qRound(m_percent)) + QLatin1Char('%'));
    update();
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = m_height / 2.0;
    painter.setBrush(QColor(Common::Colors::kBorder));
    painter.drawRoundedRect(rect(), radius, radius);
    if (m_percent <= 0)
        return;
    QRectF filled(rect());
    filled.setWidth(qMax<qreal>(m_height, filled.width() * m_percent / 100.0));
    painter.setBrush(m_color);
    painter.drawRoundedRect(filled, radius, radius);
}

ColorDot::ColorDot(const QColor &color, int sizePx, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(sizePx, sizePx);
}

void ColorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(rect());
}

IconTile::IconTile(const QString &icon, const QColor &iconColor, const QColor &background, int sizePx,
                   QWidget *parent)
    : QLabel(parent)
{
    setFixedSize(sizePx, sizePx);
    setAlignment(Qt::AlignCenter);
    setPixmap(Common::Icons::pixmap(icon, iconColor, sizePx / 2, devicePixelRatioF()));
    setStyleSheet(QStringLiteral("QLabel { background-color: rgba(%1, %2, %3, %4); border-radius: 10px; }")
                      .arg(background.red())
                      .arg(background.green())
                      .arg(background.blue())
                      .arg(background.alpha()));
}

PulseDot::PulseDot(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Loading"));
    m_pulse.setStartValue(0.25);
    m_pulse.setKeyValueAt(0.5, 1.0);
    m_pulse.setEndValue(0.25);
    m_pulse.setDuration(1200); // ms per pulse
    m_pulse.setLoopCount(-1);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PulseDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_pulse.currentValue().isValid() ? m_pulse.currentValue().toDouble() : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Common::Colors::kAccent));
    const int side = qMin(width(), height()) - 4;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

void PulseDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pulse.start();
}

void PulseDot::hideEvent(QHideEvent *event)
{
    m_pulse.stop();
    QWidget::hideEvent(event);
}

ResponsiveRow::ResponsiveRow(int breakpointPx, QWidget *parent)
    : QWidget(parent), m_breakpoint(breakpointPx), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
}

void ResponsiveRow::addWidget(QWidget *widget, int stretch)
{
    m_layout->addWidget(widget, stretch);
}

bool ResponsiveRow::isStacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void ResponsiveRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto direction = width() < m_breakpoint ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

MenuCard::MenuCard(const QString &accessibleName, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Card"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
}

void MenuCard::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(rect().center());
    Q_EMIT menuRequested(at);
}

Common::PopupMenu *headedMenu(const QString &heading, QWidget *parent)
{
    auto *menu = new Common::PopupMenu(parent);
    menu->setAccessibleName(heading);
    menu->addAction(heading)->setEnabled(false);
    menu->addSeparator();
    return menu;
}

QWidget *emptyState(const QString &icon, const QString &title, const QString &line, QPushButton *button)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->setSpacing(6);
    auto *symbol = new QLabel;
    symbol->setPixmap(Common::Icons::pixmap(icon, QColor(QStringLiteral("#475569")), 36));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto *heading = makeLabel(title, labelStyle(QColor(Common::Colors::kMuted), 14, 600));
    heading->setObjectName(QStringLiteral("EmptyTitle"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    if (!line.isEmpty()) {
        auto *text = makeLabel(line, labelStyle(QColor(QStringLiteral("#64748b")), 12));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    if (button)
        layout->addWidget(button, 0, Qt::AlignHCenter);
    return box;
}

QLineEdit *amountField(const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\d{0,12}([.,]\\d{0,2})?$")), field));
    return field;
}

std::optional<double> readAmount(const QString &text)
{
    bool ok = false;
    // A decimal comma reads as the point ("12,5" is 12.50, never 125).
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

Common::DateTimeField *dateField(const QDate &initial, bool optional)
{
    auto *field = new Common::DateTimeField(initial);
    if (optional) {
        field->allowEmpty(QStringLiteral("—"));
        field->setOptionalDate(initial);
    }
    return field;
}

QDate readDate(const Common::DateTimeField *field)
{
    return field->optionalDate();
}

} // namespace Finance
