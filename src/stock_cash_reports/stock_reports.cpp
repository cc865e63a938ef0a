/*
 * Fills the grid of the reports window with the stock of one warehouse, or with group matrices
 * that have a column per warehouse and consignee. The warehouse report reads its stock in two
 * queries, sizes the grid and writes the blocks downwards with a row cursor. Both matrices first
 * lay out their columns through SetUpWarehouseColumns, which leaves the column count in
 * frmОтчет::WarehouseColumnCount, and then place each quantity by looking its warehouse name up
 * among the headings. frmОтчет::NextGroupRow carries the place of the next group block from one
 * call to the next, and the value 2 means that the grid must be started afresh.
 */
#include "stock_cash_reports/stock_reports.h"

#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/reports_window.h"

#include <QCoreApplication>

#include <cmath>

#include <map>
#include <optional>
#include <vector>

using namespace forms;
using db::Money;

namespace {

const QString kNoInformation = QStringLiteral("Информация отсутствует! ");
const QString kLoaded = QStringLiteral("Данные загружены");
// The deleted goods' group, as the stock reports leave it out (case ignored by the database).
const QString kDeletedGroupWord = QStringLiteral("Удаленные");

// --- the stock of one warehouse ---------------------------------------------------------------

struct StockItem {
    QString name;
    int quantity = 0;
    // False when the journal has no purchase line for the name. The price and amount cells then
    // stay blank and the item adds nothing to the money totals, though its quantity still counts.
    bool priced = false;
    Money purchase, retail;
};

// A group without stock is kept with an empty item list, so an empty vector of groups means that
// there are no groups at all, not that the warehouse is empty.
struct StockGroup {
    QString name;
    std::vector<StockItem> items;
};

// The groups in stored order, each with the warehouse's goods in stock and the prices of each
// item's latest purchase-kind line of the same name (any group, any warehouse). One pass over
// the journal instead of one look-up per item.
std::vector<StockGroup> readWarehouseStock(const QString& warehouse)
{
    db::Connection& c = mainDb();
    std::vector<StockGroup> groups;
    // Maps a group key to an index into groups. An index stays good while the vector grows, where
    // a pointer or reference could be left dangling.
    std::map<std::int64_t, size_t> byKey;
    const db::Recordset gs = c.query(
        "SELECT \"Ключ\", \"Наименование\" FROM \"Группа\" WHERE \"Наименование\" <> ? ORDER BY \"Ключ\"",
        {kDeletedGroupWord});
    for (const auto& row : gs.rows()) {
        byKey[row[0].toInt64()] = groups.size();
        groups.push_back({row[1].toString(), {}});
    }
    if (groups.empty())
        return groups;

    const db::Recordset items = c.query(
        "SELECT g.\"Ключ\", t.\"Наименование\", t.\"Кво\", o.\"Код\", o.\"Цена\", o.\"ЦенаР\" "
        "FROM \"Группа\" g "
        "JOIN \"Товары\" t ON t.\"Группа\" = g.\"Наименование\" COLLATE NOCASE "
        "LEFT JOIN (SELECT \"Наименование\" AS n, max(\"Код\") AS k FROM \"Отчет\" WHERE \"Вид\" = ? "
        "           GROUP BY \"Наименование\") p ON p.n = t.\"Наименование\" COLLATE NOCASE "
        "LEFT JOIN \"Отчет\" o ON o.\"Код\" = p.k "
        "WHERE g.\"Наименование\" <> ? AND t.\"Склад\" = ? AND t.\"Кво\" <> 0 "
        "ORDER BY g.\"Ключ\", t.\"Наименование\", t.\"Код\"",
        {codes::kKindPurchase, kDeletedGroupWord, warehouse});
    for (const auto& row : items.rows()) {
        StockItem item;
        item.name = row[1].toString();
        item.quantity = row[2].toInt();
        // The code of the joined journal line is null exactly when the outer join found no line,
        // so it tells a missing purchase from one whose price is zero.
        item.priced = !row[3].isNull();
        item.purchase = row[4].toMoney();
        item.retail = row[5].toMoney();
        // at() throws on an unknown key, so both queries must leave out the same groups.
        groups[byKey.at(row[0].toInt64())].items.push_back(std::move(item));
    }
    return groups;
}

// Column 0 is fixed and has no width, so the visible data begin in column 1. Two rows are set at
// first because one of them is the fixed heading row.
void layOutWarehouseStock(FlexGrid& g)
{
    g.Clear();
    g.setCols(7);
    g.setRows(2);
    g.setFixedRows(1);
    const int widths[] = {0, 3500, 800, 1500, 1650, 1500, 1650};
    const char* headings[] = {"", "Наименование товара", "Кол-во", "Цена продажи", "Сумма продажи",
                              "Цена закупки", "Сумма закупки"};
    for (int col = 0; col < 7; ++col) {
        g.setColWidth(col, widths[col]);
        g.setTextMatrix(0, col, QString::fromUtf8(headings[col]));
    }
    g.setColAlignment(1, flexAlignLeftCenter);
}

// --- the matrices -----------------------------------------------------------------------------

// Columns of the warehouse headings, by the upper-cased name (a name can head two columns).
std::multimap<QString, int> warehouseColumns(const FlexGrid& g, int count)
{
    // Reads the headings back from row 0, so it must run after SetUpWarehouseColumns. With count 3
    // the warehouses stand in columns 2, 3 and 4.
    std::multimap<QString, int> columns;
    for (int col = 2; col <= count + 1; ++col)
        columns.emplace(g.TextMatrix(0, col).toUpper(), col);
    return columns;
}

void writeUnderWarehouse(FlexGrid& g, const std::multimap<QString, int>& columns, int row,
                         const QString& warehouse, const QString& text)
{
    // Upper-casing both sides makes the match independent of case. A warehouse without a heading
    // gives an empty range and nothing is written, although the callers still add its quantity to
    // the row total.
    const auto [first, last] = columns.equal_range(warehouse.toUpper());
    for (auto it = first; it != last; ++it)
        g.setTextMatrix(row, it->second, text);
}

} // namespace

void ShowWarehouseStockReport(frmОтчет& w)
{
    // Lets pending events, such as repaints, be handled before the queries and the filling hold up
    // the thread.
    QCoreApplication::processEvents();
    WaitCursor wait;
    setStatusText(QStringLiteral("Загрузка данных! Подождите, пожалуйста..."));
    FlexGrid& g = *w.MSFОтчет;
    // Kept in an optional so that reset() can end the fill before the focus and the current row
    // are set, rather than at the end of the function.
    std::optional<reports::GridFill> fill(std::in_place, g);
    layOutWarehouseStock(g);

    const std::vector<StockGroup> groups = readWarehouseStock(Shared.CurrentWarehouse);
    if (groups.empty()) {
        MsgBox(kNoInformation, vbCritical);
    } else {
        // Each group with stock takes its heading, its items, its total and one empty row.
        int rows = 1;
        // Groups of 2 and 4 items give 1 + 5 + 7 = 13, hence 14 rows. The first block takes rows 1
        // to 4 and leaves row 5 empty, the second takes 6 to 11 and leaves 12 empty, and row 13
        // holds the warehouse total. This count must stay in step with the moves of cursor below.
        for (const StockGroup& group : groups)
            if (!group.items.empty())
                rows += int(group.items.size()) + 3;
        g.setRows(rows + 1);

        Money warehouseSale, warehousePurchase;
        int cursor = 1;
        for (const StockGroup& group : groups) {
            Shared.GoodsGroup = group.name;
            if (group.items.empty())
                continue;
            reports::redHeading(g, cursor, group.name.toUpper());
            // Wider than the int of a single item, so that adding many quantities does not
            // overflow.
            std::int64_t groupQuantity = 0;
            Money groupSale, groupPurchase;
            for (const StockItem& item : group.items) {
                Shared.Quantity = item.quantity;
                Shared.ItemName = item.name;
                // Moved on before the price check, so that an unpriced item, which leaves the loop
                // body early, still keeps a row of its own.
                ++cursor;
                g.setTextMatrix(cursor, 1, item.name);
                g.setTextMatrix(cursor, 2, QString::number(item.quantity));
                groupQuantity += item.quantity;
                if (!item.priced)
                    continue;
                Shared.PurchasePrice = item.purchase;
                Shared.RetailPrice = item.retail;
                g.setTextMatrix(cursor, 3, reports::fixed(item.retail));
                g.setTextMatrix(cursor, 4, reports::fixed(item.retail * item.quantity));
                g.setTextMatrix(cursor, 5, reports::fixed(item.purchase));
                g.setTextMatrix(cursor, 6, reports::fixed(item.purchase * item.quantity));
                // Exact values added, rounded once when shown.
                groupSale += item.retail * item.quantity;
                groupPurchase += item.purchase * item.quantity;
            }
            ++cursor;
            g.setTextMatrix(cursor, 1, QStringLiteral("ИТОГО:"));
            g.setTextMatrix(cursor, 2, QString::number(groupQuantity));
            g.setTextMatrix(cursor, 4, reports::fixed(groupSale));
            g.setTextMatrix(cursor, 6, reports::fixed(groupPurchase));
            for (int col : {1, 2, 4, 6})
                g.setCellFontBoldAt(cursor, col, true);
            warehouseSale += groupSale;
            warehousePurchase += groupPurchase;
            // Steps over the group total and one empty row, to the heading of the next group or to
            // the warehouse total.
            cursor += 2;
        }
        // If no group has stock, cursor is still 1 and the grid ends up with the headings and a
        // zero warehouse total.
        g.setRows(cursor + 1);
        g.setTextMatrix(cursor, 1, QStringLiteral("ИТОГО ПО СКЛАДУ: ") + Shared.CurrentWarehouse);
        g.setTextMatrix(cursor, 4, reports::fixed(warehouseSale));
        g.setTextMatrix(cursor, 6, reports::fixed(warehousePurchase));
        Shared.LoopCounter = cursor;
    }

    fill.reset();
    g.setFocus(Qt::OtherFocusReason);
    if (g.Rows() > 1)
        g.setRow(1);
    setStatusText(kLoaded);
}

void SetUpWarehouseColumns(frmОтчет& w)
{
    FlexGrid& g = *w.MSFОтчет;
    const db::Recordset rs = mainDb().query(
        "SELECT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = ? OR \"Тип\" = ? ORDER BY \"Ключ\"",
        {codes::kWarehouse, codes::kConsignee});
    // With 3 parties the grid gets 8 columns: the zero-width column 0, the name in 1, the parties
    // in 2 to 4, the total quantity in 5 and the two amounts in 6 and 7. The matrices find their
    // last three columns as count + 2, count + 3 and count + 4.
    const int count = rs.RecordCount();
    g.setCols(count + 5);
    frmОтчет::WarehouseColumnCount = count;
    Shared.LoopCounter2 = count;

    g.setColWidth(0, 0);
    g.setColWidth(1, 2500);
    // Without parties there is nothing to share out and the division below would be by zero. For a
    // width of 11750, 4 parties get 6000 / 4 = 1500 each, while 30 parties would get 200 and are
    // raised to 300.
    if (count > 0) {
        // A grid too narrow for its fixed columns still shows the warehouses.
        const int width = std::max(300, int(std::lround((g.Width() - 5750) / double(count))));
        for (int col = 2; col <= count + 1; ++col)
            g.setColWidth(col, width);
    }
    g.setColWidth(count + 2, 700);
    g.setColWidth(count + 3, 1050);
    g.setColWidth(count + 4, 1050);

    g.setTextMatrix(0, 1, QStringLiteral("Наименование"));
    // warehouseColumns matches stock rows against these headings, so the names have to be written
    // as they are stored.
    for (int i = 0; i < count; ++i)
        g.setTextMatrix(0, i + 2, rs.rows()[size_t(i)][0].toString());
    g.setColAlignment(1, flexAlignLeftCenter);
    g.setTextMatrix(0, count + 2, QStringLiteral("Всего"));
    g.setTextMatrix(0, count + 3, QStringLiteral("СуммаЗ"));
    g.setTextMatrix(0, count + 4, QStringLiteral("СуммаР"));
}

void ShowAllGroupsStockMatrix(frmОтчет& w)
{
    WaitCursor wait;
    FlexGrid& g = *w.MSFОтчет;
    const reports::GridFill fill(g);
    g.Clear();
    // Comes after Clear, which would wipe the headings, and before warehouseColumns, which reads
    // them.
    SetUpWarehouseColumns(w);
    const int count = frmОтчет::WarehouseColumnCount;
    const auto columns = warehouseColumns(g, count);
    db::Connection& c = mainDb();

    // An average price as the sum and count of the lines that have one, so that the total
    // times the average is exact.
    struct Average {
        // Prices of 10, 20 and 20 are kept as 50 over 3 lines. For 7 pieces that gives 350 / 3 =
        // 116.67, where an average rounded to 16.67 first would give 116.69.
        Money sum;
        std::int64_t lines = 0;
    };
    // An empty stock list means that the group gets no row. The flag priced says that the journal
    // has lines for the group, yet either average may still have no lines behind it.
    struct Summary {
        QString name;
        std::vector<std::pair<QString, std::int64_t>> stock;
        bool priced = false;
        Average purchase, retail;
    };
    std::vector<Summary> groups;
    std::map<std::int64_t, size_t> byKey;
    // The deleted goods' group is read here too, but the stock query leaves it out, so its stock
    // list stays empty and it gets no row.
    const db::Recordset gs = c.query("SELECT \"Ключ\", \"Наименование\" FROM \"Группа\" ORDER BY \"Ключ\"");
    for (const auto& row : gs.rows()) {
        byKey[row[0].toInt64()] = groups.size();
        groups.push_back({row[1].toString(), {}, false, {}, {}});
    }

    if (groups.empty()) {
        MsgBox(kNoInformation, vbCritical);
    } else {
        const db::Recordset stock = c.query(
            "SELECT g.\"Ключ\", t.\"Склад\", sum(t.\"Кво\") FROM \"Группа\" g "
            "JOIN \"Товары\" t ON t.\"Группа\" = g.\"Наименование\" COLLATE NOCASE "
            "WHERE t.\"Группа\" <> ? GROUP BY g.\"Ключ\", t.\"Склад\" ORDER BY g.\"Ключ\", t.\"Склад\"",
            {kDeletedGroupWord});
        for (const auto& row : stock.rows())
            groups[byKey.at(row[0].toInt64())].stock.emplace_back(row[1].toString(), row[2].toInt64());
        // Journal lines of every kind enter the averages, not just purchases. count() over a price
        // column skips nulls, so a line without a price affects neither the sum nor the divisor.
        const db::Recordset prices = c.query(
            "SELECT g.\"Ключ\", a.pc, a.pn, a.rc, a.rn FROM \"Группа\" g "
            "JOIN (SELECT \"Группа\" AS gr, sum(\"Цена\") AS pc, count(\"Цена\") AS pn, sum(\"ЦенаР\") AS rc, "
            "             count(\"ЦенаР\") AS rn FROM \"Отчет\" "
            "      WHERE \"Группа\" <> ? GROUP BY \"Группа\") a ON a.gr = g.\"Наименование\" COLLATE NOCASE",
            {kDeletedGroupWord});
        for (const auto& row : prices.rows()) {
            Summary& s = groups[byKey.at(row[0].toInt64())];
            s.priced = true;
            s.purchase = {row[1].toMoney(), row[2].toInt64()};
            s.retail = {row[3].toMoney(), row[4].toInt64()};
        }
    }

    // The row count covers the headings and each group with goods, and one more is added for the
    // total: 3 such groups give 5 rows. A group whose quantities add up to zero still has its row,
    // as the stock query does not filter on quantity.
    int rows = 1;
    for (const Summary& s : groups)
        if (!s.stock.empty())
            ++rows;
    g.setRows(rows + 1);

    // Exact values added, each shown amount rounded once.
    db::ExactSum purchaseTotal, saleTotal;
    int cursor = 1;
    for (const Summary& s : groups) {
        Shared.GoodsGroup = s.name;
        if (s.stock.empty())
            continue;
        std::int64_t total = 0;
        for (const auto& [warehouse, quantity] : s.stock) {
            g.setTextMatrix(cursor, 1, s.name);
            total += quantity;
            writeUnderWarehouse(g, columns, cursor, warehouse, QString::number(quantity));
        }
        g.setTextMatrix(cursor, count + 2, QString::number(total));
        if (s.priced) {
            // A plain average over the lines, not weighted by quantity; none without a price.
            const auto put = [&](int column, const Average& average, db::ExactSum& reportTotal) {
                if (average.lines == 0)
                    return;
                db::ExactSum value;
                value.add(average.sum, total, average.lines);
                g.setTextMatrix(cursor, column, reports::fixed(value.roundedToKopecks()));
                // The unrounded value goes into the report total, so the total can differ from the
                // sum of the cells shown: two amounts of 10.004 appear as 10.00 each but total
                // 20.01.
                reportTotal.add(value);
            };
            put(count + 3, s.purchase, purchaseTotal);
            put(count + 4, s.retail, saleTotal);
        }
        ++cursor;
    }
    g.setRows(cursor + 1);
    g.setTextMatrix(cursor, 1, QStringLiteral("ИТОГО:"));
    g.setTextMatrix(cursor, count + 3, reports::fixed(purchaseTotal.roundedToKopecks()));
    g.setTextMatrix(cursor, count + 4, reports::fixed(saleTotal.roundedToKopecks()));
    Shared.LoopCounter = cursor;

    setStatusText(kLoaded);
    // Makes the next ShowGroupStockMatrix clear this matrix instead of appending below it.
    frmОтчет::NextGroupRow = 2;
}

void ShowGroupStockMatrix(frmОтчет& w)
{
    WaitCursor wait;
    FlexGrid& g = *w.MSFОтчет;
    const reports::GridFill fill(g);
    int cursor;
    // cursor is the row of the first item, with the group heading one row above, hence the start
    // at 2. A later block keeps the columns laid out by the first one, and a stored row of 2 means
    // that no block has been written yet.
    if (w.Check1->Value() == 1) {
        g.Clear();
        SetUpWarehouseColumns(w);
        cursor = 2;
    } else {
        cursor = frmОтчет::NextGroupRow;
        if (cursor == 2) {
            g.Clear();
            SetUpWarehouseColumns(w);
        }
    }
    const int count = frmОтчет::WarehouseColumnCount;
    const auto columns = warehouseColumns(g, count);
    const QString group = Shared.GoodsGroup;

    // The item names in the order they first occur, their stock rows, and the prices of each
    // name's latest purchase-kind line in the group: one query for the block.
    const db::Recordset rs = mainDb().query(
        "WITH names AS (SELECT \"Наименование\" AS n, min(\"Код\") AS first FROM \"Товары\" "
        "               WHERE \"Группа\" = ?1 GROUP BY \"Наименование\"), "
        "     latest AS (SELECT \"Наименование\" AS n, max(\"Код\") AS k FROM \"Отчет\" "
        "               WHERE \"Группа\" = ?1 AND \"Вид\" = ?2 GROUP BY \"Наименование\") "
        "SELECT names.first, names.n, t.\"Склад\", t.\"Кво\", o.\"Код\", o.\"Цена\", o.\"ЦенаР\" "
        "FROM names JOIN \"Товары\" t ON t.\"Группа\" = ?1 AND t.\"Наименование\" = names.n COLLATE NOCASE "
        "     AND t.\"Кво\" <> 0 "
        "LEFT JOIN latest ON latest.n = names.n COLLATE NOCASE "
        "LEFT JOIN \"Отчет\" o ON o.\"Код\" = latest.k "
        "ORDER BY names.first, t.\"Код\"",
        {group, codes::kKindPurchase});

    // The query sorts by the first code of each name, so the stock rows of one item are adjacent
    // and a change of that code marks a new item.
    int items = 0;
    for (size_t i = 0; i < rs.rows().size(); ++i)
        if (i == 0 || rs.rows()[i][0] != rs.rows()[i - 1][0])
            ++items;
    // With cursor 2 and 3 items the heading is in row 1, the items in 2 to 4 and the group total
    // in 5, which takes 6 rows.
    g.setRows(cursor + items + 1);
    reports::redHeading(g, cursor - 1, group.toUpper());

    Money blockPurchase, blockSale;
    const auto& rows = rs.rows();
    for (size_t i = 0; i < rows.size();) {
        const db::Value first = rows[i][0];
        Shared.ItemName = rows[i][1].toString();
        Shared.Quantity = 0;
        std::int64_t quantity = 0;
        const size_t itemRow = i;
        // The inner loop alone advances i, gathering all stock rows of one item into a single grid
        // row.
        for (; i < rows.size() && rows[i][0] == first; ++i) {
            g.setTextMatrix(cursor, 1, Shared.ItemName);
            quantity += rows[i][3].toInt64();
            writeUnderWarehouse(g, columns, cursor, rows[i][2].toString(), QString::number(rows[i][3].toInt64()));
        }
        Shared.Quantity = int(quantity);
        g.setTextMatrix(cursor, count + 2, QString::number(quantity));
        // Each stock row of an item carries the same joined journal line, so the prices are read
        // from its first row.
        if (!rows[itemRow][4].isNull()) {
            const Money purchase = rows[itemRow][5].toMoney();
            const Money retail = rows[itemRow][6].toMoney();
            g.setTextMatrix(cursor, count + 3, reports::fixed(purchase * quantity));
            g.setTextMatrix(cursor, count + 4, reports::fixed(retail * quantity));
            blockPurchase += purchase * quantity;
            blockSale += retail * quantity;
        }
        ++cursor;
    }

    // With the total in row 5 the next block starts its items at row 8 and its heading at row 7,
    // which leaves row 6 empty.
    frmОтчет::NextGroupRow = cursor + 3;
    g.setRows(cursor + 1);
    g.setTextMatrix(cursor, count + 4, reports::fixed(blockSale));
    g.setTextMatrix(cursor, count + 3, reports::fixed(blockPurchase));
    reports::redHeading(g, cursor, QStringLiteral("ИТОГО ПО ГРУППЕ:  ") + group);
    Shared.LoopCounter = cursor;
    setStatusText(kLoaded);
}
