/*
 * Checks how FillDocumentGrid() draws the lines of an invoice, shows the two parties and adds up
 * quantities and sums. Its input travels through Shared: the grid, four controls, the filter, the
 * operation mode and the sort flag. The call clears the control pointers, so draw() hands them
 * over afresh each time. Journal lines supply names, quantities and prices, while the unit of
 * measure comes from the stock rows.
 */
#include "shared/document_grid.h"

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/formats.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <optional>

using support::money;

namespace {

// Expected amounts go through the same formatter as the grid, so these tests pin the values and
// not the look of a currency.
QString cur(const char* amount) { return forms::FormatCurrency(money(amount)); }

class DocumentGridTest : public support::DbTest {
protected:
    forms::FlexGrid grid;
    forms::ComboBox from;
    forms::ComboBox to;
    forms::TextBox total;
    forms::TextBox sumTotal;

    void SetUp() override
    {
        DbTest::SetUp();
        grid.setCols(8);
        // This mode makes Цена the price that is drawn; PriceColumnFollowsTheOperationMode covers
        // the others.
        Shared.OperationMode = "Закупка";
    }

    // Adds a journal line and returns its key, which the grid shows in column 0. A null price or
    // retail pointer and an empty quantity leave the field without a value, which is different
    // from zero.
    int line(const QString& name, std::optional<int> quantity, const char* price, const char* retail,
             const char* form = "Ф", int number = 5, const char* fromParty = "ПОСТАВЩИК", const char* toParty = "СКЛАД")
    {
        return support::addJournalLine(db(), {.Откого = fromParty, .Кому = toParty, .Номер = number, .ФормаОп = form,
                                              .Наименование = name, .Кво = quantity,
                                              .Цена = price ? std::optional(money(price)) : std::nullopt,
                                              .ЦенаР = retail ? std::optional(money(retail)) : std::nullopt,
                                              .Группа = "ОБУВЬ"});
    }

    // Filters by invoice number, so lines of other invoices in the same table stay out.
    void draw(int number = 5)
    {
        Shared.DocumentGrid = &grid;
        Shared.FromControl = &from;
        Shared.ToControl = &to;
        Shared.TotalControl = &total;
        Shared.SumTotalControl = &sumTotal;
        Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {number});
        FillDocumentGrid();
    }

    // Includes column 0, which has zero width and is not visible in the window.
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < grid.Cols(); ++c)
            out << grid.TextMatrix(r, c);
        return out;
    }
};

TEST_F(DocumentGridTest, DrawsTheInvoiceLinesWithPartiesAndTotals)
{
    // Two stock rows carry this name with different units. The expected unit is ПАР, from the row
    // of the line's own warehouse, although its group differs from the line's in letter case.
    support::addStockRow(db(), {.Группа = "обувь", .Наименование = "САПОГИ", .ЕдИзм = "ПАР", .Склад = "СКЛАД"});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "САПОГИ", .ЕдИзм = "КОР", .Склад = "ДРУГОЙ"});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "ТУФЛИ", .ЕдИзм = "ШТ"});
    const int k1 = line("САПОГИ", 3, "7", "10,50", "Ф");
    // Belongs to invoice 6. If the filter let it through, its quantity of 9 would double the
    // expected total.
    line("ЧУЖИЕ", 9, "1", "1", "Ф", 6, "ДРУГОЙ", "ДРУГОЙ");
    const int k2 = line("ТУФЛИ", 2, "12,25", "20", "О");
    const int k3 = line("ШНУРКИ", 4, "0,5", "1", "");  // no stock row: no unit

    // A grid left over from a longer invoice is laid out afresh.
    grid.setRows(40);
    grid.setTextMatrix(30, 2, "СТАРОЕ");
    // Too low to show five rows, otherwise scrolling to the last one could not be observed.
    grid.resize(300, 60);
    grid.show();
    draw();

    // The heading, three lines and a blank closing row; nothing of the former 40 rows is left.
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.Cols(), 8);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 2);
    EXPECT_EQ(row(0), (QStringList{"", "№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."}));
    const int widths[8] = {0, 1000, 3500, 800, 800, 1500, 2000, 800};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
    EXPECT_EQ(grid.ColAlignment(1), forms::flexAlignLeftTop);
    EXPECT_EQ(grid.ColAlignment(2), forms::flexAlignLeftTop);
    EXPECT_EQ(grid.ColAlignment(3), forms::flexAlignCenterCenter);
    EXPECT_EQ(grid.ColAlignment(7), forms::flexAlignRightCenter);

    // The sum is 3 × 7 = 21 and the unit is written in lower case. The last column is Да for the
    // form Ф and Нет for the other two lines, one with О and one with an empty form.
    EXPECT_EQ(row(1), (QStringList{QString::number(k1), "1", "САПОГИ", "пар", "3", cur("7"), cur("21"), "Да"}));
    EXPECT_EQ(row(2), (QStringList{QString::number(k2), "2", "ТУФЛИ", "шт", "2", cur("12,25"), cur("24,5"), "Нет"}));
    EXPECT_EQ(row(3), (QStringList{QString::number(k3), "3", "ШНУРКИ", "", "4", cur("0,5"), cur("2"), "Нет"}));
    EXPECT_EQ(row(4), QStringList(8, QString()));

    EXPECT_EQ(from.Text(), "ПОСТАВЩИК");
    EXPECT_EQ(to.Text(), "СКЛАД");
    // 3 + 2 + 4 = 9 pieces, and 21 + 24,5 + 2 = 47,5 for the sum.
    EXPECT_EQ(total.Text(), "9");
    EXPECT_EQ(sumTotal.Text(), cur("47,5"));
    EXPECT_EQ(Shared.LoopCounter, 3);
    EXPECT_FALSE(grid.cellRect(4, 2).isEmpty()) << "the blank row is scrolled into view";
    EXPECT_GT(grid.TopRow(), 1);
    // Cleared after use, so a later call cannot draw into controls that were handed over for this
    // one.
    EXPECT_TRUE(Shared.DocumentGrid.isNull());
    EXPECT_TRUE(Shared.FromControl.isNull());
    EXPECT_TRUE(Shared.ToControl.isNull());
    EXPECT_TRUE(Shared.TotalControl.isNull());
    EXPECT_TRUE(Shared.SumTotalControl.isNull());
}

TEST_F(DocumentGridTest, PriceColumnFollowsTheOperationMode)
{
    line("САПОГИ", 2, "7", "10,50");
    // The two modes that deal with the supplier take Цена: 2 × 7 = 14. The other modes listed, the
    // empty one included, take ЦенаР: 2 × 10,5 = 21.
    const struct { const char* mode; const char* price; const char* sum; } cases[] = {
        {"Закупка", "7", "14"},
        {"Возврат поставщику", "7", "14"},
        {"Продажа", "10,5", "21"},
        {"Перемещение", "10,5", "21"},
        {"Возврат покупателя", "10,5", "21"},
        {"Накладные", "10,5", "21"},
        {"", "10,5", "21"},
    };
    for (const auto& c : cases) {
        Shared.OperationMode = c.mode;
        draw();
        EXPECT_EQ(grid.TextMatrix(1, 5), cur(c.price)) << c.mode;
        EXPECT_EQ(grid.TextMatrix(1, 6), cur(c.sum)) << c.mode;
        EXPECT_EQ(sumTotal.Text(), cur(c.sum)) << c.mode;
    }
}

TEST_F(DocumentGridTest, SumTotalAddsTheSumsAsShown)
{
    // Each line shows 0,33; the unrounded products would add up to 1,00.
    for (int i = 0; i < 3; ++i)
        line("СПИЧКИ", 1, "0,3333", "0,3333");
    draw();
    EXPECT_EQ(grid.TextMatrix(1, 6), cur("0,33"));
    EXPECT_EQ(sumTotal.Text(), cur("0,99"));
}

TEST_F(DocumentGridTest, NameOrderNumbersTheLinesInThatOrder)
{
    // Added in an order that is not alphabetical, so the two sort settings give different grids.
    const int v = line("валенки", 1, "1", "1");
    const int a = line("АЛЬБОМ", 1, "1", "1");
    const int b = line("Бусы", 1, "1", "1");

    Shared.SortByName = true;
    draw();
    // Column 1 counts the rows as drawn, while the key in column 0 stays with its line: the line
    // added second gets number 1.
    EXPECT_EQ(row(1).mid(0, 3), (QStringList{QString::number(a), "1", "АЛЬБОМ"}));
    EXPECT_EQ(row(2).mid(0, 3), (QStringList{QString::number(b), "2", "Бусы"}));
    EXPECT_EQ(row(3).mid(0, 3), (QStringList{QString::number(v), "3", "валенки"}));
    EXPECT_TRUE(Shared.SortByName) << "the caller resets it";

    Shared.SortByName = false;
    // Without the flag the lines come in the order they were added.
    draw();
    EXPECT_EQ(grid.TextMatrix(1, 0), QString::number(v));
    EXPECT_EQ(grid.TextMatrix(2, 0), QString::number(a));
    EXPECT_EQ(grid.TextMatrix(3, 0), QString::number(b));
}

TEST_F(DocumentGridTest, StockTakingPartiesReadFromWarehouseToWriteOff)
{
    // A write-off stored with Списание as the sender is shown the other way round, from the
    // warehouse to Списание. A receipt is shown as stored.
    const struct { const char* fromParty; const char* fromShown; const char* toShown; } cases[] = {
        {"Списание", "СКЛАД А", "Списание"},
        {"Приход", "Приход", "СКЛАД А"},
    };
    int number = 10;
    for (const auto& c : cases) {
        // A new number for each case, so the filter finds exactly one line.
        line("САПОГИ", 1, "1", "1", "Ф", ++number, c.fromParty, "СКЛАД А");
        // Old text in both boxes, so a box that was not written would fail the check.
        from.setText("прежний");
        to.setText("прежний");
        draw(number);
        EXPECT_EQ(from.Text(), c.fromShown) << c.fromParty;
        EXPECT_EQ(to.Text(), c.toShown) << c.fromParty;
    }
}

TEST_F(DocumentGridTest, InvoiceWithoutLinesOrUnreadableIsDrawnEmpty)
{
    line("САПОГИ", 1, "1", "1", "Ф", 3);
    // The first filter is valid but matches nothing, the second names a column that does not exist
    // and makes the query fail. Both must end in the same empty grid.
    for (const SqlCondition& filter : {SqlCondition("\"Номер\" = ?", {99}), SqlCondition("\"НетПоля\" = ?", {5})}) {
        from.setText("ПОСТАВЩИК");
        to.setText("СКЛАД");
        total.setText("12");
        sumTotal.setText("x");
        // Handed over by hand because draw() would replace the filter.
        Shared.DocumentGrid = &grid;
        Shared.FromControl = &from;
        Shared.ToControl = &to;
        Shared.TotalControl = &total;
        Shared.SumTotalControl = &sumTotal;
        Shared.SqlFilter = filter;
        Shared.LoopCounter = 7;
        FillDocumentGrid();
        // The heading and one blank row. The party boxes keep their text, while both totals and
        // the counter are set to zero over the old values.
        EXPECT_EQ(grid.Rows(), 2) << filter.text.toStdString();
        EXPECT_EQ(grid.TextMatrix(0, 2), "Наименование");
        EXPECT_EQ(row(1), QStringList(8, QString()));
        EXPECT_EQ(from.Text(), "ПОСТАВЩИК");
        EXPECT_EQ(to.Text(), "СКЛАД");
        EXPECT_EQ(total.Text(), "0");
        EXPECT_EQ(sumTotal.Text(), cur("0"));
        EXPECT_EQ(Shared.LoopCounter, 0);
        EXPECT_TRUE(Shared.DocumentGrid.isNull());
    }
}

TEST_F(DocumentGridTest, EmptyFieldsLeaveTheirCellsAndTotalsAlone)
{
    from.setText("ПРЕЖНИЙ");
    line("БЕЗ ЦЕНЫ", 2, nullptr, nullptr, "Ф", 5, "", "СКЛАД");
    line("БЕЗ КОЛИЧЕСТВА", std::nullopt, "3", "3");
    line("ПОЛНАЯ", 1, "5", "5");
    draw();
    // A sum needs both a quantity and a price. With either one absent the cell stays empty rather
    // than showing zero.
    EXPECT_EQ(row(1).mid(4, 3), (QStringList{"2", "", ""}));
    EXPECT_EQ(row(2).mid(4, 3), (QStringList{"", cur("3"), ""}));
    // The two later lines do name a sender, yet the box keeps its old text, so the parties are
    // taken from the first line.
    EXPECT_EQ(from.Text(), "ПРЕЖНИЙ") << "an empty party leaves the box as it was";
    EXPECT_EQ(to.Text(), "СКЛАД");
    // 2 + 1 = 3: a line without a price still counts its pieces, but adds nothing to the sum,
    // which is the 5 of the complete line.
    EXPECT_EQ(total.Text(), "3");
    EXPECT_EQ(sumTotal.Text(), cur("5"));
}

TEST_F(DocumentGridTest, QuantityTotalBeyondSixteenBitsIsShownWhole)
{
    // Each quantity fits a 16-bit integer, whose limit is 32767, but their total of 60000 does
    // not.
    line("ГВОЗДИ", 30000, "1", "1");
    line("ШУРУПЫ", 30000, "1", "1");
    draw();
    EXPECT_EQ(total.Text(), "60000");
    EXPECT_EQ(sumTotal.Text(), cur("60000"));
}

TEST_F(DocumentGridTest, RefusesWithoutAGrid)
{
    // No grid is handed over. This is a caller's mistake and throws, unlike a failing query, which
    // draws an empty grid.
    Shared.SqlFilter = SqlCondition("\"Номер\" = ?", {5});
    EXPECT_THROW(FillDocumentGrid(), std::runtime_error);
}

} // namespace
