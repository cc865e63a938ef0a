/*
 * Runs the procedures that fill a combo box from the database and checks the rows and the text
 * they leave in it. A procedure takes its box from Shared.CurrentControl and its filters from
 * other fields of Shared, so a test seeds tables, sets those fields and then calls fill(). The
 * fixture owns the box, which keeps its contents between calls within one test; several checks
 * depend on that leftover state. The last test calls the procedures directly, because there the
 * slot is not expected to end up empty after success.
 */
#include "shared/list_fillers.h"

#include "platform/forms/controls.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class ListFillersTest : public support::DbTest {
protected:
    forms::ComboBox box;

    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < box.ListCount(); ++i)
            out << box.List(i);
        return out;
    }
    void party(const char* name, const char* type)
    {
        support::addCounterparty(db(), {.Наименование = name, .Тип = type});
    }
    void group(const char* name) { db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {name}); }
    // The code and the zero price are fixed, since the price tests look at names alone.
    void price(const char* name)
    {
        db().execute("INSERT INTO Цены (Мкод, Наименование, Цена) VALUES ('1', ?, 0)", {name});
    }
    // Takes any callable without arguments. The slot has to be set again for each call, because a
    // procedure that succeeds is expected to leave it null.
    template <class F>
    void fill(F procedure)
    {
        Shared.CurrentControl = &box;
        procedure();
        EXPECT_TRUE(Shared.CurrentControl.isNull());
    }
};

TEST_F(ListFillersTest, CounterpartiesOfOneTypeAreAppendedInNameOrder)
{
    party("Яблоко", "Поставщик");
    party("АРБУЗ", "Поставщик");
    party("ёлка", "Поставщик");
    party("Арбуз", "Поставщик");  // the same name in other letters is listed once
    party("ЕВРОПА", "Поставщик");
    party("БАЗА", "Покупатель");

    box.AddItem("ПРЕЖНИЙ");
    Shared.CounterpartyType = "Поставщик";
    fill(FillCounterpartyCombo);
    // Four names plus the old row: the two spellings of АРБУЗ count once and БАЗА is a buyer. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(items().size(), 5);
    EXPECT_EQ(items()[0], "ПРЕЖНИЙ");
    // Which of the two spellings is kept is left open, hence the comparison in capitals.
    EXPECT_EQ(items()[1].toUpper(), "АРБУЗ");
    // By code point ё comes after я, which would put ёлка last; the expected order is alphabetical
    // and ignores case.
    EXPECT_EQ(items().mid(2), (QStringList{"ЕВРОПА", "ёлка", "Яблоко"}));
    EXPECT_EQ(box.Text(), items()[1]);
    // Index 0 is the old row, so the selection is the first name this call appended.
    EXPECT_EQ(box.ListIndex(), 1);
}

TEST_F(ListFillersTest, TwoTypesInOneBoxTakeTheTextOfTheSecondCall)
{
    party("КОМИССИОНЕР", "Контрагент");
    party("ТОЧКА", "Склад");
    party("БАЗА", "Склад");

    box.Clear();
    Shared.CounterpartyType = "Контрагент";
    fill(FillCounterpartyCombo);
    Shared.CounterpartyType = "Склад";
    fill(FillCounterpartyCombo);
    // Names are sorted within one call, not across the box: КОМИССИОНЕР from the first call stays
    // ahead of БАЗА.
    EXPECT_EQ(items(), (QStringList{"КОМИССИОНЕР", "БАЗА", "ТОЧКА"}));
    EXPECT_EQ(box.Text(), "БАЗА");

    // A second type without names keeps the list and shows the prompt.
    box.Clear();
    Shared.CounterpartyType = "Контрагент";
    fill(FillCounterpartyCombo);
    Shared.CounterpartyType = "Покупатель";
    fill(FillCounterpartyCombo);
    EXPECT_EQ(items(), QStringList{"КОМИССИОНЕР"});
    EXPECT_EQ(box.Text(), "Добавьте контрагента ->>>");
}

TEST_F(ListFillersTest, GroupsInStoredOrderUnderTheirPrompt)
{
    box.AddItem("СТАРАЯ");
    box.setText("СТАРАЯ");
    fill(FillGroupCombo);
    EXPECT_EQ(items(), QStringList{});
    EXPECT_EQ(box.Text(), "Добавьте группу ->>>");

    group("ОБУВЬ");
    group("АКСЕССУАРЫ");
    group("УДАЛЕННЫЕ");
    group("Обувь");
    fill(FillGroupCombo);
    // ОБУВЬ before АКСЕССУАРЫ shows that nothing is sorted, and the later spelling Обувь is
    // dropped in favour of the first.
    EXPECT_EQ(items(), (QStringList{"ОБУВЬ", "АКСЕССУАРЫ", "УДАЛЕННЫЕ"}));
    EXPECT_EQ(box.Text(), "Определите группу товара");
}

TEST_F(ListFillersTest, SuppliersOfAnItemLeaveOutStockTakingSurpluses)
{
    const auto line = [&](const char* kind, const char* from, const char* name = "САПОГИ") {
        support::addJournalLine(db(), {.Вид = kind, .Откого = from, .Наименование = name, .Группа = "ОБУВЬ"});
    };
    line("Закупка", "Приход");
    Shared.GoodsGroup = "ОБУВЬ";
    Shared.ItemName = "сапоги";
    box.AddItem("ПРЕЖНИЙ");
    box.setText("ПРЕЖНИЙ");
    fill(FillGoodsSupplierCombo);
    EXPECT_EQ(items(), QStringList{});
    EXPECT_EQ(box.Text(), "");

    line("Закупка", "ФАБРИКА");
    line("Продажа", "СКЛАД");
    line("Закупка", "ПОКУПАТЕЛЬ ИВАНОВ");  // a return from a buyer
    line("Закупка", "ФАБРИКА");
    line("Закупка", "ДРУГАЯ ФАБРИКА", "ТУФЛИ");
    fill(FillGoodsSupplierCombo);
    // Приход is left out, СКЛАД belongs to a sale, the second ФАБРИКА is a repeat and ДРУГАЯ
    // ФАБРИКА delivered ТУФЛИ.
    EXPECT_EQ(items(), (QStringList{"ФАБРИКА", "ПОКУПАТЕЛЬ ИВАНОВ"}));
    // Here the text is the last supplier listed, whereas the counterparty list shows the first
    // name it appended.
    EXPECT_EQ(box.Text(), "ПОКУПАТЕЛЬ ИВАНОВ");
}

TEST_F(ListFillersTest, PriceNamesEndWithThePurchasePrice)
{
    box.AddItem("СТАРАЯ");
    Shared.OperationMode = "Продажа";
    fill(FillPriceNameCombo);
    // Without stored names the purchase price is not offered either, and the old row is gone.
    EXPECT_EQ(items(), QStringList{});
    EXPECT_EQ(box.Text(), "Цены отсутствуют");

    price("Оптовая");
    price("Розничная");
    price("ОПТОВАЯ");
    const struct { const char* mode; const char* text; } cases[] = {
        {"Продажа", "Оптовая"},
        {"Прайс", "Оптовая"},
        {"Закупка", "Цена закупки"},
    };
    // The box is not emptied between the modes, so three equal lists also prove that the rows are
    // replaced rather than appended.
    for (const auto& c : cases) {
        Shared.OperationMode = c.mode;
        fill(FillPriceNameCombo);
        EXPECT_EQ(items(), (QStringList{"Оптовая", "Розничная", "Цена закупки"})) << c.mode;
        EXPECT_EQ(box.Text(), c.text) << c.mode;
    }
}

TEST_F(ListFillersTest, RefusesWithoutAComboBoxAndKeepsTheSlotOnFailure)
{
    EXPECT_THROW(FillGroupCombo(), std::runtime_error);
    // Without its table the query fails inside the procedure, after the slot was filled.
    db().execute("DROP TABLE Цены");
    Shared.CurrentControl = &box;
    EXPECT_THROW(FillPriceNameCombo(), db::Error);
    EXPECT_EQ(Shared.CurrentControl.data(), &box);
}

} // namespace
