/*
 * Checks how cash entries are grouped by article into an income grid and an expense grid, and how
 * the totals, the balance and its colour follow from them. A test adds rows with entry(), calls
 * open() before it touches the window w, and calls LoadCashBook() to redraw after changing the
 * rows or Shared.SqlFilter. Results are read from the controls and from the totals left in Shared.
 * Messages are recorded in boxes, which stays empty unless loading fails.
 */
#include "shared/cash_book_totals.h"

#include "stock_cash_reports/cash_book_fixture.h"

#include <gtest/gtest.h>

using cashbooktest::cur;
using forms_test::gridText;
using support::money;

namespace {

class CashBookTotalsTest : public cashbooktest::CashBookTest {
protected:
    // Sends a colour number through QColor and back, so that a system colour such as vbHighlight
    // can be compared with the plain BGR number that ForeColor() gives.
    static forms::OleColor shown(forms::OleColor c) { return forms::fromQColor(forms::toQColor(c)); }

    // Over all dates the income is 450 (100 + 50 + 300) for Выручка, 7,5 and 20; the expenses are
    // 40, 500 and 15 (12 + 3). June alone drops the 300, the 500 and the 3.
    void june()
    {
        // Paid entries inside June, on its first and last day among them.
        entry({.Дата = QDate(2004, 6, 1), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("100")});
        entry({.Дата = QDate(2004, 6, 30), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("50")});
        entry({.Дата = QDate(2004, 6, 15), .КодОп = "Д", .Статья = "Проценты", .Сумма = money("7,5")});
        entry({.Дата = QDate(2004, 6, 15), .КодОп = "Д", .Статья = "Доход от списания", .Сумма = money("20")});
        entry({.Дата = QDate(2004, 6, 1), .КодОп = "К", .Статья = "Закупка", .Сумма = money("40")});
        entry({.Дата = QDate(2004, 6, 2), .КодОп = "К", .Статья = "Убыток от списания", .Сумма = money("12")});
        // Deferred: in no grid and no total.
        entry({.Дата = QDate(2004, 6, 3), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("1000"), .ФормаОп = "О"});
        // Outside June.
        entry({.Дата = QDate(2004, 5, 31), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("300")});
        entry({.Дата = QDate(2004, 7, 1), .КодОп = "К", .Статья = "Аренда", .Сумма = money("500")});
        // A write-off before June, so that the loss of the period (12) differs from the loss of
        // all dates (15).
        entry({.Дата = QDate(2004, 1, 1), .КодОп = "К", .Статья = "Убыток от списания", .Сумма = money("3")});
    }
};

TEST_F(CashBookTotalsTest, EmptyBookShowsHeadingsOneEmptyRowAndZeroes)
{
    // Values left from an earlier load, which an empty book has to reset to zero.
    Shared.RevisionLossTotal = money("5");
    Shared.RevisionGainTotal = money("6");
    open();
    for (forms::FlexGrid* g : {w->MSFlexGrid1, w->MSFlexGrid2}) {
        EXPECT_EQ(gridText(*g), "Номер | Статья | Сумма\n |  | ");
        // The widths of both grids are shares of the first grid's width; together the three
        // columns take 90 percent of it.
        const double width = w->MSFlexGrid1->Width();
        EXPECT_EQ(g->ColWidth(0), int(std::nearbyint(width * 0.12)));
        EXPECT_EQ(g->ColWidth(1), int(std::nearbyint(width * 0.55)));
        EXPECT_EQ(g->ColWidth(2), int(std::nearbyint(width * 0.23)));
    }
    EXPECT_EQ(w->Label1->Caption(), "Приход= " + cur("0"));
    EXPECT_EQ(w->Label2->Caption(), "Расход= " + cur("0"));
    EXPECT_EQ(w->Text1->Text(), cur("0"));
    EXPECT_EQ(w->Text1->ForeColor(), shown(forms::vbHighlight));
    EXPECT_EQ(w->Label3->ForeColor(), shown(forms::vbHighlight));
    EXPECT_EQ(Shared.RevisionLossTotal, db::Money());
    EXPECT_EQ(Shared.RevisionGainTotal, db::Money());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CashBookTotalsTest, GroupsOfPaidEntriesWithTotalsWithoutWriteOffs)
{
    june();
    open();
    EXPECT_EQ(gridText(*w->MSFlexGrid1), "Номер | Статья | Сумма\n"
                                         "1 | Выручка | " + cur("450") + "\n"
                                         "2 | Доход от списания | " + cur("20") + "\n"
                                         "3 | Проценты | " + cur("7,5"));
    EXPECT_EQ(gridText(*w->MSFlexGrid2), "Номер | Статья | Сумма\n"
                                         "1 | Аренда | " + cur("500") + "\n"
                                         "2 | Закупка | " + cur("40") + "\n"
                                         "3 | Убыток от списания | " + cur("15"));
    // 450 + 7,5. The 20 from write-offs has a row in the grid but is left out of the total, and so
    // is the expense of 15: 500 + 40 = 540.
    EXPECT_EQ(Shared.CashIncomeTotal, money("457,5"));
    EXPECT_EQ(Shared.CashExpenseTotal, money("540"));
    EXPECT_EQ(w->Label1->Caption(), "Приход= " + cur("457,5"));
    EXPECT_EQ(w->Label2->Caption(), "Расход= " + cur("540"));
    // 457,5 - 540 = -82,5, and a negative balance turns both the box and its label red.
    EXPECT_EQ(w->Text1->Text(), cur("-82,5"));
    EXPECT_EQ(w->Text1->ForeColor(), shown(forms::vbRed));
    EXPECT_EQ(w->Label3->ForeColor(), shown(forms::vbRed));
    EXPECT_EQ(Shared.RevisionLossTotal, money("15"));
    EXPECT_EQ(Shared.RevisionGainTotal, money("20"));

    // A period: both days included; the write-offs left out are those of the period, while the
    // stock-taking results stay those of all dates.
    Shared.SqlFilter = cashbook::PeriodCondition(QDate(2004, 6, 1), QDate(2004, 6, 30));
    LoadCashBook();
    EXPECT_EQ(gridText(*w->MSFlexGrid2), "Номер | Статья | Сумма\n"
                                         "1 | Закупка | " + cur("40") + "\n"
                                         "2 | Убыток от списания | " + cur("12"));
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), cur("150"));
    // 100 + 50 + 7,5 = 157,5 against 40, which leaves 117,5 and brings the highlight colour back
    // after red.
    EXPECT_EQ(Shared.CashIncomeTotal, money("157,5"));
    EXPECT_EQ(Shared.CashExpenseTotal, money("40"));
    EXPECT_EQ(w->Text1->Text(), cur("117,5"));
    EXPECT_EQ(w->Text1->ForeColor(), shown(forms::vbHighlight));
    // Still 12 + 3, although the grid for June shows a loss of 12.
    EXPECT_EQ(Shared.RevisionLossTotal, money("15"));
    EXPECT_EQ(w->Combo1->Text(), cashbook::kIncomePrompt);
    EXPECT_EQ(w->Combo2->Text(), cashbook::kExpensePrompt);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CashBookTotalsTest, BalanceOfExactlyZeroKeepsTheHighlightColour)
{
    // The expense alone gives -99 and red. The equal income then brings the balance to exactly 0,
    // which shows that red needs a balance below zero and that a reload resets the colour.
    entry({.КодОп = "К", .Статья = "Аренда", .Сумма = money("99")});
    open();
    ASSERT_EQ(w->Text1->ForeColor(), shown(forms::vbRed));
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("99")});
    Shared.SqlFilter.clear();
    LoadCashBook();
    EXPECT_EQ(w->Text1->Text(), cur("0"));
    EXPECT_EQ(w->Text1->ForeColor(), shown(forms::vbHighlight));
    EXPECT_EQ(w->Label3->ForeColor(), shown(forms::vbHighlight));
}

TEST_F(CashBookTotalsTest, ConditionLeftByAnotherWindowFailsWithMessageAndKeepsCaptions)
{
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("10")});
    open();
    // The condition names a field that the cash book query cannot use, so the query fails. An
    // empty book shows no box, so the message here comes from the failure.
    Shared.SqlFilter = SqlCondition("Номер = ?", {7});
    LoadCashBook();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Касса пуста");
    EXPECT_EQ(boxes.shown()[0].style, forms::vbInformation);
    // The caption keeps the 10 of the previous load while the grid is already cleared: the grid is
    // reset before the query's result is known, the captions are written after it.
    EXPECT_EQ(w->Label1->Caption(), "Приход= " + cur("10"));
    EXPECT_EQ(gridText(*w->MSFlexGrid1), "Номер | Статья | Сумма\n |  | ");
    // The shared recordset must not stay open after a failed query.
    EXPECT_FALSE(Shared.WorkRecordset.isOpen());
}

} // namespace
