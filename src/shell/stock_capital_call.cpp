#include "shell/stock_capital_call.h"

#include "shared/shared_variables.h"

namespace shell {

void callComputeStockCapital()
{
    // Latest purchase price of each item, by its most recent journal line.
    const db::Recordset rows = mainDb().query(QStringLiteral(
        "SELECT t.\"Группа\", t.\"Наименование\", t.\"Кво\", "
        "(SELECT o.\"Цена\" FROM \"Отчет\" o WHERE o.\"Группа\" = t.\"Группа\" "
        " AND o.\"Наименование\" = t.\"Наименование\" ORDER BY o.\"Строка\" DESC, o.\"Код\" DESC LIMIT 1) "
        "FROM \"Товары\" t WHERE t.\"Кво\" > 0 ORDER BY t.\"Код\""));
    for (const auto& r : rows.rows()) {
        Shared.GoodsGroup = r[0].toString();
        Shared.ItemName = r[1].toString();
        if (r[3].isNull())
            continue;
        Shared.PurchasePrice = r[3].toMoney();
        const std::int64_t cents = (Shared.PurchasePrice.raw() * r[2].toInt64() + (Shared.PurchasePrice.raw() * r[2].toInt64() >= 0 ? 50 : -50)) / 100;
        Shared.Amount += db::Money::fromRaw(cents * 100);
    }
}

} // namespace shell
