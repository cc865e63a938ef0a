// Counting goods with a size grid: the grids of new counts and of the stock per cell, the check
// of their total against the counted remain, and the size history of the posting.
#include "platform/forms/grid_text.h"
#include "shared/stock_notices.h"
#include "stock_cash_reports/revision_posting.h"
#include "stock_taking_fixture.h"

namespace {

using namespace stocktest;
using support::money;

class StockTakingSizesTest : public StockTakingTest {
protected:
    void SetUp() override
    {
        StockTakingTest::SetUp();
        addParty("СКЛАД", "Склад");
        addGroup("ДЕТИ");
        defineGrid("ДЕТСКАЯ", "R", {"28", "30", "32"}, {"110", "116"});
        defineGrid("ОБУВНАЯ", "I", {"36", "37"}, {});
    }

    void defineGrid(const char* name, const char* kind, const QStringList& sizes, const QStringList& heights)
    {
        for (const QString& s : sizes)
            db().execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES (?, 'Размер', ?, ?)",
                         {name, s, kind});
        for (const QString& h : heights)
            db().execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES (?, 'Рост', ?, ?)",
                         {name, h, kind});
    }

    // An item bought into the warehouse with these quantities per cell (row, column, quantity).
    int addSizedItem(const char* name, const char* kind, const char* grid,
                     const std::vector<std::array<int, 3>>& cells)
    {
        int total = 0;
        for (const auto& c : cells)
            total += c[2];
        const int code = support::addJournalLine(
            db(), {.Наименование = name, .Кво = total, .Цена = money("10"), .ЦенаР = money("12"), .Группа = "ДЕТИ"});
        const int line = db().scalar("SELECT Строка FROM Отчет WHERE Код = ?", {code}).toInt();
        for (const auto& c : cells)
            support::addHistoryRow(db(), {.Номер = line, .Рост = c[0], .Размер = c[1], .Кво = c[2]});
        return support::addStockRow(
            db(), {.Группа = "ДЕТИ", .Наименование = name, .Кво = total, .Размерность = kind, .Сетка = grid});
    }

    // History rows of the journal line written last, as "Рост,Размер:Кво".
    QStringList lastHistory()
    {
        QStringList out;
        const db::Recordset rs = db().query(
            "SELECT Рост, Размер, Кво FROM ИсторияR WHERE Номер = (SELECT max(Строка) FROM Отчет) ORDER BY Ключ");
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1,%2:%3").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt());
        return out;
    }

    // A new count typed into one cell of the size grid.
    void countCell(int row, int col, const QString& typed)
    {
        click(w->MSFlexGrid2, row, col);
        typeKeys(w->MSFlexGrid2, typed);
    }
    // The count typed into the item's cell reached with the keys (a click would warn first).
    void countByKeys(const QString& name, const QString& typed)
    {
        w->MSFlexGrid1->setRow(rowOf(name));
        w->MSFlexGrid1->setCol(2);
        typeKeys(w->MSFlexGrid1, typed);
        enter(w->MSFlexGrid1);
    }
    bool sizeGridsShown() const
    {
        return w->MSFlexGrid2->Visible() && w->MSFСтарыеРазмеры->Visible() && w->Frame2->Visible();
    }
};

TEST_F(StockTakingSizesTest, EnterShowsBothGridsWithTheStockPerCell)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}, {2, 3, 1}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "3");
    ASSERT_TRUE(sizeGridsShown());
    EXPECT_EQ(forms_test::gridText(*w->MSFlexGrid2), " | 28 | 30 | 32\n110 | 0 | 0 | 0\n116 | 0 | 0 | 0");
    EXPECT_EQ(forms_test::gridText(*w->MSFСтарыеРазмеры), " | 28 | 30 | 32\n110 | 2 | 0 | 0\n116 | 0 | 0 | 1");
    // Sized to the grid: 700 + 500 a size across, 500 + 300 a height down.
    EXPECT_EQ(w->MSFlexGrid2->geometry(), QRect(forms::twipsToPixels(500), forms::twipsToPixels(2000),
                                                forms::twipsToPixels(2200), forms::twipsToPixels(1100)));
    EXPECT_EQ(w->Frame2->y(), forms::twipsToPixels(w->MSFlexGrid2->Top() + 1100 + 200));
    // Nothing is posted yet, so the cell is not marked as entered.
    EXPECT_NE(w->MSFlexGrid1->CellBackColorAt(rowOf("КОСТЮМ"), 2), forms::vbRed);
    EXPECT_EQ(stockOf(code), 3);
    EXPECT_EQ(journal().size(), 1);

    // A click on the counting grid drops them; a click on the item warns first.
    click(w->MSFlexGrid1, rowOf("КОСТЮМ"), 1);
    EXPECT_EQ(messages.prompts(), QStringList{"История будет изменена!"});
    EXPECT_EQ(messages.shown()[0].style, forms::vbOKCancel + forms::vbExclamation);
    EXPECT_FALSE(sizeGridsShown());
    messages.answer(forms::vbOK);
    click(w->MSFlexGrid1, rowOf("КОСТЮМ"), 1);
    EXPECT_TRUE(sizeGridsShown());
    // Listing the party again drops them too: their row may hold another item now.
    pick("СКЛАД");
    EXPECT_FALSE(sizeGridsShown());
    enter(w->MSFlexGrid2);
    EXPECT_EQ(journal().size(), 1);
}

// Another window sells from the item while its sizes are counted: the remain and the stock per
// cell shown follow what is stored, the counts typed stay, and Enter writes against the stock now.
TEST_F(StockTakingSizesTest, TheGridsOpenShowTheStockAsStoredAfterASaleElsewhere)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}, {2, 3, 1}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "2");
    ASSERT_TRUE(sizeGridsShown());
    countCell(1, 1, "1");

    // One 110/28 sold in another window, with its size history.
    const int sold = support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ",
                                                    .Наименование = "КОСТЮМ", .Кво = 1, .Группа = "ДЕТИ"});
    support::addHistoryRow(db(), {.Номер = db().scalar("SELECT Строка FROM Отчет WHERE Код = ?", {sold}).toInt(),
                                  .Рост = 1, .Размер = 1, .Кво = 1});
    db().execute("UPDATE Товары SET Кво = 2 WHERE Код = ?", {code});
    Shared.ItemName = "ДРУГОЙ";
    stock_notices::Announce();

    EXPECT_TRUE(sizeGridsShown());
    EXPECT_EQ(forms_test::gridText(*w->MSFСтарыеРазмеры), " | 28 | 30 | 32\n110 | 1 | 0 | 0\n116 | 0 | 0 | 1");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(rowOf("КОСТЮМ"), 3), "2");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(rowOf("КОСТЮМ"), 2), "2");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 1), "1");
    EXPECT_EQ(Shared.ItemName, "ДРУГОЙ");

    countCell(2, 3, "1");
    enter(w->MSFlexGrid2);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_FALSE(sizeGridsShown());
    EXPECT_EQ(stockOf(code), 2);
    EXPECT_EQ(lastHistory(), QStringList{});
    EXPECT_EQ(w->MSFlexGrid1->CellBackColorAt(rowOf("КОСТЮМ"), 2), forms::vbRed);
}

TEST_F(StockTakingSizesTest, RedistributedSizesWriteTheirDifferencesAndTheStockFollows)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}, {2, 3, 1}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "3");
    countCell(1, 1, "1");
    countCell(1, 2, "1");
    countCell(2, 3, "1"); // as it was: no history row
    enter(w->MSFlexGrid2);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(sizeGridsShown());
    EXPECT_EQ(stockOf(code), 3);
    ASSERT_EQ(journal().size(), 2);
    EXPECT_EQ(journal()[1], "Приход>СКЛАД Закупка №2 2004-06-03 КОСТЮМ 0 10,00 12,00 0,00 0,00 Ничего");
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(lastHistory(), (QStringList{"1,1:-1", "1,2:1"}));

    // Shown again, the stock per cell is the count just entered.
    enter(w->MSFlexGrid1);
    EXPECT_EQ(forms_test::gridText(*w->MSFСтарыеРазмеры), " | 28 | 30 | 32\n110 | 1 | 1 | 0\n116 | 0 | 0 | 1");
}

TEST_F(StockTakingSizesTest, AZeroCountAsksAndThenWritesTheWholeStockOff)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}, {2, 3, 1}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "");
    enter(w->MSFlexGrid2); // answered Cancel
    EXPECT_EQ(messages.prompts(), QStringList{"Записать товар с нулевым остатком?"});
    EXPECT_EQ(journal().size(), 1);
    EXPECT_EQ(stockOf(code), 3);

    messages.answer(forms::vbOK);
    enter(w->MSFlexGrid2);
    EXPECT_EQ(stockOf(code), 0);
    ASSERT_EQ(journal().size(), 2);
    EXPECT_EQ(journal()[1], "Списание>СКЛАД Продажа №2 2004-06-03 КОСТЮМ 3 10,00 12,00 36,00 30,00 Ничего");
    EXPECT_EQ(cash(), QStringList{"К Убыток от списания 30,00 КОСТЮМ 2 2004-06-03"});
    EXPECT_EQ(lastHistory(), (QStringList{"1,1:2", "2,3:1"}));
}

TEST_F(StockTakingSizesTest, ATotalOtherThanTheCountIsRefusedAndTheCellsStartAgain)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "4");
    countCell(1, 1, "3");
    enter(w->MSFlexGrid2);
    // Nothing was recorded, and the message and the cell say so.
    EXPECT_EQ(messages.prompts(), QStringList{"Количество товара в размерной сетке не соответствует веденному остатку. "
                                              "Запись размеров не произведена, и новый остаток не введен!"});
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);
    EXPECT_EQ(forms_test::gridText(*w->MSFlexGrid2), " | 28 | 30 | 32\n110 | 0 | 0 | 0\n116 | 0 | 0 | 0");
    EXPECT_TRUE(sizeGridsShown());
    EXPECT_EQ(journal().size(), 1);
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(stockOf(code), 2);
    const int row = rowOf("КОСТЮМ");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 2), "4");
    EXPECT_NE(w->MSFlexGrid1->CellBackColorAt(row, 2), forms::vbRed);

    // A cell typed into twice counts what it holds, not what was typed on the way.
    countCell(1, 1, "9");
    countCell(2, 2, "1");
    countCell(1, 1, "3");
    enter(w->MSFlexGrid2);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(stockOf(code), 4);
    EXPECT_EQ(journal().value(1), "Приход>СКЛАД Закупка №2 2004-06-03 КОСТЮМ 2 10,00 12,00 24,00 20,00 Ничего");
    EXPECT_EQ(cash(), QStringList{"Д Доход от списания 20,00 КОСТЮМ 2 2004-06-03"});
    EXPECT_EQ(lastHistory(), (QStringList{"1,1:1", "2,2:1"}));
    // Posted now: the cell is marked.
    EXPECT_EQ(w->MSFlexGrid1->CellBackColorAt(row, 2), forms::vbRed);
}

TEST_F(StockTakingSizesTest, AGridChangedWhileTheCountsWereTypedIsRefusedAndShownAgain)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "2");
    countCell(1, 1, "2");
    // Meanwhile a size is added to the item's grid: the cells typed stand for other sizes now.
    defineGrid("ДЕТСКАЯ", "R", {"34"}, {});
    // Refused, the grid of the stock per cell goes on showing the cells as they were shown.
    EXPECT_THROW(revision::PostCountedRemain(code, 2, w->DTPicker1->Value(), w->MSFlexGrid2, w->MSFСтарыеРазмеры),
                 revision::SizeGridChanged);
    EXPECT_EQ(forms_test::gridText(*w->MSFСтарыеРазмеры), " | 28 | 30 | 32\n110 | 2 | 0 | 0\n116 | 0 | 0 | 0");
    EXPECT_EQ(journal().size(), 1);
    enter(w->MSFlexGrid2);
    EXPECT_EQ(messages.prompts(), QStringList{"Сетка размеров товара изменилась, пока вводились остатки. Запись не "
                                              "произведена: введите количество по размерам заново."});
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);
    EXPECT_EQ(journal().size(), 1);
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(stockOf(code), 2);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ИсторияR").toInt64(), 1);
    ASSERT_TRUE(sizeGridsShown());
    EXPECT_EQ(forms_test::gridText(*w->MSFlexGrid2), " | 28 | 30 | 32 | 34\n110 | 0 | 0 | 0 | 0\n116 | 0 | 0 | 0 | 0");
    EXPECT_EQ(forms_test::gridText(*w->MSFСтарыеРазмеры), " | 28 | 30 | 32 | 34\n110 | 2 | 0 | 0 | 0\n116 | 0 | 0 | 0 | 0");

    // Typed again on the grid as it now stands, the count goes in.
    messages.clear();
    countCell(1, 4, "2");
    enter(w->MSFlexGrid2);
    EXPECT_TRUE(messages.prompts().isEmpty());
    EXPECT_EQ(lastHistory(), (QStringList{"1,1:-2", "1,4:2"}));
}

TEST_F(StockTakingSizesTest, AnItemDeletedWhileItsCountsWereTypedIsRefusedWithAMessage)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "2");
    countCell(1, 1, "2");
    db().execute("DELETE FROM Товары WHERE Код = ?", {code});
    enter(w->MSFlexGrid2);
    EXPECT_EQ(messages.prompts(), QStringList{"Этого товара больше нет на складе. Остаток не записан."});
    EXPECT_EQ(journal().size(), 1);
    EXPECT_NE(w->MSFlexGrid1->CellBackColorAt(rowOf("КОСТЮМ"), 2), forms::vbRed);
}

TEST_F(StockTakingSizesTest, ASizesOnlyGridWritesItsHistoryInRowOne)
{
    addSizedItem("БОТИНКИ", "I", "ОБУВНАЯ", {{1, 2, 2}});
    open();
    pick("СКЛАД");
    countByKeys("БОТИНКИ", "1");
    EXPECT_EQ(forms_test::gridText(*w->MSFСтарыеРазмеры), " | 36 | 37\n | 0 | 2");
    EXPECT_EQ(w->MSFlexGrid2->ColWidth(0), 0);
    countCell(1, 1, "1");
    countCell(1, 2, "0");
    enter(w->MSFlexGrid2);
    EXPECT_EQ(journal().value(1).left(41), "Списание>СКЛАД Продажа №2 2004-06-03 БОТИ");
    // Shortage: the history holds old − new.
    EXPECT_EQ(lastHistory(), (QStringList{"1,1:-1", "1,2:2"}));
}

TEST_F(StockTakingSizesTest, ARightClickClosesTheGridsWithoutPostingAndEnterRebuildsThem)
{
    const int code = addSizedItem("КОСТЮМ", "R", "ДЕТСКАЯ", {{1, 1, 2}});
    open();
    pick("СКЛАД");
    countByKeys("КОСТЮМ", "2");
    countCell(1, 2, "57");
    click(w->MSFlexGrid2, 1, 2, Qt::RightButton);
    EXPECT_FALSE(sizeGridsShown());
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(rowOf("КОСТЮМ"), 2), "2");
    EXPECT_NE(w->MSFlexGrid1->CellBackColorAt(rowOf("КОСТЮМ"), 2), forms::vbRed);
    EXPECT_EQ(journal().size(), 1);

    w->MSFlexGrid1->setFocus();
    enter(w->MSFlexGrid1);
    ASSERT_TRUE(sizeGridsShown());
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 2), "0");
    // Nothing typed before the grids were closed reaches the new grid.
    typeKeys(w->MSFlexGrid2, "2");
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 1), "2");
    enter(w->MSFlexGrid2);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(stockOf(code), 2);
    EXPECT_EQ(journal().size(), 2);
    EXPECT_TRUE(lastHistory().isEmpty());
}

} // namespace
