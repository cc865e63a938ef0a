// The movement report and revision act: the two windows of dates, the sums of each goods item,
// the revision periods offered and picked.
#include "stock_cash_reports/movement_report.h"
#include "stock_cash_reports/reports_fixture.h"

#include "platform/forms/status_line.h"
#include "support/case_names.h"

#include <QTest>

namespace {

using namespace reports_test;

// The journal lines in these tests spell the same name out in their from and to arguments, so a
// change here has to be made there too, or the sums no longer belong to the warehouse being
// reported.
const QString kWarehouse = QStringLiteral("СКЛАД");

// The cases fill this by position: history and the first and last day go in, the last three dates
// are the expected results. All members are QDate, so swapping two of them would still compile.
struct WindowCase {
    QDate history;  // before the call
    QDate first, last;
    QDate openingEnd, historyAfter, periodEnd;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// WindowCase. It prints only the inputs; a failed EXPECT_EQ shows the expected date itself.
void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << "history " << c.history.toString(Qt::ISODate).toStdString() << ", "
        << c.first.toString(Qt::ISODate).toStdString() << " to " << c.last.toString(Qt::ISODate).toStdString();
}

class MovementWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(MovementWindows, FollowFromTheFirstAndLastDay)
{
    const WindowCase& c = GetParam();
    // The history start is both input and output of SetMovementWindows, so it is set before the
    // call and compared after it.
    frmОтчет::HistoryStartDate = c.history;
    SetMovementWindows(c.first, c.last);
    EXPECT_EQ(frmОтчет::OpeningEndDate, c.openingEnd);
    EXPECT_EQ(frmОтчет::HistoryStartDate, c.historyAfter);
    EXPECT_EQ(frmОтчет::PeriodStartDate, c.first);
    EXPECT_EQ(frmОтчет::PeriodEndDate, c.periodEnd);
}

// In the last case history starts on 10 June, after the opening window's end of 31 May, and is
// pulled back to 31 May. The other cases start on or before that end and keep their date.
INSTANTIATE_TEST_SUITE_P(
    Dates, MovementWindows,
    ::testing::Values(
        // Leap year and not; the window ends the day after the last day.
        WindowCase{{2004, 1, 9}, {2004, 3, 1}, {2004, 5, 31}, {2004, 2, 29}, {2004, 1, 9}, {2004, 6, 1}},
        WindowCase{{2003, 1, 9}, {2003, 3, 1}, {2003, 3, 31}, {2003, 2, 28}, {2003, 1, 9}, {2003, 4, 1}},
        // A stretch from the first line's day on: the opening window is the single day before.
        WindowCase{{2004, 5, 31}, {2004, 6, 1}, {2004, 6, 30}, {2004, 5, 31}, {2004, 5, 31}, {2004, 7, 1}},
        WindowCase{{2004, 6, 10}, {2004, 6, 1}, {2004, 6, 30}, {2004, 5, 31}, {2004, 5, 31}, {2004, 7, 1}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) {
        // Test names may hold only letters, digits and underscores, hence no dashes in the date.
        // History is part of the name because the last two cases share their first and last day
        // and would otherwise get the same name.
        const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy_MM_dd")).toStdString(); };
        return support::caseName({"from", day(info.param.first), "to", day(info.param.last), "history",
                                  day(info.param.history)});
    });

class MovementReport : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The date is static and outlives the window, so a value left by an earlier test would
        // move the opening window. An empty date makes the report find the start from the journal.
        frmОтчет::HistoryStartDate = QDate();
    }
    // The defaults make an ordinary line of the ОБУВЬ group with no price, so a test spells out
    // only what matters to its sums.
    void line(const char* name, const char* kind, const char* from, const char* to, int qty, QDate date,
              const char* info = "Ничего", const char* grp = "ОБУВЬ", const char* price = "0")
    {
        support::addJournalLine(db(), {.Инфо = QString::fromUtf8(info), .Вид = QString::fromUtf8(kind),
                                       .Откого = QString::fromUtf8(from), .Кому = QString::fromUtf8(to),
                                       .Дата = date, .Наименование = QString::fromUtf8(name), .Кво = qty,
                                       .ЦенаР = money(price), .Группа = QString::fromUtf8(grp)});
    }
    void stock(const char* grp, const char* name, int qty = 0)
    {
        support::addStockRow(db(), {.Группа = QString::fromUtf8(grp), .Наименование = QString::fromUtf8(name),
                                    .Склад = kWarehouse, .Кво = qty});
    }
    frmОтчет* openMovement(const QString& warehouse = kWarehouse)
    {
        open(QString(), modes::kRevisionAct, warehouse, {warehouse});
        return w;
    }
    // Gives 1 while the report's temporary index exists and 0 once it is dropped.
    int movementIndexes()
    {
        return int(db().scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Отч'").toInt64());
    }
};

TEST_F(MovementReport, SumsOpeningReceiptsIssuesAndWhatStockTakingChanged)
{
    const QDate march(2004, 3, 1);
    // Opening balance: 10 − 2 − 1 = 7. The earlier shortage counts here, not among what
    // stock-taking changed in the period.
    line("Сапоги", "Закупка", "ПОСТАВЩИК", "СКЛАД", 10, {2004, 1, 10});               // opening
    line("Сапоги", "Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", 2, {2004, 2, 29});               // the day before
    line("Сапоги", "Продажа", "Списание", "СКЛАД", 1, {2004, 2, 15});                // earlier shortage
    // From here to the shortage of 25 March the ordinary lines net 5 − 3 + 1 + 2 − 1 = 4, which
    // the row shows as receipts 5 less issues 1. Returns are thus not simply added to the
    // receipts.
    line("Сапоги", "Закупка", "ПОСТАВЩИК", "СКЛАД", 5, march);                       // the first day
    line("Сапоги", "Перемещение", "СКЛАД", "МАГАЗИН", 3, {2004, 3, 31});             // the last day
    line("Сапоги", "Перемещение", "СКЛАД", "МАГАЗИН", 50, {2004, 4, 1});             // the day after
    line("Сапоги", "Закупка", "ПОКУПАТЕЛЬ", "СКЛАД", 1, {2004, 3, 10}, "Возврат от покупателя");
    line("Сапоги", "Перемещение", "МАГАЗИН", "СКЛАД", 2, {2004, 3, 12}, "Возврат");
    line("Сапоги", "Продажа", "СКЛАД", "ПОСТАВЩИК", 1, {2004, 3, 15}, "Возврат поставщику");
    // Surplus 4 less shortage 1 gives the 3 in the "Зависло" column, kept apart from receipts and
    // issues.
    line("Сапоги", "Закупка", "Приход", "СКЛАД", 4, {2004, 3, 20});                  // surplus
    line("Сапоги", "Продажа", "Списание", "СКЛАД", 1, {2004, 3, 25});                // shortage
    // Dated after the period, so its 100 pieces stay out of the sums, yet it supplies the price:
    // it is the only line of these goods that has one.
    line("Сапоги", "Закупка", "ПОСТАВЩИК", "СКЛАД", 100, {2004, 4, 2}, "Ничего", "ОБУВЬ", "12,50");
    // Opening −3 and receipts 3 add up to nothing: no row.
    line("Ботинки", "Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", 3, {2004, 2, 10});
    line("Ботинки", "Закупка", "ПОСТАВЩИК", "СКЛАД", 3, {2004, 3, 5});
    // Matched by name alone; priced by its own group, which has no line.
    line("Ушанка", "Продажа", "Списание", "СКЛАД", 2, {2004, 3, 5}, "Ничего", "ДРУГАЯ", "9");
    line("Старьё", "Закупка", "ПОСТАВЩИК", "СКЛАД", 6, {2004, 3, 5}, "Ничего", "УДАЛЕННЫЕ");
    stock("ОБУВЬ", "Сапоги", 14);
    stock("ОБУВЬ", "Ботинки");
    // A group whose goods have no movement still gets its heading, and in capitals.
    stock("Одежда", "Куртка");
    stock("ШАПКИ", "Ушанка");
    stock("УДАЛЕННЫЕ", "Старьё", 6);

    openMovement();
    w->DTPicker1->setValue(march);
    w->DTPicker2->setValue({2004, 3, 31});
    w->Command1->Press();

    EXPECT_EQ(w->Caption(), QStringLiteral("Движение товара по складу: СКЛАД"));
    // The closing balance follows from the row: 7 + 5 − 1 + 3 = 14, and the sum is 3 × 12,50 =
    // 37,50. It comes from the journal, not the stock row: "Ушанка" has 0 in stock but closes at
    // −2.
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование товара | Ост. на нач. | Приход | Расход | Ост. на кон. | Зависло | Цена | Сумма",
        " | ОБУВЬ |  |  |  |  |  |  | ",
        " | Сапоги | 7 | 5 | 1 | 14 | 3 | 12,50 | 37,50",
        " | ОДЕЖДА |  |  |  |  |  |  | ",
        " | ШАПКИ |  |  |  |  |  |  | ",
        " | Ушанка | 0 | 0 | 0 | -2 | -2 | 0,00 | 0,00",
    })) << shown().join('\n').toStdString();
    // Row 3 is the ОДЕЖДА heading, counting the column titles as row 0.
    EXPECT_EQ(w->MSFОтчет->CellForeColorAt(3, 1), forms::vbRed);
    // The day before the earliest journal line, 10 January.
    EXPECT_EQ(frmОтчет::HistoryStartDate, QDate(2004, 1, 9));
    EXPECT_EQ(frmОтчет::OpeningEndDate, QDate(2004, 2, 29));
    EXPECT_EQ(Shared.CurrentWarehouse, kWarehouse);
    EXPECT_TRUE(Shared.ReportKind.isEmpty());
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
    EXPECT_EQ(movementIndexes(), 0);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MovementReport, AWarehouseWithoutGoodsIsToldAndTheIndexStillGoes)
{
    // An index left by a report that stopped half way does not stop the next one.
    db().execute(schema::index::kCreateMovement);
    // Goods in the УДАЛЕННЫЕ group do not count, so this warehouse is as empty to the report as
    // the unchosen one.
    stock("УДАЛЕННЫЕ", "Старьё", 6);
    openMovement(QStringLiteral("Определите склад"));
    w->Command1->Press();
    openMovement();
    w->Command1->Press();
    EXPECT_EQ(messages.prompts(), (QStringList{"Информация отсутствует! ", "Информация отсутствует! "}));
    EXPECT_EQ(w->MSFОтчет->Rows(), 2);
    EXPECT_EQ(w->MSFОтчет->Cols(), 9);
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
    EXPECT_EQ(movementIndexes(), 0);
}

TEST_F(MovementReport, RevisionPeriodsAreOfferedAndThePickedOneIsReported)
{
    auto period = [this](QDate from, QDate to) {
        db().execute("INSERT INTO Период (ДатаНач, ДатаКон, Склад) VALUES (?, ?, ?)", {from, to, kWarehouse});
    };
    period({2004, 1, 1}, {2004, 2, 1});
    // A period without an end date is still open.
    period({2004, 2, 1}, QDate());
    const QDate today = QDate::currentDate();
    line("Сапоги", "Закупка", "ПОСТАВЩИК", "СКЛАД", 10, {2004, 1, 15});
    line("Сапоги", "Закупка", "ПОСТАВЩИК", "СКЛАД", 4, today);
    stock("ОБУВЬ", "Сапоги", 14);

    openMovement();
    // With revision periods on record the button only offers them; the report grid stays unfilled
    // and the status line keeps its waiting text until a row is picked.
    w->Command1->Press();
    forms::FlexGrid* list = w->MSFПериод;
    EXPECT_TRUE(list->Visible());
    EXPECT_TRUE(w->Command4->Visible());
    EXPECT_EQ(forms_test::gridRows(*list),
              (QStringList{" | Начало периода | Конец периода", " | 01.01.2004 | 01.02.2004", " | 01.02.2004 | "}));
    EXPECT_EQ(list->ColWidth(1), list->Width() / 2 - 200);
    EXPECT_EQ(forms::statusText(), QStringLiteral("Загрузка данных... ПОДОЖДИТЕ!"));
    EXPECT_EQ(w->MSFОтчет->Rows(), 2);

    // The open period runs up to today.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(2, 1).center());
    EXPECT_FALSE(list->Visible());
    EXPECT_FALSE(w->Command4->Visible());
    EXPECT_EQ(w->DTPicker1->Value(), QDate(2004, 2, 1));
    EXPECT_EQ(w->DTPicker2->Value(), today);
    EXPECT_EQ(frmОтчет::PeriodEndDate, today.addDays(1));
    // The 10 pieces of 15 January precede 1 February and become the opening balance. Today's 4 are
    // receipts, counted because the window ends tomorrow: 10 + 4 = 14.
    EXPECT_EQ(shown().at(2), QStringLiteral(" | Сапоги | 10 | 4 | 0 | 14 | 0 | 0,00 | 0,00"));
}

} // namespace
