#pragma once

#include "shell/databaseproblem.h"

namespace App {

// The database file in the per-user configuration folder, as the
// broken-database screen sees it: facts about the file and its folder, and
// moving an unusable file aside (renamed, never deleted).
class DatabaseFolder final : public Shell::DatabaseFiles
{
public:
    DatabaseFolder(QString folder, QString fileName);

    Shell::DatabaseFileFacts facts() const override;
    QString moveAside() override;

private:
    QString m_folder;
    QString m_fileName;
};

} // namespace App
