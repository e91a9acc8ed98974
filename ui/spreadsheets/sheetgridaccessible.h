#pragma once

namespace Spreadsheets {

// Screen readers see the grid as one table: its cells (and the row and
// column headers) are made when asked for and only the most recently used
// few hundred are kept, so a sheet of 100,000 rows never holds (or tears
// down on close) an accessible object per cell. Child positions follow the
// table view's own numbering (corner, column headers, then per row its
// header and cells), which its focus and selection events use.
void installSheetGridAccessibility();

} // namespace Spreadsheets
