#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace Common {
class DataLayer;
struct ModuleContext;
} // namespace Common

namespace Backup {

class BackupController;

// Settings → "Backups": the snapshot list, "Back up now" and "Restore…".
class BackupSection final : public QWidget
{
    Q_OBJECT
public:
    BackupSection(const Common::ModuleContext &context, Common::DataLayer *dataLayer,
                  QWidget *parent = nullptr);

    BackupController *controller() const { return m_controller; }
    QTableView *table() const { return m_table; }
    QPushButton *backUpButton() const { return m_backUp; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *exportButton() const { return m_export; }

private:
    void updateButtons();
    void confirmRestore();

    QString selectedPath() const;

    BackupController *m_controller;
    QTableView *m_table;
    QLabel *m_empty;
    QPushButton *m_backUp;
    QPushButton *m_restore;
    QPushButton *m_export;
};

} // namespace Backup
