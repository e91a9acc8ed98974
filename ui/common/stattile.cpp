#include "common/stattile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Common {

StatTile::StatTile(const QString &title, const QString &caption, const QString &accent, QWidget *parent)
    : QFrame(parent), m_title(title), m_value(new QLabel), m_suffix(new QLabel)
{
    setObjectName(QStringLiteral("Card"));
    setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);

    auto *heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("QLabel { color: #94a3b8; font-size: 12px; font-weight: 600; }"));
    layout->addWidget(heading);

    auto *figure = new QHBoxLayout;
    figure->setSpacing(6);
    m_value->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 26px; font-weight: 700; }").arg(accent));
    figure->addWidget(m_value, 0, Qt::AlignBottom);
    m_suffix->setStyleSheet(
        QStringLiteral("QLabel { color: #64748b; font-size: 13px; padding-bottom: 4px; }"));
    figure->addWidget(m_suffix, 0, Qt::AlignBottom);
    figure->addStretch(1);
    layout->addLayout(figure);

    auto *captionLabel = m_caption = new QLabel(caption);
    captionLabel->setStyleSheet(QStringLiteral("QLabel { color: #475569; font-size: 11px; font-weight: 600; "
                                               "}"));
    layout->addWidget(captionLabel);
    setValue(QStringLiteral("0"));
}

void StatTile::setValue(const QString &value, const QString &suffix)
{
    m_value->setText(value);
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
    // Screen readers hear the tile as one sentence: "Best Streak: 12 days".
    setAccessibleDescription(suffix.isEmpty() ? value : value + QLatin1Char(' ') + suffix);
    m_value->setAccessibleName(m_title + QStringLiteral(": ") + accessibleDescription());
}

void StatTile::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString StatTile::value() const
{
    return m_value->text();
}

QString StatTile::suffix() const
{
    return m_suffix->text();
}

QString twoDigitCount(int count)
{
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

} // namespace Common
