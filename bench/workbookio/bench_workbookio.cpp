// Workbook import and export at scale: 100,000 rows x 26 columns (2.6 M
// cells; columns A-M numbers, N-Z strings). Each mode runs in its own
// process so that its peak memory is its own; run_bench.sh runs them all
// and prints the ratios side by side.
//
//   bench_workbookio generate FILE       writes the workbook with shared strings (not timed)
//   bench_workbookio read FILE           reads every cell (readCells, no limits)
//   bench_workbookio import FILE         the import path (readWorkbook: A1:Z1000 kept)
//   bench_workbookio export FILE         writeXlsx of the same cells (recalculation included)
//   bench_workbookio bare-export FILE    a bare libxlsxwriter loop writing the same cells
//
// Each timed mode prints one line: mode, processor seconds, wall seconds,
// cells, cells per processor second, peak resident memory in MiB.

#include "formula/sheet.h"
#include "workbookio/importedworkbook.h"
#include "workbookio/workbookreader.h"
#include "workbookio/xlsxexport.h"
#include "workbookio/xlsxwriterlibrary.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100'000;
constexpr int NumberColumns = 13;
constexpr qint64 Cells = qint64(Rows) * Formula::ColumnCount;

double numberAt(int row, int col)
{
    return row * 0.25 + col;
}

std::string textAt(int row, int col)
{
    return "item " + std::to_string(row % 5000) + "-" + char('A' + col);
}

Formula::Sheet benchSheet()
{
    Formula::Sheet sheet(Rows);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Formula::ColumnCount; ++col) {
            const QString text = col < NumberColumns ? QString::number(numberAt(row, col))
                                                     : QString::fromStdString(textAt(row, col));
            sheet.setCell(row, col, text, text);
        }
    return sheet;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Processor time of this process (user and system), seconds: the machine
// may be shared, so ratios are taken on it rather than on wall time.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and processor time from its start.
struct Stopwatch
{
    QElapsedTimer wall;
    double cpuStart = cpuSeconds();
    Stopwatch() { wall.start(); }
};

void report(const char *mode, const Stopwatch &watch, qint64 cells)
{
    const double seconds = watch.wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - watch.cpuStart;
    std::printf("%-12s %8.3f s cpu %8.3f s wall %9lld cells %10.0f cells/cpu-s %8.1f MiB peak\n", mode, cpu,
                seconds, static_cast<long long>(cells), cells / cpu, peakMiB());
}

class CountingSink final : public WorkbookIo::CellSink
{
public:
    void beginSheet(const QString &) override {}
    void cell(int, int, const QString &formula, const WorkbookIo::CellValue &value) override
    {
        ++cells;
        // Touch the value as a reader would.
        checksum +=
            value.kind == WorkbookIo::CellValue::Kind::Number ? 1 : value.text.size() + formula.size();
    }
    qint64 cells = 0;
    qint64 checksum = 0;
};

void bareExport(const QString &path, bool constantMemory = true)
{
    // The same cells, prepared up front as plain C data, written in the same
    // constant-memory mode.
    std::vector<double> numbers;
    std::vector<std::string> texts;
    numbers.reserve(size_t(Rows) * NumberColumns);
    texts.reserve(size_t(Rows) * (Formula::ColumnCount - NumberColumns));
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Formula::ColumnCount; ++col)
            col < NumberColumns ? numbers.push_back(numberAt(row, col)) : texts.push_back(textAt(row, col));

    const WorkbookIo::XlsxWriterLibrary &lxw = WorkbookIo::xlsxWriterLibrary();
    const Stopwatch timer;
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *workbook = lxw.workbookNew(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *worksheet = lxw.addWorksheet(workbook, "Data");
    size_t n = 0;
    size_t t = 0;
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Formula::ColumnCount; ++col)
            if (col < NumberColumns)
                lxw.writeNumber(worksheet, row, col, numbers[n++], nullptr);
            else
                lxw.writeString(worksheet, row, col, texts[t++].c_str(), nullptr);
    if (lxw.workbookClose(workbook) != LXW_NO_ERROR)
        std::fprintf(stderr, "bare export failed\n");
    if (constantMemory)
        report("bare-export", timer, Cells);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s generate|read|import|export|bare-export FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString path = QFile::decodeName(argv[2]);
    try {
        if (mode == "generate") {
            // With a shared-string table, as Excel and LibreOffice write it.
            bareExport(path, false);
        } else if (mode == "read") {
            const Stopwatch timer;
            CountingSink sink;
            WorkbookIo::readCells(path, sink);
            report("read", timer, sink.cells);
        } else if (mode == "import") {
            const Stopwatch timer;
            const auto workbook = WorkbookIo::readWorkbook(path);
            report("import", timer, Cells);
            (void)workbook;
        } else if (mode == "export") {
            const QList<WorkbookIo::ExportSheet> sheets{{QStringLiteral("Data"), benchSheet()}};
            const Stopwatch timer;
            WorkbookIo::writeXlsx(path, sheets);
            report("export", timer, Cells);
        } else if (mode == "bare-export") {
            bareExport(path);
        } else {
            std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
            return 2;
        }
    } catch (const WorkbookIo::Error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
