#pragma once

#include "common/navigator.h"
#include "common/toasts.h"

namespace TestSupport {

// The shell's navigator and toasts for module views under test or in a
// benchmark: they accept everything and show nothing.
struct NullNavigator final : Common::Navigator
{
    void navigate(const QString &) override {}
    void projectsChanged() override {}
};

struct NullToasts final : Common::Toasts
{
    void success(const QString &) override {}
    void error(const QString &) override {}
    void info(const QString &) override {}
    void offerUndo(Common::UndoableDeletion) override {}
};

} // namespace TestSupport
