#pragma once

#include "common/navigator.h"
#include "common/toasts.h"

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
    QList<Common::UndoableDeletion> undos; // offered, for a test to press Undo
    void success(const QString &message) override { successes.append(message); }
    void error(const QString &message) override { errors.append(message); }
    void info(const QString &message) override { infos.append(message); }
    void offerUndo(Common::UndoableDeletion deletion) override { undos.append(std::move(deletion)); }
};

struct RecordingNavigator final : Common::Navigator
{
    QStringList paths;
    void navigate(const QString &path) override { paths.append(path); }
    void projectsChanged() override {}
};

} // namespace TestSupport
