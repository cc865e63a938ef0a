/*
 * Checks the value of the goods in stock, summed into Shared.Amount from stock rows and the
 * purchase prices in the journal. Builders insert journal lines for the prices and stock rows for
 * the quantities, and the computation then adds to whatever Shared.Amount holds. The plain variant
 * leaves the goods variables of Shared changed, while the keeping variant must put them back.
 */
#include "shared/stock_capital.h"

#include "shared/operation_context.h"

#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using support::money;

namespace {

class StockCapitalTest : public support::DbTest {
protected:
    db::Money capital()
    {
        // The computation adds to Amount, so it has to be zeroed for the result to be the value of
        // this stock alone.
        Shared.Amount = db::Money();
        ComputeStockCapital();
        return Shared.Amount;
    }
};

TEST_F(StockCapitalTest, EachStockRowAtTheLatestPurchasePriceRounded)
{
    support::addJournalLine(db(), {.Наименование = "НИТКИ", .Цена = money("5"), .Группа = "ШВЕЙНОЕ"});
    // The later line wins over the price of 5 although its name and group are in small letters, so
    // the match ignores case.
    support::addJournalLine(db(), {.Наименование = "нитки", .Цена = money("0,1234"), .Группа = "швейное"});
    support::addStockRow(db(), {.Группа = "ШВЕЙНОЕ", .Наименование = "НИТКИ", .Склад = "А", .Кво = 1});
    support::addStockRow(db(), {.Группа = "ШВЕЙНОЕ", .Наименование = "НИТКИ", .Склад = "Б", .Кво = 1});
    // Each row gives 0,1234 rounded to 0,12, and two rows make 0,24. Rounding the sum of 0,2468
    // would give 0,25.
    EXPECT_EQ(capital(), money("0,24"));  // 0,12 per row, not 0,2468 rounded once

    // Called again without zeroing, the value adds up.
    ComputeStockCapital();
    EXPECT_EQ(Shared.Amount, money("0,48"));
}

TEST_F(StockCapitalTest, OnlyPositiveStockWithAPriceCounts)
{
    support::addJournalLine(db(), {.Наименование = "ИГЛЫ", .Цена = money("3"), .Группа = "ШВЕЙНОЕ"});
    support::addJournalLine(db(), {.Наименование = "ПУГОВИЦЫ", .Цена = money("2"), .Группа = "ШВЕЙНОЕ"});
    support::addStockRow(db(), {.Группа = "ШВЕЙНОЕ", .Наименование = "ИГЛЫ", .Склад = "А", .Кво = 10});
    support::addStockRow(db(), {.Группа = "ШВЕЙНОЕ", .Наименование = "ИГЛЫ", .Склад = "Б", .Кво = 0});
    support::addStockRow(db(), {.Группа = "ШВЕЙНОЕ", .Наименование = "ПУГОВИЦЫ", .Кво = -4});
    // No journal line: the price of the row valued before must not be taken for it.
    support::addStockRow(db(), {.Мкод = "9", .Группа = "ШВЕЙНОЕ", .Наименование = "НОЖНИЦЫ", .ЕдИзм = "КОМПЛ",
                                .Кво = 5});
    // 10 * 3 = 30. Counting the negative row would take off 4 * 2 = 8, and a price carried over to
    // the unpriced item would add to the sum.
    EXPECT_EQ(capital(), money("30"));
    // The plain variant leaves the goods variables at the unpriced row, so a caller that still
    // needs its picked item has to use the keeping variant.
    EXPECT_EQ(Shared.ItemName, "НОЖНИЦЫ");
    EXPECT_EQ(Shared.GoodsGroup, "ШВЕЙНОЕ");
    EXPECT_EQ(Shared.ItemCode, "9");
    EXPECT_EQ(Shared.GoodsUnit, "КОМПЛ");
}

TEST_F(StockCapitalTest, TheKeepingVariantLeavesTheGoodsVariablesAsTheyWere)
{
    support::addJournalLine(db(), {.Наименование = "ТУФЛИ", .Цена = money("20"), .Группа = "ОБУВЬ"});
    support::addStockRow(db(), {.Мкод = "7", .Группа = "ОБУВЬ", .Наименование = "ТУФЛИ", .ЕдИзм = "ПАРА",
                                .Кво = 2, .Размерность = "I", .Сетка = "Обувная"});
    // The item a goods card has picked.
    Shared.ItemName = "ВАЛЕНКИ";
    Shared.GoodsGroup = "ВАЛЕНКИ И УНТЫ";
    Shared.ItemCode = "3";
    Shared.SizeKind = "F";
    Shared.SizeGridName = "";
    Shared.GoodsUnit = "ШТ";
    Shared.PurchasePrice = money("10");
    Shared.RetailPrice = money("14");
    // Taken before the call, as the stock row differs from the picked item in every text field
    // compared below.
    const GoodsVariables picked = GoodsVariables::fromShared();

    Shared.Amount = db::Money();
    ComputeStockCapitalKeepingGoods();
    // 2 * 20 = 40: the price comes from the journal, not from the 10 the picked item has in
    // PurchasePrice.
    EXPECT_EQ(Shared.Amount, money("40"));
    const GoodsVariables after = GoodsVariables::fromShared();
    EXPECT_EQ((QStringList{after.ItemName, after.GoodsGroup, after.ItemCode, after.SizeKind, after.SizeGridName,
                           after.GoodsUnit}),
              (QStringList{picked.ItemName, picked.GoodsGroup, picked.ItemCode, picked.SizeKind, picked.SizeGridName,
                           picked.GoodsUnit}));
    EXPECT_EQ(after.PurchasePrice, picked.PurchasePrice);
    EXPECT_EQ(after.RetailPrice, picked.RetailPrice);
}

TEST_F(StockCapitalTest, EmptyStockAddsNothing)
{
    // A starting value other than zero tells adding nothing apart from resetting the amount.
    Shared.Amount = money("12");
    ComputeStockCapital();
    EXPECT_EQ(Shared.Amount, money("12"));
}

} // namespace
