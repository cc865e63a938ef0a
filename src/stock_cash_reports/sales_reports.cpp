#include "stock_cash_reports/sales_reports.h"

#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/latest_lines.h"
#include "shared/line_mark.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/reports_window.h"

#include <QDate>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

using namespace forms;
using db::Money;

namespace {

const QString kAllGroups = QStringLiteral("Сводная по всем группам");

struct SalesItem {
    QString name;
    std::int64_t quantity = 0;  // net of returns
    Money sum;                  // net of returns
    db::Value purchasePrice;    // Цена of the latest line of the group and name
};

struct SalesGroup {
    QString name;
    std::vector<SalesItem> items;
};

// Sales of the period per group and item with the buyers' returns of each item and its latest
// purchase price. `groupNames` are the names of `groups` the sales are matched to (letter case
// ignored): the table's groups for the all-groups forms, the one chosen name for a single group.
// The sales come from one statement in group and name order; each goes to every group of its
// name, and the price is that of the latest line of its group and name.
void readSales(std::vector<SalesGroup>& groups, const std::vector<db::Value>& groupNames, bool byWarehouse,
               const QDate& start, const QDate& end)
{
    QString sql = QStringLiteral(
        "WITH s AS (SELECT \"Группа\" AS gr, \"Наименование\" AS n, sum(\"Кво\") AS kv, sum(\"Сумма\") AS sm "
        "           FROM \"Отчет\" WHERE \"Вид\" = ?1 AND \"Инфо\" <> ?2 AND %1 AND \"Дата\" BETWEEN ?4 AND ?5 "
        "           GROUP BY \"Группа\", \"Наименование\"), "
        "     r AS (SELECT \"Группа\" AS gr, \"Наименование\" AS n, sum(\"Кво\") AS kv, sum(\"Сумма\") AS sm "
        "           FROM \"Отчет\" WHERE \"Вид\" = ?6 AND \"Инфо\" = ?7 %2 "
        "           GROUP BY \"Группа\", \"Наименование\") "
        "SELECT s.gr, s.n, coalesce(s.kv, 0) - coalesce(r.kv, 0), coalesce(s.sm, 0) - coalesce(r.sm, 0) "
        "FROM s LEFT JOIN r ON r.gr = s.gr COLLATE NOCASE AND r.n = s.n COLLATE NOCASE "
        "WHERE s.gr IS NOT NULL ORDER BY s.gr, s.n");
    // The place condition: out of the warehouse, or anywhere but the stock-taking write-offs.
    // A warehouse nets out what buyers brought back to it; the firm, what they brought anywhere.
    sql = sql.arg(byWarehouse ? QStringLiteral("\"Откого\" = ?3") : QStringLiteral("\"Откого\" <> ?3"))
              .arg(byWarehouse ? QStringLiteral("AND \"Кому\" = ?3") : QString());
    const QString& place = byWarehouse ? Shared.CurrentWarehouse : codes::kFromShortage;
    const db::Params params{codes::kKindSale, codes::kInfoReturnToSupplier, place, start, end,
                            codes::kKindPurchase, codes::kInfoReturnFromBuyer};

    // The groups of each name, in key order.
    std::unordered_map<std::string, std::vector<size_t>> byName;
    for (size_t i = 0; i < groupNames.size(); ++i)
        if (!groupNames[i].isNull())
            byName[db::collationKey(groupNames[i].toString())].push_back(i);

    // A hidden item's returns are returns too.
    sql.replace(QStringLiteral("\"Инфо\""), LineMarkSql());
    const db::Recordset rs = mainDb().query(sql, params);
    if (rs.rows().empty())
        return;
    const LatestLines latest(LatestLines::Key::GroupAndName, QStringLiteral("\"Цена\""));
    for (const auto& row : rs.rows()) {
        const auto to = byName.find(db::collationKey(row[0].toString()));
        if (to == byName.end())
            continue;
        SalesItem item;
        item.name = row[1].toString();
        item.quantity = row[2].toInt64();
        item.sum = row[3].toMoney();
        if (const auto* line = latest.find(row[0], row[1]))
            item.purchasePrice = line->front();
        for (size_t g : to->second)
            groups[g].items.push_back(item);
    }
}

void layOutSalesGrid(FlexGrid& g)
{
    g.Clear();
    g.setCols(5);
    g.setRows(2);
    const int widths[] = {0, 5200, 1700, 2000, 2000};
    const char* headings[] = {"", "Наименование товара", "Продано товара", "Сумма продажи", "Прибыль"};
    for (int col = 0; col < 5; ++col) {
        g.setColWidth(col, widths[col]);
        g.setTextMatrix(0, col, QString::fromUtf8(headings[col]));
    }
}

// Rows a block takes: heading, items, total, and the empty row after it.
int blockRows(const SalesGroup& group) { return group.items.empty() ? 0 : int(group.items.size()) + 3; }

// Writes one group's block from row LoopCounter on and leaves the cursor two rows below its
// total; returns the block's sum and profit as shown.
std::pair<Money, Money> FillGroupSalesBlock(FlexGrid& g, const SalesGroup& group, const QString& heading)
{
    Money blockSum, blockProfit;
    if (group.items.empty()) {
        MsgBox(QStringLiteral("Информация отсутствует! "), vbCritical);
        return {blockSum, blockProfit};
    }
    int& cursor = Shared.LoopCounter;
    ++cursor;
    reports::redHeading(g, cursor - 1, QStringLiteral("ГРУППА: ") + heading);
    g.setColAlignment(1, flexAlignLeftCenter);
    for (const SalesItem& item : group.items) {
        Shared.ItemName = item.name;
        // The price the goods card would load; a line without one keeps the price held before.
        if (!item.purchasePrice.isNull())
            Shared.PurchasePrice = item.purchasePrice.toMoney();
        g.setTextMatrix(cursor, 1, item.name);
        g.setTextMatrix(cursor, 2, QString::number(item.quantity));
        g.setTextMatrix(cursor, 3, reports::fixed(item.sum));
        blockSum += reports::shownValue(g.TextMatrix(cursor, 3));
        g.setTextMatrix(cursor, 4, reports::fixed(item.sum - Shared.PurchasePrice * item.quantity));
        blockProfit += reports::shownValue(g.TextMatrix(cursor, 4));
        ++cursor;
    }
    g.setTextMatrix(cursor, 3, reports::fixed(blockSum));
    g.setTextMatrix(cursor, 4, reports::fixed(blockProfit));
    g.setTextMatrix(cursor, 1, QStringLiteral("ИТОГО ПО ГРУППЕ: ") + Shared.GoodsGroup);
    cursor += 2;
    return {blockSum, blockProfit};
}

} // namespace

void ShowSalesReport(frmОтчет& w)
{
    WaitCursor wait;
    const QDate start = w.DTPicker1->Value();
    const QDate end = w.DTPicker2->Value();
    FlexGrid& g = *w.MSFОтчет;
    const reports::GridFill fill(g);
    layOutSalesGrid(g);

    const bool byWarehouse = Shared.ReportKind == modes::kSalesByWarehouse;
    const bool oneGroup = Shared.ReportKind == modes::kSalesByGroup && w.Combo1->Text() != kAllGroups;

    std::vector<SalesGroup> groups;
    std::vector<db::Value> groupNames;
    if (oneGroup) {
        groups.push_back({Shared.GoodsGroup, {}});
        readSales(groups, {db::Value(Shared.GoodsGroup)}, false, start, end);
        Shared.LoopCounter = 1;
        const int rows = blockRows(groups[0]);
        g.setRows(std::max(2, rows));
        FillGroupSalesBlock(g, groups[0], w.Combo1->Text());
    } else {
        const db::Recordset rs =
            mainDb().query("SELECT \"Ключ\", \"Наименование\" FROM \"Группа\" ORDER BY \"Ключ\"");
        for (const auto& row : rs.rows()) {
            groups.push_back({row[1].toString(), {}});
            groupNames.push_back(row[1]);
        }
        if (groups.empty()) {
            MsgBox(QStringLiteral("Операций по складу ") + Shared.CurrentWarehouse + QStringLiteral(" не было!"));
        } else {
            readSales(groups, groupNames, byWarehouse, start, end);
            int rows = 1;
            for (const SalesGroup& group : groups)
                rows += blockRows(group);
            g.setRows(rows + 1);
            Money reportSum, reportProfit;
            Shared.LoopCounter = 1;
            for (const SalesGroup& group : groups) {
                Shared.GoodsGroup = group.name;
                const auto [sum, profit] = FillGroupSalesBlock(g, group, group.name);
                reportSum += sum;
                reportProfit += profit;
            }
            g.setRows(Shared.LoopCounter + 1);
            g.setTextMatrix(Shared.LoopCounter, 1, QStringLiteral("ИТОГО:"));
            g.setTextMatrix(Shared.LoopCounter, 3, reports::fixed(reportSum));
            g.setTextMatrix(Shared.LoopCounter, 4, reports::fixed(reportProfit));
        }
    }
    // The goods variables hold what the last item sold left in them, as after a card look-up.
    if (!Shared.ItemName.isEmpty())
        LoadGoodsCard();
    Shared.LoopCounter = 1;
    setStatusText(QStringLiteral("Данные загружены"));
}
