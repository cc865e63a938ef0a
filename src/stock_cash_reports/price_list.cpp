#include "stock_cash_reports/price_list.h"

#include "platform/db/connection.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/formats.h"
#include "shared/shared_variables.h"

#include <QHash>

#include <optional>
#include <unordered_map>
#include <utility>

namespace price_list {

namespace {

using forms::FlexGrid;

constexpr int kCols = 5;
const int kWidths[kCols] = {0, 700, 3000, 1000, 1500};
const char* const kHeadings[kCols] = {"", "№", "Наименование", "Цена", "Кол-во на складе"};

// Names are matched the way the database matches them, letter case ignored: by folded keys,
// each name folded once.
using db::foldedKey;

struct KeyHash {
    size_t operator()(const QString& k) const { return qHash(k); }
    size_t operator()(const std::pair<QString, QString>& k) const { return qHash(k); }
};
template <class Key>
using NameMap = std::unordered_map<Key, db::Value, KeyHash>;

// Blanks only, as the stored names are padded with them.
QString trimBlanks(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

// The price cell of each listed name. One query per source instead of one per row, so a
// warehouse of thirty thousand goods lists at once.
class PriceSource {
public:
    PriceSource(const Choice& choice, bool oneGroup) : purchase_(choice.priceKind == kPurchasePrice)
    {
        db::Connection& c = mainDb();
        if (purchase_) {
            // The earliest line delivered to the warehouse, of whatever kind.
            QString sql = QStringLiteral("SELECT \"Наименование\", \"Цена\" FROM \"Отчет\" WHERE \"Кому\" = ?");
            db::Params params{choice.warehouse};
            if (oneGroup) {
                sql += QStringLiteral(" AND \"Группа\" = ?");
                params.push_back(choice.group);
            }
            sql += QStringLiteral(" ORDER BY \"Код\"");
            const db::Recordset lines = c.query(sql, params);
            for (const auto& row : lines.rows())
                if (!row[0].isNull())
                    firstDelivery_.try_emplace(foldedKey(row[0].toString()), row[1]);
            return;
        }
        // An item has one code in every warehouse: the first stock row of the item gives it.
        const db::Recordset items = c.query(
            QStringLiteral("SELECT \"Группа\", \"Наименование\", \"Мкод\" FROM \"Товары\" ORDER BY \"Код\""));
        for (const auto& row : items.rows())
            itemCode_.try_emplace({foldedKey(row[0].toString()), foldedKey(row[1].toString())}, row[2]);
        const db::Recordset prices = c.query(
            QStringLiteral("SELECT \"Мкод\", \"Цена\" FROM \"Цены\" WHERE \"Наименование\" = ? ORDER BY \"Ключ\""),
            {choice.priceKind});
        for (const auto& row : prices.rows())
            if (!row[0].isNull())
                namedPrice_.try_emplace(foldedKey(row[0].toString()), row[1]);
    }

    bool isPurchase() const { return purchase_; }

    // The price of a stock row, or nothing when it has none.
    std::optional<db::Money> price(const QString& group, const QString& name) const
    {
        if (purchase_) {
            const auto it = firstDelivery_.find(foldedKey(name));
            if (it == firstDelivery_.end() || it->second.isNull())
                return std::nullopt;
            return it->second.toMoney();
        }
        const auto code = itemCode_.find({foldedKey(group), foldedKey(name)});
        if (code == itemCode_.end() || code->second.isNull())
            return std::nullopt;
        const auto it = namedPrice_.find(foldedKey(code->second.toString()));
        if (it == namedPrice_.end() || it->second.isNull())
            return std::nullopt;
        return it->second.toMoney();
    }

private:
    bool purchase_;
    NameMap<QString> firstDelivery_;
    NameMap<std::pair<QString, QString>> itemCode_;
    NameMap<QString> namedPrice_;
};

} // namespace

void WriteHeadings(FlexGrid& grid)
{
    for (int c = 0; c < kCols; ++c)
        grid.setTextMatrix(0, c, QString::fromUtf8(kHeadings[c]));
}

void LayOutGrid(FlexGrid& grid)
{
    grid.setCols(kCols);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFixedCols(2);
    for (int c = 0; c < kCols; ++c)
        grid.setColWidth(c, kWidths[c]);
    WriteHeadings(grid);
}

int FillPriceList(FlexGrid& grid, const Choice& choice)
{
    const bool oneGroup = choice.group != kAllGroups;

    QString sql = QStringLiteral("SELECT \"Наименование\", \"Кво\", \"Группа\" FROM \"Товары\" WHERE \"Склад\" = ?");
    db::Params params{choice.warehouse};
    if (oneGroup) {
        sql += QStringLiteral(" AND \"Группа\" = ?");
        params.push_back(choice.group);
    }
    if (choice.inStockOnly)
        sql += QStringLiteral(" AND \"Кво\" > 0");
    sql += QStringLiteral(" ORDER BY \"Наименование\", \"Код\"");
    const db::Recordset stock = mainDb().query(sql, params);

    grid.setRedraw(false);
    grid.Clear();
    grid.setFixedRows(1);
    WriteHeadings(grid);
    const int count = stock.RecordCount();
    if (count == 0) {
        grid.setRows(2);
        grid.setRedraw(true);
        return 0;
    }

    const PriceSource prices(choice, oneGroup);
    grid.setRows(count + 1);
    grid.setColAlignment(1, forms::flexAlignLeftTop);
    grid.setColAlignment(2, forms::flexAlignLeftTop);
    int r = 1;
    for (const auto& row : stock.rows()) {
        grid.setTextMatrix(r, 1, QString::number(r));
        if (const auto price = prices.price(row[2].toString(), row[0].toString())) {
            grid.setTextMatrix(r, 3, forms::FormatCurrency(*price));
        } else {
            if (!prices.isPurchase()) {
                // A missing named price turns the whole column right, for the rest of the
                // window's life, and marks the row.
                grid.setRow(r);
                grid.setColAlignment(3, forms::flexAlignRightCenter);
            }
            grid.setTextMatrix(r, 3, kNoPrice);
        }
        grid.setTextMatrix(r, 2, trimBlanks(row[0].toString()));
        grid.setTextMatrix(r, 4, row[1].isNull() ? QString() : QString::number(row[1].toInt64()));
        ++r;
    }
    Shared.LoopCounter = r;
    grid.setRedraw(true);
    return count;
}

} // namespace price_list
