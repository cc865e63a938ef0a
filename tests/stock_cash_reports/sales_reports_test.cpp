// The sales reports: a warehouse over all groups, one group or every group across the firm, net
// of the goods buyers brought back.
#include "stock_cash_reports/reports_fixture.h"

#include "platform/forms/status_line.h"
#include "shared/goods_removal.h"

namespace {

using namespace reports_test;

// Given in place of a group name, this text makes the group report run over the whole list of
// groups.
const QString kAllGroups = QStringLiteral("Сводная по всем группам");
// The leading separator follows an empty first column, so the expected rows below start with it as
// well.
const QString kHeadings = QStringLiteral(" | Наименование товара | Продано товара | Сумма продажи | Прибыль");

// SetUp() fills the journal with sales and returns that a report must count, net out or leave out,
// and run() opens the report, sets its period and builds it. The tests then compare the grid as
// text, row by row. Profit is the sum less quantity times cost, and a buyer's return is taken off
// quantity, sum and profit alike.
class SalesReport : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        group("ОБУВЬ");
        // This group gets no sales, which is what brings up the "Информация отсутствует! " message
        // in the reports that pass through it.
        group("ШАПКИ");
        group("УДАЛЕННЫЕ");
        const QDate june(2004, 6, 10);
        // Both СКЛАД sales end up in one row: 3 + 2 − 1 returned is 4, 60 + 40 − 20 is 80,00, and
        // 80 − 4 × 10 leaves a profit of 40,00.
        sale("Сапоги", "СКЛАД", 3, "60", "10", june);
        sale("Сапоги", "СКЛАД", 2, "40", "10", june);
        // Counted by the group report, which covers the firm: 5 + 4 sold less 2 returned is 7, 100
        // + 80 − 40 is 140,00, and the profit is 140 − 70 = 70,00.
        sale("Сапоги", "МАГАЗИН", 4, "80", "10", june);
        sale("Сапоги", "СКЛАД", 5, "100", "10", {2004, 7, 1});  // after the period
        sale("Сапоги", "Списание", 1, "20", "10", june);       // a stock-taking shortage
        sale("Сапоги", "СКЛАД", 1, "20", "10", june, "Возврат поставщику");
        // Returns of any date count; the warehouse report nets out its own only.
        buyerReturn("Сапоги", "СКЛАД", 1, "20", {2004, 7, 15});
        // Dated before the June period and taken into МАГАЗИН: the group report still nets it out,
        // while the report on СКЛАД doesn't.
        buyerReturn("Сапоги", "МАГАЗИН", 1, "20", {2004, 5, 1});
        // Sums below a kopeck: totals add up what is shown.
        sale("Ботинки", "СКЛАД", 1, "10,006", "5", june);
        // Two rows of 10,006 show as 10,01 each, so the group total is 80,00 + 10,01 + 10,01 =
        // 100,02. Adding the unrounded sums would give 100,012 and show 100,01.
        sale("Тапки", "СКЛАД", 1, "10,006", "5", june);
        sale("Ушанка", "СКЛАД", 1, "7", "3", june, "Ничего", "УДАЛЕННЫЕ");
    }
    // The sum is for the whole line, but the cost is per piece and goes into Цена. The defaults
    // make an ordinary sale in ОБУВЬ.
    void sale(const char* name, const char* from, int qty, const char* sum, const char* cost, QDate date,
              const char* info = "Ничего", const char* grp = "ОБУВЬ")
    {
        support::addJournalLine(db(), {.Инфо = QString::fromUtf8(info), .Вид = QStringLiteral("Продажа"),
                                       .Откого = QString::fromUtf8(from), .Кому = QStringLiteral("ПОКУПАТЕЛЬ"),
                                       .Дата = date, .Наименование = QString::fromUtf8(name), .Кво = qty,
                                       .Цена = money(cost), .Сумма = money(sum), .Группа = QString::fromUtf8(grp)});
    }
    // A return is stored as a purchase from ПОКУПАТЕЛЬ and is told apart by its Инфо text. Cost
    // and group are fixed at 10 and ОБУВЬ, so it suits goods sold at that cost in that group.
    void buyerReturn(const char* name, const char* to, int qty, const char* sum, QDate date)
    {
        support::addJournalLine(db(), {.Инфо = QStringLiteral("Возврат от покупателя"), .Вид = QStringLiteral("Закупка"),
                                       .Откого = QStringLiteral("ПОКУПАТЕЛЬ"), .Кому = QString::fromUtf8(to),
                                       .Дата = date, .Наименование = QString::fromUtf8(name), .Кво = qty,
                                       .Цена = money("10"), .Сумма = money(sum), .Группа = QStringLiteral("ОБУВЬ")});
    }
    // open() comes first, as the dates and the press must reach the window it has just opened.
    // Calling run() again within a test therefore starts from a new report.
    void run(const QString& kind, const QString& text, QDate from = {2004, 6, 1}, QDate to = {2004, 6, 30})
    {
        open(kind, modes::kSales, text);
        w->DTPicker1->setValue(from);
        w->DTPicker2->setValue(to);
        w->Command1->Press();
    }
};

TEST_F(SalesReport, WarehouseReportListsEveryGroupWithSalesAndAClosingTotal)
{
    run(modes::kSalesByWarehouse, QStringLiteral("СКЛАД"));
    EXPECT_EQ(w->Caption(), QStringLiteral("Реализация товара на складе: СКЛАД"));
    EXPECT_EQ(shown(), (QStringList{
        kHeadings,
        " | ГРУППА: ОБУВЬ |  |  | ",
        " | Ботинки | 1 | 10,01 | 5,01",
        " | Сапоги | 4 | 80,00 | 40,00",
        " | Тапки | 1 | 10,01 | 5,01",
        " | ИТОГО ПО ГРУППЕ: ОБУВЬ |  | 100,02 | 50,02",
        " |  |  |  | ",
        " | ГРУППА: УДАЛЕННЫЕ |  |  | ",
        " | Ушанка | 1 | 7,00 | 4,00",
        " | ИТОГО ПО ГРУППЕ: УДАЛЕННЫЕ |  | 7,00 | 4,00",
        " |  |  |  | ",
        " | ИТОГО: |  | 107,02 | 54,02",
    })) << shown().join('\n').toStdString();
    // Row 1 is the heading of the first group, straight below the column headings.
    EXPECT_EQ(w->MSFОтчет->CellForeColorAt(1, 1), forms::vbRed);
    EXPECT_EQ(w->MSFОтчет->ColWidth(1), 5200);
    // One group without sales in the period.
    EXPECT_EQ(messages.prompts(), QStringList{"Информация отсутствует! "});
    EXPECT_EQ(messages.shown().front().style, forms::vbCritical);
    EXPECT_EQ(Shared.LoopCounter, 1);
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
}

TEST_F(SalesReport, GroupReportCoversTheFirmAndNetsOutEveryBuyersReturn)
{
    // The group is stored as ОБУВЬ: the name is matched without regard to case, and the caption
    // and headings repeat it as it was given.
    run(modes::kSalesByGroup, QStringLiteral("Обувь"));
    EXPECT_EQ(w->Caption(), QStringLiteral("Реализация товара по группе: Обувь"));
    EXPECT_TRUE(w->Check1->Visible());
    EXPECT_EQ(shown(), (QStringList{
        kHeadings,
        " | ГРУППА: Обувь |  |  | ",
        " | Ботинки | 1 | 10,01 | 5,01",
        " | Сапоги | 7 | 140,00 | 70,00",
        " | Тапки | 1 | 10,01 | 5,01",
        " | ИТОГО ПО ГРУППЕ: Обувь |  | 160,02 | 80,02",
    })) << shown().join('\n').toStdString();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(SalesReport, AHiddenItemsReturnsCountAsReturns)
{
    // The figures for Сапоги must be the same as under ОБУВЬ, 7, 140,00 and 70,00. If the returns
    // had stayed behind or counted as purchases, the row would show 9 and 180,00.
    MoveGoodsToDeleted(QStringLiteral("ОБУВЬ"), QStringLiteral("Сапоги"));
    run(modes::kSalesByGroup, QStringLiteral("УДАЛЕННЫЕ"));
    EXPECT_EQ(shown(), (QStringList{
        kHeadings,
        " | ГРУППА: УДАЛЕННЫЕ |  |  | ",
        " | Сапоги | 7 | 140,00 | 70,00",
        " | Ушанка | 1 | 7,00 | 4,00",
        " | ИТОГО ПО ГРУППЕ: УДАЛЕННЫЕ |  | 147,00 | 74,00",
    })) << shown().join('\n').toStdString();
}

TEST_F(SalesReport, AReturnBeyondTheSalesShowsNegativeValues)
{
    // 5 sold less 1 and 10 returned is −6; 100 − 20 − 200 is −120,00; the profit is −120 + 6 × 10
    // = −60,00.
    buyerReturn("Сапоги", "СКЛАД", 10, "200", {2004, 6, 20});
    run(modes::kSalesByWarehouse, QStringLiteral("СКЛАД"));
    EXPECT_EQ(shown().at(3), QStringLiteral(" | Сапоги | -6 | -120,00 | -60,00"));
}

TEST_F(SalesReport, WithoutSalesTheFormsLeaveTheirEmptyLayouts)
{
    run(modes::kSalesByGroup, QStringLiteral("ШАПКИ"));
    EXPECT_EQ(shown(), (QStringList{kHeadings, " |  |  |  | "}));
    EXPECT_EQ(messages.prompts(), QStringList{"Информация отсутствует! "});

    messages.clear();
    // The period lies before all the sales, so the three groups bring one message each. The
    // returns, which count whatever their date, add no rows without sales, and the closing total
    // stays at zero.
    run(modes::kSalesByGroup, kAllGroups, {1990, 1, 1}, {1990, 1, 31});
    EXPECT_EQ(w->Caption(), QStringLiteral("Реализация товара по группе: Сводная по всем группам"));
    EXPECT_EQ(shown(), (QStringList{kHeadings, " | ИТОГО: |  | 0,00 | 0,00"}));
    EXPECT_EQ(messages.prompts().size(), 3);

    messages.clear();
    // With no groups to go through, the warehouse report gives one message naming the warehouse
    // and leaves a blank row instead of a total.
    db().execute("DELETE FROM Группа");
    run(modes::kSalesByWarehouse, QStringLiteral("СКЛАД"));
    EXPECT_EQ(messages.prompts(), QStringList{"Операций по складу СКЛАД не было!"});
    EXPECT_EQ(messages.shown().front().style, forms::vbOKOnly);
    EXPECT_EQ(shown(), (QStringList{kHeadings, " |  |  |  | "}));
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
}

} // namespace
