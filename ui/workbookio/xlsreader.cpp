#include "workbookio/xlsreader.h"

#include "workbookio/biffreader.h"
#include "workbookio/compounddocument.h"

namespace WorkbookIo {

void readXls(const QString &path, CellSink &sink, const ReadOptions &options)
{
    readBiff(readWorkbookStream(path, options.partByteLimit), sink, options);
}

} // namespace WorkbookIo
