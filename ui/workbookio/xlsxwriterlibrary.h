#pragma once

#include <xlsxwriter.h>

namespace WorkbookIo {

// The libxlsxwriter functions the export uses.
//
// QuaZip (which reads XLSX files) exports its own, changed copy of the
// minizip functions, and libxlsxwriter writes its zip through the system's
// minizip under the same names: linked into one process, libxlsxwriter's
// calls land in QuaZip's copy and crash. So libxlsxwriter is not linked but
// loaded at first use with a symbol scope of its own (RTLD_DEEPBIND), where
// its names resolve to its own dependencies first.
struct XlsxWriterLibrary
{
    decltype(&workbook_new_opt) workbookNew = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_close) workbookClose = nullptr;
    decltype(&lxw_workbook_free) workbookFree = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_formula_num) writeFormulaNumber = nullptr;
    decltype(&worksheet_write_formula_str) writeFormulaText = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
};

// The loaded library; throws Error when it cannot be loaded.
const XlsxWriterLibrary &xlsxWriterLibrary();

} // namespace WorkbookIo
