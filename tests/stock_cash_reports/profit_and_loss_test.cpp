#include "stock_cash_reports/cash_book_fixture.h"

#include "platform/excel/workbook_files.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

using cashbooktest::cur;
using forms_test::gridText;
using support::money;

namespace {

class ProfitAndLossTest : public cashbooktest::CashBookTest {
protected:
    void SetUp() override
    {
        CashBookTest::SetUp();
        entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("100")});
        entry({.КодОп = "Д", .Статья = "Проценты", .Сумма = money("20,5")});
        entry({.КодОп = "К", .Статья = "Аренда", .Сумма = money("30")});
        entry({.КодОп = "К", .Статья = "Связь", .Сумма = money("4")});
        // Stock-taking results of an earlier year: outside any period chosen below.
        entry({.Дата = QDate(2003, 1, 5), .КодОп = "К", .Статья = "Убыток от списания", .Сумма = money("2")});
        entry({.Дата = QDate(2003, 1, 5), .КодОп = "Д", .Статья = "Доход от списания", .Сумма = money("1")});
        // Goods in stock: 3 pieces at the latest purchase price of 10.
        support::addJournalLine(db(), {.Наименование = "ТОВАР", .Цена = money("10")});
        support::addStockRow(db(), {.Наименование = "ТОВАР", .Кво = 3});
    }
    void choose(forms::ListBox* list, const QString& item)
    {
        const QStringList all = items(list);
        ASSERT_TRUE(all.contains(item)) << item.toStdString();
        list->setListIndex(int(all.indexOf(item)));
    }
    QString statementColumn(int col) const
    {
        QStringList out;
        for (int r = 1; r < w->MSFОтчет->Rows(); ++r)
            out << w->MSFОтчет->TextMatrix(r, col);
        return out.join('|');
    }
};

TEST_F(ProfitAndLossTest, ChosenGroupsMakeTheStatement)
{
    open();
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command3->Press();
    w->Command9->Press();
    ASSERT_TRUE(w->Frame2->Visible());
    EXPECT_EQ(w->FormState, "Отчет");
    EXPECT_EQ(gridText(*w->MSFОтчет).section('\n', 0, 0), " | Наименование статьи | Сумма");
    EXPECT_EQ(w->MSFОтчет->Rows(), 8);

    w->Command10->Press();
    EXPECT_EQ(items(w->List1), (QStringList{"Выручка", "Проценты"}));
    choose(w->List1, "Выручка");
    w->Command12->Press();
    w->Command12->Press(); // the same group twice counts twice
    EXPECT_EQ(items(w->List2), (QStringList{"Выручка", "Выручка"}));
    EXPECT_EQ(w->ReportIncome, money("200"));
    w->List2->setListIndex(1);
    w->Command13->Press();
    EXPECT_EQ(items(w->List2), QStringList{"Выручка"});
    EXPECT_EQ(w->ReportIncome, money("100"));
    choose(w->List1, "Проценты");
    w->Command12->Press();

    // Expense next: the income total stays.
    w->Command11->Press();
    EXPECT_EQ(items(w->List1), (QStringList{"Аренда", "Связь"}));
    EXPECT_TRUE(items(w->List2).isEmpty());
    w->Command18->Press();
    EXPECT_EQ(items(w->List2), (QStringList{"Аренда", "Связь"}));

    Shared.Amount = money("999");
    w->Command15->Press();
    EXPECT_TRUE(w->MSFОтчет->Visible());
    // The book shows June; the stock-taking results are of all dates, and say so.
    EXPECT_EQ(statementColumn(1), "Доходы|Расходы|Прибыль|Капитал в товаре|Общий капитал (товар + деньги)|"
                                  "Убытки по ревизии составили (за все даты)|Доходы по ревизии составили (за все даты)");
    const QStringList sums{cur("120,5"), cur("34"), cur("86,5"), cur("30"), cur("116,5"), cur("2"), cur("1")};
    EXPECT_EQ(statementColumn(2), sums.join('|'));
    EXPECT_EQ(Shared.Amount, db::Money());

    // Shown again without a new choice: no income or expense any more.
    w->Command15->Press();
    EXPECT_EQ(w->MSFОтчет->TextMatrix(1, 2), cur("0"));
    EXPECT_EQ(w->MSFОтчет->TextMatrix(4, 2), cur("30"));

    // A click on the statement goes back to empty lists; "Закрыть" hides the frame.
    w->ReportIncome = money("5");
    w->MSFОтчет->Click.fire();
    EXPECT_FALSE(w->MSFОтчет->Visible());
    EXPECT_TRUE(items(w->List2).isEmpty());
    EXPECT_EQ(w->ReportIncome, db::Money());
    w->Command17->Press();
    EXPECT_FALSE(w->Frame2->Visible());
    EXPECT_EQ(w->MSFОтчет->TextMatrix(1, 1), "");
    EXPECT_EQ(w->FormState, "Отчет");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProfitAndLossTest, NothingSelectedIsRefused)
{
    db().execute("DELETE FROM Касса WHERE КодОп = 'Д'");
    open();
    w->Command9->Press();
    w->Command12->Press();
    w->Command13->Press();
    // No income group: one empty item, which cannot be moved in.
    w->Command10->Press();
    EXPECT_EQ(items(w->List1), QStringList{""});
    w->List1->setListIndex(0);
    w->Command12->Press();
    EXPECT_EQ(boxes.prompts(), (QStringList{"Выделите вводимую строку!", "Выделите удаляемую строку!",
                                            "Выделите вводимую строку!"}));
    for (const auto& box : boxes.shown())
        EXPECT_EQ(box.style, forms::vbCritical);
    // Nor do all the groups of an empty category add anything.
    w->Command18->Press();
    EXPECT_TRUE(items(w->List2).isEmpty());
    EXPECT_EQ(w->ReportIncome, db::Money());
    EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_F(ProfitAndLossTest, BeforeAnyChoiceTheCategoryIsTheExpenseOne)
{
    open();
    w->Command9->Press();
    w->Command18->Press();
    EXPECT_EQ(w->ReportExpense, money("36"));
    EXPECT_EQ(w->ReportIncome, db::Money());
    EXPECT_TRUE(items(w->List1).isEmpty());
    EXPECT_TRUE(items(w->List2).isEmpty());
}

TEST_F(ProfitAndLossTest, GroupChangesAfterTheFrameWasOpenedFillTheBooksBoxesAndLeaveTheFramesSide)
{
    const QStringList expenseGroups{"Аренда", "Связь", "Убыток от списания"};
    open();
    w->Command9->Press();
    w->Command10->Press();
    const QStringList shownIncome = items(w->List1);
    ASSERT_EQ(shownIncome, (QStringList{"Выручка", "Доход от списания", "Проценты"}));

    // An income group renamed while the frame lists the income groups.
    pick(w->Combo1, "Проценты");
    w->Combo1->setText("Пени");
    w->Command5->Press();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Касса WHERE Статья = 'Пени' AND КодОп = 'Д'").toInt(), 1);
    EXPECT_EQ(items(w->Combo1), (QStringList{"Выручка", "Доход от списания", "Пени"}));
    EXPECT_EQ(w->Combo1->Text(), "Определите группу дохода");
    EXPECT_EQ(items(w->Combo2), expenseGroups);
    EXPECT_EQ(items(w->List1), shownIncome);
    // ">>" still counts the income side.
    choose(w->List1, "Выручка");
    w->Command12->Press();
    EXPECT_EQ(w->ReportIncome, money("100"));
    EXPECT_EQ(w->ReportExpense, db::Money());

    // Closed, then an entry added: the income box lists the new group, the frame's list is left.
    w->Command17->Press();
    w->Combo1->setText("Аванс");
    w->Text3->setText("3");
    w->Command1->Press();
    EXPECT_EQ(stored().value(6), QDate::currentDate().toString(Qt::ISODate) + "|Д|Аванс|3|Ф||0");
    EXPECT_EQ(items(w->Combo1), (QStringList{"Аванс", "Выручка", "Доход от списания", "Пени"}));
    EXPECT_EQ(items(w->Combo2), expenseGroups);
    EXPECT_EQ(items(w->List1), shownIncome);

    // A group deleted: both boxes refilled from what is left.
    pick(w->Combo2, "Связь");
    boxes.answer(forms::vbOK);
    w->Command8->Press();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Касса WHERE Статья = 'Связь'").toInt(), 0);
    EXPECT_EQ(items(w->Combo1), (QStringList{"Аванс", "Выручка", "Доход от списания", "Пени"}));
    EXPECT_EQ(items(w->Combo2), (QStringList{"Аренда", "Убыток от списания"}));
    EXPECT_EQ(w->Combo2->Text(), "Определите группу расхода");
    EXPECT_EQ(w->FormState, "Касса");
    EXPECT_EQ(w->ListKind, "Д");
    EXPECT_EQ(boxes.prompts(), QStringList{"Удалить группу из доходов и расходов?"});
}

// Rent 100 in May, rent 30 and takings 50 in June: the exported heading names the days the
// figures were summed over, through the book's period being applied and dropped again.
TEST_F(ProfitAndLossTest, TheExportedHeadingNamesThePeriodItsFiguresCover)
{
    db().execute("DELETE FROM Касса");
    entry({.Дата = QDate(2004, 5, 10), .КодОп = "К", .Статья = "Аренда", .Сумма = money("100")});
    entry({.Дата = QDate(2004, 6, 10), .КодОп = "К", .Статья = "Аренда", .Сумма = money("30")});
    entry({.Дата = QDate(2004, 6, 10), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("50")});
    entry({.Дата = QDate(2003, 1, 5), .КодОп = "К", .Статья = "Убыток от списания", .Сумма = money("2")});
    excel::setOutputFolder(dir.path());
    excel::OpenScript opened;
    // Both categories into the statement, shown and sent to a workbook: its heading and rows.
    auto exportStatement = [&] {
        w->Command9->Press();
        w->Command10->Press();
        choose(w->List1, "Выручка");
        w->Command12->Press();
        w->Command11->Press();
        choose(w->List1, "Аренда");
        w->Command12->Press();
        w->Command15->Press();
        w->Command14->Press();
        const support::XlsxSheet sheet = support::readXlsx(opened.opened().back()).sheets.at(0);
        return QStringList{sheet.text("A2"), sheet.text("C5") + '=' + sheet.text("D5"),
                           sheet.text("C6") + '=' + sheet.text("D6"), sheet.text("C10") + '=' + sheet.text("D10")};
    };
    const QString allDates = "Отчетный период: все даты";
    const QString june = "Отчетный период с: 01.06.2004 по: 30.06.2004";
    const QString loss = "Убытки по ревизии составили";

    open();
    EXPECT_EQ(exportStatement(), (QStringList{allDates, "Доходы=" + cur("50"), "Расходы=" + cur("130"),
                                              loss + '=' + cur("2")}));

    // June applied: June's figures under June's heading; the stock-taking row says it is of all dates.
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command3->Press();
    EXPECT_EQ(exportStatement(), (QStringList{june, "Доходы=" + cur("50"), "Расходы=" + cur("30"),
                                              loss + " (за все даты)=" + cur("2")}));

    // A June expense of 4 added: the book shows all dates again, and so does the heading.
    w->Command17->Press();
    w->Combo2->setText("Аренда");
    w->Text5->setText("4");
    w->Command2->Press();
    EXPECT_EQ(stored().last(), "2004-06-01|К|Аренда|4|Ф||0");
    EXPECT_EQ(w->DTPicker2->Value(), QDate(2004, 6, 30));
    EXPECT_EQ(exportStatement(), (QStringList{allDates, "Доходы=" + cur("50"), "Расходы=" + cur("134"),
                                              loss + '=' + cur("2")}));
    w->Command3->Press();
    EXPECT_EQ(exportStatement().mid(0, 3), (QStringList{june, "Доходы=" + cur("50"), "Расходы=" + cur("34")}));

    // Sums chosen under one period are not added to those of another: applying a period while
    // composing starts the statement's choice again.
    w->Command9->Press();
    w->Command11->Press();
    choose(w->List1, "Аренда");
    w->Command12->Press();
    ASSERT_EQ(w->ReportExpense, money("34"));
    w->DTPicker1->setValue(QDate(2004, 5, 1));
    w->Command3->Press();
    EXPECT_EQ(w->ReportExpense, db::Money());
    EXPECT_TRUE(items(w->List2).isEmpty());
    choose(w->List1, "Аренда");
    w->Command12->Press();
    w->Command15->Press();
    EXPECT_EQ(w->MSFОтчет->TextMatrix(2, 2), cur("134"));
    // The statement shown keeps its period when the pickers move on unapplied.
    w->DTPicker2->setValue(QDate(2004, 7, 31));
    w->Command14->Press();
    EXPECT_EQ(support::readXlsx(opened.opened().back()).sheets.at(0).text("A2"),
              "Отчетный период с: 01.05.2004 по: 30.06.2004");
    excel::setOutputFolder(QString());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

TEST_F(ProfitAndLossTest, StatementGoesToAWorkbookUnderItsOwnTitle)
{
    excel::setOutputFolder(dir.path());
    excel::OpenScript opened;
    // Opened from the scheme: no section of its own.
    Shared.MenuSection = "";
    Shared.OperationMode = "Графический интерфейс";
    open();
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command9->Press();
    w->Command11->Press();
    w->Command18->Press();
    w->Command15->Press();
    w->Command14->Press();
    excel::setOutputFolder(QString());
    ASSERT_EQ(opened.opened().size(), 1);
    const support::XlsxBook book = support::readXlsx(opened.opened().front());
    const support::XlsxSheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.text("A1"), "Отчет о прибылях и убытках");
    // The pickers were set but not applied: the book, and so the statement, covers all dates.
    EXPECT_EQ(sheet.text("A2"), "Отчетный период: все даты");
    EXPECT_EQ(sheet.text("C4"), "Наименование статьи");
    EXPECT_EQ(sheet.text("C6"), "Расходы");
    EXPECT_EQ(sheet.text("D6"), cur("36"));
    // The context it was opened in is put back.
    EXPECT_EQ(Shared.MenuSection, "");
    EXPECT_EQ(Shared.OperationMode, "Графический интерфейс");
    EXPECT_TRUE(Shared.CurrentControl.isNull());
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
