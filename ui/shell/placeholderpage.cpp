#include "shell/placeholderpage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Shell {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title);
    heading->setProperty("role", QStringLiteral("title"));
    auto *note = new QLabel(QStringLiteral("This module is not built yet."));
    note->setProperty("role", QStringLiteral("muted"));
    layout->addStretch();
    layout->addWidget(heading, 0, Qt::AlignCenter);
    layout->addWidget(note, 0, Qt::AlignCenter);
    layout->addStretch();
    setAccessibleName(title);
}

} // namespace Shell
