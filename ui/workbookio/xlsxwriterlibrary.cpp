#include "workbookio/xlsxwriterlibrary.h"

#include "workbookio/workbookerror.h"

#include <dlfcn.h>

#include <optional>

namespace WorkbookIo {

namespace {

template <typename Function> bool resolve(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// The library or the reason it could not be loaded.
struct Loaded
{
    XlsxWriterLibrary library;
    QString failure;
};

Loaded load()
{
    Loaded loaded;
    void *handle = dlopen(QN_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!handle) {
        loaded.failure = QString::fromLocal8Bit(dlerror());
        return loaded;
    }
    XlsxWriterLibrary &l = loaded.library;
    const bool complete = resolve(handle, "workbook_new_opt", l.workbookNew) &&
                          resolve(handle, "workbook_add_worksheet", l.addWorksheet) &&
                          resolve(handle, "workbook_close", l.workbookClose) &&
                          resolve(handle, "lxw_workbook_free", l.workbookFree) &&
                          resolve(handle, "worksheet_write_number", l.writeNumber) &&
                          resolve(handle, "worksheet_write_string", l.writeString) &&
                          resolve(handle, "worksheet_write_formula_num", l.writeFormulaNumber) &&
                          resolve(handle, "worksheet_write_formula_str", l.writeFormulaText) &&
                          resolve(handle, "lxw_strerror", l.errorText);
    if (!complete)
        loaded.failure = QString::fromLocal8Bit(dlerror());
    // The handle stays open for the life of the process.
    return loaded;
}

} // namespace

const XlsxWriterLibrary &xlsxWriterLibrary()
{
    static const Loaded loaded = load();
    if (!loaded.failure.isEmpty())
        throw Error(QStringLiteral("the XLSX writer library %1 cannot be loaded (%2)")
                        .arg(QLatin1String(QN_XLSXWRITER_SONAME), loaded.failure));
    return loaded.library;
}

} // namespace WorkbookIo
