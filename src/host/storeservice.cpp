#include "host/storeservice.h"

#include "bridge/args.h"
#include "host/commandbridge.h"
#include "host/logging.h"
#include "host/paths.h"
#include "host/prettyjson.h"
#include "host/storefile.h"
#include "host/windowstate.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace Host {

using Bridge::Args;

class StoreService::Store final : public Resource
{
public:
    Store(QString filePath, QJsonObject defaults, int autoSaveMs)
        : m_filePath(std::move(filePath)), m_defaults(std::move(defaults)), m_autoSaveMs(autoSaveMs)
    {
        if (m_autoSaveMs >= 0) {
            m_timer.setSingleShot(true);
            QObject::connect(&m_timer, &QTimer::timeout, [this] {
                try {
                    save();
                } catch (const BridgeError &e) {
                    qCWarning(lcStore).noquote() << "auto-save failed:" << e.message();
                }
            });
        }
    }

    ~Store() override { flushPending(); }

    // Writes a change still waiting for its auto-save (at shutdown, and when
    // the process is asked to terminate).
    void flushPending()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        try {
            save();
        } catch (const BridgeError &e) {
            qCWarning(lcStore).noquote() << "saving a pending change failed:" << e.message();
        }
    }

    void reload()
    {
        m_data = m_defaults;
        const std::optional<QByteArray> content = readStoreFile(m_filePath);
        if (!content)
            return;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*content, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // Keep the unreadable file for the user and start empty rather
            // than failing every later save over it.
            const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                                  QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
            if (!QFile::rename(m_filePath, aside))
                throw BridgeError(
                    QStringLiteral("store file %1 is not readable JSON and could not be kept aside")
                        .arg(m_filePath));
            qCWarning(lcStore).noquote() << "store file" << m_filePath << "is not a JSON object ("
                                         << error.errorString() << "); kept as" << aside;
            return;
        }
        const QJsonObject stored = document.object();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            m_data.insert(it.key(), it.value());
    }

    void save() { writeStoreFile(m_filePath, toPrettyJson(m_data)); }

    void changed()
    {
        if (m_autoSaveMs >= 0)
            m_timer.start(m_autoSaveMs);
    }

    QJsonObject &data() { return m_data; }
    const QJsonObject &defaults() const { return m_defaults; }

private:
    QString m_filePath;
    QJsonObject m_defaults;
    QJsonObject m_data;
    int m_autoSaveMs;
    QTimer m_timer;
};

StoreService::StoreService(QString folder, ResourceTable &resources, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_resources(resources)
{
}

StoreService::~StoreService()
{
    for (quint32 rid : std::as_const(m_ridByPath))
        m_resources.remove(rid);
}

void StoreService::flushPending()
{
    for (quint32 rid : std::as_const(m_ridByPath)) {
        if (const auto store = m_resources.get<Store>(rid))
            store->flushPending();
    }
}

namespace {

// Files of the data folder that belong to the host, not to the store: loading
// one would parse it as settings and, unreadable, rename it aside.
bool isReservedName(const QString &name)
{
    static const QStringList reserved = {
        QStringLiteral("quillnest.log"),
        QStringLiteral("quillnest.log.1"),
        QStringLiteral("quillnest.db"),
        QStringLiteral("quillnest.db-wal"),
        QStringLiteral("quillnest.db-shm"),
        QStringLiteral("quillnest.db-journal"),
        QString::fromLatin1(WindowStateFile::kFileName),
    };
    return reserved.contains(name);
}

// Room is left for the suffixes of the temporary and the kept-aside files
// within the file system's 255-byte names.
constexpr qsizetype kMaxStoreNameBytes = 200;

int autoSaveDelay(const Args &args, const QJsonValue &autoSave)
{
    if (autoSave.isBool())
        return autoSave.toBool() ? StoreService::kDefaultAutoSaveMs : -1;
    if (autoSave.isDouble() && autoSave.toDouble() >= 0)
        return int(qMin(autoSave.toDouble(), double(StoreService::kMaxAutoSaveMs)));
    if (!autoSave.isUndefined() && !autoSave.isNull())
        throw args.wrongType(QStringLiteral("options"), autoSave,
                             QStringLiteral("a boolean or milliseconds"));
    return StoreService::kDefaultAutoSaveMs;
}

} // namespace

std::shared_ptr<StoreService::Store> StoreService::storeFor(quint32 rid) const
{
    auto store = m_resources.get<Store>(rid);
    if (!store)
        throw BridgeError(QStringLiteral("resource id %1 is invalid").arg(rid));
    return store;
}

QJsonValue StoreService::load(const QJsonObject &object)
{
    const Args args(QStringLiteral("plugin:store|load"), object);
    const QString path = args.string(QStringLiteral("path"));
    if (!isPlainFileName(path))
        throw BridgeError(
            QStringLiteral("store path must be a file name inside the data folder: %1").arg(path));
    if (isReservedName(path))
        throw BridgeError(
            QStringLiteral("store path names a file the application keeps itself: %1").arg(path));
    if (path.toUtf8().size() > kMaxStoreNameBytes)
        throw BridgeError(QStringLiteral("store path is longer than %1 bytes").arg(kMaxStoreNameBytes));
    if (const auto it = m_ridByPath.constFind(path);
        it != m_ridByPath.constEnd() && m_resources.get<Store>(*it))
        return double(*it);

    int autoSaveMs = kDefaultAutoSaveMs;
    QJsonObject defaults;
    if (const auto options = args.optionalValue(QStringLiteral("options"))) {
        if (!options->isObject())
            throw args.wrongType(QStringLiteral("options"), *options, QStringLiteral("a map"));
        const QJsonObject o = options->toObject();
        autoSaveMs = autoSaveDelay(args, o.value(QStringLiteral("autoSave")));
        defaults = o.value(QStringLiteral("defaults")).toObject();
    }
    auto store = std::make_shared<Store>(m_folder + QLatin1Char('/') + path, defaults, autoSaveMs);
    store->reload();
    const quint32 rid = m_resources.add(store);
    m_ridByPath.insert(path, rid);
    return double(rid);
}

void StoreService::registerCommands(CommandBridge &bridge)
{
    const auto name = [](const char *command) {
        return QStringLiteral("plugin:store|%1").arg(QLatin1String(command));
    };
    const auto withStore = [this, name](const char *command, auto body) {
        const QString full = name(command);
        return [this, full, body](const QJsonObject &object) -> QJsonValue {
            const Args args(full, object);
            auto store = storeFor(args.u32(QStringLiteral("rid")));
            return body(args, *store);
        };
    };

    bridge.addCommand(name("load"), [this](const QJsonObject &args) { return load(args); });
    bridge.addCommand(name("get_store"), [this](const QJsonObject &object) -> QJsonValue {
        const Args args(QStringLiteral("plugin:store|get_store"), object);
        const auto it = m_ridByPath.constFind(args.string(QStringLiteral("path")));
        if (it == m_ridByPath.constEnd() || !m_resources.get<Store>(*it))
            return QJsonValue::Null;
        return double(*it);
    });
    bridge.addCommand(name("get"), withStore("get", [](const Args &args, Store &store) -> QJsonValue {
                          const QString key = args.string(QStringLiteral("key"));
                          const bool exists = store.data().contains(key);
                          return QJsonArray{exists ? store.data().value(key) : QJsonValue::Null, exists};
                      }));
    bridge.addCommand(name("set"), withStore("set", [](const Args &args, Store &store) -> QJsonValue {
                          store.data().insert(args.string(QStringLiteral("key")),
                                              args.value(QStringLiteral("value")));
                          store.changed();
                          return QJsonValue::Null;
                      }));
    bridge.addCommand(name("has"), withStore("has", [](const Args &args, Store &store) -> QJsonValue {
                          return store.data().contains(args.string(QStringLiteral("key")));
                      }));
    bridge.addCommand(name("delete"), withStore("delete", [](const Args &args, Store &store) -> QJsonValue {
                          const QString key = args.string(QStringLiteral("key"));
                          const bool existed = store.data().contains(key);
                          store.data().remove(key);
                          if (existed)
                              store.changed();
                          return existed;
                      }));
    bridge.addCommand(name("clear"), withStore("clear", [](const Args &, Store &store) -> QJsonValue {
                          store.data() = QJsonObject();
                          store.changed();
                          return QJsonValue::Null;
                      }));
    bridge.addCommand(name("reset"), withStore("reset", [](const Args &, Store &store) -> QJsonValue {
                          store.data() = store.defaults();
                          store.changed();
                          return QJsonValue::Null;
                      }));
    bridge.addCommand(name("keys"), withStore("keys", [](const Args &, Store &store) -> QJsonValue {
                          return QJsonArray::fromStringList(store.data().keys());
                      }));
    bridge.addCommand(name("values"), withStore("values", [](const Args &, Store &store) -> QJsonValue {
                          QJsonArray values;
                          for (const QJsonValue &v : std::as_const(store.data()))
                              values.append(v);
                          return values;
                      }));
    bridge.addCommand(name("entries"), withStore("entries", [](const Args &, Store &store) -> QJsonValue {
                          QJsonArray entries;
                          for (auto it = store.data().constBegin(); it != store.data().constEnd(); ++it)
                              entries.append(QJsonArray{it.key(), it.value()});
                          return entries;
                      }));
    bridge.addCommand(name("length"), withStore("length", [](const Args &, Store &store) -> QJsonValue {
                          return double(store.data().size());
                      }));
    bridge.addCommand(name("reload"), withStore("reload", [](const Args &, Store &store) -> QJsonValue {
                          store.reload();
                          return QJsonValue::Null;
                      }));
    bridge.addCommand(name("save"), withStore("save", [](const Args &, Store &store) -> QJsonValue {
                          store.save();
                          return QJsonValue::Null;
                      }));
}

} // namespace Host
