#pragma once

#include <QString>
#include <functional>

namespace Common {

// The app's hold on the database file, for the few actions that replace the
// file itself (restoring a snapshot).
class DataLayer
{
public:
    virtual ~DataLayer() = default;
    // Closes every connection, runs `swap` (file work that needs the file
    // closed; it may throw), then opens the database again and signs the
    // user back in, as after a fresh start. The current page goes away;
    // `doneMessage` shows as a success toast, or the swap's failure as an
    // error toast, once the data layer is back.
    virtual void replaceDatabase(std::function<void()> swap, QString doneMessage) = 0;
};

} // namespace Common
