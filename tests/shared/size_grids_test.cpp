/*
 * Checks how a size grid is laid out from the Сетка table and then filled, either with the stock
 * of a warehouse or with the quantities of one journal line. The fixture stores two grids, build()
 * passes the name and the widget through Shared, and post() writes a journal line with its history
 * rows for the filling routines to read. The tested routines take the widget from
 * Shared.CurrentControl and are expected to leave it null, so it has to be set again before each
 * of them runs. Expected values are flat lists of cells, row by row.
 */
#include "shared/size_grids.h"

#include "platform/forms/flex_grid.h"
#include "platform/forms/message_box.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Row and column count from 1 like the cells of the grid, where row 0 and column 0 are headings.
// In post() the row becomes Рост and the column Размер of a history row.
struct CellQuantity {
    int row, col, quantity;
};

class SizeGridsTest : public support::DbTest {
protected:
    forms::FlexGrid grid;

    void SetUp() override
    {
        DbTest::SetUp();
        // Three sizes and two heights give 2 x 3 = 6 cells, the shape zerosBut() relies on. The
        // second grid has no heights and so a single row of four cells.
        defineGrid("ДЕТСКАЯ", "R", {"28", "30", "32"}, {"110", "116"});
        defineGrid("ОБУВНАЯ", "I", {"36", "37", "38", "39"}, {});
        Shared.GoodsGroup = "ОБУВЬ";
        Shared.ItemName = "САПОГИ";
    }

    void defineGrid(const char* name, const char* kind, const QStringList& sizes, const QStringList& heights)
    {
        // Heights stored between the sizes: each kind keeps its own stored order.
        for (int i = 0; i < sizes.size(); ++i) {
            db().execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES (?, 'Размер', ?, ?)",
                         {name, sizes[i], kind});
            // A height is stored only beside a size of the same index, so a list of heights longer
            // than the sizes would lose its tail. For "ДЕТСКАЯ" the stored order is 28, 110, 30,
            // 116, 32.
            if (i < heights.size())
                db().execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES (?, 'Рост', ?, ?)",
                             {name, heights[i], kind});
        }
    }

    void build(const char* name)
    {
        Shared.SizeGridName = name;
        Shared.CurrentControl = &grid;
        BuildSizeGrid();
    }

    // A journal line of the item with its quantities per cell; returns its Код.
    int post(const char* kind, const char* from, const char* to, const std::vector<CellQuantity>& cells,
             int number = 1)
    {
        int total = 0;
        for (const auto& c : cells)
            total += c.quantity;
        const int code = support::addJournalLine(db(), {.Вид = kind, .Откого = from, .Кому = to, .Номер = number,
                                                        .Наименование = "САПОГИ", .Кво = total, .Группа = "ОБУВЬ"});
        // History rows point to the journal line by its Строка, while callers get its Код. The
        // document number goes into the journal line alone.
        const int line = db().scalar("SELECT Строка FROM Отчет WHERE Код = ?", {code}).toInt();
        for (const auto& c : cells)
            support::addHistoryRow(db(), {.Номер = line, .Рост = c.row, .Размер = c.col, .Кво = c.quantity});
        return code;
    }

    QStringList cells() const
    {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r)
            for (int c = 1; c < grid.Cols(); ++c)
                out << grid.TextMatrix(r, c);
        return out;
    }
    // The six cells of "ДЕТСКАЯ" (two heights by three sizes), row by row.
    static QStringList zerosBut(int row, int col, const QString& value)
    {
        QStringList out(6, "0");
        // Turns a one-based cell into a list index: cell (2, 3) is (2 - 1) * 3 + (3 - 1) = 5.
        out[(row - 1) * 3 + (col - 1)] = value;
        return out;
    }

    QStringList stockIn(const char* warehouse)
    {
        // Building anew sets the cells back to zero, so one warehouse's figures don't add to those
        // of the call before. It also clears CurrentControl, which is why that is set again below.
        build("ДЕТСКАЯ");
        Shared.CurrentWarehouse = warehouse;
        Shared.CurrentControl = &grid;
        ComputeSizeGridStock();
        EXPECT_TRUE(Shared.CurrentControl.isNull());
        return cells();
    }
};

TEST_F(SizeGridsTest, LaysOutBothKindsWithZerosAndTheirOuterSize)
{
    // A grid used before for something larger is laid out afresh.
    grid.setRows(9);
    grid.setCols(9);
    grid.setTextMatrix(5, 5, "17");

    build("ОБУВНАЯ");
    EXPECT_TRUE(Shared.CurrentControl.isNull());
    EXPECT_EQ(Shared.SizeKind, "I");
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    // Without heights the heading column is kept but gets no width, so sizes still start at column
    // 1.
    EXPECT_EQ(grid.ColWidth(0), 0);
    EXPECT_EQ(grid.TextMatrix(1, 0), "");
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(grid.ColWidth(c), 500);
    EXPECT_EQ((QStringList{grid.TextMatrix(0, 1), grid.TextMatrix(0, 2), grid.TextMatrix(0, 3), grid.TextMatrix(0, 4)}),
              (QStringList{"36", "37", "38", "39"}));
    EXPECT_EQ(cells(), QStringList(4, "0"));
    // 700 + 4 * 500 = 2700. The height of 1000 is a value of its own for a grid without heights:
    // the sum used for two heights below would give 500 + 300 = 800 here.
    EXPECT_EQ(Shared.SizeGridWidth, 2700);
    EXPECT_EQ(Shared.SizeGridHeight, 1000);

    // The name is stored in capitals, so this also checks that letter case doesn't matter, and
    // that the five columns left by the grid before shrink to four.
    build("детская");
    EXPECT_EQ(Shared.SizeKind, "R");
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.ColWidth(0), 500);
    EXPECT_EQ((QStringList{grid.TextMatrix(0, 1), grid.TextMatrix(0, 2), grid.TextMatrix(0, 3)}),
              (QStringList{"28", "30", "32"}));
    EXPECT_EQ((QStringList{grid.TextMatrix(1, 0), grid.TextMatrix(2, 0)}), (QStringList{"110", "116"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid.RowHeight(r), 300);
    EXPECT_EQ(cells(), QStringList(6, "0"));
    EXPECT_EQ(Shared.SizeGridWidth, 700 + 3 * 500);
    EXPECT_EQ(Shared.SizeGridHeight, 500 + 2 * 300);
}

TEST_F(SizeGridsTest, DisabledOnlyWhileAnInvoiceIsViewed)
{
    // The disabling mode comes first, so the later rounds also show that building enables the same
    // widget again.
    for (const char* mode : {"Накладные", "Закупка", "Ввод остатков", ""}) {
        Shared.OperationMode = mode;
        build("ДЕТСКАЯ");
        EXPECT_EQ(grid.isEnabled(), QString(mode) != "Накладные") << mode;
    }
}

TEST_F(SizeGridsTest, GridNameWithoutSizesGivesNoSizeColumn)
{
    // A value set beforehand shows that a name with no stored sizes leaves SizeKind alone.
    Shared.SizeKind = "F";
    build("НЕТ ТАКОЙ");
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(Shared.SizeKind, "F");
    EXPECT_EQ(Shared.SizeGridWidth, 700);
    EXPECT_EQ(Shared.SizeGridHeight, 1000);
    EXPECT_TRUE(Shared.CurrentControl.isNull());
}

TEST_F(SizeGridsTest, StockPerCellFollowsTheWarehouseMovements)
{
    post("Закупка", "ФАБРИКА", "А", {{1, 2, 5}});
    post("Перемещение", "А", "Б", {{1, 2, 2}});
    post("Продажа", "Списание", "А", {{1, 2, 1}});  // a stock-taking shortage
    // А gets 5, passes 2 on and loses 1 to the shortage, although it stands as the receiver there:
    // 5 - 2 - 1 = 2. Б holds the 2 it was sent.
    EXPECT_EQ(stockIn("А"), zerosBut(1, 2, "2"));
    EXPECT_EQ(stockIn("Б"), zerosBut(1, 2, "2"));

    post("Закупка", "Приход", "А", {{2, 3, 3}});
    post("Продажа", "А", "Б", {{1, 2, 1}});             // a sale to a warehouse adds nothing there
    post("Продажа", "Б", "ПОКУПАТЕЛЬ", {{1, 2, 2}});
    post("Закупка", "ПОКУПАТЕЛЬ", "Б", {{1, 1, 1}});    // a return from the buyer
    post("Закупка", "ФАБРИКА", "В", {{1, 1, 9}});
    // The sale takes one more from А, 2 - 1 = 1. Б sells its 2 and gets 1 back in another cell,
    // and the 9 of В must show in neither.
    QStringList a = zerosBut(1, 2, "1");
    a[5] = "3";  // cell (2, 3): the surplus counts once
    EXPECT_EQ(stockIn("А"), a);
    EXPECT_EQ(stockIn("Б"), zerosBut(1, 1, "1"));
    // The highest Строка of the whole journal is expected, whatever warehouse or item it belongs
    // to.
    EXPECT_EQ(Shared.RecordNo, db().scalar("SELECT max(Строка) FROM Отчет").toInt());
}

TEST_F(SizeGridsTest, StockAddsToTheCellsAndSkipsCellsOutsideTheGrid)
{
    // In a grid of two rows by three columns, row 3, column 4 and row 0 have no cell, so the three
    // sevens must vanish. The 4 and the 1 remain.
    post("Закупка", "ФАБРИКА", "А", {{1, 1, 4}, {3, 1, 7}, {1, 4, 7}, {0, 1, 7}, {2, 3, 1}});
    support::addJournalLine(db(), {.Кому = "А", .Наименование = "ТУФЛИ", .Группа = "ОБУВЬ"});
    build("ДЕТСКАЯ");
    // Stock is added to what a cell already shows: 10 + 4 = 14.
    grid.setTextMatrix(1, 1, "10");
    Shared.CurrentWarehouse = "А";
    Shared.CurrentControl = &grid;
    ComputeSizeGridStock();
    EXPECT_EQ(cells(), (QStringList{"14", "0", "0", "0", "0", "1"}));

    Shared.ItemName = "НИКОГДА НЕ ПРОВОДИЛСЯ";
    EXPECT_EQ(stockIn("А"), QStringList(6, "0"));
}

TEST_F(SizeGridsTest, LineQuantitiesAreNegatedOnAWriteOff)
{
    const int sale = post("Продажа", "А", "ПОКУПАТЕЛЬ", {{2, 1, 4}, {1, 3, 1}}, 7);
    const int writeOff = post("Продажа", "Списание", "А", {{2, 1, 4}}, 8);
    // Both lines hold 4 in cell (2, 1), which is index 3 of the list. The one shown with
    // "Списание" as ToParty must come out as -4.
    const struct { int code; int number; const char* toParty; QStringList shown; } cases[] = {
        {sale, 7, "ПОКУПАТЕЛЬ", {"0", "0", "1", "4", "0", "0"}},
        {writeOff, 8, "Списание", {"0", "0", "0", "-4", "0", "0"}},
    };
    for (const auto& c : cases) {
        build("ДЕТСКАЯ");
        Shared.DocumentNumber = c.number;
        Shared.SelectedLineCode = c.code;
        Shared.ToParty = c.toParty;
        Shared.CurrentControl = &grid;
        FillLineSizeGrid();
        EXPECT_EQ(cells(), c.shown) << c.toParty;
        EXPECT_EQ(Shared.RecordNo, db().scalar("SELECT Строка FROM Отчет WHERE Код = ?", {c.code}).toInt());
        EXPECT_TRUE(Shared.CurrentControl.isNull());
    }
}

TEST_F(SizeGridsTest, LineNoLongerInTheJournalIsReported)
{
    const int code = post("Продажа", "А", "ПОКУПАТЕЛЬ", {{2, 1, 4}}, 7);
    // Only the journal line is deleted here, so the zeros expected at the end show that its
    // quantities are not drawn without it.
    db().execute("DELETE FROM Отчет WHERE Код = ?", {code});
    forms::MessageScript script;
    build("ДЕТСКАЯ");
    Shared.DocumentNumber = 7;
    Shared.SelectedLineCode = code;
    Shared.CurrentControl = &grid;
    FillLineSizeGrid();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, "Информация отсутствует");
    EXPECT_EQ(script.shown()[0].style, forms::vbExclamation);
    EXPECT_TRUE(Shared.CurrentControl.isNull());
    EXPECT_EQ(cells(), QStringList(6, "0"));
}

} // namespace
