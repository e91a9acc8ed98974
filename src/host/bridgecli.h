#pragma once

#include <cstdio>

namespace Host {

class CommandBridge;

// The scripting entry: reads one JSON object per line, {"cmd": NAME,
// "args": {...}}, runs it through the bridge and writes {"ok": RESULT} or
// {"error": "TEXT"} as one flushed line. Calls run in order. A line is
// everything up to a line feed; one holding a NUL byte is answered with an
// error. The event loop runs while input is awaited, so timers (the
// settings store's auto-save) fire on time; SIGTERM and SIGINT end the
// process at once after pending settings are written. Returns the exit
// status (0 at the end of input).
int runBridgeLines(CommandBridge &bridge, std::FILE *in, std::FILE *out);

} // namespace Host
