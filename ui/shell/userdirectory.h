#pragma once

#include "shell/session.h"

#include <QCoroTask>

namespace Db {
class Database;
}

namespace Shell {

// Each piece between single spaces gets an upper-case first character and a
// lower-case rest; runs of spaces survive unchanged.
QString normalizeName(const QString &name);

// Finds the users row with exactly this e-mail (case-sensitive) or creates
// it; a stored name that differs from the normalised one is updated.
QCoro::Task<SessionUser> findOrCreateUser(Db::Database &db, QString name, QString email);

} // namespace Shell
