#include "backup/backupsection.h"

#include "backup/backupcontroller.h"
#include "common/guard.h"
#include "common/modaldialog.h"
#include "common/modulecontext.h"
#include "common/theme.h"

#include <QCoroTask>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Backup {

namespace {

QLabel *mutedLine(const QString &text)
{
    auto *line = new QLabel(text);
    line->setProperty("role", QStringLiteral("muted"));
    line->setWordWrap(true);
    return line;
}

QString tableStyle()
{
    return QStringLiteral("QTableView { background: %1; border: 1px solid %2; border-radius: 12px; }"
                          " QHeaderView::section { background: %1; color: %3; border: none;"
                          " border-bottom: 1px solid %2; padding: 8px; }")
        .arg(QLatin1String(Common::Colors::kSurface), QLatin1String(Common::Colors::kBorder),
             QLatin1String(Common::Colors::kMuted));
}

QCoro::Task<void> runRestore(QPointer<BackupController> controller, QPointer<Common::ModalDialog> dialog,
                             QString path)
{
    if (!controller)
        co_return;
    if (dialog)
        dialog->setBusy(true);
    co_await controller->restore(path);
    // Still here: the restore failed before the swap (the toast says why).
    if (dialog)
        dialog->dismiss();
}

QCoro::Task<void> openConfirmation(QPointer<BackupController> controller, QWidget *anchor, QString path)
{
    const Common::ViewGuard<QWidget> guard(anchor);
    const QString text = co_await controller->describeRestore(path);
    if (!guard || !controller)
        co_return;
    auto *dialog = new Common::ModalDialog(QObject::tr("Restore snapshot"), anchor);
    auto *message = new QLabel(text);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    dialog->body()->addWidget(message);
    QPushButton *cancel = dialog->addFooterButton(QObject::tr("Cancel"));
    QPushButton *confirm = dialog->addFooterButton(QObject::tr("Restore"), QStringLiteral("danger"));
    dialog->setSubmitButton(confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &Common::ModalDialog::dismiss);
    QPointer<Common::ModalDialog> guarded(dialog);
    QObject::connect(confirm, &QPushButton::clicked, dialog,
                     [controller, guarded, path] { runRestore(controller, guarded, path); });
    dialog->open(cancel);
}

} // namespace

BackupSection::BackupSection(const Common::ModuleContext &context, Common::DataLayer *dataLayer,
                             QWidget *parent)
    : QWidget(parent),
      m_controller(new BackupController(context.db, context.userId, context.toasts, dataLayer, this)),
      m_table(new QTableView), m_empty(mutedLine(tr("No snapshots yet."))),
      m_backUp(new QPushButton(tr("Back up now"))), m_restore(new QPushButton(tr("Restore…"))),
      m_export(new QPushButton(tr("Export everything…")))
{
    setAccessibleName(tr("Backups"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *heading = new QLabel(tr("Backups"));
    heading->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(heading);
    layout->addWidget(
        mutedLine(tr("Quillnest keeps a snapshot of all your data every day and before each "
                     "upgrade of the database: the last 7 days and 4 weeks. Snapshots stay "
                     "on this computer, beside the database; mail passwords stay in the keyring.")));

    auto *buttons = new QHBoxLayout;
    m_backUp->setProperty("variant", QStringLiteral("primary"));
    m_backUp->setAccessibleName(tr("Back up now"));
    m_restore->setAccessibleName(tr("Restore the selected snapshot"));
    buttons->addWidget(m_backUp);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_table->setModel(m_controller->model());
    m_table->setAccessibleName(tr("Snapshots"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(SnapshotListModel::Taken, QHeaderView::Stretch);
    m_table->setStyleSheet(tableStyle());
    m_table->setMinimumHeight(240);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_empty);

    auto *exportHeading = new QLabel(tr("Export"));
    exportHeading->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(exportHeading);
    layout->addWidget(
        mutedLine(tr("All your data in open formats, as one zip file: notes as Markdown and HTML, "
                     "projects and tasks as CSV and JSON, the calendar as iCalendar, time entries, "
                     "transactions and leads as CSV.")));
    m_export->setAccessibleName(tr("Export everything"));
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(m_export);
    exportRow->addStretch(1);
    layout->addLayout(exportRow);
    connect(m_export, &QPushButton::clicked, this, [this] {
        const QString name =
            QStringLiteral("quillnest-export-%1.zip").arg(QDate::currentDate().toString(Qt::ISODate));
        const QString path =
            QFileDialog::getSaveFileName(this, tr("Export everything"), name, tr("Zip files (*.zip)"));
        if (!path.isEmpty())
            m_controller->exportEverything(path);
    });

    connect(m_backUp, &QPushButton::clicked, this, [this] { m_controller->backUpNow(); });
    connect(m_restore, &QPushButton::clicked, this, &BackupSection::confirmRestore);
    connect(m_table, &QTableView::activated, this, &BackupSection::confirmRestore);
    connect(m_controller, &BackupController::busyChanged, this, &BackupSection::updateButtons);
    connect(m_controller, &BackupController::listLoaded, this, &BackupSection::updateButtons);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BackupSection::updateButtons);
    updateButtons();
    m_controller->refresh();
}

QString BackupSection::selectedPath() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().data(SnapshotListModel::DamagedRole).toBool())
        return QString();
    return rows.first().data(SnapshotListModel::PathRole).toString();
}

void BackupSection::updateButtons()
{
    const bool busy = m_controller->isBusy();
    m_backUp->setEnabled(!busy);
    m_backUp->setText(busy ? tr("Working...") : tr("Back up now"));
    m_export->setEnabled(!busy);

    m_restore->setEnabled(!busy && m_controller->canRestore() && !selectedPath().isEmpty());
    m_empty->setVisible(m_controller->model()->rowCount() == 0);
}

void BackupSection::confirmRestore()
{
    const QString path = selectedPath();
    if (path.isEmpty() || m_controller->isBusy() || !m_controller->canRestore())
        return;
    openConfirmation(m_controller, this, path);
}

} // namespace Backup
