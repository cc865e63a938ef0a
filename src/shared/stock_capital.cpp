#include "shared/stock_capital.h"

#include "platform/db/connection.h"
#include "shared/latest_lines.h"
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
    // The price of the latest line of every item, from one pass over the journal.
    const db::Recordset rs = mainDb().query(QStringLiteral(
        "SELECT \"Наименование\", \"Группа\", \"Кво\" FROM \"Товары\" WHERE \"Кво\" > 0 ORDER BY \"Код\""));
    const LatestLines latest(LatestLines::Key::GroupAndName, QStringLiteral("\"Цена\""));

    db::Money total = Shared.Amount;
    for (const auto& row : rs.rows()) {
        // A row whose item has no journal line (or no price on it) adds nothing.
        const auto* line = latest.find(row[1], row[0]);
        if (!line || line->front().isNull())
            continue;
        total += roundedAsShown(line->front().toMoney() * row[2].toInt64());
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
