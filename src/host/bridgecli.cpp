#include "host/bridgecli.h"

#include "host/bridgerequest.h"
#include "host/commandbridge.h"
#include "host/runtask.h"
#include "host/terminationsignals.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQueue>
#include <QSemaphore>
#include <QTimer>
#include <cstdlib>
#include <thread>

namespace Host {

namespace {

QByteArray answerFor(CommandBridge &bridge, const QByteArray &line)
{
    QJsonObject answer;
    const std::variant<BridgeRequest, QString> parsed = parseBridgeLine(line);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        answer.insert(QStringLiteral("error"), *error);
    } else {
        const BridgeRequest &request = std::get<BridgeRequest>(parsed);
        try {
            answer.insert(QStringLiteral("ok"), runTask(bridge.invoke(request.command, request.args)));
        } catch (const BridgeError &e) {
            answer.insert(QStringLiteral("error"), e.message());
        }
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

// Lines read on a thread of their own, so the main thread stays in its event
// loop while it waits. At most a few lines are read ahead of the commands.
class LineQueue final
{
public:
    explicit LineQueue(std::FILE *in) : m_in(in) {}

    // Starts reading; `arrived` runs on the reader thread after each line
    // and once more at the end of input.
    void start(std::function<void()> arrived)
    {
        std::thread([this, arrived = std::move(arrived)] {
            char *buffer = nullptr;
            size_t capacity = 0;
            for (;;) {
                m_room.acquire();
                const ssize_t n = ::getline(&buffer, &capacity, m_in);
                // Told under the lock: once the main thread sees the end,
                // this thread has posted its last notice.
                QMutexLocker lock(&m_mutex);
                if (n < 0)
                    m_ended = true;
                else
                    m_lines.enqueue(QByteArray(buffer, n));
                arrived();
                if (n < 0)
                    break;
            }
            std::free(buffer);
        }).detach(); // a signal may end the process while it waits in read()
    }

    // The next line, if one has arrived; `ended` tells the end of input.
    std::optional<QByteArray> take(bool *ended)
    {
        QMutexLocker lock(&m_mutex);
        *ended = m_ended && m_lines.isEmpty();
        if (m_lines.isEmpty())
            return std::nullopt;
        m_room.release();
        return m_lines.dequeue();
    }

private:
    std::FILE *m_in;
    QMutex m_mutex;
    QQueue<QByteArray> m_lines;
    bool m_ended = false;
    QSemaphore m_room{8};
};

} // namespace

int runBridgeLines(CommandBridge &bridge, std::FILE *in, std::FILE *out)
{
    TerminationSignals::instance().setExitAtOnce(true);
    // The loop below ends only once the queue has told the end of input,
    // after which the reader thread no longer touches it.
    const auto queue = std::make_unique<LineQueue>(in);
    QEventLoop loop;
    // Deleting it at the end drops any notice still posted to it.
    auto receiver = std::make_unique<QObject>();
    bool running = false;
    const auto drain = [&] {
        if (running)
            return; // a command is running; its caller drains after it
        running = true;
        bool ended = false;
        while (const std::optional<QByteArray> line = queue->take(&ended)) {
            const QByteArray trimmed = line->trimmed();
            if (trimmed.isEmpty())
                continue;
            const QByteArray answer = answerFor(bridge, trimmed);
            std::fwrite(answer.constData(), 1, size_t(answer.size()), out);
            std::fflush(out);
        }
        running = false;
        if (ended)
            loop.quit();
    };
    queue->start(
        [target = receiver.get(), drain] { QMetaObject::invokeMethod(target, drain, Qt::QueuedConnection); });
    loop.exec();
    return 0;
}

} // namespace Host
