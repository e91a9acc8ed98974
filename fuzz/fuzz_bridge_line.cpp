// The line-oriented bridge's request lines and the typed reading of their
// arguments: any bytes must give a request or an error text, never a crash.
#include "bridge/args.h"
#include "host/bridgerequest.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto parsed = Host::parseBridgeLine(line);
    const auto *request = std::get_if<Host::BridgeRequest>(&parsed);
    if (!request)
        return 0;
    const Bridge::Args args(request->command, request->args);
    const auto attempt = [](auto &&read) {
        try {
            read();
        } catch (const Bridge::BridgeError &) {
        }
    };
    for (const QString &key : request->args.keys()) {
        attempt([&] { args.string(key); });
        attempt([&] { args.optionalString(key); });
        attempt([&] { args.u32(key); });
        attempt([&] { args.u16(key); });
        attempt([&] { args.i64(key); });
        attempt([&] { args.boolean(key); });
        attempt([&] { args.array(key); });
        attempt([&] { args.object(key); });
        attempt([&] { args.stringList(key); });
        attempt([&] { args.optionalValue(key); });
    }
    attempt([&] { args.string(QStringLiteral("missing")); });
    return 0;
}
