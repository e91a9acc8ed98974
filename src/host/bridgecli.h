#pragma once

#include <cstdio>

namespace Host {

class CommandBridge;

// The scripting entry: reads one JSON object per line, {"cmd": NAME,
// "args": {...}}, runs it through the bridge and writes {"ok": RESULT} or
// {"error": "TEXT"} as one flushed line. Calls run in order. Returns the exit
// status (0 at the end of input).
int runBridgeLines(CommandBridge &bridge, std::FILE *in, std::FILE *out);

} // namespace Host
