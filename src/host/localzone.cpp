#include "host/localzone.h"

#include <cstdlib>

namespace Host {

void pinLocalZone()
{
    // The leading colon is the form for "a zone file"; glibc and Qt both
    // read ":/etc/localtime" as the system's own zone.
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 0);
}

} // namespace Host
