// The reports window as its openers leave it, "Посмотреть", the export and help, and the stock
// reports it shows.
#include "stock_cash_reports/reports_fixture.h"

#include "platform/excel/application.h"
#include "platform/forms/formats.h"
#include "platform/forms/status_line.h"
#include "shell/help_window.h"
#include "shell/navigation.h"
#include "stock_cash_reports/cash_book_window.h"
#include "support/builders.h"
#include "support/case_names.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFile>


#include <cmath>

namespace {

using namespace reports_test;

// Opens the reports window directly or through the shell's buttons, presses its own buttons and
// checks what the user would see. Command1 builds the report for the text in Combo1, Command2
// exports the grid to a workbook, and Command3 asks for help. The global Shared carries the
// context from opener to window, so it has to be set before the window loads. The fixtures fill
// parties, groups, stock and journal lines chosen so that blanks, signs, letter case and price
// choice show in the expected rows.
const QString kAllGroups = QStringLiteral("Сводная по всем группам");

// The kind and mode are the context given to the window; the rest is the layout expected from it.
// A report over a period shows the second date and its label, a stock report shows one date, and
// the tick box comes with the group matrix alone.
struct LoadCase {
    QString kind;
    QString mode;
    QString label1;
    bool secondDate;
    bool check;
};
// GoogleTest finds this by argument type and prints it for a failing parameter. The revision act
// has an empty kind and is known by its mode, hence the fallback.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << (c.kind.isEmpty() ? c.mode : c.kind).toStdString(); }

class ReportsWindowLoad : public ReportsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ReportsWindowLoad, LaysTheWindowOutForTheContext)
{
    const LoadCase& c = GetParam();
    // Some old text is put there first, so that the empty status checked at the end proves that
    // loading clears it.
    forms::setStatusText(QStringLiteral("прежний текст"));
    open(c.kind, c.mode, QStringLiteral("Определите склад"));

    EXPECT_EQ(w->Caption(), QStringLiteral("Отчет"));
    // The platform may shift a shown window by its frame of a few pixels.
    EXPECT_NEAR(w->Left(), 200, 45);
    EXPECT_NEAR(w->Top(), 800, 45);
    EXPECT_NEAR(w->Width(), 15000 - 400, 15);
    EXPECT_NEAR(w->Height(), 10500 - 1400, 15);
    EXPECT_EQ(w->Label1->Caption(), c.label1);
    EXPECT_EQ(w->DTPicker2->Visible(), c.secondDate);
    EXPECT_EQ(w->Label2->Visible(), c.secondDate);
    EXPECT_EQ(w->Check1->Visible(), c.check);
    EXPECT_EQ(w->DTPicker1->Value(), QDate::currentDate());
    EXPECT_EQ(w->DTPicker2->Value(), QDate::currentDate());
    EXPECT_FALSE(w->MSFПериод->Visible());
    EXPECT_FALSE(w->Command4->Visible());
    // Loading leaves the grid without columns; headings and rows appear when Command1 runs.
    EXPECT_EQ(w->MSFОтчет->Rows(), 2);
    EXPECT_EQ(w->MSFОтчет->Cols(), 0);
    EXPECT_EQ(forms::statusText(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, ReportsWindowLoad,
    ::testing::Values(LoadCase{modes::kStockByWarehouse, modes::kStock, "На дату: ", false, false},
                      LoadCase{modes::kStockByGroup, modes::kStock, "На дату: ", false, true},
                      LoadCase{modes::kSalesByWarehouse, modes::kGraphic, "Период с:", true, false},
                      LoadCase{modes::kSalesByGroup, modes::kSales, "Период с:", true, false},
                      LoadCase{QString(), modes::kRevisionAct, "Период с:", true, false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
        // The framework needs names that are unique within the suite. The four kinds differ, and
        // the case without a kind takes its mode.
        return support::nameOf(info.param.kind.isEmpty() ? info.param.mode : info.param.kind);
    });

TEST_F(ReportsTest, ToolbarMovementItemOpensTheWindowWithConsigneesThenWarehouses)
{
    // Added in an order unlike the expected one, so that the list shows real sorting: the
    // consignee comes first, then the warehouses by name, and the supplier is left out.
    party("Склад Б", codes::kWarehouse);
    party("Агент", codes::kConsignee);
    party("Склад А", codes::kWarehouse);
    party("Поставщик", codes::kSupplier);
    Shared.AccessFlag = codes::kAccessOn;
    shell::ToolbarButtonMenuClick(QStringLiteral("Ревизия"));

    // The toolbar opened the window, not open(), so the fixture's pointer is taken from the loaded
    // window.
    w = forms::loadedForm<frmОтчет>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Caption(), QStringLiteral("ДВИЖЕНИЕ ТОВАРА НА СКЛАДЕ"));
    EXPECT_EQ(w->Combo1->Text(), QStringLiteral("Определите склад"));
    QStringList list;
    for (int i = 0; i < w->Combo1->ListCount(); ++i)
        list << w->Combo1->List(i);
    EXPECT_EQ(list, (QStringList{"Агент", "Склад А", "Склад Б"}));
    EXPECT_FALSE(w->Check1->Visible());
    EXPECT_TRUE(w->DTPicker2->Visible());
}

// --- the stock of one warehouse ---------------------------------------------------------------

class WarehouseStock : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        group("ОБУВЬ");
        group("УДАЛЕННЫЕ");
        group("ПУСТАЯ");
        // Spelt unlike the stock rows' "ОДЕЖДА": the report has to match groups regardless of
        // letter case or this block would be lost.
        group("Одежда");
        auto stock = [this](const char* g, const char* name, int qty, const char* where = "СКЛАД") {
            support::addStockRow(db(), {.Группа = QString::fromUtf8(g), .Наименование = QString::fromUtf8(name),
                                        .Склад = QString::fromUtf8(where), .Кво = qty});
        };
        stock("ОБУВЬ", "Сапоги", 2);
        stock("ОБУВЬ", "Ботинки", -1);
        // A zero quantity gets no row in the report, while the negative one above does.
        stock("ОБУВЬ", "Тапки", 0);
        stock("ОБУВЬ", "Сапоги", 10, "МАГАЗИН");
        stock("ОДЕЖДА", "Сапоги", 1);
        stock("ОДЕЖДА", "Куртка", 3);
        // Stock of the deleted goods' group is left out of the warehouse report and its total.
        stock("УДАЛЕННЫЕ", "Старьё", 5);
        // The group's only stock lies in the other warehouse, so СКЛАД shows no block for it.
        stock("ПУСТАЯ", "Зонт", 4, "МАГАЗИН");
        // All lines are booked under ОБУВЬ. The boots in ОДЕЖДА still get these prices, which
        // shows that a price is looked up by the item's name and not by its group.
        auto line = [this](const char* name, const char* kind, const char* info, const char* cost, const char* price) {
            support::addJournalLine(db(), {.Инфо = QString::fromUtf8(info), .Вид = QString::fromUtf8(kind),
                                           .Наименование = QString::fromUtf8(name), .Цена = money(cost),
                                           .ЦенаР = money(price), .Группа = QStringLiteral("ОБУВЬ")});
        };
        line("Сапоги", "Закупка", "Ничего", "10", "12,50");
        line("Ботинки", "Закупка", "Ничего", "20", "30");
        // The latest purchase-kind line of the boots is a buyer's return: its prices count.
        line("Сапоги", "Закупка", "Возврат от покупателя", "8", "12,50");
        // The newest line of the boots, but a sale: were it taken for the price, 99 would appear
        // in place of 12,50 and 8.
        line("Сапоги", "Продажа", "Ничего", "99", "99");
    }
};

// The sale sums of ОБУВЬ are -1 × 30 + 2 × 12,50 = -5, and with 12,50 from ОДЕЖДА the warehouse
// total is 7,50. The jacket has no journal line, so its money cells stay blank and add nothing,
// though its 3 pieces count in the quantity. Items come out by name, not in the order they were
// added.
TEST_F(WarehouseStock, ListsTheStockGroupByGroupWithGroupAndWarehouseTotals)
{
    open(modes::kStockByWarehouse, modes::kStock, QStringLiteral("СКЛАД"));
    w->Command1->Press();

    EXPECT_EQ(w->Caption(), QStringLiteral("Остатки по складу: СКЛАД"));
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование товара | Кол-во | Цена продажи | Сумма продажи | Цена закупки | Сумма закупки",
        " | ОБУВЬ |  |  |  |  | ",
        " | Ботинки | -1 | 30,00 | -30,00 | 20,00 | -20,00",
        " | Сапоги | 2 | 12,50 | 25,00 | 8,00 | 16,00",
        " | ИТОГО: | 1 |  | -5,00 |  | -4,00",
        " |  |  |  |  |  | ",
        " | ОДЕЖДА |  |  |  |  | ",
        " | Куртка | 3 |  |  |  | ",
        " | Сапоги | 1 | 12,50 | 12,50 | 8,00 | 8,00",
        " | ИТОГО: | 4 |  | 12,50 |  | 8,00",
        " |  |  |  |  |  | ",
        " | ИТОГО ПО СКЛАДУ: СКЛАД |  |  | 7,50 |  | 4,00",
    })) << shown().join('\n').toStdString();
    forms::FlexGrid* g = w->MSFОтчет;
    EXPECT_EQ(g->CellForeColorAt(1, 1), forms::vbRed);
    // Column 0 is empty and has no width, which is why each expected row begins with a separator
    // and the visible columns count from 1.
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_EQ(g->ColWidth(1), 3500);
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
    EXPECT_EQ(Shared.CurrentWarehouse, QStringLiteral("СКЛАД"));
    EXPECT_TRUE(messages.shown().empty());
}

// The prompt is searched for like a warehouse name. Groups exist, so no message appears, only
// headings and a zero total; the export then takes a grid without goods as empty, refuses it,
// opens no workbook and leaves the report kind as it was.
TEST_F(WarehouseStock, APromptLeftInTheBoxFindsNothingAndCannotBeExported)
{
    open(modes::kStockByWarehouse, modes::kGraphic, QStringLiteral("Определите склад"));
    w->Command1->Press();
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование товара | Кол-во | Цена продажи | Сумма продажи | Цена закупки | Сумма закупки",
        " | ИТОГО ПО СКЛАДУ: Определите склад |  |  | 0,00 |  | 0,00",
    }));

    w->Command2->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Пустой отчет не печатаю!"});
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_EQ(Shared.ReportKind, modes::kStockByWarehouse);
}

TEST_F(WarehouseStock, AfterAnExportTheWindowRunsAndExportsItsReportAgain)
{
    // The shell opens windows by name, so the real ones must be registered before its buttons are
    // used.
    support::registerRealWindows();
    party("СКЛАД", codes::kWarehouse);
    party("МАГАЗИН", codes::kWarehouse);
    Shared.AccessFlag = codes::kAccessOn;
    // The popup menu is answered during the click on the toolbar, so the choice has to be scripted
    // beforehand.
    forms::PopupScript menus;
    menus.choose(QStringLiteral("mnuСклады"));
    shell::ToolbarButtonMenuClick(QStringLiteral("Остатки"));
    w = forms::loadedForm<frmОтчет>();
    ASSERT_NE(w, nullptr);
    // Picks an entry of the list, as a user would, instead of typing a text. A failed ASSERT
    // leaves this lambda only, and it needs a function returning void.
    auto chooseParty = [this](const QString& name) {
        const int i = w->Combo1->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        w->Combo1->setCurrentIndex(i);
    };
    // Takes the title from cell A1 of the active sheet in the n-th exported file, counted from 0.
    auto title = [this](int n) {
        const support::XlsxBook book = support::readXlsx(opened.opened().at(n));
        return book.sheets.at(book.activeSheet).text(QStringLiteral("A1"));
    };
    // A fixed date, since the picker starts at today and the date goes into the title.
    w->DTPicker1->setValue(QDate(2004, 6, 3));
    chooseParty(QStringLiteral("СКЛАД"));
    w->Command1->Press();
    w->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_EQ(title(0), QStringLiteral("Остатки товара на складе: СКЛАД на : 03.06.2004"));

    // The cash book opened beside it moves the section and empties the mode meanwhile.
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    ASSERT_NE(forms::loadedForm<frmКасса>(), nullptr);

    // The mode in Shared is empty by now, so the second run works only if the window remembers
    // which report it was opened for. Its row proves new data: 10 × 12,50 = 125 and 10 × 8 = 80.
    chooseParty(QStringLiteral("МАГАЗИН"));
    w->Command1->Press();
    EXPECT_EQ(w->Caption(), QStringLiteral("Остатки по складу: МАГАЗИН"));
    EXPECT_EQ(shown().filter(QStringLiteral("Сапоги")), QStringList{" | Сапоги | 10 | 12,50 | 125,00 | 8,00 | 80,00"});
    w->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 2);
    EXPECT_EQ(title(1), QStringLiteral("Остатки товара на складе: МАГАЗИН на : 03.06.2004"));
    w->Command3->Press();
    // The topic depends on the mode the window was opened with: the same report opened in the
    // graphic mode asks for "Графический интерфейс".
    EXPECT_EQ(Shared.HelpTopic, QStringLiteral("Остатки"));
    // What the cash book holds is left to it.
    EXPECT_EQ(Shared.MenuSection, modes::kSectionCash);
    EXPECT_EQ(Shared.OperationMode, QString());
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
}

TEST_F(WarehouseStock, ASchemeReportButtonRetargetsTheOpenWindow)
{
    support::registerRealWindows();
    party("СКЛАД", codes::kWarehouse);
    // Dated today because both dates of the period start at today; the sales report needs this
    // line to have something to show and export.
    support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ",
                                   .Дата = QDate::currentDate(), .Наименование = "Сапоги", .Кво = 1,
                                   .ЦенаР = money("12,50"), .Группа = "ОБУВЬ"});
    Shared.AccessFlag = codes::kAccessOn;
    shell::SchemeButtonClick(QStringLiteral("Command28"));
    w = forms::loadedForm<frmОтчет>();
    ASSERT_NE(w, nullptr);
    w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("СКЛАД")));
    w->Command1->Press();
    EXPECT_EQ(w->Caption(), QStringLiteral("Остатки по складу: СКЛАД"));

    // "Результаты продаж" while the window is open: it now serves the sales report.
    shell::SchemeButtonClick(QStringLiteral("Command3"));
    // The same window object must serve the new report, not a second one loaded beside it.
    ASSERT_EQ(forms::loadedForm<frmОтчет>(), w);
    // Changes the shared context again, so the run below shows that the window has taken over the
    // new report for itself and does not read it from Shared.
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("СКЛАД")));
    w->Command1->Press();
    EXPECT_EQ(w->Caption(), QStringLiteral("Реализация товара на складе: СКЛАД"));
    w->Command2->Press();
    // The stock report was run but not exported, so the one workbook is that of the sales report.
    ASSERT_EQ(opened.opened().size(), 1);
    const support::XlsxBook book = support::readXlsx(opened.opened().front());
    EXPECT_EQ(book.sheets.at(book.activeSheet).text(QStringLiteral("A1")),
              QStringLiteral("Реализация товара по складу: СКЛАД"));
}

// With just the deleted goods' group left there is nothing to go through, which is told by a
// message. A warehouse without stock is another case: it gives a zero total and no message.
TEST_F(WarehouseStock, NoGroupButTheDeletedGoodsIsToldAndLeavesTheHeadings)
{
    db().execute("DELETE FROM Группа WHERE Наименование <> 'УДАЛЕННЫЕ'");
    open(modes::kStockByWarehouse, modes::kStock, QStringLiteral("СКЛАД"));
    w->Command1->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Информация отсутствует! "});
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_EQ(w->MSFОтчет->Rows(), 2);
    // The status reads as after a successful run, so it cannot be used to tell that data was
    // found.
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
}

struct HelpCase {
    QString kind;
    QString mode;
    QString topic;
};
void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << (c.kind.isEmpty() ? c.mode : c.kind + QStringLiteral(" / ") + c.mode).toStdString();
}

// The topic is found from kind and mode together: in the graphic mode the warehouse sales ask for
// "Реализация", the warehouse stock for "Графический интерфейс".
class ReportsHelp : public ReportsTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(ReportsHelp, AsksForTheTopicOfTheReport)
{
    // No report is run and the box is empty, so help must work from the context alone.
    open(GetParam().kind, GetParam().mode, QString());
    w->Command3->Press();
    EXPECT_EQ(Shared.HelpTopic, GetParam().topic);
    EXPECT_NE(forms::loadedForm<frmСправка>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, ReportsHelp,
    ::testing::Values(HelpCase{modes::kSalesByWarehouse, modes::kGraphic, "Реализация"},
                      HelpCase{modes::kSalesByGroup, modes::kSales, "Реализация"},
                      HelpCase{modes::kStockByWarehouse, modes::kGraphic, "Графический интерфейс"},
                      HelpCase{modes::kStockByGroup, modes::kStock, "Остатки"},
                      HelpCase{QString(), modes::kRevisionAct, "Акт ревизии"}),
    [](const ::testing::TestParamInfo<HelpCase>& info) {
        const HelpCase& c = info.param;
        return c.kind.isEmpty() ? support::nameOf(c.mode) : support::caseName({support::nameOf(c.kind), support::nameOf(c.mode)});
    });

// --- the group matrices -----------------------------------------------------------------------

class GroupMatrix : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        party("Склад", codes::kWarehouse);
        // Neither a warehouse nor a consignee, so the matrix must give it no column.
        party("Поставщик", codes::kSupplier);
        party("Агент", codes::kConsignee);
        group("ОБУВЬ");
        group("УДАЛЕННЫЕ");
        group("ШАПКИ");
        group("ПУСТАЯ");
        auto stock = [this](const char* g, const char* name, const char* where, int qty) {
            support::addStockRow(db(), {.Группа = QString::fromUtf8(g), .Наименование = QString::fromUtf8(name),
                                        .Склад = QString::fromUtf8(where), .Кво = qty});
        };
        stock("ОБУВЬ", "Сапоги", "СКЛАД", 3);   // another letter case than the heading
        stock("ОБУВЬ", "Сапоги", "Агент", 2);
        // A zero leaves the warehouse's cell blank, whereas a total of zero is written as 0.
        stock("ОБУВЬ", "Ботинки", "Агент", 0);
        stock("ОБУВЬ", "Ботинки", "Склад", 1);
        stock("ОБУВЬ", "Тапки", "Закрытый", 4);  // no longer a warehouse: only in "Всего"
        stock("ШАПКИ", "Ушанка", "Склад", 5);
        // Cancels the 5 above. The item still keeps its row, since what counts is a stock row
        // other than zero, not the net quantity.
        stock("ШАПКИ", "Ушанка", "Агент", -5);
        stock("УДАЛЕННЫЕ", "Старьё", "Склад", 7);
        // The two reports use these lines differently. A block takes the latest purchase line of
        // an item, so 5 boots cost 5 × 10,25 = 51,25 and the shoes, with a sale only, stay blank.
        // The summary averages all lines of the group, the sale included.
        auto line = [this](const char* g, const char* name, const char* kind, const char* cost, const char* price) {
            support::addJournalLine(db(), {.Вид = QString::fromUtf8(kind), .Наименование = QString::fromUtf8(name),
                                           .Цена = money(cost), .ЦенаР = money(price), .Группа = QString::fromUtf8(g)});
        };
        line("ОБУВЬ", "Сапоги", "Закупка", "10", "20");
        line("ОБУВЬ", "Сапоги", "Закупка", "10,25", "15");
        line("ОБУВЬ", "Ботинки", "Продажа", "4", "7");
    }
    // Works on the window already open, so the blocks in the grid and the tick box carry over from
    // one call to the next; open() would load the window anew.
    void pick(const QString& text)
    {
        w->Combo1->setText(text);
        w->Command1->Press();
    }
};

// The total of 10 exceeds the 4 + 2 in the columns by the 4 pieces in "Закрытый", which has no
// column but is valued with the rest: 24,25 / 3 × 10 = 80,83. ШАПКИ has no journal lines, so its
// sums are blank, and the deleted goods are left out.
TEST_F(GroupMatrix, SummaryRowsPerGroupValuedAtAverageJournalPrices)
{
    open(modes::kStockByGroup, modes::kStock, kAllGroups);
    w->Command1->Press();
    EXPECT_EQ(w->Caption(), QStringLiteral("Отчет по всем группам с остатком товара <> 0"));
    EXPECT_EQ(Shared.ReportGroup, kAllGroups);
    // Averages of ОБУВЬ: (10 + 10,25 + 4) / 3 and (20 + 15 + 7) / 3 over 10 pieces.
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование | Склад | Агент | Всего | СуммаЗ | СуммаР",
        " | ОБУВЬ | 4 | 2 | 10 | 80,83 | 140,00",
        " | ШАПКИ | 5 | -5 | 0 |  | ",
        " | ИТОГО: |  |  |  | 80,83 | 140,00",
    })) << shown().join('\n').toStdString();
    forms::FlexGrid* g = w->MSFОтчет;
    EXPECT_EQ(g->ColWidth(1), 2500);
    // The warehouse columns share equally the width that the other columns leave, here between
    // two.
    EXPECT_EQ(g->ColWidth(2), int(std::lround((g->Width() - 5750) / 2.0)));
    EXPECT_EQ(g->ColWidth(4), 700);
    EXPECT_EQ(frmОтчет::WarehouseColumnCount, 2);
    // Where the summary leaves the row counter; the two blocks in the append test move it on to
    // 12.
    EXPECT_EQ(frmОтчет::NextGroupRow, 2);

    // The title names the box's text as the group.
    w->DTPicker1->setValue(QDate(2004, 6, 3));
    w->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 1);
    // Workbooks are counted from 1, and the report is on the last sheet.
    const excel::Workbook& book = Shared.ExcelApp->workbookAt(1);
    EXPECT_EQ(book.sheetAt(book.SheetCount()).textAt(1, 1),
              QStringLiteral("Остатки товара группы: Сводная по всем группам на : 03.06.2004"));
}

TEST_F(GroupMatrix, SummaryValuesAreRoundedOnceFromTheExactValue)
{
    group("МЫЛО");
    group("СОЛЬ");
    // The prices add up to 79,165, so the exact value is 51 × 79,165 / 3 = 1345,805, a half that
    // goes up to 1345,81. An average cut to 26,3883 would give 1345,8033 and show 1345,80.
    support::addStockRow(db(), {.Группа = "МЫЛО", .Наименование = "Мыло", .Склад = "Склад", .Кво = 51});
    support::addStockRow(db(), {.Группа = "СОЛЬ", .Наименование = "Соль", .Склад = "Склад", .Кво = -3});
    for (const char* cost : {"33,3350", "33,3300", "12,5000"})
        support::addJournalLine(db(), {.Наименование = "Мыло", .Цена = money(cost), .ЦенаР = money("2"), .Группа = "МЫЛО"});
    // Its -3,015 also tells the two ways of adding apart: the exact sale total is 238,985, shown
    // as 238,99, while the shown cells add up to 238,98.
    support::addJournalLine(db(), {.Наименование = "Соль", .Цена = money("1,005"), .ЦенаР = money("1,005"), .Группа = "СОЛЬ"});
    open(modes::kStockByGroup, modes::kStock, kAllGroups);
    w->Command1->Press();
    // 51 × 26,388333… = 1345,805 and -3 × 1,005 = -3,015: halves away from zero. The totals add
    // the exact values: 80,8333… + 1345,805 - 3,015 and 140 + 102 - 3,015.
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование | Склад | Агент | Всего | СуммаЗ | СуммаР",
        " | ОБУВЬ | 4 | 2 | 10 | 80,83 | 140,00",
        " | ШАПКИ | 5 | -5 | 0 |  | ",
        " | МЫЛО | 51 |  | 51 | 1345,81 | 102,00",
        " | СОЛЬ | -3 |  | -3 | -3,02 | -3,02",
        " | ИТОГО: |  |  |  | 1423,62 | 238,99",
    })) << shown().join('\n').toStdString();
}

TEST_F(GroupMatrix, GroupBlocksAppendUntilTheGroupIsAskedForAlone)
{
    open(modes::kStockByGroup, modes::kStock, QStringLiteral("ОБУВЬ"));
    w->Command1->Press();
    EXPECT_EQ(w->Caption(), QStringLiteral("Остатки по группе: ОБУВЬ c остатком товара <> 0"));
    // Typed in another letter case than the stored group: the block is found all the same, its
    // heading reads "ШАПКИ" and its total row repeats the typed text. An empty row parts it from
    // the block before.
    pick(QStringLiteral("Шапки"));
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование | Склад | Агент | Всего | СуммаЗ | СуммаР",
        " | ОБУВЬ |  |  |  |  | ",
        " | Сапоги | 3 | 2 | 5 | 51,25 | 75,00",
        " | Ботинки | 1 |  | 1 |  | ",
        " | Тапки |  |  | 4 |  | ",
        " | ИТОГО ПО ГРУППЕ:  ОБУВЬ |  |  |  | 51,25 | 75,00",
        " |  |  |  |  |  | ",
        " | ШАПКИ |  |  |  |  | ",
        " | Ушанка | 5 | -5 | 0 |  | ",
        " | ИТОГО ПО ГРУППЕ:  Шапки |  |  |  | 0,00 | 0,00",
    })) << shown().join('\n').toStdString();
    // Row 5 is the total of the first block, below its heading and three items; it must keep its
    // colour when another block is appended.
    EXPECT_EQ(w->MSFОтчет->CellForeColorAt(5, 1), forms::vbRed);
    EXPECT_EQ(frmОтчет::NextGroupRow, 12);

    w->Check1->setValue(1);
    pick(QStringLiteral("Шапки"));
    // Headings, group name, one item and the total: the tick box has dropped the earlier blocks.
    EXPECT_EQ(shown().size(), 4);
    EXPECT_EQ(shown().at(1), QStringLiteral(" | ШАПКИ |  |  |  |  | "));

    // After a summary the next block starts a fresh grid, whatever the box shows.
    w->Check1->setValue(0);
    pick(kAllGroups);
    // The deleted goods are missing from the summary but can be shown when asked for by name.
    pick(QStringLiteral("УДАЛЕННЫЕ"));
    EXPECT_EQ(shown(), (QStringList{
        " | Наименование | Склад | Агент | Всего | СуммаЗ | СуммаР",
        " | УДАЛЕННЫЕ |  |  |  |  | ",
        " | Старьё | 7 |  | 7 |  | ",
        " | ИТОГО ПО ГРУППЕ:  УДАЛЕННЫЕ |  |  |  | 0,00 | 0,00",
    })) << shown().join('\n').toStdString();
}


TEST_F(GroupMatrix, BackupWrittenByAnotherSqliteClientReadsRightAfterTheStartAndTheSwitch)
{
    // The connection is dropped before its file is renamed, so that no open handle holds the
    // database while it moves.
    Shared.MainConnection.reset();
    ASSERT_TRUE(QDir().mkpath(lifecycle::backupFolder()));
    // The working file becomes the backup and is no longer in its place, so the start below has to
    // get its data from the backup.
    ASSERT_TRUE(QFile::rename(path(schema::kWorkingFile), lifecycle::backupFile()));
    // REINDEX makes the other client rebuild the indexes in the order it knows, in which a look-up
    // by this program can miss a row. The count of 0 below confirms that state; without it the
    // good report afterwards would prove nothing.
    const char* const addGoods =
        "INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
        "VALUES ('9', 'ОБУВЬ', '%1', 'ШТ', 'Склад', %2, 'F'); REINDEX;";
    support::runThroughPlainSqlite(lifecycle::backupFile(), QString::fromUtf8(addGoods).arg(QStringLiteral("мыло")).arg(6).toUtf8());
    // Read as it stands, the file hides the row from a look-up by name.
    EXPECT_EQ(db::Connection::open(lifecycle::backupFile())
                  ->scalar("SELECT count(*) FROM Товары WHERE Наименование = ?", {"мыло"})
                  .toInt(),
              0);

    // The total is kept apart because a further item goes between these rows and it. The added
    // goods have no journal line, so their money cells are blank and the total stays 51,25 and
    // 75,00.
    const QStringList before{
        " | Наименование | Склад | Агент | Всего | СуммаЗ | СуммаР",
        " | ОБУВЬ |  |  |  |  | ",
        " | Сапоги | 3 | 2 | 5 | 51,25 | 75,00",
        " | Ботинки | 1 |  | 1 |  | ",
        " | Тапки |  |  | 4 |  | ",
        " | мыло | 6 |  | 6 |  | ",
    };
    const QString total = QStringLiteral(" | ИТОГО ПО ГРУППЕ:  ОБУВЬ |  |  |  | 51,25 | 75,00");
    ASSERT_TRUE(lifecycle::StartDatabase());
    open(modes::kStockByGroup, modes::kStock, QStringLiteral("ОБУВЬ"));
    w->Command1->Press();
    EXPECT_EQ(shown(), before + QStringList{total}) << shown().join('\n').toStdString();

    // The backup written into again, and switched to.
    support::runThroughPlainSqlite(lifecycle::backupFile(), QString::fromUtf8(addGoods).arg(QStringLiteral("Мочалка")).arg(2).toUtf8());
    ASSERT_TRUE(lifecycle::SwitchToBackupDatabase());
    // Opened anew after the switch, so the report is read through the connection that the switch
    // left in place.
    open(modes::kStockByGroup, modes::kStock, QStringLiteral("ОБУВЬ"));
    w->Command1->Press();
    EXPECT_EQ(shown(), (before + QStringList{" | Мочалка | 2 |  | 2 |  | ", total})) << shown().join('\n').toStdString();
    EXPECT_EQ(messages.prompts(), QStringList());
    lifecycle::ResetLifecycle();
}

// Without parties there are no warehouse columns, so "Всего" follows the name directly. The
// figures stay as in the full matrix, since the quantity is summed from the stock rows and not
// from the columns shown.
TEST_F(GroupMatrix, WithoutWarehousesTheTotalStandsInColumnTwo)
{
    db().execute("DELETE FROM Контрагенты");
    open(modes::kStockByGroup, modes::kStock, kAllGroups);
    w->Command1->Press();
    // Column 0 without a width is counted too, next to the four with headings.
    EXPECT_EQ(w->MSFОтчет->Cols(), 5);
    EXPECT_EQ(shown().at(0), QStringLiteral(" | Наименование | Всего | СуммаЗ | СуммаР"));
    EXPECT_EQ(shown().at(1), QStringLiteral(" | ОБУВЬ | 10 | 80,83 | 140,00"));
}

} // namespace
