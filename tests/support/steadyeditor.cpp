#include "steadyeditor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace TestSupport {

namespace {

constexpr int kQuietLimitMs = 20000; // a child silent this long has hung

void readReport(const QByteArray &raw, KilledEditor &run)
{
    const QByteArray line = raw.trimmed();
    if (line.startsWith("db "))
        run.dbPath = QString::fromUtf8(line.mid(3));
    else if (line.startsWith("item "))
        run.itemId = QString::fromUtf8(line.mid(5));
    else if (line.startsWith("edited "))
        run.edited = line.mid(7).toInt();
}

} // namespace

void report(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

int editSteadily(int intervalMs, const std::function<void()> &edit)
{
    int edited = 0;
    QTimer ticks;
    ticks.setInterval(intervalMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        edit();
        report("edited " + QByteArray::number(++edited));
    });
    ticks.start();
    return QCoreApplication::exec();
}

KilledEditor killMidEditing(const QString &program, int editsBeforeKill)
{
    KilledEditor run;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), run.scratch->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {});
    if (!child.waitForStarted()) {
        run.failure = QStringLiteral("%1 did not start").arg(program);
        return run;
    }
    while (run.edited < editsBeforeKill) {
        if (!child.canReadLine() && !child.waitForReadyRead(kQuietLimitMs)) {
            run.failure = QStringLiteral("%1 went quiet after %2 edits").arg(program).arg(run.edited);
            child.kill();
            child.waitForFinished();
            return run;
        }
        while (child.canReadLine())
            readReport(child.readLine(), run);
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    if (!child.waitForFinished(10000))
        run.failure = QStringLiteral("%1 outlived SIGKILL").arg(program);
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        readReport(line, run);
    if (run.dbPath.isEmpty() || run.itemId.isEmpty())
        run.failure = QStringLiteral("%1 did not say where it wrote").arg(program);
    return run;
}

} // namespace TestSupport
