/*
 * Answers small catalogue questions with queries on the goods, counterparty, price and journal
 * tables. Most results go into the shared variables that also hold the inputs, so a caller sets
 * the item, the table name or the current grid first and reads the variables afterwards. Those
 * lookups swallow database errors: the caller sees only values left as they were or, for a new
 * item code, the no-code value. SellingPriceNames returns its list instead and has no handler, so
 * an error there reaches its caller.
 */
#include "shared/lookups.h"

#include "platform/db/connection.h"
#include "platform/forms/flex_grid.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"

#include <QSet>
#include <QStringList>

#include <set>

namespace {

// The tables each lookup may name; anything else is treated as a table that cannot be read.
const QStringList kCodeTables = {QStringLiteral("Товары"), QStringLiteral("Контрагенты")};
const QStringList kGroupTables = {QStringLiteral("Отчет"), QStringLiteral("Товары")};

// A table name cannot be bound as a parameter, so it is pasted into the SQL. Quotes inside it are
// not escaped; callers must check the name against the lists above first.
QString quoted(const QString& table) { return QChar('"') + table + QChar('"'); }

} // namespace

void LoadGoodsCard()
{
    db::Connection& c = mainDb();
    try {
        // When several stock rows share the group and name, the lowest Код wins here, while
        // LoadGoodsGridKind takes the highest.
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Мкод\", \"Размерность\", \"ЕдИзм\", \"Группа\", \"Сетка\" FROM \"Товары\" "
                           "WHERE \"Группа\" = ? AND \"Наименование\" = ? ORDER BY \"Код\" LIMIT 1"),
            {Shared.GoodsGroup, Shared.ItemName});
        if (rs.RecordCount() > 0) {
            Shared.ItemCode = rs.Fields(0).toString();
            Shared.SizeKind = rs.Fields(1).toString();
            Shared.GoodsUnit = rs.Fields(2).toString();
            // Takes over the spelling of the stock row; the journal query below then searches with
            // it.
            Shared.GoodsGroup = rs.Fields(3).toString();
            // Tests the SizeKind assigned just above, so the order matters. An item without a grid
            // leaves the earlier SizeGridName in place.
            if (Shared.SizeKind != codes::kNoGrid && !rs.Fields(4).isNull())
                Shared.SizeGridName = rs.Fields(4).toString();
        }
    } catch (const db::Error&) {
    }
    // A separate try, so that the prices are still looked up when reading the stock row failed.
    try {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Цена\", \"ЦенаР\" FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                           "ORDER BY \"Код\" DESC LIMIT 1"),
            {Shared.GoodsGroup, Shared.ItemName});
        if (rs.RecordCount() > 0) {
            // An empty price keeps the one held before, as a failed conversion would.
            if (!rs.Fields(0).isNull())
                Shared.PurchasePrice = rs.Fields(0).toMoney();
            if (!rs.Fields(1).isNull())
                Shared.RetailPrice = rs.Fields(1).toMoney();
        }
    } catch (const db::Error&) {
    }
}

void NextItemCode()
{
    // Set before any check, so an unknown table or a database error leaves this value and not the
    // code of an earlier item.
    Shared.ItemCode = codes::kNoItemCode;
    if (!kCodeTables.contains(Shared.LookupTable))
        return;
    try {
        db::Connection& c = mainDb();
        const QString table = quoted(Shared.LookupTable);
        if (c.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt64() == 0) {
            Shared.ItemCode = QStringLiteral("1");
            return;
        }
        // Compared as numbers, not as text: of "7" and "12" the greatest is 12 and the new code
        // "13", where a text comparison would pick "7". The cast drops a fraction, so 12.5 also
        // gives 13.
        const double greatest = c.scalar(QStringLiteral("SELECT max(val(\"Мкод\")) FROM ") + table).toDouble();
        Shared.ItemCode = QString::number(static_cast<std::int64_t>(greatest) + 1);
    } catch (const db::Error&) {
    }
}

void LoadGoodsGridKind()
{
    try {
        const db::Recordset rs = mainDb().query(
            QStringLiteral("SELECT \"Размерность\", \"Сетка\" FROM \"Товары\" WHERE \"Наименование\" = ? "
                           "AND \"Группа\" = ? ORDER BY \"Код\" DESC LIMIT 1"),
            {Shared.ItemName, Shared.GoodsGroup});
        if (rs.RecordCount() == 0)
            return;
        // Exact: a lower-case letter is no grid kind.
        const QString kind = rs.Fields(0).toString();
        // An empty or unknown kind also becomes kNoGrid. The grid name below is taken whatever the
        // kind is, unlike in LoadGoodsCard.
        Shared.SizeKind = (kind == codes::kSizesAndHeights || kind == codes::kSizesOnly) ? kind : codes::kNoGrid;
        if (!rs.Fields(1).isNull())
            Shared.SizeGridName = rs.Fields(1).toString();
    } catch (const db::Error&) {
    }
}

void LookUpGoodsGroup()
{
    auto* grid = qobject_cast<forms::FlexGrid*>(Shared.CurrentControl.data());
    if (!grid || !kGroupTables.contains(Shared.LookupTable))
        return;
    const int row = grid->Row();
    if (row < 0 || row >= grid->Rows() || grid->Cols() < 1)
        return;
    bool numeric = false;
    // A blank cell or a heading does not convert and ends the lookup with GoodsGroup unchanged; "
    // 42 " is trimmed and searched as 42.
    const qlonglong key = grid->TextMatrix(row, 0).trimmed().toLongLong(&numeric);
    if (!numeric)
        return;
    try {
        const db::Value group = mainDb().scalar(
            QStringLiteral("SELECT \"Группа\" FROM ") + quoted(Shared.LookupTable) + QStringLiteral(" WHERE \"Код\" = ?"),
            {key});
        if (!group.isNull())
            Shared.GoodsGroup = group.toString();
    } catch (const db::Error&) {
    }
}

std::vector<db::Value> SellingPriceNames()
{
    // Read in key order and grouped here: grouping in the query sorts every price by its name.
    // The rows are stepped through without being taken, as most repeat a spelling already met.
    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return db::compareNoCase(a, b) < 0; }
    };
    // Two filters work in turn: the exact bytes first, then the name without letter case. For the
    // rows "Опт", "опт", "Опт", Null the second passes the first filter but not the second, the
    // third stops at the first, and the result is "Опт", Null.
    std::vector<db::Value> names;
    QSet<QByteArray> spellings;
    std::set<QString, NoCaseLess> groups;
    bool unnamed = false;
    mainDb().forEach(QStringLiteral("SELECT \"Наименование\" FROM \"Цены\" ORDER BY \"Ключ\""), {},
                     [&](const db::RowView& row) {
                         if (row.isNull(0)) {
                             if (!unnamed)
                                 names.emplace_back();
                             unnamed = true;
                             return;
                         }
                         const QByteArrayView spelling = row.utf8(0);
                         // The lookup wraps the row's bytes without copying them. What goes into
                         // the set must be a real copy, because the view belongs to the current
                         // row only.
                         if (spellings.contains(QByteArray::fromRawData(spelling.data(), spelling.size())))
                             return;
                         spellings.insert(spelling.toByteArray());
                         const QString name = QString::fromUtf8(spelling);
                         if (groups.insert(name).second)
                             names.emplace_back(name);
                     });
    return names;
}
