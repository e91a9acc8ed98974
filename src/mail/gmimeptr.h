#pragma once

#include <gmime/gmime.h>
#include <memory>

namespace Mail {

// Owns one GObject reference (GMime messages, parts, streams, filters).
struct GObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Owns a g_malloc'ed string.
struct GFreeDeleter
{
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

// GMime keeps global charset and parser tables; they are set up once,
// whichever thread gets here first.
void ensureGMimeReady();

} // namespace Mail
