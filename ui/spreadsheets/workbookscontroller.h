#pragma once

#include "spreadsheets/records.h"

#include <QCoroTask>
#include <QObject>

namespace Db {
class Database;
}
namespace Common {
class Toasts;
}

namespace Spreadsheets {

// The workbook list: loading, search text and the entry actions, each
// applied to the shown list at once and rolled back when the store fails.
class WorkbooksController final : public QObject
{
    Q_OBJECT

public:
    WorkbooksController(Db::Database &db, QString userId, Common::Toasts &toasts, QObject *parent = nullptr);

    const QList<Spreadsheet> &workbooks() const { return m_workbooks; }
    bool isLoading() const { return m_loading; }
    const QString &search() const { return m_search; }
    void setSearch(const QString &text);

    QCoro::Task<void> load();
    // Creates "Untitled Spreadsheet" at the top and asks to open it.
    QCoro::Task<void> create();
    QCoro::Task<void> rename(QString id, QString name);
    QCoro::Task<void> togglePin(QString id);
    QCoro::Task<void> remove(QString id);

Q_SIGNALS:
    void changed();
    void openRequested(const Spreadsheet &workbook);

private:
    int indexOf(const QString &id) const;

    Db::Database &m_db;
    QString m_userId;
    Common::Toasts &m_toasts;
    QList<Spreadsheet> m_workbooks;
    QString m_search;
    bool m_loading = false;
};

} // namespace Spreadsheets
