/*
 * Checks the lookups that read goods records and write what they find into Shared: the goods card,
 * the next free code, the size grid and the group of a grid row. Input and output share the same
 * fields, so a test sets the group and item name, or a table name, calls the lookup and reads the
 * fields back. Many cases first put a marker such as ПРЕЖНЯЯ or "?" into a field, which tells a
 * value that was kept from one that was written. What a lookup leaves alone when it finds nothing
 * is as much part of the contract as what it sets.
 */
#include "shared/lookups.h"

#include "platform/forms/flex_grid.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using support::money;

namespace {

class LookupsTest : public support::DbTest {};

TEST_F(LookupsTest, GoodsCardTakesTheMostRecentLine)
{
    // Two stock rows share the code 12, and the first is the one given a size kind and a grid; the
    // card is expected to show those.
    support::addStockRow(db(), {.Мкод = "12", .Группа = "ОБУВЬ", .Наименование = "САПОГИ", .ЕдИзм = "ПАР",
                                .Склад = "А", .Размерность = "R", .Сетка = "ДЕТСКАЯ"});
    support::addStockRow(db(), {.Мкод = "12", .Группа = "ОБУВЬ", .Наименование = "САПОГИ", .ЕдИзм = "ПАР",
                                .Склад = "Б"});
    const auto line = [&](const char* kind, const char* from, const char* price, const char* retail) {
        support::addJournalLine(db(), {.Вид = kind, .Откого = from, .Наименование = "САПОГИ",
                                       .Цена = money(price), .ЦенаР = money(retail), .Группа = "ОБУВЬ"});
    };
    line("Закупка", "ПОСТАВЩИК", "100", "150");
    line("Продажа", "СКЛАД", "100", "160");
    line("Закупка", "ПОСТАВЩИК", "110", "170");
    // The same item name in another group, entered after the others: 999 must not become the
    // purchase price.
    support::addJournalLine(db(), {.Наименование = "САПОГИ", .Цена = money("999"), .Группа = "ДРУГАЯ"});

    Shared.GoodsGroup = "обувь";
    Shared.ItemName = "сапоги";
    LoadGoodsCard();
    EXPECT_EQ(Shared.ItemCode, "12");
    EXPECT_EQ(Shared.SizeKind, "R");
    EXPECT_EQ(Shared.GoodsUnit, "ПАР");
    EXPECT_EQ(Shared.GoodsGroup, "ОБУВЬ");  // as stored
    EXPECT_EQ(Shared.SizeGridName, "ДЕТСКАЯ");
    // Of the purchases at 100 and 110 the later one counts, and its retail price 170 also replaces
    // the 160 of the sale between them.
    EXPECT_EQ(Shared.PurchasePrice, money("110"));
    EXPECT_EQ(Shared.RetailPrice, money("170"));

    // The supplier list skips lines from Приход, but the card takes its prices from them.
    line("Закупка", "Приход", "90", "120");  // a stock-taking line entered last
    LoadGoodsCard();
    EXPECT_EQ(Shared.PurchasePrice, money("90"));
    EXPECT_EQ(Shared.RetailPrice, money("120"));
}

TEST_F(LookupsTest, GoodsCardKeepsWhatItCannotFind)
{
    support::addStockRow(db(), {.Мкод = "3", .Группа = "ОБУВЬ", .Наименование = "ТУФЛИ", .Размерность = "F",
                                .Сетка = "СТАРАЯ"});
    Shared.SizeGridName = "ПРЕЖНЯЯ";
    Shared.PurchasePrice = money("1");
    Shared.RetailPrice = money("2");
    Shared.GoodsGroup = "ОБУВЬ";
    Shared.ItemName = "ТУФЛИ";
    LoadGoodsCard();  // stock row but no journal line, no grid
    EXPECT_EQ(Shared.ItemCode, "3");
    EXPECT_EQ(Shared.SizeKind, "F");
    // With size kind F the СТАРАЯ of the stock row is not taken over.
    EXPECT_EQ(Shared.SizeGridName, "ПРЕЖНЯЯ");
    EXPECT_EQ(Shared.PurchasePrice, money("1"));
    EXPECT_EQ(Shared.RetailPrice, money("2"));

    Shared.ItemName = "НЕТ ТАКОГО";
    LoadGoodsCard();
    // The code is still the 3 found by the first call.
    EXPECT_EQ(Shared.ItemCode, "3");
    EXPECT_EQ(Shared.GoodsUnit, "ШТ");
    EXPECT_EQ(Shared.GoodsGroup, "ОБУВЬ");
}

// The next code is the greatest numeric code plus one. Compared as text, 9 would beat 10 and the
// second case would give 10 instead of 11; abc is passed over, so 7 leads to 8. A table name that
// is not accepted gives " 0", with a leading blank.
TEST_F(LookupsTest, NextItemCode)
{
    struct Case { const char* table; std::vector<const char*> codes; const char* next; };
    const std::vector<Case> cases = {
        {"Товары", {}, "1"},
        {"Товары", {"1", "2", "9", "10"}, "11"},
        {"Товары", {"7", "abc"}, "8"},
        {"Контрагенты", {"4", "15"}, "16"},
        {"Нет", {"4"}, " 0"},
        {"Отчет", {"4"}, " 0"},                            // not a table with codes
        {"Товары; DELETE FROM Товары", {"4"}, " 0"},
    };
    for (const Case& c : cases) {
        db().execute("DELETE FROM Товары");
        db().execute("DELETE FROM Контрагенты");
        for (const char* code : c.codes) {
            // The codes go into both tables, so one loop serves the cases of either.
            support::addStockRow(db(), {.Мкод = code});
            support::addCounterparty(db(), {.Мкод = code});
        }
        Shared.LookupTable = c.table;
        Shared.ItemCode = "x";
        NextItemCode();
        EXPECT_EQ(Shared.ItemCode, c.next) << c.table;
        // The row count must still match the codes added, so the DELETE inside the last table name
        // was not run.
        EXPECT_EQ(db().scalar("SELECT count(*) FROM Товары").toInt(), static_cast<int>(c.codes.size()));
    }
}

TEST_F(LookupsTest, GridKindIsExact)
{
    struct Case { const char* stored; const char* grid; const char* kind; const char* gridName; };
    const Case cases[] = {
        {"R", "ДЕТСКАЯ", "R", "ДЕТСКАЯ"},
        {"I", "ОБУВНАЯ", "I", "ОБУВНАЯ"},
        {"r", "ДЕТСКАЯ", "F", "ДЕТСКАЯ"},
        {"", "", "F", "ПРЕЖНЯЯ"},
    };
    for (const Case& c : cases) {
        db().execute("DELETE FROM Товары");
        support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "САПОГИ", .Размерность = c.stored,
                                    .Сетка = c.grid});
        Shared.GoodsGroup = "ОБУВЬ";
        Shared.ItemName = "САПОГИ";
        Shared.SizeKind = "?";
        Shared.SizeGridName = "ПРЕЖНЯЯ";
        LoadGoodsGridKind();
        EXPECT_EQ(Shared.SizeKind, c.kind) << c.stored;
        EXPECT_EQ(Shared.SizeGridName, c.gridName) << c.stored;
    }
    Shared.ItemName = "НЕТ ТАКОГО";
    LoadGoodsGridKind();
    EXPECT_EQ(Shared.SizeKind, "F");
    EXPECT_EQ(Shared.SizeGridName, "ПРЕЖНЯЯ");
}

TEST_F(LookupsTest, GroupOfTheRecordInTheCurrentRow)
{
    const int line = support::addJournalLine(db(), {.Группа = "ОБУВЬ"});
    support::addStockRow(db(), {.Группа = "ОБУВЬ"});
    const int stock = support::addStockRow(db(), {.Группа = "ШАПКИ"});  // a key no journal line has
    forms::FlexGrid grid;
    // One heading row and three data rows; column 0 holds the record key that the lookup reads
    // from the current row.
    grid.setRows(4);
    grid.setTextMatrix(1, 0, QString::number(line));
    grid.setTextMatrix(2, 0, QString::number(stock));
    grid.setTextMatrix(3, 0, "");  // the blank row after the data

    struct Case { const char* table; int row; const char* group; };
    const Case cases[] = {
        {"Отчет", 1, "ОБУВЬ"},
        {"Товары", 2, "ШАПКИ"},
        {"Отчет", 3, "ПРЕЖНЯЯ"},
        {"Отчет", 2, "ПРЕЖНЯЯ"},   // no journal line with that key
        {"Касса", 1, "ПРЕЖНЯЯ"},   // not a table of goods records
    };
    for (const Case& c : cases) {
        grid.setRow(c.row);
        Shared.CurrentControl = &grid;
        Shared.LookupTable = c.table;
        Shared.GoodsGroup = "ПРЕЖНЯЯ";
        LookUpGoodsGroup();
        EXPECT_EQ(Shared.GoodsGroup, c.group) << c.table << " row " << c.row;
        // Unlike the list fillers, this lookup leaves the control in the slot.
        EXPECT_EQ(Shared.CurrentControl.data(), &grid);
    }
}

} // namespace
