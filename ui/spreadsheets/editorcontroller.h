#pragma once

#include "common/savedelay.h"
#include "spreadsheets/records.h"
#include "spreadsheets/sheetmodel.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace Db {
class Database;
}
namespace Common {
class Toasts;
}

namespace Spreadsheets {

// A file read or written on a pool thread: how far it is and whether the
// user asked to stop.
struct FileTransfer;

// The open workbook: its sheets, the open sheet's cells (the model), the
// cache of sheets opened before, the automatic save, the sheet actions and
// import/export. Views draw it and forward what the user did.
class EditorController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAutosaveDelayMs = 1000;
    static constexpr int kAutosaveMaxWaitMs = 1000;

    EditorController(Db::Database &db, Common::Toasts &toasts, Spreadsheet workbook,
                     QObject *parent = nullptr);

    SheetModel &model() { return m_model; }
    const Spreadsheet &workbook() const { return m_workbook; }
    const QList<SpreadsheetSheet> &sheets() const { return m_sheets; }
    QString currentSheetId() const { return m_currentId; }
    int currentIndex() const;
    // The last automatic save failed (cleared by the next one that succeeds).
    bool isUnsaved() const { return m_saveFailed; }

    // Reads the sheet list and opens the first sheet; false when it fails or is empty.
    QCoro::Task<bool> open();
    QCoro::Task<void> showSheet(QString sheetId);
    // Writes pending changes now (sheet switch, leaving the editor).
    QCoro::Task<void> saveNow();

    QCoro::Task<void> renameWorkbook(QString name);
    QCoro::Task<void> addSheet();
    QCoro::Task<void> duplicateSheet(QString sheetId);
    QCoro::Task<void> deleteSheet(QString sheetId);
    QCoro::Task<void> renameSheet(QString sheetId, QString name);
    QCoro::Task<void> setTabColor(QString sheetId, QString color);
    // Moves the sheet at `from` to the place of the sheet at `to`.
    QCoro::Task<void> moveSheet(int from, int to);

    // The replacing import: reads the whole file first, then replaces every
    // sheet in one transaction once `confirm` (given the file's sheet count) agrees.
    // Both read or write on a pool thread; while one runs, another is not
    // started, and cancelTransfer stops it with nothing changed.
    QCoro::Task<void> importFile(QString path, std::function<bool(int)> confirm);
    QCoro::Task<void> exportFile(QString path);
    bool isTransferring() const { return bool(m_transfer); }
    // "Importing name.xlsx" or "Exporting name.xlsx" while one runs.
    const QString &transferText() const { return m_transferText; }
    double transferProgress() const; // 0 to 1
    bool isTransferCancelled() const;
    void cancelTransfer();
    QString exportFileName() const;

Q_SIGNALS:
    // An import's reading or an export's writing started or ended.
    void transferChanged();
    void sheetsChanged();
    void currentSheetChanged();
    void workbookChanged();
    void unsavedChanged(bool unsaved);

private:
    std::shared_ptr<FileTransfer> beginTransfer(const QString &verb, const QString &path);
    void endTransfer();
    GridState gridOfSheet(const SpreadsheetSheet &sheet) const;
    void setSaveFailed(bool failed);

    Db::Database &m_db;
    Common::Toasts &m_toasts;
    Spreadsheet m_workbook;
    QList<SpreadsheetSheet> m_sheets;
    QString m_currentId;
    QHash<QString, GridState> m_cache;
    QHash<QString, quint64> m_saveGenerations; // by sheet id: saves started
    SheetModel m_model;
    std::shared_ptr<FileTransfer> m_transfer;
    QString m_transferText;
    Common::SaveDelay m_autosave{kAutosaveDelayMs, kAutosaveMaxWaitMs};
    bool m_dirty = false;
    bool m_saveFailed = false;
    bool m_loading = false;
    quint64 m_showRequests = 0; // sheet switches started; only the last one loads
};

} // namespace Spreadsheets
