#pragma once

namespace Host {

// Names the system zone file in TZ when TZ is unset. Call first thing in
// main(), before any thread starts: it changes the environment.
//
// With TZ unset the C library looks at /etc/localtime again (a stat and a
// copy of the name) on every local-time conversion, and Qt asks for one
// before each; a list of thousands of local times spends a third of its read
// there. With TZ naming the same file the zone is read once. Conversions give
// the same results; a change of the system zone while Quillnest runs is seen
// from its next start.
void pinLocalZone();

} // namespace Host
