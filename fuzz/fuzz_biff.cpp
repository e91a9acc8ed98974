// The .xls cell reader on hostile workbook streams: every input is read to
// the end or refused with WorkbookIo::Error, never a crash, a hang or a read
// outside the input.
//
// Input: the bytes of a workbook stream (the "Workbook" stream of a .xls file).
#include "workbookio/biffreader.h"

#include <cstdint>

namespace {

class NullSink final : public WorkbookIo::CellSink
{
public:
    void beginSheet(const QString &) override {}
    void cell(int, int, const QString &, const WorkbookIo::CellValue &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        NullSink sink;
        WorkbookIo::readBiff(stream, sink, {});
    } catch (const WorkbookIo::Error &) {
    }
    return 0;
}
