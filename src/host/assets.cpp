#include "host/assettable.h"

#include "bridge/bridgeerror.h"

#include <QStringList>
#include <brotli/decode.h>

namespace Host {

namespace {

const AssetEntry *findEntry(QString path)
{
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const QByteArray key = path.toUtf8();
    for (const AssetEntry &entry : assetEntries()) {
        if (key == entry.path)
            return &entry;
    }
    return nullptr;
}

QByteArray decompress(const AssetEntry &entry)
{
    BrotliDecoderState *state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    QByteArray out;
    const uint8_t *next = assetBlob() + entry.offset;
    size_t available = entry.size;
    BrotliDecoderResult result;
    do {
        // With no output buffer of ours the decoder keeps what it produced;
        // take it all before asking for more.
        size_t outAvailable = 0;
        result = BrotliDecoderDecompressStream(state, &available, &next, &outAvailable, nullptr, nullptr);
        while (BrotliDecoderHasMoreOutput(state)) {
            size_t produced = 0;
            const uint8_t *chunk = BrotliDecoderTakeOutput(state, &produced);
            out.append(reinterpret_cast<const char *>(chunk), qsizetype(produced));
        }
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS)
        throw Bridge::BridgeError(QStringLiteral("asset is damaged: %1").arg(QString::fromUtf8(entry.path)));
    return out;
}

} // namespace

QByteArray loadAsset(const QString &path)
{
    const AssetEntry *entry = findEntry(path);
    if (!entry)
        throw Bridge::BridgeError(QStringLiteral("asset not found: %1").arg(path));
    return decompress(*entry);
}

bool hasAsset(const QString &path)
{
    return findEntry(path) != nullptr;
}

QStringList assetPaths()
{
    QStringList paths;
    for (const AssetEntry &entry : assetEntries())
        paths.append(QString::fromUtf8(entry.path));
    return paths;
}

} // namespace Host
