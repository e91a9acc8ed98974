#include "dashboard/updatenotice.h"

#include "common/icons.h"
#include "common/theme.h"
#include "common/updateavailability.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dashboard {

UpdateNotice::UpdateNotice(const Common::UpdateAvailability *update, QWidget *parent)
    : QFrame(parent), m_update(update), m_headline(new QLabel), m_notes(new QLabel),
      m_updateNow(new QPushButton(tr("Update Now")))
{
    setObjectName(QStringLiteral("Card"));
    setStyleSheet(QStringLiteral("#Card { border-color: %1; }").arg(QLatin1String(Common::Colors::kAccent)));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(14);

    auto *symbol = new QLabel;
    symbol->setPixmap(Common::Icons::pixmap(QStringLiteral("download"),
                                            QColor(QLatin1String(Common::Colors::kAccentText)), 20,
                                            devicePixelRatioF()));
    symbol->setAccessibleName(tr("Update available"));
    layout->addWidget(symbol, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_headline->setProperty("role", "cardTitle");
    m_headline->setWordWrap(true);
    m_notes->setProperty("role", "muted");
    m_notes->setWordWrap(true);
    m_notes->setTextFormat(Qt::PlainText);
    texts->addWidget(m_headline);
    texts->addWidget(m_notes);
    layout->addLayout(texts, 1);

    m_updateNow->setProperty("variant", "primary");
    m_updateNow->setAccessibleName(m_updateNow->text());
    layout->addWidget(m_updateNow, 0, Qt::AlignVCenter);
    connect(m_updateNow, &QPushButton::clicked, this, [this] { Q_EMIT openRequested(m_url); });

    if (m_update)
        connect(m_update, &Common::UpdateAvailability::changed, this, &UpdateNotice::refresh);
    refresh();
}

void UpdateNotice::refresh()
{
    const auto *info = m_update && m_update->info() ? &*m_update->info() : nullptr;
    setVisible(info != nullptr);
    if (!info)
        return;
    m_headline->setText(tr("Quillnest v") + info->version + tr(" is available"));
    m_notes->setText(info->notes);
    m_notes->setVisible(!info->notes.isEmpty());
    m_url = info->downloadUrl.value_or(QString());
    m_updateNow->setVisible(!m_url.isEmpty());
    setAccessibleName(m_headline->text());
}

} // namespace Dashboard
