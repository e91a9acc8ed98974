#include "common/pageheader.h"

#include "common/spinner.h"
#include "common/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Common {

PageHeader::PageHeader(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)), m_controls(new QHBoxLayout)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleLabel = new QLabel(title);
    titleLabel->setProperty("role", "title");
    titles->addWidget(titleLabel);
    auto *subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setProperty("role", "muted");
    subtitleLabel->setWordWrap(true);
    titles->addWidget(subtitleLabel);
    m_layout->addLayout(titles, 1);
    m_controls->setSpacing(12);
    m_layout->addLayout(m_controls);
}

void PageHeader::addControl(QWidget *control)
{
    m_controls->addWidget(control, 0, Qt::AlignVCenter);
}

void PageHeader::setCompact(bool compact)
{
    m_layout->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_controls->setAlignment(compact ? Qt::AlignLeft : Qt::Alignment());
}

QWidget *emptyState(const QString &title, const QString &text, QPushButton *create)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->setSpacing(8);
    auto *titleLabel = new QLabel(title);
    titleLabel->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; font-weight: 600; }"));
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
    auto *textLabel = new QLabel(text);
    textLabel->setProperty("role", "muted");
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(textLabel);
    create->setProperty("variant", "primary");
    layout->addWidget(create, 0, Qt::AlignHCenter);
    return box;
}

QWidget *loadingPage(const QString &text)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new Spinner(32, QColor(QLatin1String(Colors::kAccent))), 0, Qt::AlignHCenter);
    auto *label = new QLabel(text);
    label->setProperty("role", "muted");
    layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace Common
