#include "shell/userdirectory.h"

#include "common/sqlvalues.h"
#include "db/database.h"

#include <QStringList>

namespace Shell {

QString normalizeName(const QString &name)
{
    QStringList pieces = name.split(QLatin1Char(' '));
    for (QString &piece : pieces) {
        if (!piece.isEmpty())
            piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

namespace {

struct UserRow
{
    SessionUser user;
    static UserRow fromRow(const Db::Row &row) { return {{row.text(0), row.text(1), row.text(2)}}; }
};

} // namespace

QCoro::Task<SessionUser> findOrCreateUser(Db::Database &db, QString name, QString email)
{
    const QString normalized = normalizeName(name);
    const Db::Params byEmail = Common::sqlValues(email);
    const std::optional<UserRow> row = co_await db.selectOne<UserRow>(
        QStringLiteral("SELECT id, name, email FROM users WHERE email = $1"), byEmail);
    if (row) {
        const SessionUser *found = &row->user;
        if (found->name != normalized) {
            const Db::Params values = Common::sqlValues(normalized, found->id);
            co_await db.execute(QStringLiteral("UPDATE users SET name = $1 WHERE id = $2"), values);
        }
        co_return SessionUser{found->id, normalized, found->email};
    }
    const QString id = Db::newId();
    const QString now = Db::nowIso();
    const Db::Params values = Common::sqlValues(id, normalized, email, now, now);
    co_await db.execute(
        QStringLiteral("INSERT INTO users (id, name, email, created_at, updated_at) VALUES ($1,$2,$3,$4,$5)"),
        values);
    co_return SessionUser{id, normalized, email};
}

} // namespace Shell
