#pragma once

namespace Finance {

// The finance view's tabs in their order.
enum class FinanceTab { Overview, Transactions, Budgets, Recurring, Savings, Statistics };

} // namespace Finance
