/*
 * Computes the goods, money and total figures in one call, taking the goods value back through
 * Shared.Amount and the money as the difference of two sums over the cash table.
 */
#include "shell/capital_summary.h"

#include "shared/codes.h"
#include "shared/shared_variables.h"
#include "shared/stock_capital.h"

#include <exception>

namespace shell {

namespace {

db::Money paidSum(const QString& code, const QString& leftOutArticle)
{
    try {
        const db::Value v = mainDb().scalar(
            QStringLiteral("SELECT SUM(\"Сумма\") FROM \"Касса\" WHERE \"КодОп\" = ? "
                           "AND \"ФормаОп\" <> ? AND \"Статья\" <> ?"),
            {code, codes::kDeferred, leftOutArticle});
        // SUM over no matching rows is NULL, which counts as zero.
        return v.isNull() ? db::Money() : v.toMoney();
    } catch (const std::exception&) {
        return db::Money();
    }
}

} // namespace

CapitalFigures computeCapitalFigures()
{
    // ComputeStockCapital adds to Amount, so an old value left here would be counted into the
    // goods.
    Shared.Amount = db::Money();
    try {
        ComputeStockCapitalKeepingGoods();
    } catch (const std::exception&) {
        // The amount reached so far is shown.
    }
    CapitalFigures f;
    f.goods = Shared.Amount;
    const db::Money income = paidSum(codes::kCashIncome, codes::kArticleSurplus);
    const db::Money expense = paidSum(codes::kCashExpense, codes::kArticleShortage);
    f.money = income - expense;
    f.total = f.money + f.goods;
    return f;
}

} // namespace shell
