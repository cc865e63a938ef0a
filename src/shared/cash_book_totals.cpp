/*
 * Fills the cash book window from one grouped query per side, then derives the totals and the
 * balance. LoadCashBook resets both grids, lets fillSide write the rows and add them up, and takes
 * the write-offs out of the totals before showing them. The queries share Shared.WorkRecordset, so
 * each helper closes it before the next one runs.
 */
#include "shared/cash_book_totals.h"

#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace cashbook {

SqlCondition PeriodCondition(const QDate& from, const QDate& to)
{
    return SqlCondition(QStringLiteral("\"Дата\" BETWEEN ? AND ?"), {from, to});
}

} // namespace cashbook

namespace {

template <class T>
T& control(forms::Form& window, const char* name)
{
    // A control with the right name but another type counts as missing too.
    auto* c = window.findChild<T*>(QString::fromUtf8(name));
    if (!c)
        throw std::logic_error(std::string("cash book control missing: ") + name);
    return *c;
}

struct GroupSums {
    db::Money total;
    db::Money writeOff; // the write-off group's own row, left out of the total
};

// One side: a row per group of the paid entries within the condition, in group order.
GroupSums fillSide(forms::FlexGrid& grid, const QString& side, const QString& writeOffGroup)
{
    const SqlCondition& filter = Shared.SqlFilter;
    QString sql = QStringLiteral("SELECT \"Статья\", SUM(\"Сумма\") FROM \"Касса\" WHERE ");
    db::Params params;
    if (!filter.isEmpty()) {
        // The parentheses keep an OR inside the filter from escaping the conditions added after
        // it. Its parameters go first because its placeholders do.
        sql += QStringLiteral("(") + filter.text + QStringLiteral(") AND ");
        params = filter.params;
    }
    // IS NOT also keeps rows whose "ФормаОп" is NULL; <> would drop them.
    sql += QStringLiteral("\"КодОп\" = ? AND \"ФормаОп\" IS NOT ? GROUP BY \"Статья\" ORDER BY \"Статья\"");
    params.push_back(side);
    params.push_back(codes::kDeferred);

    GroupSums sums;
    Shared.WorkRecordset = mainDb().query(sql, params);
    int n = 0;
    for (; !Shared.WorkRecordset.EOF_(); Shared.WorkRecordset.MoveNext()) {
        ++n;
        const QString group = Shared.WorkRecordset.Fields(0).toString();
        const db::Money sum = Shared.WorkRecordset.Fields(1).toMoney();
        // Row 0 holds the headings, so group n stands in row n: the third group needs 4 rows.
        grid.setRows(n + 1);
        grid.setTextMatrix(n, 0, QString::number(n));
        grid.setTextMatrix(n, 1, group);
        grid.setTextMatrix(n, 2, forms::FormatCurrency(sum));
        // The write-off row is still included here; LoadCashBook subtracts writeOff afterwards.
        sums.total += sum;
        if (db::compareNoCase(group, writeOffGroup) == 0)
            sums.writeOff += sum;
    }
    Shared.WorkRecordset.Close();
    return sums;
}

// Every entry of a write-off group on its side, whatever its date or payment form: the results
// of stock-taking as the profit and loss statement shows them.
db::Money allTimeSum(const QString& side, const QString& group)
{
    Shared.WorkRecordset = mainDb().query(
        QStringLiteral("SELECT SUM(\"Сумма\") FROM \"Касса\" WHERE \"Статья\" = ? AND \"КодОп\" = ?"), {group, side});
    // SUM without GROUP BY yields one row even when no entry matches, its field then being NULL.
    const db::Money sum = Shared.WorkRecordset.EOF_() ? db::Money() : Shared.WorkRecordset.Fields(0).toMoney();
    Shared.WorkRecordset.Close();
    return sum;
}

// 2.5 gives 2 and 3.5 gives 4 in the default rounding mode.
int roundedTwips(double twips) { return int(std::nearbyint(twips)); } // halves to even

} // namespace

void LoadCashBook()
{
    forms::Form* window = forms::Registry::instance().find(cashbook::kWindowName);
    if (!window)
        window = forms::Registry::instance().Load(cashbook::kWindowName);
    auto& income = control<forms::FlexGrid>(*window, "MSFlexGrid1");
    auto& expense = control<forms::FlexGrid>(*window, "MSFlexGrid2");

    try {
        income.Clear();
        expense.Clear();
        control<forms::ComboBox>(*window, "Combo1").setText(cashbook::kIncomePrompt);
        control<forms::ComboBox>(*window, "Combo2").setText(cashbook::kExpensePrompt);
        // Both grids take their widths from the income grid, so their columns match. A width of
        // 5000 gives 600, 2750 and 1150, leaving a tenth free.
        const double base = income.Width();
        for (forms::FlexGrid* g : {&income, &expense}) {
            g->setColWidth(0, roundedTwips(base * 0.12));
            g->setColWidth(1, roundedTwips(base * 0.55));
            g->setColWidth(2, roundedTwips(base * 0.23));
            g->setRows(2);
            g->setTextMatrix(0, 0, QStringLiteral("Номер"));
            g->setTextMatrix(0, 1, QStringLiteral("Статья"));
            g->setTextMatrix(0, 2, QStringLiteral("Сумма"));
        }

        const GroupSums in = fillSide(income, codes::kCashIncome, codes::kArticleSurplus);
        Shared.CashIncomeTotal = in.total;
        const GroupSums out = fillSide(expense, codes::kCashExpense, codes::kArticleShortage);
        Shared.CashExpenseTotal = out.total;

        // The totals leave out the write-offs shown in the grids, within the same period.
        Shared.RevisionLossTotal = allTimeSum(codes::kCashExpense, codes::kArticleShortage);
        // Uses the period's write-offs, not the all-dates sum just stored: expenses of 650 with
        // 150 written off leave 500.
        Shared.CashExpenseTotal -= out.writeOff;
        Shared.RevisionGainTotal = allTimeSum(codes::kCashIncome, codes::kArticleSurplus);
        Shared.CashIncomeTotal -= in.writeOff;

        const db::Money balance = Shared.CashIncomeTotal - Shared.CashExpenseTotal;
        // A zero balance is not red; income 500 against expense 620 gives -120, which is.
        const forms::OleColor colour = balance >= db::Money() ? forms::vbHighlight : forms::vbRed;
        control<forms::Label>(*window, "Label3").setForeColor(colour);
        auto& balanceBox = control<forms::TextBox>(*window, "Text1");
        balanceBox.setForeColor(colour);
        control<forms::Label>(*window, "Label1")
            .setCaption(QStringLiteral("Приход= ") + forms::FormatCurrency(Shared.CashIncomeTotal));
        control<forms::Label>(*window, "Label2")
            .setCaption(QStringLiteral("Расход= ") + forms::FormatCurrency(Shared.CashExpenseTotal));
        balanceBox.setText(forms::FormatCurrency(balance));
    } catch (const std::logic_error&) {
        // This handler and the next must precede the one for std::exception, their base class, or
        // a missing control would be reported as an empty cash book. The recordset may still be
        // open from a half-read query.
        Shared.WorkRecordset.Close();
        throw;
    } catch (const std::overflow_error&) {
        // Totals past the currency's range: the book is not empty.
        Shared.WorkRecordset.Close();
        throw;
    } catch (const std::exception&) {
        // Other standard exceptions end here with the message, and the caller carries on as after
        // a normal return.
        Shared.WorkRecordset.Close();
        forms::MsgBox(QStringLiteral("Касса пуста"), forms::vbInformation);
    }
}
