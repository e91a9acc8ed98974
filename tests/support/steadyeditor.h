#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A crash test runs an editor in a child process that edits steadily and
// kills it with SIGKILL mid-way; the database file it leaves is then read.
// The child reports on stdout, one line each: "db PATH", "item ID" and
// "edited N" after every edit.
namespace TestSupport {

// The child's side: prints one report line at once (stdout is a pipe).
void report(const QByteArray &line);

// The child's side: calls `edit` every `intervalMs`, reports "edited N" after
// each, and runs the event loop until killed.
int editSteadily(int intervalMs, const std::function<void()> &edit);

// The parent's side: what the killed child had done.
struct KilledEditor
{
    QString dbPath;
    QString itemId;
    int edited = 0;
    QString failure; // empty when the child ran and was killed as planned
    // The child's folders (its database among them), removed with this.
    std::unique_ptr<QTemporaryDir> scratch = std::make_unique<QTemporaryDir>();
};

// Starts `program` offscreen with its own temporary folders, waits for
// `editsBeforeKill` edits, kills it and collects the last count it reported.
KilledEditor killMidEditing(const QString &program, int editsBeforeKill);

} // namespace TestSupport
