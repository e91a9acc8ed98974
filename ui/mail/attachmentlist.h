#pragma once

#include "mail/records.h"

#include <QWidget>

class QPushButton;

namespace Common {
class FlowLayout;
}

namespace MailView {

// The files of the open message, each as a chip with its name, size and type
// and a "Save" button that asks the system's file chooser where to put it.
class AttachmentList final : public QWidget
{
    Q_OBJECT
public:
    explicit AttachmentList(QWidget *parent = nullptr);

    // Shows `files` (hidden when there are none).
    void setAttachments(const QList<Attachment> &files);
    QList<QPushButton *> saveButtons() const;

Q_SIGNALS:
    // The user chose `path` for file number `index` of the list shown.
    void saveRequested(int index, const QString &path);

private:
    void chooseTarget(int index, const QString &name);

    Common::FlowLayout *m_flow;
};

} // namespace MailView
