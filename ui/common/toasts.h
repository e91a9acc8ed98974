#pragma once

#include "common/undoqueue.h"

#include <QString>

namespace Common {

// What views use to tell the user how an action went.
class Toasts
{
public:
    virtual ~Toasts() = default;
    virtual void success(const QString &message) = 0;
    virtual void error(const QString &message) = 0;
    virtual void info(const QString &message) = 0;
    // Shows Deleted "<name>" · Undo for a deletion whose item has already
    // left the view; see UndoableDeletion for the two callbacks.
    virtual void offerUndo(UndoableDeletion deletion) = 0;
};

} // namespace Common
