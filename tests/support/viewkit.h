#pragma once

#include "common/navigator.h"
#include "common/toasts.h"
#include "testhost.h"

#include <QList>
#include <QStringList>

namespace TestSupport {

// What a module view needs from the shell in a test: toasts that are kept
// for checking, and a navigator that remembers where it was sent.
struct RecordingToasts final : Common::Toasts
{
    QStringList successes;
    QStringList errors;
    QStringList infos;
    QStringList undoNames; // the names of the deletions offered for undo
    // Offers wait in `undos` for the test to press Undo or commit them; with
    // commitAtOnce there is no undo window and a deletion is committed at once.
    bool commitAtOnce = false;
    QList<Common::UndoableDeletion> undos;

    void success(const QString &message) override { successes.append(message); }
    void error(const QString &message) override { errors.append(message); }
    void info(const QString &message) override { infos.append(message); }
    void offerUndo(Common::UndoableDeletion deletion) override
    {
        undoNames.append(deletion.name);
        if (!commitAtOnce)
            undos.append(std::move(deletion));
        else if (deletion.commit)
            await(deletion.commit());
    }
    void clear()
    {
        successes.clear();
        errors.clear();
        infos.clear();
        undoNames.clear();
        undos.clear();
    }
    // Every message in the order kinds are listed above.
    QStringList all() const { return successes + errors + infos; }
};

struct RecordingNavigator final : Common::Navigator
{
    QStringList paths;
    int projectChanges = 0;
    void navigate(const QString &path) override { paths.append(path); }
    void projectsChanged() override { ++projectChanges; }
};

} // namespace TestSupport
