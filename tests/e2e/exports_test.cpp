// Every printed document driven from its window as a user prints it: the reports window's Excel
// button for each report, the invoice print, the price list and the profit and loss statement.
// The workbook is read back from the model, and once from the written file.
#include "documents/invoice_window.h"
#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/status_line.h"
#include "shared/codes.h"
#include "shared/modes.h"
#include "shell/navigation.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"
#include "support/builders.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "window_openers.h"

#include <QCoreApplication>

namespace {

using support::money;

// Expected amounts go through the program's own currency formatter, so the comparisons hold
// whatever sign or separators it puts in.
QString cur(const char* amount) { return forms::FormatCurrency(money(amount)); }

// Holds what the print tests share: real windows over a test database, a script that collects
// message boxes and one that collects the workbooks handed over for opening. A test fills the
// tables, opens a window, presses its buttons and then compares the sheet with that window's own
// grid, so most row checks prove that print and screen agree rather than that the figures
// themselves are right.
class Exports : public support::WindowTest {
protected:
    // The base set-up comes first; the real windows are registered before a test body runs, so the
    // toolbar tests can find them as loaded forms.
    void SetUp() override
    {
        WindowTest::SetUp();
        support::registerRealWindows();
    }

    // Only opens the window. The caller still sets the dates where they matter and presses
    // Command1 to fill the grid before Command2 exports it.
    frmОтчет* openReport(const QString& kind, const QString& mode, const QString& box)
    {
        return support::openReportWindow(kind, mode, box);
    }
    // Call this before invoiceLines, which files its lines under the document number that is
    // current in Shared at that moment.
    frmНакладные* openPurchase() { return support::openPurchaseWindow(); }
    // Lines of the invoice now shown, then the window redrawn by a date change as a user does.
    void invoiceLines(frmНакладные* w, int count)
    {
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= count; ++i) {
            // Zero padding keeps alphabetical order equal to numeric order: "Товар 002" sorts
            // before "Товар 010", so line i of the invoice can be foretold whichever of the two
            // orders applies.
            const QString name = QStringLiteral("Товар %1").arg(i, 3, 10, QChar('0'));
            // The unit is stored as "ШТ" while the three-line invoice is expected to print "шт",
            // so the change of letter case is covered too.
            support::addStockRow(db(), {.Наименование = name, .ЕдИзм = "ШТ", .Кво = i});
            // Quantity i at a price of 10 makes the total 10 * n(n+1)/2 for n lines, for example
            // 60 for three.
            support::addJournalLine(db(), {.Откого = "ПОСТАВЩИК", .Кому = "СКЛАД", .Номер = Shared.DocumentNumber,
                                           .Дата = today, .Наименование = name, .Кво = i, .Цена = money("10")});
        }
        // Going to yesterday first makes the next call a real change of value even if the picker
        // already stood at today.
        w->DTPicker1->setDate(today.addDays(-1));
        w->DTPicker1->setDate(today);
    }

    // Workbooks are counted from 1, so the count is also the index of the newest. Ask again after
    // each export instead of keeping the reference: a second invoice print is expected to run in
    // another application object.
    const excel::Workbook& lastBook() const
    {
        return Shared.ExcelApp->workbookAt(Shared.ExcelApp->workbookCount());
    }
    // The sheet labelled "Лист №n", or the title sheet for 0.
    static const excel::Worksheet* sheetNumbered(const excel::Workbook& book, int n, int labelColumn)
    {
        // Sheets are searched by label and not by position, because continuation sheets are put in
        // front of the title sheet.
        for (int i = 1; i <= book.SheetCount(); ++i) {
            const excel::Worksheet& s = book.sheetAt(i);
            const QString label = s.textAt(1, labelColumn);
            // For 0 the first sheet without a "Лист №" label is taken, so labelColumn has to be
            // the column where this kind of document puts its label; with another column a
            // continuation sheet would pass for the title sheet.
            if (n == 0 ? !label.startsWith(QStringLiteral("Лист №")) : label == QStringLiteral("Лист №%1").arg(n))
                return &s;
        }
        // Callers must check for null before they read the sheet.
        return nullptr;
    }
    // Texts of sheet row x, columns 1..last.
    static QStringList rowText(const excel::Worksheet& s, int x, int last)
    {
        // Empty cells stay in the list, so a value that slid one column to the side fails the
        // comparison.
        QStringList out;
        for (int c = 1; c <= last; ++c)
            out << s.textAt(x, c);
        return out;
    }
    // Grid row r as the numbered layout prints it: its number, then every column.
    static QStringList numberedRow(const forms::FlexGrid& g, int r)
    {
        // The result has Cols() + 1 entries: the number takes sheet column 1 and grid column c
        // lands in sheet column c + 2.
        QStringList out{QString::number(r)};
        for (int c = 0; c < g.Cols(); ++c)
            out << g.TextMatrix(r, c);
        return out;
    }

    // A print that fails is reported in a message box, so the tests look here right after an
    // export and put the prompts into the failure text.
    forms::MessageScript messages;
    // Keeps the paths of the written workbooks in the order they were handed over, and can be told
    // to let the opening fail.
    excel::OpenScript opened;
};

// --- reports ---------------------------------------------------------------------------------

TEST_F(Exports, EachReportKindIsTitledAndFramedUnderItsOwnHeadingRow)
{
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse});
    // Each item has both a stock row and a sale dated inside June 2004, so one set of data feeds
    // the stock reports, the sales reports and the revision act.
    for (const char* name : {"Ботинки", "Сапоги"}) {
        support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = QString::fromUtf8(name), .Кво = 3});
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ",
                                       .Дата = QDate(2004, 6, 10), .Наименование = QString::fromUtf8(name), .Кво = 1,
                                       .Цена = money("5"), .Сумма = money("9"), .Группа = "ОБУВЬ"});
    }
    const struct {
        QString kind, mode, box;
        const char* a1;
        const char* a2;
        int headerRow;
        int orientation;
    } cases[] = {
        {modes::kSalesByGroup, modes::kSales, "ОБУВЬ", "Реализация товара по всей фирме",
         "Отчетный период с: 01.06.2004 по: 30.06.2004", 4, excel::xlPortrait},
        {modes::kSalesByWarehouse, modes::kSales, "СКЛАД", "Реализация товара по складу: СКЛАД",
         "Отчетный период с: 01.06.2004 по: 30.06.2004", 4, excel::xlPortrait},
        {modes::kStockByWarehouse, modes::kStock, "СКЛАД", "Остатки товара на складе: СКЛАД на : 01.06.2004", "", 3,
         excel::xlPortrait},
        {modes::kStockByGroup, modes::kStock, "ОБУВЬ", "Остатки товара группы: ОБУВЬ на : 01.06.2004", "", 3,
         excel::xlLandscape},
        {QString(), modes::kRevisionAct, "СКЛАД", "Движение товара по складу: СКЛАД",
         "Отчетный период с: 01.06.2004 по: 30.06.2004", 4, excel::xlPortrait},
    };
    // The cases run one after another in the same test, so shared state left behind by one report
    // would show up in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.kind + c.mode).toStdString());
        frmОтчет* w = openReport(c.kind, c.mode, c.box);
        // Stock reports print this first date as their "на" date; the sales reports and the act
        // use both dates as the period.
        w->DTPicker1->setValue(QDate(2004, 6, 1));
        w->DTPicker2->setValue(QDate(2004, 6, 30));
        w->Command1->Press();
        const forms::FlexGrid& g = *w->MSFОтчет;
        ASSERT_GE(g.Rows(), 3);
        const int rows = g.Rows();
        // The list of opened files grows over the cases, so the check is for one more than before
        // and not for a fixed count.
        const int before = int(opened.opened().size());
        w->Command2->Press();
        ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
        ASSERT_EQ(int(opened.opened().size()), before + 1);

        const excel::Workbook& book = lastBook();
        ASSERT_EQ(book.SheetCount(), 1);
        const excel::Worksheet& s = book.sheetAt(1);
        EXPECT_EQ(s.textAt(1, 1), QString::fromUtf8(c.a1));
        EXPECT_EQ(s.textAt(2, 1), QString::fromUtf8(c.a2));
        EXPECT_TRUE(s.cellAt(1, 1)->format.bold);
        EXPECT_EQ(s.PageSetup().Orientation(), c.orientation);
        // Grid row r is expected at sheet row h + r, with grid row 0 as the heading itself.
        const int h = c.headerRow;
        // One more than the grid's columns, for the row number put in front.
        const int last = g.Cols() + 1;
        QStringList heading{QStringLiteral("№")};
        for (int col = 0; col < g.Cols(); ++col)
            heading << g.TextMatrix(0, col);
        EXPECT_EQ(rowText(s, h, last), heading);
        EXPECT_EQ(s.columnWidth(1), 5);
        for (int r = 1; r < rows; ++r)
            EXPECT_EQ(rowText(s, h + r, last), numberedRow(g, r)) << "grid row " << r;
        // Every written cell framed; nothing below the last row but the empty footer.
        for (int col = 1; col <= last; ++col) {
            // The heading row carries border style 1 and the last data row style 3. With three
            // grid rows and the heading at row 4, the last data row is 4 + 3 - 1 = 6.
            EXPECT_EQ(s.cellAt(h, col)->format.borderTop, 1) << col;
            EXPECT_EQ(s.cellAt(h + rows - 1, col)->format.borderTop, 3) << col;
        }
        EXPECT_EQ(rowText(s, h + rows, last).join(QString()), QString());
        EXPECT_EQ(rowText(s, h + rows + 1, last).join(QString()), QString());
        // An export borrows shared state; afterwards the control pointer must be null, the report
        // kind unchanged and the status line empty, or the next action would start from leftovers.
        EXPECT_TRUE(Shared.CurrentControl.isNull());
        EXPECT_EQ(Shared.ReportKind, c.kind);
        EXPECT_EQ(forms::statusText(), QString());
    }
}

// Takes the user's way in, a toolbar button and then a scripted choice in its popup menu, and so
// checks that the modes set on that way lead to the right titles. No dates are set, so the titles
// must show the current day.
TEST_F(Exports, ReportsOpenedFromTheToolbarPrintUnderTheirTitles)
{
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Кво = 3});
    support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ",
                                   .Дата = QDate::currentDate(), .Наименование = "Сапоги", .Кво = 1,
                                   .Цена = money("5"), .Сумма = money("9"), .Группа = "ОБУВЬ"});
    // The tests here that use the toolbar switch the access flag on beforehand; those that open
    // their window directly leave it alone.
    Shared.AccessFlag = codes::kAccessOn;
    const QString today = forms::FormatShortDate(QDate::currentDate());
    // A single arg() call replaces both occurrences of %1, which gives a period that starts and
    // ends today.
    const QString period = QStringLiteral("Отчетный период с: %1 по: %1").arg(today);
    // A null menu marks the button that needs no choice from a popup. The period line is not part
    // of the table because it is the same for each case that prints one.
    const struct {
        const char* key;
        const char* menu;
        const char* box;
        QString a1;
    } cases[] = {
        {"Остатки", "mnuСклады", "СКЛАД", "Остатки товара на складе: СКЛАД на : " + today},
        {"Остатки", "mnuГруппа", "ОБУВЬ", "Остатки товара группы: ОБУВЬ на : " + today},
        {"Реализация", "mnuСклады", "СКЛАД", "Реализация товара по складу: СКЛАД"},
        {"Реализация", "mnuГруппа", "Сводная по всем группам", "Реализация товара по всей фирме"},
        {"Ревизия", nullptr, "СКЛАД", "Движение товара по складу: СКЛАД"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.box);
        // Made anew for each case, so a choice scripted for one button cannot carry over to the
        // next, and before the click, because the menu is answered during it.
        forms::PopupScript menus;
        if (c.menu)
            menus.choose(QString::fromUtf8(c.menu));
        shell::ToolbarButtonMenuClick(QString::fromUtf8(c.key));
        // The click returns no window, so it is looked up among the loaded forms.
        frmОтчет* w = forms::loadedForm<frmОтчет>();
        ASSERT_NE(w, nullptr);
        w->Combo1->setText(QString::fromUtf8(c.box));
        w->Command1->Press();
        ASSERT_GE(w->MSFОтчет->Rows(), 3);
        w->Command2->Press();
        ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
        // The title sheet is the last one, since further sheets are inserted in front of it.
        const excel::Worksheet& s = lastBook().sheetAt(lastBook().SheetCount());
        EXPECT_EQ(s.textAt(1, 1), c.a1);
        // Stock reports have a single title line and put their date in it, so there is no period
        // to compare.
        if (QString::fromUtf8(c.key) != QStringLiteral("Остатки")) {
            EXPECT_EQ(s.textAt(2, 1), period);
        }
        EXPECT_EQ(Shared.MenuSection, modes::kSectionReports);
    }
}

// Both windows write to the same shared modes. Opening the cash book moves the shared section to
// cash, and the report still open behind it must nevertheless export under its own title and
// layout.
TEST_F(Exports, ReportKeepsItsTitleAfterTheCashBookWasOpenedBesideIt)
{
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse});
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ГРУППА")});
    support::addStockRow(db(), {.Наименование = "Сапоги", .Кво = 3});
    support::addCashEntry(db(), {.Сумма = money("100")});
    Shared.AccessFlag = codes::kAccessOn;
    // The same kind of report as in the table of cases above, but under the graphic mode; its
    // title has to come out the same.
    frmОтчет* w = openReport(modes::kStockByWarehouse, modes::kGraphic, "СКЛАД");
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->Command1->Press();
    // The toolbar's cash button opens the cash book and leaves the report window open.
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    // Both windows must be loaded, and the report must be the same object as before, or the export
    // below would not be testing the situation in the test's name.
    ASSERT_NE(forms::loadedForm<frmКасса>(), nullptr);
    ASSERT_EQ(forms::loadedForm<frmОтчет>(), w);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    const excel::Worksheet& s = lastBook().sheetAt(1);
    EXPECT_EQ(s.textAt(1, 1), QStringLiteral("Остатки товара на складе: СКЛАД на : 01.06.2004"));
    // A heading in row 3 shows that the one-line title layout of a stock report was used.
    EXPECT_EQ(s.textAt(3, 1), QStringLiteral("№"));
    // The cash book keeps its section for its own statement.
    EXPECT_EQ(Shared.MenuSection, modes::kSectionCash);
}

// Follows one running grid row number across three sheets, so that a row dropped, doubled or moved
// at a page break fails at the place where it happens.
TEST_F(Exports, LongSalesReportRunsOntoContinuationSheetsWithoutLosingARow)
{
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    for (int i = 1; i <= 120; ++i)
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ",
                                       .Дата = QDate(2004, 6, 10),
                                       .Наименование = QStringLiteral("Товар %1").arg(i, 3, 10, QChar('0')), .Кво = 1,
                                       .Цена = money("5"), .Сумма = money("9"), .Группа = "ОБУВЬ"});
    frmОтчет* w = openReport(modes::kSalesByWarehouse, modes::kSales, "СКЛАД");
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command1->Press();
    const forms::FlexGrid& g = *w->MSFОтчет;
    // Taken from the grid and not from the 120 sales, because what has to reach the paper is what
    // the window shows.
    const int dataRows = g.Rows() - 1;
    // Row 57 is the last one filled on a portrait sheet: 57 - 5 + 1 = 53 rows under the two-line
    // title and 57 - 4 + 1 = 54 on a continuation sheet, so a third sheet starts with data row
    // 108.
    ASSERT_GT(dataRows, 53 + 54);  // a title sheet and two continuation sheets
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    const excel::Workbook& book = lastBook();
    ASSERT_EQ(book.SheetCount(), 3);
    const int label = g.Cols() - 1 - 1;  // the export's last column less one
    const excel::Worksheet* first = sheetNumbered(book, 0, label);
    const excel::Worksheet* second = sheetNumbered(book, 1, label);
    const excel::Worksheet* third = sheetNumbered(book, 2, label);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(&book.sheetAt(3), first);  // new sheets go in front
    EXPECT_EQ(first->textAt(1, 1), QStringLiteral("Реализация товара по складу: СКЛАД"));
    // The model keeps margins in points and the file in inches: 57.6 / 72 = 0.8, the left margin
    // that the invoice test reads back from its file.
    EXPECT_EQ(first->PageSetup().LeftMargin(), 57.6);
    const int last = g.Cols() + 1;
    // Rows 5..57 of the title sheet, then rows 4..57 of each continuation sheet.
    int r = 1;
    // Sheet row and grid row advance together; after these 53 rows r stands at 54, where the first
    // continuation sheet has to go on.
    for (int x = 5; x <= 57; ++x, ++r)
        ASSERT_EQ(rowText(*first, x, last), numberedRow(g, r)) << "grid row " << r;
    // The row after the page limit must stay empty, which shows that the overflow moved to another
    // sheet and was not printed twice.
    EXPECT_EQ(first->textAt(58, 1), QString());
    for (const excel::Worksheet* s : {second, third}) {
        EXPECT_EQ(s->textAt(1, 1), QString());
        // The column heading is repeated on each continuation sheet, at row 3 instead of 4 because
        // those sheets have no title lines.
        EXPECT_EQ(rowText(*s, 3, last).mid(1), rowText(*first, 4, last).mid(1));
        EXPECT_EQ(s->textAt(3, 1), QStringLiteral("№"));
        // r is not reset between the sheets. The second condition ends the loop on the last sheet,
        // which is only partly filled.
        for (int x = 4; x <= 57 && r <= dataRows; ++x, ++r)
            ASSERT_EQ(rowText(*s, x, last), numberedRow(g, r)) << "grid row " << r;
    }
    // One past the last data row means that the loops met each grid row once and in order.
    EXPECT_EQ(r, dataRows + 1);
    // Nothing after the last row: a report has no footer text.
    const int lastRow = 3 + (dataRows - 53 - 54);
    // With exactly 120 data rows, for example, lastRow would be 3 + (120 - 107) = 16, and rows 17
    // and 18 must be empty.
    EXPECT_EQ(rowText(*third, lastRow + 1, last).join(QString()), QString());
    EXPECT_EQ(rowText(*third, lastRow + 2, last).join(QString()), QString());
}

// The landscape layout has its own page size: data rows 4 to 38, which makes 35, on the title
// sheet as well as on a continuation sheet, since a stock report's heading stands in row 3 on
// both.
TEST_F(Exports, GroupStockPrintsLandscapeWithThirtyFiveRowsASheet)
{
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse});
    for (int i = 1; i <= 40; ++i)
        support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = QStringLiteral("Товар %1").arg(i, 2, 10, QChar('0')),
                                    .Кво = i});
    frmОтчет* w = openReport(modes::kStockByGroup, modes::kStock, "ОБУВЬ");
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->Command1->Press();
    const forms::FlexGrid& g = *w->MSFОтчет;
    const int dataRows = g.Rows() - 1;
    // These two bounds together guarantee exactly two sheets, which the positions used below rely
    // on.
    ASSERT_GT(dataRows, 35);
    ASSERT_LE(dataRows, 35 + 35);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    const excel::Workbook& book = lastBook();
    ASSERT_EQ(book.SheetCount(), 2);
    // In the model the title sheet comes second, because the continuation sheet was inserted
    // before it.
    const excel::Worksheet& title = book.sheetAt(2);
    const excel::Worksheet& more = book.sheetAt(1);
    EXPECT_EQ(title.PageSetup().Orientation(), excel::xlLandscape);
    EXPECT_EQ(more.PageSetup().Orientation(), excel::xlLandscape);  // printed as the first sheet
    // The written file is read as well because its sheet order is the reverse of the model's:
    // sheets[0] is the title sheet and sheets[1] the continuation.
    const support::XlsxBook file = support::readXlsx(opened.opened().back());
    ASSERT_EQ(file.sheets.size(), 2u);
    EXPECT_EQ(file.sheets[0].text("A1"), title.textAt(1, 1));  // the title sheet reads first
    EXPECT_EQ(file.sheets[1].orientation, QStringLiteral("landscape"));
    EXPECT_TRUE(file.sheets[1].fitToPage);
    const int last = g.Cols() + 1;
    // Sheet row 38 is heading row 3 plus 35, the last row that fits.
    EXPECT_EQ(rowText(title, 38, last), numberedRow(g, 35));
    EXPECT_EQ(title.textAt(39, 1), QString());
    // The label stands two columns before the grid's column count, but not left of column 1.
    EXPECT_EQ(more.textAt(1, std::max(1, g.Cols() - 2)), QStringLiteral("Лист №1"));
    EXPECT_EQ(rowText(more, 4, last), numberedRow(g, 36));
    // The rows before the break are subtracted: with 40 data rows the last one would be at 3 + 40
    // - 35 = 8.
    EXPECT_EQ(rowText(more, 3 + dataRows - 35, last), numberedRow(g, dataRows));
}

// Columns after the 26th have two-letter names, so a wide report shows whether addresses beyond Z
// are built correctly, both in the model and in the file.
TEST_F(Exports, WarehouseColumnsPastTheAlphabetAreAllPrinted)
{
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    for (int i = 1; i <= 30; ++i)
        support::addCounterparty(db(), {.Наименование = QStringLiteral("Склад %1").arg(i, 2, 10, QChar('0')),
                                        .Тип = codes::kWarehouse, .Мкод = QString::number(i)});
    // Stock in the first and in the last warehouse puts a figure at both ends of the warehouse
    // columns, so a cut or a shift at either end is seen.
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "Склад 30", .Кво = 4});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Ботинки", .Склад = "Склад 01", .Кво = 2});
    frmОтчет* w = openReport(modes::kStockByGroup, modes::kStock, "ОБУВЬ");
    w->Command1->Press();
    const forms::FlexGrid& g = *w->MSFОтчет;
    // Thirty warehouse columns and five others. The row number makes 36 columns on the sheet.
    ASSERT_EQ(g.Cols(), 35);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    const excel::Worksheet& s = lastBook().sheetAt(1);
    QStringList heading{QStringLiteral("№")};
    for (int c = 0; c < g.Cols(); ++c)
        heading << g.TextMatrix(0, c);
    EXPECT_EQ(rowText(s, 3, 36), heading);
    for (int r = 1; r < g.Rows(); ++r)
        EXPECT_EQ(rowText(s, 3 + r, 36), numberedRow(g, r)) << r;
    EXPECT_EQ(s.textAt(3, 36), QStringLiteral("СуммаР"));
    EXPECT_EQ(s.cellAt(3, 36)->format.borderTop, 1);
    const support::XlsxBook written = support::readXlsx(opened.opened().back());
    const support::XlsxSheet& file = written.sheets.front();
    // AJ is column 26 + 10 = 36, the last one printed.
    EXPECT_EQ(file.text("AJ3"), QStringLiteral("СуммаР"));
    // AI is sheet column 35 and therefore grid column 35 - 2 = 33; row 4 is the first row under
    // the heading, grid row 1.
    EXPECT_EQ(file.text("AI4"), g.TextMatrix(1, 33));
}

// --- the invoice -----------------------------------------------------------------------------

TEST_F(Exports, InvoiceOfThreeLinesPrintsItsHeadLinesTotalAndSignatures)
{
    // Кв holds the caption of an unfilled box and not a value, so the printed address must end in
    // "1, " with nothing after it.
    support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "7",
                                    .Индекс = "101000", .Страна = "Россия", .Город = "Москва", .Улица = "Тверская",
                                    .Дом = "1", .Кв = "Квартира"});
    // Joined to the supplier by code 7. КПП is again just the caption, so the ИНН is printed and
    // the КПП stays blank.
    db().execute("INSERT INTO Реквизиты (Мкод, ИНН, КПП) VALUES (?, ?, ?)",
                 {QStringLiteral("7"), QStringLiteral("7701000001"), QStringLiteral("КПП")});
    // Boxes never filled: the placeholders of the counterparty window, and no bank details.
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "8",
                                    .Индекс = "Индекс", .Страна = "Страна", .Город = "Город", .Улица = "Улица",
                                    .Дом = "Дом", .Кв = "Квартира"});
    frmНакладные* w = openPurchase();
    w->Combo1->setText(QStringLiteral("ПОСТАВЩИК"));
    w->Combo2->setText(QStringLiteral("СКЛАД"));
    invoiceLines(w, 3);
    // The heading, three lines and one further row that is not an invoice line; the long invoice
    // has the same two extra rows, 52 for 50 lines.
    ASSERT_EQ(w->MSFНакладная->Rows(), 5);
    const QString total = w->Text2->Text();
    // 1 * 10 + 2 * 10 + 3 * 10. The window's total is fixed here because the printed total is
    // compared with it further down.
    EXPECT_EQ(total, cur("60"));
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    ASSERT_EQ(opened.opened().size(), 1);

    const support::XlsxBook book = support::readXlsx(opened.opened().front());
    ASSERT_EQ(book.sheets.size(), 1u);
    const support::XlsxSheet& s = book.sheets.front();
    // An invoice has its title in column B, whereas the reports begin theirs in A1.
    EXPECT_EQ(s.text("B1"), QStringLiteral("Накладная приходная  № %1 от  %2")
                                .arg(Shared.DocumentNumber)
                                .arg(forms::FormatLongDate(QDate::currentDate())));
    EXPECT_TRUE(s.cell("B1")->bold);
    EXPECT_EQ(s.cell("B1")->fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(s.cell("B1")->fontSize, 12);
    EXPECT_EQ(s.text("A3"), QStringLiteral("Поставщик: ПОСТАВЩИК"));
    EXPECT_EQ(s.text("A4"), QStringLiteral("Адрес: 101000, Россия, Москва, Тверская, 1, "));
    EXPECT_EQ(s.text("A5"), QStringLiteral("ИНН: 7701000001  КПП: "));
    EXPECT_EQ(s.text("A7"), QStringLiteral("Покупатель: СКЛАД"));
    // Six captions are printed as six empty parts, which leaves just the five separators.
    EXPECT_EQ(s.text("A8"), QStringLiteral("Адрес: , , , , , "));
    EXPECT_EQ(s.text("A9"), QStringLiteral("ИНН:   КПП: "));
    for (const char* empty : {"A2", "A6", "A10"})
        EXPECT_EQ(s.text(QString::fromUtf8(empty)), QString()) << empty;
    // Reads one column more than the seven of the invoice, so each comparison also shows that
    // nothing was written to H.
    const auto row = [&](int x) {
        QStringList out;
        for (QChar c = 'A'; c <= 'H'; c = QChar(c.unicode() + 1))
            out << s.text(c + QString::number(x));
        return out;
    };
    EXPECT_EQ(row(11), (QStringList{"№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл.", ""}));
    // Line n of the invoice is printed at row 11 + n.
    EXPECT_EQ(row(12), (QStringList{"1", "Товар 001", "шт", "1", cur("10"), cur("10"), "Да", ""}));
    EXPECT_EQ(row(14), (QStringList{"3", "Товар 003", "шт", "3", cur("10"), cur("30"), "Да", ""}));
    // The total follows the last line directly: 12 + 3 = 15. The signatures come two rows below
    // it, after one empty row.
    EXPECT_EQ(row(15), (QStringList{"", "ИТОГО:", "", "", "", total, "", ""}));
    EXPECT_EQ(row(16).join(QString()), QString());
    EXPECT_EQ(row(17), (QStringList{"Отпустил", "", "", "", "Принял", "", "", ""}));
    EXPECT_TRUE(s.cell("A17")->bold);
    EXPECT_EQ(s.cell("E17")->fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(s.cell("B12")->fontSize, 8);
    EXPECT_EQ(s.cell("C12")->alignment, QStringLiteral("center"));
    EXPECT_EQ(s.cell("B12")->alignment, QString());
    EXPECT_FALSE(s.cell("A11")->borderTop.isEmpty());
    EXPECT_FALSE(s.cell("G15")->borderBottom.isEmpty());
    // A null pointer means that the file has no such cell at all, not even an empty framed one, so
    // the frame ends at column G.
    EXPECT_EQ(s.cell("H12"), nullptr);
    // Exact in the workbook; the file pads a width to whole pixels.
    const double twips[] = {1000, 3500, 800, 800, 1500, 2000, 800};
    for (int c = 1; c <= 7; ++c) {
        // Columns count from 1 and the array from 0. The second column, for example, is 3500 /
        // 110, about 31.8 wide.
        EXPECT_DOUBLE_EQ(lastBook().sheetAt(1).columnWidth(c), twips[c - 1] / 110) << c;
        EXPECT_NEAR(s.columns.at(c).width, twips[c - 1] / 110, 1.0) << c;
    }
    EXPECT_EQ(s.orientation, QStringLiteral("portrait"));
    EXPECT_NEAR(s.leftMargin, 0.8, 1e-6);
    EXPECT_NEAR(s.rightMargin, 0.25, 1e-6);
    EXPECT_EQ(s.paperSize, excel::xlPaperA4);
    EXPECT_TRUE(s.fitToPage);

    // The window goes on with its operation, and a second print is an invoice again, in its
    // own instance.
    EXPECT_EQ(Shared.OperationMode, QStringLiteral("Закупка"));
    // After the print the shared counterparty stands at the buyer, СКЛАД with code 8, and not at
    // the supplier.
    EXPECT_EQ(Shared.CounterpartyName, QStringLiteral("СКЛАД"));
    EXPECT_EQ(Shared.ItemCode, QStringLiteral("8"));
    // A weak pointer does not keep the first application alive, so the second print is free to let
    // go of it; if it is gone, lock() yields null and the comparison below still works.
    std::weak_ptr<excel::Application> firstApp = Shared.ExcelApp;
    w->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 2);
    // Each print must write to a path of its own, or the second would replace the workbook of the
    // first.
    EXPECT_NE(opened.opened().at(0), opened.opened().at(1));
    EXPECT_NE(Shared.ExcelApp.get(), firstApp.lock().get());
    EXPECT_EQ(support::readXlsx(opened.opened().back()).sheets.front().text("B15"), QStringLiteral("ИТОГО:"));
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
}

// The invoice counterpart of the report test above: the cash book changes the shared state while
// the invoice stays open, and the print must still choose the invoice layout with its own columns
// and widths.
TEST_F(Exports, InvoicePrintedAfterTheCashBookWasOpenedBesideItIsStillAnInvoice)
{
    support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "7"});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "8"});
    support::addCashEntry(db(), {.Сумма = money("100")});
    Shared.AccessFlag = codes::kAccessOn;
    frmНакладные* w = openPurchase();
    w->Combo1->setText(QStringLiteral("ПОСТАВЩИК"));
    w->Combo2->setText(QStringLiteral("СКЛАД"));
    // Two lines put the total at row 12 + 2 = 14.
    invoiceLines(w, 2);
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    ASSERT_NE(forms::loadedForm<frmКасса>(), nullptr);
    ASSERT_EQ(forms::loadedForm<frmНакладные>(), w);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    const excel::Worksheet& s = lastBook().sheetAt(1);
    // A1 is where the reports begin their title; empty here and filled in B1, it shows that the
    // invoice layout was used.
    EXPECT_EQ(s.textAt(1, 1), QString());
    EXPECT_TRUE(s.textAt(1, 2).startsWith(QStringLiteral("Накладная приходная")));
    EXPECT_EQ(s.textAt(4, 1), QStringLiteral("Адрес: , , , , , "));
    EXPECT_EQ(rowText(s, 11, 3), (QStringList{"№", "Наименование", "Ед.изм"}));
    EXPECT_EQ(s.textAt(14, 2), QStringLiteral("ИТОГО:"));
    // Written as 3500.0 to avoid an integer division, which would give 31.
    EXPECT_EQ(s.columnWidth(2), 3500.0 / 110);
    // The window goes on with its own operation.
    EXPECT_EQ(Shared.OperationMode, modes::kPurchase);
}

// Checks the page break of an invoice: its head takes eleven rows, so fewer lines fit on the first
// sheet, and the total and signatures must move along with the last line.
TEST_F(Exports, LongInvoiceContinuesOnANumberedSheetWithTheTotalAtItsEnd)
{
    support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "7"});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "8"});
    frmНакладные* w = openPurchase();
    w->Combo1->setText(QStringLiteral("ПОСТАВЩИК"));
    w->Combo2->setText(QStringLiteral("СКЛАД"));
    invoiceLines(w, 50);
    const forms::FlexGrid& g = *w->MSFНакладная;
    ASSERT_EQ(g.Rows(), 52);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    const excel::Workbook& book = lastBook();
    ASSERT_EQ(book.SheetCount(), 2);
    const excel::Worksheet& head = book.sheetAt(2);
    const excel::Worksheet& more = book.sheetAt(1);
    // Grid column c goes to sheet column c here, from column 1 on. The print adds no number of its
    // own, unlike the reports, and grid column 0 is left out.
    const auto line = [&](int r) {
        QStringList out;
        for (int c = 1; c <= 7; ++c)
            out << g.TextMatrix(r, c);
        return out;
    };
    // 46 lines under the head (rows 12 to 57), the rest from row 4 of "Лист №1".
    EXPECT_EQ(rowText(head, 12, 7), line(1));
    // Row 57 is the page limit again: 57 - 12 + 1 = 46 lines.
    EXPECT_EQ(rowText(head, 57, 7), line(46));
    EXPECT_EQ(head.textAt(58, 1), QString());
    EXPECT_EQ(more.textAt(1, 5), QStringLiteral("Лист №1"));
    EXPECT_EQ(rowText(more, 3, 7), rowText(head, 11, 7));
    EXPECT_EQ(rowText(more, 4, 7), line(47));
    EXPECT_EQ(rowText(more, 7, 7), line(50));
    EXPECT_EQ(more.textAt(8, 2), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(more.textAt(8, 6), w->Text2->Text());
    EXPECT_EQ(more.textAt(10, 1), QStringLiteral("Отпустил"));
    EXPECT_EQ(more.textAt(10, 5), QStringLiteral("Принял"));
    // Two rows below the last line there must be no total on the head sheet either.
    EXPECT_EQ(head.textAt(59, 2), QString());
}

// A failure to open comes after the workbook has been written. The user gets one message, the
// window keeps its operation and shared state is released, so that the same button works on the
// next press.
TEST_F(Exports, PrintThatCannotBeOpenedIsToldAndLeavesTheWindowAtItsOperation)
{
    support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "7"});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "8"});
    frmНакладные* w = openPurchase();
    w->Combo1->setText(QStringLiteral("ПОСТАВЩИК"));
    w->Combo2->setText(QStringLiteral("СКЛАД"));
    invoiceLines(w, 2);
    // Set after the lines are in place and before the press, so that the print itself is the step
    // that fails.
    opened.setSucceed(false);
    w->Command2->Press();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.prompts().front().startsWith(QStringLiteral("Не удалось открыть книгу")));
    EXPECT_EQ(Shared.OperationMode, QStringLiteral("Закупка"));
    EXPECT_EQ(forms::statusText(), QString());
    // The shared control pointers must be let go on the failing path too, just as after a print
    // that succeeds.
    EXPECT_TRUE(Shared.CurrentControl.isNull() && Shared.TotalControl.isNull());
    // The file was written all the same, and the next print goes through.
    EXPECT_EQ(support::readXlsx(opened.opened().front()).sheets.front().text("B14"), QStringLiteral("ИТОГО:"));
    opened.setSucceed(true);
    // Without this the message from the failed print would still be in the list and the check for
    // no messages would fail.
    messages.clear();
    w->Command2->Press();
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    // The failed attempt was recorded as well, so the second print makes two.
    EXPECT_EQ(opened.opened().size(), 2);
}

// --- price list and statement ----------------------------------------------------------------

TEST_F(Exports, LongPriceListKeepsItsThreeColumnsOnEverySheetAndSignsTheLast)
{
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse});
    db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    // Each item gets a stock row and a journal line with a price of 10 under the same name and
    // group.
    for (int i = 1; i <= 60; ++i) {
        const QString name = QStringLiteral("Товар %1").arg(i, 2, 10, QChar('0'));
        support::addStockRow(db(), {.Мкод = QString::number(i), .Группа = "ОБУВЬ", .Наименование = name, .Кво = i});
        support::addJournalLine(db(), {.Наименование = name, .Цена = money("10"), .Группа = "ОБУВЬ"});
    }
    auto* w = support::openPriceListWindow();
    ASSERT_NE(w, nullptr);
    w->Combo1->setEditText(QStringLiteral("СКЛАД"));
    w->Combo2->setEditText(QStringLiteral("Все группы"));
    w->Command1->Press();
    const forms::FlexGrid& g = *w->MSFlexGrid1;
    // The heading and sixty items; this grid has no further row after its items, unlike the
    // invoice.
    ASSERT_EQ(g.Rows(), 61);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    const excel::Workbook& book = lastBook();
    ASSERT_EQ(book.SheetCount(), 2);
    const excel::Worksheet& title = book.sheetAt(2);
    const excel::Worksheet& more = book.sheetAt(1);
    // Grid columns 1 to 3 go to sheet columns 1 to 3. The empty fourth entry shows that nothing is
    // printed to the right of them.
    const auto line = [&](int r) { return QStringList{g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 3), ""}; };
    EXPECT_EQ(rowText(title, 3, 4), (QStringList{"№", "Наименование", "Цена", ""}));
    EXPECT_EQ(rowText(title, 4, 4), line(1));
    // The heading stands in row 3, so 57 - 4 + 1 = 54 items fit on the title sheet.
    EXPECT_EQ(rowText(title, 57, 4), line(54));
    // With so few columns the sheet label stands in column 1.
    EXPECT_EQ(more.textAt(1, 1), QStringLiteral("Лист №1"));
    EXPECT_EQ(rowText(more, 4, 4), line(55));
    EXPECT_EQ(rowText(more, 9, 4), line(60));
    // Items 55 to 60 end at row 9; the signature follows after one empty row, and on the last
    // printed sheet.
    EXPECT_EQ(more.textAt(11, 1), QStringLiteral("Директор:"));
    // The price list divides its grid widths by 60, not by the 110 used for the invoice.
    EXPECT_NEAR(title.columnWidth(2), g.ColWidth(2) / 60.0, 1e-9);
}

// Exports the same statement twice from one window, because the first export must not disturb the
// shared section from which the second would take its title and layout.
TEST_F(Exports, StatementHidesTheKeyColumnAndKeepsItsTitleOnASecondExport)
{
    // One entry with operation code "Д" and one with "К", so that the statement has both kinds to
    // show.
    support::addCashEntry(db(), {.КодОп = "Д", .Статья = "Выручка", .Сумма = money("100")});
    support::addCashEntry(db(), {.КодОп = "К", .Статья = "Аренда", .Сумма = money("30")});
    frmКасса* w = support::openJuneStatement();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        w->Command14->Press();
        ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
        // Each round adds one opened file, so the count equals the round number.
        ASSERT_EQ(int(opened.opened().size()), round);
        const support::XlsxBook book = support::readXlsx(opened.opened().back());
        const support::XlsxSheet& s = book.sheets.front();
        EXPECT_EQ(s.text("A1"), QStringLiteral("Отчет о прибылях и убытках"));
        EXPECT_EQ(s.text("A2"), QStringLiteral("Отчетный период с: 01.06.2004 по: 30.06.2004"));
        EXPECT_EQ(s.text("A4"), QStringLiteral("№"));
        // The key column stays in the sheet and is merely hidden, so the item names remain in
        // column C and do not move to B.
        EXPECT_TRUE(s.columns.at(2).hidden);
        EXPECT_EQ(s.text("C4"), QStringLiteral("Наименование статьи"));
        EXPECT_EQ(s.text("A5"), QStringLiteral("1"));
        // Seven numbered rows follow the heading in row 4, so the last number stands in row 4 + 7
        // = 11.
        EXPECT_EQ(s.text("A11"), QStringLiteral("7"));
        EXPECT_EQ(s.text("A13"), QString());
        EXPECT_EQ(Shared.MenuSection, modes::kSectionCash);
    }
}

} // namespace
