#include "shell/settingsstore.h"

#include "common/sqlvalues.h"
#include "db/database.h"

namespace Shell::SettingsStore {

namespace {

struct DatesRow
{
    AccountDates dates;
    static DatesRow fromRow(const Db::Row &row) { return {{row.text(0), row.text(1)}}; }
};

} // namespace

QCoro::Task<AccountDates> accountDates(Db::Database &db, QString userId)
{
    const Db::Params values = Common::sqlValues(userId);
    const std::optional<DatesRow> row = co_await db.selectOne<DatesRow>(
        QStringLiteral("SELECT created_at, updated_at FROM users WHERE id = $1"), values);
    co_return row ? row->dates : AccountDates{};
}

QCoro::Task<void> touchLastLogin(Db::Database &db, QString userId)
{
    const Db::Params values = Common::sqlValues(userId);
    co_await db.execute(QStringLiteral("UPDATE users SET updated_at = datetime('now') WHERE id = $1"),
                        values);
}

} // namespace Shell::SettingsStore
