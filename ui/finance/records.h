#pragma once

#include "db/row.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace Finance {

// Income or expense; "transfer" is drawn when met but nothing writes it.
enum class EntryType { Income, Expense, Transfer };

EntryType entryTypeFromText(const QString &text);
QString entryTypeText(EntryType type);

struct FinanceCategory
{
    QString id;
    QString userId;
    std::optional<QString> parentId; // none for a main category
    QString name;
    EntryType type = EntryType::Expense;
    QString icon;
    QString color;
    double budgetAmount = 0;
    int sortOrder = 0;
    bool isDefault = false;
    QDateTime createdAt;

    bool isMain() const { return !parentId.has_value(); }

    static constexpr std::array kColumns{"id",         "user_id",    "parent_id", "name",
                                         "type",       "icon",       "color",     "budget_amount",
                                         "sort_order", "is_default", "created_at"};
    static FinanceCategory fromRow(const Db::Row &row);
};

struct FinanceTransaction
{
    QString id;
    QString userId;
    QString accountId;
    std::optional<QString> categoryId;
    EntryType type = EntryType::Expense;
    double amount = 0; // positive; the type gives the sign
    QString currency;
    QString description;
    std::optional<QString> notes;
    QDate date;
    std::optional<QString> categoryName;
    std::optional<QString> categoryIcon;
    std::optional<QString> categoryColor;
    QDateTime createdAt;
    QDateTime updatedAt;

    static constexpr std::array kColumns{"id",
                                         "user_id",
                                         "account_id",
                                         "category_id",
                                         "type",
                                         "amount",
                                         "currency",
                                         "description",
                                         "notes",
                                         "date",
                                         "category_name",
                                         "category_icon",
                                         "category_color",
                                         "created_at",
                                         "updated_at"};
    static FinanceTransaction fromRow(const Db::Row &row);
};

// One expense category's total in a month (booked directly on it).
struct CategoryTotal
{
    QString id;
    QString name;
    QString icon;
    QString color;
    std::optional<QString> parentId;
    double total = 0;

    static constexpr std::array kColumns{"id", "name", "icon", "color", "parent_id", "total"};
    static CategoryTotal fromRow(const Db::Row &row);
};

struct MonthStats
{
    double income = 0;
    double expenses = 0;
    double balance = 0;
    int savingsRate = 0;             // percent
    QList<CategoryTotal> byCategory; // largest total first
};

struct MonthTrendPoint
{
    QString month; // YYYY-MM
    double income = 0;
    double expenses = 0;
    double balance = 0;
};

struct RecurringEntry
{
    QString id;
    QString userId;
    QString accountId;
    std::optional<QString> categoryId;
    EntryType type = EntryType::Expense;
    double amount = 0; // per occurrence
    QString description;
    QString frequency; // daily, weekly, monthly, quarterly, yearly (raw text kept)
    QDate startDate;
    QDate endDate; // invalid when none
    QDate nextDue; // invalid when none; the start date as created
    std::optional<QString> provider;
    QDate contractEnd; // invalid when none
    int cancellationPeriodDays = 0;
    bool active = true;
    std::optional<QString> categoryName;
    std::optional<QString> categoryIcon;
    std::optional<QString> categoryColor;
    QDateTime createdAt;
    QDateTime updatedAt;

    static constexpr std::array kColumns{"id",
                                         "user_id",
                                         "account_id",
                                         "category_id",
                                         "type",
                                         "amount",
                                         "description",
                                         "frequency",
                                         "start_date",
                                         "end_date",
                                         "next_due",
                                         "provider",
                                         "contract_end",
                                         "cancellation_period_days",
                                         "active",
                                         "category_name",
                                         "category_icon",
                                         "category_color",
                                         "created_at",
                                         "updated_at"};
    static RecurringEntry fromRow(const Db::Row &row);
};

struct Budget
{
    QString id;
    QString userId;
    QString categoryId;
    double amount = 0; // the month's limit
    QString month;     // YYYY-MM
    bool rollover = false;
    double spent = 0;
    int percentage = 0; // at most 100; 0 for a zero limit
    std::optional<QString> categoryName;
    std::optional<QString> categoryIcon;
    std::optional<QString> categoryColor;

    static constexpr std::array kColumns{
        "id",       "user_id", "category_id",   "amount",        "month",
        "rollover", "spent",   "category_name", "category_icon", "category_color"};
    static Budget fromRow(const Db::Row &row);
};

enum class GoalStatus { Active, Completed };

struct SavingsGoal
{
    QString id;
    QString userId;
    std::optional<QString> accountId;
    QString name;
    double targetAmount = 0;
    double currentAmount = 0;
    QDate deadline; // invalid when none
    QString color = QStringLiteral("#22c55e");
    QString icon = QStringLiteral("piggy-bank");
    GoalStatus status = GoalStatus::Active;
    std::optional<QString> description;
    std::optional<QString> category;
    int progress = 0; // percent, at most 100
    QDateTime createdAt;
    QDateTime updatedAt;

    static constexpr std::array kColumns{
        "id",    "user_id", "account_id", "name",        "target_amount", "current_amount", "deadline",
        "color", "icon",    "status",     "description", "category",      "created_at",     "updated_at"};
    static SavingsGoal fromRow(const Db::Row &row);
};

// A goal's progress: min(100, rounded current / target × 100), 0 without a target.
int goalProgress(double current, double target);
// A budget's percentage: min(100, rounded spent / amount × 100), 0 for amount ≤ 0.
int budgetPercentage(double spent, double amount);

} // namespace Finance
