#pragma once
// The paid sums of the cash book per group, with the income and expense totals and the balance,
// written into the cash book window's grids, labels and balance box.

#include "shared/shared_variables.h"

#include <QString>

namespace cashbook {

// The window and the prompts of its group boxes, which the window compares literally.
inline const QString kWindowName = QStringLiteral("frmКасса");
inline const QString kIncomePrompt = QStringLiteral("Определите группу дохода");
inline const QString kExpensePrompt = QStringLiteral("Определите группу расхода");

// The condition of a period, both days included: the only condition the cash book hands over.
SqlCondition PeriodCondition(const QDate& from, const QDate& to);

} // namespace cashbook

// Fills MSFlexGrid1 (income) and MSFlexGrid2 (expense) of the cash book with one row per group of
// the paid entries within Shared.SqlFilter (empty: all dates), sets CashIncomeTotal and
// CashExpenseTotal without the stock-taking write-offs, RevisionLossTotal and RevisionGainTotal
// (all dates), and shows the totals and the balance. A failure shows "Касса пуста" and leaves
// what was written up to it.
void LoadCashBook();
