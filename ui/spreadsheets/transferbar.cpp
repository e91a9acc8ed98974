#include "spreadsheets/transferbar.h"

#include "common/progressline.h"
#include "common/theme.h"
#include "spreadsheets/editorcontroller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Spreadsheets {

TransferBar::TransferBar(EditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_label(new QLabel(this)),
      m_line(new Common::ProgressLine(6, this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setAccessibleName(QStringLiteral("File progress"));
    m_line->setAccessibleName(QStringLiteral("Progress"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->addWidget(m_label);
    row->addWidget(m_line, 1);
    row->addWidget(m_cancel);
    hide();

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowAfterMs);
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        refresh();
        show();
        m_refreshTimer.start();
    });
    connect(&m_refreshTimer, &QTimer::timeout, this, &TransferBar::refresh);
    connect(m_cancel, &QPushButton::clicked, &m_controller, &EditorController::cancelTransfer);
    connect(&m_controller, &EditorController::transferChanged, this, &TransferBar::transferChanged);
}

void TransferBar::transferChanged()
{
    if (m_controller.isTransferring()) {
        m_label->setText(m_controller.transferText());
        m_cancel->setEnabled(true);
        m_showTimer.start();
        return;
    }
    m_showTimer.stop();
    m_refreshTimer.stop();
    hide();
}

void TransferBar::refresh()
{
    m_line->setProgress(int(m_controller.transferProgress() * 100), QColor(Common::Colors::kAccent));
    m_cancel->setEnabled(!m_controller.isTransferCancelled());
}

} // namespace Spreadsheets
