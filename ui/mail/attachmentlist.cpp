#include "mail/attachmentlist.h"

#include "mail/attachmentchip.h"

#include "common/flowlayout.h"
#include "common/theme.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>

namespace MailView {

AttachmentList::AttachmentList(QWidget *parent) : QWidget(parent), m_flow(new Common::FlowLayout(this, 6))
{
    m_flow->setContentsMargins(0, 0, 0, 0);
    setAccessibleName(tr("Attachments"));
    hide();
}

void AttachmentList::setAttachments(const QList<Attachment> &files)
{
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Attachment &file = files[i];
        const auto [chip, row] = makeAttachmentChip();
        auto *name = new QLabel(file.name);
        name->setTextFormat(Qt::PlainText);
        const QString size = QLocale().formattedDataSize(file.size, 1, QLocale::DataSizeTraditionalFormat);
        auto *details = new QLabel(size + QStringLiteral(" · ") + file.mimeType);
        details->setTextFormat(Qt::PlainText);
        details->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(Common::Colors::kMuted)));
        auto *save = new QPushButton(tr("Save"));
        save->setAccessibleName(tr("Save %1").arg(file.name));
        save->setToolTip(save->accessibleName());
        chip->setAccessibleName(file.name + QStringLiteral(", ") + details->text());
        const QString fileName = file.name;
        connect(save, &QPushButton::clicked, this, [this, i, fileName] { chooseTarget(int(i), fileName); });
        row->addWidget(name);
        row->addWidget(details);
        row->addWidget(save);
        m_flow->addWidget(chip);
    }
    setVisible(!files.isEmpty());
}

QList<QPushButton *> AttachmentList::saveButtons() const
{
    QList<QPushButton *> buttons;
    for (int i = 0; i < m_flow->count(); ++i)
        buttons.append(m_flow->itemAt(i)->widget()->findChild<QPushButton *>());
    return buttons;
}

void AttachmentList::chooseTarget(int index, const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    auto *chooser = new QFileDialog(this, tr("Save attachment"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDirectory(folder);
    chooser->selectFile(name);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this,
            [this, index](const QString &path) { Q_EMIT saveRequested(index, path); });
    chooser->open();
}

} // namespace MailView
