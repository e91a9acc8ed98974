#include "app/pages.h"

namespace App {

Shell::PageRegistry modulePages()
{
    Shell::PageRegistry pages;
    registerModulePages(pages);
    return pages;
}

} // namespace App
