#include "shared/stock_capital.h"

#include "platform/db/connection.h"
#include "shared/lookups.h"
#include "shared/operation_context.h"
#include "shared/shared_variables.h"

namespace {

// Rounded exactly as the "Currency" display rounds.
db::Money roundedAsShown(db::Money m)
{
    return db::Money::parse(m.formatFixed()).value_or(m);
}

} // namespace

void ComputeStockCapital()
{
    // One pass over the journal for the latest line of every item instead of two lookups per row.
    // Grouping by the exact spelling first keeps the case-blind comparison to a few rows per item.
    const db::Recordset rs = mainDb().query(QStringLiteral(
        "WITH exact AS (SELECT \"Наименование\" AS n, \"Группа\" AS g, max(\"Код\") AS k FROM \"Отчет\" "
        "GROUP BY \"Наименование\" COLLATE BINARY, \"Группа\" COLLATE BINARY), "
        "latest AS (SELECT n, g, max(k) AS k FROM exact GROUP BY n COLLATE NOCASE, g COLLATE NOCASE) "
        "SELECT t.\"Наименование\", t.\"Группа\", t.\"Кво\", o.\"Цена\" FROM \"Товары\" t "
        "LEFT JOIN latest ON latest.n = t.\"Наименование\" COLLATE NOCASE AND latest.g = t.\"Группа\" COLLATE NOCASE "
        "LEFT JOIN \"Отчет\" o ON o.\"Код\" = latest.k "
        "WHERE t.\"Кво\" > 0 ORDER BY t.\"Код\""));

    db::Money total = Shared.Amount;
    for (const auto& row : rs.rows()) {
        // A row whose item has no journal line (or no price on it) adds nothing.
        if (row[3].isNull())
            continue;
        total += roundedAsShown(row[3].toMoney() * row[2].toInt64());
    }
    Shared.Amount = total;

    if (!rs.rows().empty()) {
        const auto& last = rs.rows().back();
        Shared.ItemName = last[0].toString();
        Shared.GoodsGroup = last[1].toString();
        LoadGoodsCard();
    }
}

void ComputeStockCapitalKeepingGoods()
{
    const KeepGoodsVariables goods;
    ComputeStockCapital();
}
