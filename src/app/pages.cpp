#include "app/pages.h"

namespace App {

Shell::PageRegistry modulePages()
{
    Shell::PageRegistry pages;
    return pages;
}

} // namespace App
