#include "spreadsheets/editorcontroller.h"

#include "common/report.h"
#include "common/toasts.h"
#include "formula/workbook.h"
#include "spreadsheets/logging.h"
#include "spreadsheets/spreadsheetstore.h"
#include "workbookio/exportcells.h"
#include "workbookio/importedworkbook.h"
#include "workbookio/workbookerror.h"
#include "workbookio/xlsxexport.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrentRun>
#include <algorithm>
#include <atomic>

namespace Spreadsheets {

struct FileTransfer
{
    std::atomic<double> done{0};
    std::atomic<bool> cancelled{false};
};

namespace {

Common::Failure failure(const char *action, const char *toast)
{
    return {lcSpreadsheets(), QString::fromLatin1(action), QString::fromLatin1(toast)};
}

SheetPatch dataPatch(const GridState &grid)
{
    SheetPatch patch;
    patch.data = storedData(grid);
    return patch;
}

SheetPatch namePatch(const QString &name)
{
    SheetPatch patch;
    patch.name = name;
    return patch;
}

SheetPatch configPatch(const QJsonObject &config)
{
    SheetPatch patch;
    patch.config = config;
    return patch;
}

SheetPatch indexPatch(int index)
{
    SheetPatch patch;
    patch.sheetIndex = index;
    return patch;
}

// The result of reading a file off the UI thread: the workbook or the cause.
struct ImportResult
{
    WorkbookIo::ImportedWorkbook workbook;
    QString error;
    bool cancelled = false;
};

struct ExportResult
{
    QString error;
    bool cancelled = false;
};

// Reports the work's progress to the transfer and stops it when asked.
WorkbookIo::ProgressCallback progressInto(const std::shared_ptr<FileTransfer> &transfer)
{
    return [transfer](double done) {
        transfer->done = done;
        return !transfer->cancelled;
    };
}

QFuture<ImportResult> readInBackground(const QString &path, const std::shared_ptr<FileTransfer> &transfer)
{
    return QtConcurrent::run([path, transfer]() {
        ImportResult result;
        try {
            result.workbook = WorkbookIo::readWorkbook(path, progressInto(transfer));
        } catch (const WorkbookIo::Cancelled &) {
            result.cancelled = true;
        } catch (const WorkbookIo::Error &error) {
            result.error = error.message();
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
        }
        return result;
    });
}

QFuture<ExportResult> writeInBackground(const QString &path, const QList<WorkbookIo::ExportSheet> &sheets,
                                        const std::shared_ptr<FileTransfer> &transfer)
{
    return QtConcurrent::run([path, sheets, transfer]() {
        ExportResult result;
        try {
            WorkbookIo::writeXlsx(path, sheets, progressInto(transfer));
        } catch (const WorkbookIo::Cancelled &) {
            result.cancelled = true;
        } catch (const WorkbookIo::Error &error) {
            result.error = error.message();
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
        }
        return result;
    });
}

// Serialising a large sheet takes long enough to stall the UI (seconds for
// 100,000 rows): the JSON text is made on a pool thread from a copy of the
// grid (implicitly shared, so the copy itself costs nothing). Only the text
// comes back, so the UI thread never frees the JSON tree either.
QFuture<SheetPatch> dataPatchInBackground(const GridState &grid)
{
    return QtConcurrent::run([grid]() {
        SheetPatch patch;
        patch.dataText = storedDataText(grid);
        return patch;
    });
}

// A sheet ready for the grid: read and calculated, dependents built.
struct PreparedSheet
{
    Formula::SheetCalculator calculator;
    QVector<CellFormat> formats;
};

// The other sheets of the workbook as a formula of the opened sheet may read
// them: cells from the editor where it has them, else the stored data.
struct OtherSheet
{
    QString name;
    std::optional<Formula::Sheet> cells;
    QJsonArray data;
};

// The other sheets with their values up to date, when the sheet's formulas
// name any; read on the pool thread that prepares the sheet.
std::shared_ptr<const Formula::SheetSet> bookFor(const Formula::Sheet &sheet, const QList<OtherSheet> &others)
{
    if (others.isEmpty() || !Formula::namesOtherSheets(sheet))
        return {};
    QList<Formula::NamedSheet> named;
    for (const OtherSheet &other : others)
        named.append({other.name, other.cells ? *other.cells : readStoredData(other.data).cells});
    const QList<Formula::Sheet> computed = Formula::recalculateWorkbook(named);
    for (qsizetype i = 0; i < named.size(); ++i)
        named[i].sheet = computed[i];
    return std::make_shared<Formula::WorkbookSheets>(std::move(named));
}

// Reading and calculating a large sheet takes seconds (100,000 rows): done
// on a pool thread so the editor stays responsive while a sheet opens.
QFuture<PreparedSheet> prepareStored(const QJsonArray &data, const QList<OtherSheet> &others)
{
    return QtConcurrent::run([data, others]() {
        GridState grid = readStoredData(data);
        auto book = bookFor(grid.cells, others);
        return PreparedSheet{
            Formula::SheetCalculator::fromLoadedSheet(std::move(grid.cells), std::move(book)),
            std::move(grid.formats)};
    });
}

// A sheet from the cache keeps the values it carries.
QFuture<PreparedSheet> prepareCarried(const GridState &grid, const QList<OtherSheet> &others)
{
    return QtConcurrent::run([grid, others]() {
        return PreparedSheet{Formula::SheetCalculator(grid.cells, bookFor(grid.cells, others)), grid.formats};
    });
}

QList<SpreadsheetSheet> importedSheets(const WorkbookIo::ImportedWorkbook &workbook)
{
    QList<SpreadsheetSheet> sheets;
    for (const WorkbookIo::ImportedSheet &imported : workbook.sheets) {
        SpreadsheetSheet sheet;
        sheet.name = imported.name;
        sheet.data = WorkbookIo::storedData(imported.cells);
        sheets.append(sheet);
    }
    return sheets;
}

void renumber(QList<SpreadsheetSheet> &sheets, QList<QPair<QString, int>> &changed)
{
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].sheetIndex != i)
            changed.append({sheets[i].id, i});
        sheets[i].sheetIndex = i;
    }
}

} // namespace

EditorController::EditorController(Db::Database &db, Common::Toasts &toasts, Spreadsheet workbook,
                                   QObject *parent)
    : QObject(parent), m_db(db), m_toasts(toasts), m_workbook(std::move(workbook))
{
    // Steady editing is stored at least once a second, so a crash loses at
    // most about a second of it.
    connect(&m_autosave, &Common::SaveDelay::due, this, [this] { saveNow(); });
    connect(&m_model, &SheetModel::cellsEdited, this, [this] {
        m_dirty = true;
        m_autosave.changed();
    });
}

int EditorController::currentIndex() const
{
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].id == m_currentId)
            return i;
    return -1;
}

void EditorController::setSaveFailed(bool failed)
{
    if (m_saveFailed == failed)
        return;
    m_saveFailed = failed;
    Q_EMIT unsavedChanged(failed);
}

GridState EditorController::gridOfSheet(const SpreadsheetSheet &sheet) const
{
    if (sheet.id == m_currentId)
        return m_model.gridState();
    if (const auto cached = m_cache.constFind(sheet.id); cached != m_cache.constEnd())
        return *cached;
    return readStoredData(sheet.data);
}

QCoro::Task<bool> EditorController::open()
{
    const QPointer<EditorController> guard(this);
    SpreadsheetStore store(m_db);
    const auto sheets =
        co_await Common::attempt(store.listSheets(m_workbook.id),
                                 failure("loading spreadsheet", "Failed to load spreadsheet"), &m_toasts);
    if (!guard || !sheets || sheets->isEmpty())
        co_return false;
    m_sheets = *sheets;
    Q_EMIT sheetsChanged();
    co_await showSheet(m_sheets.first().id);
    co_return true;
}

QCoro::Task<void> EditorController::showSheet(QString sheetId)
{
    const QPointer<EditorController> guard(this);
    const auto target = std::find_if(m_sheets.cbegin(), m_sheets.cend(),
                                     [&](const SpreadsheetSheet &sheet) { return sheet.id == sheetId; });
    if (target == m_sheets.cend())
        co_return;
    const quint64 request = ++m_showRequests;
    // The open sheet is shown already (a switch away started before is
    // superseded); its stored data may be older than its cells.
    if (sheetId == m_currentId)
        co_return;
    const auto cached = m_cache.constFind(sheetId);
    const bool fromCache = cached != m_cache.constEnd();
    const QJsonArray stored = target->data;
    const GridState carried = fromCache ? *cached : GridState();
    QList<OtherSheet> others;
    for (const SpreadsheetSheet &sheet : std::as_const(m_sheets)) {
        if (sheet.id == sheetId)
            continue;
        if (sheet.id == m_currentId)
            others.append({sheet.name, m_model.gridState().cells, {}});
        else if (const auto other = m_cache.constFind(sheet.id); other != m_cache.constEnd())
            others.append({sheet.name, other->cells, {}});
        else
            others.append({sheet.name, std::nullopt, sheet.data});
    }
    PreparedSheet prepared;
    if (fromCache)
        prepared = co_await prepareCarried(carried, others);
    else
        prepared = co_await prepareStored(stored, others);
    // A later switch supersedes this one.
    if (!guard || request != m_showRequests)
        co_return;
    // The open sheet, with any edit made while the target was prepared, goes
    // to the cache and is written; the save takes its cells before it waits.
    QCoro::Task<void> save = saveNow();
    if (!m_currentId.isEmpty() && sheetId != m_currentId)
        m_cache.insert(m_currentId, m_model.gridState());
    m_currentId = sheetId;
    m_model.load(std::move(prepared.calculator), std::move(prepared.formats));
    m_model.clearHistory();
    // Showing a sheet saves it after the delay even without an edit: the
    // stored form then holds every row, and the workbook moves up the list.
    m_dirty = true;
    m_autosave.changed();
    Q_EMIT currentSheetChanged();
    co_await std::move(save);
}

QCoro::Task<void> EditorController::saveNow()
{
    m_autosave.stop();
    if (!m_dirty || m_currentId.isEmpty())
        co_return;
    const QPointer<EditorController> guard(this);
    m_dirty = false;
    const QString sheetId = m_currentId;
    const quint64 generation = ++m_saveGenerations[sheetId];
    SheetPatch patch = co_await dataPatchInBackground(m_model.gridState());
    if (!guard)
        co_return;
    // A later save of the same sheet started while this one serialised: it
    // holds newer cells and writes them, so this one must not write after it.
    if (m_saveGenerations.value(sheetId) != generation)
        co_return;
    SpreadsheetStore store(m_db);
    const bool ok =
        co_await Common::attempt(store.updateSheet(sheetId, std::move(patch)), failure("saving sheet", ""));
    if (!guard)
        co_return;
    if (!ok && sheetId == m_currentId)
        m_dirty = true; // retried with the next change or the next switch
    setSaveFailed(!ok);
}

QCoro::Task<void> EditorController::renameWorkbook(QString name)
{
    const QPointer<EditorController> guard(this);
    name = name.trimmed();
    if (name.isEmpty() || name == m_workbook.name)
        co_return;
    SpreadsheetPatch patch;
    patch.name = name;
    SpreadsheetStore store(m_db);
    const bool ok = co_await Common::attempt(store.updateSpreadsheet(m_workbook.id, patch),
                                             failure("renaming spreadsheet", "Failed to rename"), &m_toasts);
    if (!guard)
        co_return;
    if (ok)
        m_workbook.name = name;
    Q_EMIT workbookChanged();
}

QCoro::Task<void> EditorController::addSheet()
{
    const QPointer<EditorController> guard(this);
    const int count = int(m_sheets.size());
    SpreadsheetStore store(m_db);
    const auto created = co_await Common::attempt(
        store.createSheet(m_workbook.id, QStringLiteral("Sheet%1").arg(count + 1), count),
        failure("adding sheet", "Failed to add sheet"), &m_toasts);
    if (!guard || !created)
        co_return;
    const auto sheets =
        co_await Common::attempt(store.listSheets(m_workbook.id), failure("listing sheets", ""));
    if (!guard || !sheets)
        co_return;
    m_sheets = *sheets;
    Q_EMIT sheetsChanged();
    co_await showSheet(created->id);
}

QCoro::Task<void> EditorController::duplicateSheet(QString sheetId)
{
    const QPointer<EditorController> guard(this);
    const auto source = std::find_if(m_sheets.cbegin(), m_sheets.cend(),
                                     [&](const SpreadsheetSheet &sheet) { return sheet.id == sheetId; });
    if (source == m_sheets.cend())
        co_return;
    const QString name = source->name + QStringLiteral(" (Copy)");
    SheetPatch copy = dataPatch(gridOfSheet(*source));
    copy.config = source->config;
    const int count = int(m_sheets.size());
    SpreadsheetStore store(m_db);
    const auto created =
        co_await Common::attempt(store.createSheet(m_workbook.id, name, count),
                                 failure("duplicating sheet", "Failed to duplicate sheet"), &m_toasts);
    if (!guard || !created)
        co_return;
    const bool ok =
        co_await Common::attempt(store.updateSheet(created->id, copy),
                                 failure("duplicating sheet", "Failed to duplicate sheet"), &m_toasts);
    if (!guard)
        co_return;
    const auto sheets =
        co_await Common::attempt(store.listSheets(m_workbook.id), failure("listing sheets", ""));
    if (!guard || !sheets)
        co_return;
    m_sheets = *sheets;
    Q_EMIT sheetsChanged();
    if (ok)
        co_await showSheet(created->id);
}

QCoro::Task<void> EditorController::deleteSheet(QString sheetId)
{
    const QPointer<EditorController> guard(this);
    if (m_sheets.size() <= 1)
        co_return;
    SpreadsheetStore store(m_db);
    const bool ok = co_await Common::attempt(store.deleteSheet(sheetId),
                                             failure("deleting sheet", "Failed to delete sheet"), &m_toasts);
    if (!guard || !ok)
        co_return;
    m_cache.remove(sheetId);
    const auto sheets =
        co_await Common::attempt(store.listSheets(m_workbook.id), failure("listing sheets", ""));
    if (!guard || !sheets || sheets->isEmpty())
        co_return;
    m_sheets = *sheets;
    Q_EMIT sheetsChanged();
    if (sheetId == m_currentId) {
        m_currentId.clear(); // the deleted sheet is neither cached nor saved
        m_dirty = false;
        co_await showSheet(m_sheets.first().id);
    }
}

QCoro::Task<void> EditorController::renameSheet(QString sheetId, QString name)
{
    const QPointer<EditorController> guard(this);
    name = name.trimmed();
    const auto it = std::find_if(m_sheets.begin(), m_sheets.end(),
                                 [&](const SpreadsheetSheet &sheet) { return sheet.id == sheetId; });
    if (it == m_sheets.end() || name.isEmpty() || name == it->name)
        co_return;
    SpreadsheetStore store(m_db);
    const bool ok = co_await Common::attempt(store.updateSheet(sheetId, namePatch(name)),
                                             failure("renaming sheet", "Failed to rename sheet"), &m_toasts);
    if (!guard || !ok)
        co_return;
    for (SpreadsheetSheet &sheet : m_sheets)
        if (sheet.id == sheetId)
            sheet.name = name;
    Q_EMIT sheetsChanged();
}

QCoro::Task<void> EditorController::setTabColor(QString sheetId, QString color)
{
    const QPointer<EditorController> guard(this);
    const auto it = std::find_if(m_sheets.begin(), m_sheets.end(),
                                 [&](const SpreadsheetSheet &sheet) { return sheet.id == sheetId; });
    if (it == m_sheets.end())
        co_return;
    QJsonObject config = it->config;
    if (color.isEmpty())
        config.remove(QStringLiteral("tabColor"));
    else
        config.insert(QStringLiteral("tabColor"), color);
    SpreadsheetStore store(m_db);
    const bool ok =
        co_await Common::attempt(store.updateSheet(sheetId, configPatch(config)),
                                 failure("setting tab colour", "Failed to update color"), &m_toasts);
    if (!guard || !ok)
        co_return;
    for (SpreadsheetSheet &sheet : m_sheets)
        if (sheet.id == sheetId)
            sheet.config = config;
    Q_EMIT sheetsChanged();
}

QCoro::Task<void> EditorController::moveSheet(int from, int to)
{
    const QPointer<EditorController> guard(this);
    if (from == to || from < 0 || to < 0 || from >= m_sheets.size() || to >= m_sheets.size())
        co_return;
    const QList<SpreadsheetSheet> previous = m_sheets;
    m_sheets.move(from, to);
    QList<QPair<QString, int>> changed;
    renumber(m_sheets, changed);
    Q_EMIT sheetsChanged();
    SpreadsheetStore store(m_db);
    for (const auto &[sheetId, index] : changed) {
        const bool ok =
            co_await Common::attempt(store.updateSheet(sheetId, indexPatch(index)),
                                     failure("reordering sheets", "Failed to reorder sheets"), &m_toasts);
        if (!guard)
            co_return;
        if (!ok) {
            m_sheets = previous;
            Q_EMIT sheetsChanged();
            co_return;
        }
    }
}

std::shared_ptr<FileTransfer> EditorController::beginTransfer(const QString &verb, const QString &path)
{
    m_transfer = std::make_shared<FileTransfer>();
    m_transferText = verb + u' ' + QFileInfo(path).fileName();
    Q_EMIT transferChanged();
    return m_transfer;
}

void EditorController::endTransfer()
{
    m_transfer.reset();
    m_transferText.clear();
    Q_EMIT transferChanged();
}

double EditorController::transferProgress() const
{
    return m_transfer ? m_transfer->done.load() : 0.0;
}

bool EditorController::isTransferCancelled() const
{
    return m_transfer && m_transfer->cancelled;
}

void EditorController::cancelTransfer()
{
    if (m_transfer)
        m_transfer->cancelled = true;
}

QCoro::Task<void> EditorController::importFile(QString path, std::function<bool(int)> confirm)
{
    if (m_transfer)
        co_return;
    const QPointer<EditorController> guard(this);
    const std::shared_ptr<FileTransfer> transfer = beginTransfer(QStringLiteral("Importing"), path);
    const ImportResult result = co_await readInBackground(path, transfer);
    if (!guard)
        co_return;
    endTransfer();
    // A cancel that came after the last look of the reader still counts:
    // nothing has been changed yet.
    if (result.cancelled || transfer->cancelled)
        co_return;
    if (!result.error.isEmpty()) {
        m_toasts.error(QStringLiteral("Import failed: ") + result.error);
        co_return;
    }
    if (confirm && !confirm(int(result.workbook.sheets.size())))
        co_return;
    co_await saveNow();
    if (!guard)
        co_return;
    SpreadsheetStore store(m_db);
    const auto created =
        co_await Common::attempt(store.replaceSheets(m_workbook.id, importedSheets(result.workbook)),
                                 failure("importing workbook", "Import failed"), &m_toasts);
    if (!guard || !created)
        co_return;
    m_autosave.stop();
    m_dirty = false;
    m_cache.clear();
    for (int i = 0; i < created->size(); ++i)
        m_cache.insert(created->at(i).id, gridOf(result.workbook.sheets[i].cells));
    m_sheets = *created;
    m_currentId.clear();
    Q_EMIT sheetsChanged();
    const int count = int(created->size());
    const int unreadable = result.workbook.unreadableCells;
    co_await showSheet(m_sheets.first().id);
    if (!guard)
        co_return;
    QString message = QStringLiteral("Imported %1 sheet%2").arg(count).arg(count == 1 ? "" : "s");
    if (unreadable > 0)
        message +=
            QStringLiteral("; %1 cell%2 could not be read").arg(unreadable).arg(unreadable == 1 ? "" : "s");
    m_toasts.success(message);
}

QString EditorController::exportFileName() const
{
    return WorkbookIo::exportFileName(m_workbook.name);
}

QCoro::Task<void> EditorController::exportFile(QString path)
{
    if (m_transfer)
        co_return;
    const QPointer<EditorController> guard(this);
    QList<WorkbookIo::ExportSheet> sheets;
    for (const SpreadsheetSheet &sheet : m_sheets)
        sheets.append({sheet.name, gridOfSheet(sheet).cells});
    const ExportResult result =
        co_await writeInBackground(path, sheets, beginTransfer(QStringLiteral("Exporting"), path));
    if (!guard)
        co_return;
    endTransfer();
    if (result.cancelled)
        co_return; // the writer leaves no file behind
    if (result.error.isEmpty())
        m_toasts.success(QStringLiteral("Exported as .xlsx"));
    else
        m_toasts.error(QStringLiteral("Export failed: ") + result.error);
}

} // namespace Spreadsheets
