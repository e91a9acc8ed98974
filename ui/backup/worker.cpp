#include "backup/worker.h"

namespace Backup {

QThreadPool &fileWorker()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

} // namespace Backup
