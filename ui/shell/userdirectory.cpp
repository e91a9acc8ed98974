#include "shell/userdirectory.h"

#include "db/database.h"

#include <QJsonArray>
#include <QJsonObject>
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

QCoro::Task<SessionUser> findOrCreateUser(Db::Database &db, QString name, QString email)
{
    const QString normalized = normalizeName(name);
    QJsonArray byEmail;
    byEmail.append(email);
    const QJsonArray rows = co_await db.select(QStringLiteral("SELECT id, name, email FROM users WHERE email = $1"), byEmail);
    if (!rows.isEmpty()) {
        const QJsonObject row = rows.first().toObject();
        const QString id = row.value(QStringLiteral("id")).toString();
        if (row.value(QStringLiteral("name")).toString() != normalized) {
            QJsonArray values;
            values.append(normalized);
            values.append(id);
            co_await db.execute(QStringLiteral("UPDATE users SET name = $1 WHERE id = $2"), values);
        }
        co_return SessionUser{id, normalized, row.value(QStringLiteral("email")).toString()};
    }
    const QString id = Db::newId();
    const QString now = Db::nowIso();
    QJsonArray values;
    values.append(id);
    values.append(normalized);
    values.append(email);
    values.append(now);
    values.append(now);
    co_await db.execute(
        QStringLiteral("INSERT INTO users (id, name, email, created_at, updated_at) VALUES ($1,$2,$3,$4,$5)"), values);
    co_return SessionUser{id, normalized, email};
}

} // namespace Shell
