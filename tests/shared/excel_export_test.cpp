/*
 * Checks how a grid becomes a workbook: its title and heading row, the split into sheets, number
 * cells, footer, file name and the state left in Shared. exportReport() sets the section, kind and
 * mode that choose the layout, hands over the controls and runs the export. Tests then read the
 * workbook in Shared.ExcelApp, and some also read the written file. The export clears the
 * controls, kind and mode but keeps the section, so a further export needs handOver() again. The
 * members opened and messages take the place of the spreadsheet program and the message boxes.
 */
#include "shared/excel_export.h"

#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "support/fixtures.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>

#include <memory>

namespace {

using excel::Worksheet;

// The controls are members, so the pointers handed to Shared stay valid for the whole test.
class ExcelExport : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // After the base set-up, so that workbooks land in the test's own folder.
        excel::setOutputFolder(dir.path());
        // The period that appears in titles and file names. Layouts with a single date use the
        // first of the two.
        from.setValue(QDate(2004, 6, 1));
        to.setValue(QDate(2004, 6, 30));
    }
    void TearDown() override
    {
        // The output folder is a setting outside the fixture, so it is reset before the base class
        // is torn down.
        excel::setOutputFolder(QString());
        DbTest::TearDown();
    }

    // A grid of `rows` data rows under a heading row; cell (r, c) holds "r.c", heading "Hc".
    void makeGrid(int rows, std::vector<int> widths)
    {
        // The text of a cell names its own place in the grid, so a sheet cell tells which grid
        // cell it was copied from.
        grid.setCols(int(widths.size()));
        grid.setRows(rows + 1);
        for (int c = 0; c < grid.Cols(); ++c) {
            grid.setColWidth(c, widths[c]);
            grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
            for (int r = 1; r <= rows; ++r)
                grid.setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        }
    }
    // Kept apart from exportReport() so that a test can export with the section, kind and mode
    // that an earlier export left behind.
    void handOver()
    {
        Shared.CurrentControl = &grid;
        Shared.FromControl = &from;
        Shared.ToControl = &to;
        Shared.TotalControl = &total;
    }
    void exportReport(const QString& section, const QString& kind = QString(), const QString& mode = QString())
    {
        // The defaults are written too: an omitted kind or mode overwrites what Shared held
        // before.
        Shared.MenuSection = section;
        Shared.ReportKind = kind;
        Shared.OperationMode = mode;
        handOver();
        ExportGridToExcel();
    }
    // Sheets in the order they were filled: the first sheet last in tab order.
    const Worksheet& filled(int n) const
    {
        // Both indexes start at 1. With two sheets, filled(1) is sheetAt(2) and filled(2) is
        // sheetAt(1).
        const excel::Workbook& book = Shared.ExcelApp->workbookAt(1);
        return book.sheetAt(book.SheetCount() + 1 - n);
    }
    int sheetCount() const { return Shared.ExcelApp->workbookAt(1).SheetCount(); }
    // Rows of a sheet whose first cell is framed as a data cell.
    static std::vector<int> dataRows(const Worksheet& s)
    {
        // Data cells have border style 3 and heading cells style 1, so headings are not counted.
        // Looking at 60 rows is enough, because the sheets tested end at row 57 or above.
        std::vector<int> rows;
        for (int x = 1; x <= 60; ++x)
            if (const excel::Cell* c = s.cellAt(x, 1); c && c->format.borderTop == 3)
                rows.push_back(x);
        return rows;
    }
    void addParty(const QString& name, const QString& code, std::vector<db::Value> address,
                  std::optional<std::pair<db::Value, db::Value>> innKpp)
    {
        // The address must hold six values in the column order of the statement, which with the
        // name and the code fill its eight placeholders.
        db::Params p{name, code};
        p.insert(p.end(), address.begin(), address.end());
        db().execute(QStringLiteral(R"(INSERT INTO "Контрагенты" ("Наименование","Мкод","Индекс","Страна","Город","Улица","Дом","Кв")
                                      VALUES (?,?,?,?,?,?,?,?))"), p);
        // Without a pair no row is added to Реквизиты at all, which is a different case from a row
        // that holds nulls.
        if (innKpp)
            db().execute(QStringLiteral(R"(INSERT INTO "Реквизиты" ("Мкод","ИНН","КПП") VALUES (?,?,?))"),
                         {code, innKpp->first, innKpp->second});
    }

    forms::FlexGrid grid;
    forms::DatePicker from, to;
    forms::TextBox total;
    excel::OpenScript opened;
    forms::MessageScript messages;
};

TEST_F(ExcelExport, SixtyRowReportRunsOntoALabelledContinuationSheet)
{
    // 53 rows fit on the first sheet, below a heading in row 4, so 60 rows leave 7 for a second
    // one.
    makeGrid(60, {1200, 2400, 900, 1300});
    exportReport(QStringLiteral("Отчет"), QStringLiteral("Реализация по группам"));
    // A failed export shows a message instead of throwing. Checking this first puts the message
    // text into the report and stops before a workbook that may not exist is read.
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
    ASSERT_EQ(sheetCount(), 2);

    const Worksheet& first = filled(1);
    EXPECT_EQ(first.textAt(1, 1), QStringLiteral("Реализация товара по всей фирме"));
    EXPECT_TRUE(first.cellAt(1, 1)->format.bold);
    EXPECT_EQ(first.textAt(2, 1), QStringLiteral("Отчетный период с: 01.06.2004 по: 30.06.2004"));
    // The running number takes column A and moves the grid two places: grid column 0 lands in
    // sheet column 2 and grid column 3 in column 5.
    EXPECT_EQ(first.textAt(4, 1), QStringLiteral("№"));
    EXPECT_EQ(first.textAt(4, 2), QStringLiteral("H0"));
    EXPECT_EQ(first.textAt(4, 5), QStringLiteral("H3"));
    EXPECT_EQ(first.PageSetup().Orientation(), excel::xlPortrait);
    // Margins are in points, 72 to the inch: 57.6 is 0.8 inch and 25.2 is 0.35 inch.
    EXPECT_DOUBLE_EQ(first.PageSetup().LeftMargin(), 57.6);
    EXPECT_DOUBLE_EQ(first.PageSetup().RightMargin(), 18);  // a quarter inch: printers lose a tenth
    EXPECT_EQ(first.PageSetup().PaperSize(), excel::xlPaperA4);
    EXPECT_EQ(first.PageSetup().FitToPagesWide(), 1);
    EXPECT_EQ(first.PageSetup().FitToPagesTall(), 1);
    EXPECT_DOUBLE_EQ(first.PageSetup().TopMargin(), 25.2);
    EXPECT_DOUBLE_EQ(first.PageSetup().BottomMargin(), 25.2);
    EXPECT_DOUBLE_EQ(first.columnWidth(1), 5);
    // A grid width in twips is divided by a number that depends on the layout, here 130, so 1200
    // gives about 9.23. The number column has a fixed width of 5.
    EXPECT_DOUBLE_EQ(first.columnWidth(2), 1200.0 / 130);
    EXPECT_DOUBLE_EQ(first.columnWidth(5), 1300.0 / 130);

    // Grid rows 1..53 in rows 5..57, numbered as numbers, the grid's columns from B.
    EXPECT_EQ(std::get<double>(first.valueAt(5, 1)), 1.0);
    EXPECT_EQ(first.textAt(5, 2), QStringLiteral("1.0"));
    EXPECT_EQ(first.textAt(57, 5), QStringLiteral("53.3"));
    EXPECT_EQ(std::get<double>(first.valueAt(57, 1)), 53.0);
    // A null pointer means the cell was never made; a cell that is only formatted exists and has
    // empty text.
    EXPECT_EQ(first.cellAt(58, 1), nullptr);

    // Framing, fonts and centring of one heading and one data row.
    for (int c = 1; c <= 5; ++c) {
        // Style 1 frames the heading and style 3 the data. Data is centred from column 4 on, so
        // the number and the first two grid columns keep the general alignment.
        const excel::CellFormat head = first.cellAt(4, c)->format, data = first.cellAt(5, c)->format;
        EXPECT_EQ(head.borderTop, 1) << c;
        EXPECT_EQ(head.borderRight, 1) << c;
        EXPECT_EQ(head.horizontalAlignment, excel::xlCenter) << c;
        EXPECT_EQ(data.borderBottom, 3) << c;
        EXPECT_EQ(data.borderLeft, 3) << c;
        EXPECT_EQ(data.fontSize, 8) << c;
        EXPECT_EQ(data.horizontalAlignment, c >= 4 ? excel::xlCenter : excel::xlGeneral) << c;
    }

    const Worksheet& next = filled(2);
    // A continuation sheet has no title. It has this label in row 1, the heading in row 3 and data
    // from row 4, so rows 54 to 60 of the grid fill sheet rows 4 to 10.
    EXPECT_EQ(next.textAt(1, 2), QStringLiteral("Лист №1"));
    EXPECT_EQ(next.textAt(3, 1), QStringLiteral("№"));
    EXPECT_EQ(next.textAt(3, 3), QStringLiteral("H1"));
    EXPECT_EQ(std::get<double>(next.valueAt(4, 1)), 54.0);
    EXPECT_EQ(next.textAt(4, 2), QStringLiteral("54.0"));
    EXPECT_EQ(std::get<double>(next.valueAt(10, 1)), 60.0);
    EXPECT_EQ(next.cellAt(11, 1), nullptr);
    // Printed as the first sheet is: one page, all columns.
    EXPECT_DOUBLE_EQ(next.PageSetup().LeftMargin(), 57.6);
    EXPECT_DOUBLE_EQ(next.PageSetup().RightMargin(), 18);
    EXPECT_EQ(next.PageSetup().Orientation(), excel::xlPortrait);
    EXPECT_EQ(next.PageSetup().FitToPagesWide(), 1);
    EXPECT_EQ(next.PageSetup().FitToPagesTall(), 1);

    // Footer in row 12: formatted, no text for a report.
    EXPECT_EQ(Shared.ExcelFooterRow, 12);
    // Two rows below the last data row, 10 + 2 = 12. The cells exist because they were formatted,
    // though a report writes no text into them.
    for (int c : {1, 2}) {
        const excel::Cell* cell = next.cellAt(12, c);
        ASSERT_TRUE(cell) << c;
        EXPECT_TRUE(cell->format.bold);
        EXPECT_EQ(cell->format.fontName, QStringLiteral("Times New Roman"));
        EXPECT_EQ(cell->format.fontSize, 10);
        EXPECT_EQ(cell->format.horizontalAlignment, excel::xlCenter);
        EXPECT_EQ(next.textAt(12, c), QString());
    }
    EXPECT_EQ(Shared.ExcelSheetNumber, 2);
    // The sheet filled last stays active, although it comes first in tab order.
    EXPECT_EQ(&Shared.ExcelApp->workbookAt(1).ActiveSheet(), &next);
}

TEST_F(ExcelExport, RowsPerSheetFollowTheHeadingRowAndTheLayout)
{
    // Three of the layouts fill a sheet down to row 57. A heading in row 3 leaves 54 rows, one in
    // row 4 leaves 53, and the invoice head with its heading in row 11 leaves 46. Their
    // continuation sheets have the heading in row 3 and hold 54. The stock by groups is printed in
    // landscape and holds 35 rows on each sheet.
    const struct {
        const char* section; const char* kind; const char* mode;
        int firstSheet; int otherSheets;
    } cases[] = {
        {"Отчет", "Остатки по складам", "", 54, 54},
        {"Отчет", "Реализация по складам", "", 53, 54},
        {"Отчет", "Остатки по группам", "", 35, 35},
        {"", "", "Накладные", 46, 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind[0] ? c.kind : c.mode);
        makeGrid(150, {600, 600, 600, 600, 600, 600, 600, 600});
        exportReport(QString::fromUtf8(c.section), QString::fromUtf8(c.kind), QString::fromUtf8(c.mode));
        ASSERT_TRUE(messages.shown().empty());
        std::vector<int> expected;
        // Takes the first sheet's capacity once and then the other one: 150 rows split into 53, 54
        // and 43 for the sales report, and into 46, 54 and 50 for the invoice.
        for (int left = 150, n = c.firstSheet; left > 0; left -= n, n = c.otherSheets)
            expected.push_back(std::min(left, n));
        ASSERT_EQ(sheetCount(), int(expected.size()));
        // Every grid row once, in order, across the sheets.
        int next = 1;
        for (int s = 1; s <= sheetCount(); ++s) {
            const std::vector<int> rows = dataRows(filled(s));
            EXPECT_EQ(int(rows.size()), expected[s - 1]) << "sheet " << s;
            // Grid column 1 lies in sheet column 3 behind the number column, and in column 1 for
            // the invoice, which has no number column and drops the key.
            const int gridColumn = QString::fromUtf8(c.mode).isEmpty() ? 3 : 1;
            for (int x : rows)
                EXPECT_EQ(filled(s).textAt(x, gridColumn), QStringLiteral("%1.1").arg(next++)) << "sheet " << s << " row " << x;
            if (s > 1 && !rows.empty()) {
                EXPECT_EQ(rows.front(), 4);
            }
        }
        // One past the last row: no row was lost or repeated where the sheets break.
        EXPECT_EQ(next, 151);
    }
}

TEST_F(ExcelExport, ThreeLineInvoiceWithPartiesTotalAndSignatures)
{
    addParty(QStringLiteral("ООО \"Ромашка\""), QStringLiteral("3"),
             {QStringLiteral("101000"), QStringLiteral("Россия"), QStringLiteral("Москва"), QStringLiteral("Тверская"),
              QStringLiteral("7"), QStringLiteral("12")},
             std::pair<db::Value, db::Value>(QStringLiteral("7701000001"), QStringLiteral("770101001")));
    // The apostrophe in the name would end a quoted string if the name were pasted into the SQL
    // text. Except for the city, the address holds the captions of its input boxes, which count as
    // not filled in.
    addParty(QStringLiteral("Магазин О'Нил"), QStringLiteral("5"),
             {QStringLiteral("Индекс"), QStringLiteral("Страна"), QStringLiteral("Тула"), QStringLiteral("Улица"),
              QStringLiteral("Дом"), QStringLiteral("Квартира")},
             std::nullopt);

    const std::vector<int> widths{0, 1000, 3500, 800, 800, 1500, 2000, 800};
    makeGrid(4, widths);
    for (int c = 0; c < 8; ++c)
        grid.setTextMatrix(4, c, QString());  // the blank row that closes an invoice grid
    grid.setTextMatrix(1, 1, QStringLiteral("1"));
    // A leading equals sign must not turn the name into a formula.
    grid.setTextMatrix(1, 2, QStringLiteral("=СУММ(F12)"));
    grid.setTextMatrix(1, 4, QStringLiteral("3"));
    // Raw money counts ten-thousandths, so 410000 is 41 and 1230000 is 123.
    grid.setTextMatrix(1, 5, forms::FormatCurrency(db::Money::fromRaw(410000)));
    grid.setTextMatrix(1, 6, forms::FormatCurrency(db::Money::fromRaw(1230000)));
    total.setText(forms::FormatCurrency(db::Money::fromRaw(12345000)));
    // For an invoice the from date is the date of the document.
    from.setValue(QDate(2004, 6, 3));
    Shared.FromParty = QStringLiteral("ООО \"Ромашка\"");
    Shared.ToParty = QStringLiteral("Магазин О'Нил");
    Shared.InvoiceKindWord = QStringLiteral("ПРИХОДНАЯ");
    Shared.DocumentNumber = 12;
    // An old code, which must give way to the code of the buyer.
    Shared.ItemCode = QStringLiteral("old");
    exportReport(QString(), QString(), QStringLiteral("Накладные"));
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
    ASSERT_EQ(sheetCount(), 1);
    const Worksheet& s = filled(1);

    // The kind word is given in capitals and printed in lower case. The double spaces belong to
    // the title; the file name checked further down has single ones.
    EXPECT_EQ(s.textAt(1, 2), QStringLiteral("Накладная приходная  № 12 от  3 июня 2004 г."));
    const excel::CellFormat b1 = s.cellAt(1, 2)->format;
    EXPECT_TRUE(b1.bold);
    EXPECT_EQ(b1.fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(b1.fontSize, 12);
    // Rows 3 to 5 describe the supplier and rows 7 to 9 the buyer; rows 2, 6 and 10 stay blank
    // above the heading in row 11.
    EXPECT_EQ(s.textAt(3, 1), QStringLiteral("Поставщик: ООО \"Ромашка\""));
    EXPECT_EQ(s.textAt(4, 1), QStringLiteral("Адрес: 101000, Россия, Москва, Тверская, 7, 12"));
    EXPECT_EQ(s.textAt(5, 1), QStringLiteral("ИНН: 7701000001  КПП: 770101001"));
    EXPECT_EQ(s.textAt(7, 1), QStringLiteral("Покупатель: Магазин О'Нил"));
    // Unfilled parts become empty but keep their separators, so six parts always give five commas.
    EXPECT_EQ(s.textAt(8, 1), QStringLiteral("Адрес: , , Тула, , , "));
    EXPECT_EQ(s.textAt(9, 1), QStringLiteral("ИНН:   КПП: "));
    for (int row : {2, 6, 10})
        EXPECT_EQ(s.textAt(row, 1), QString()) << row;

    // Heading row 11: grid columns 1..7 as A..G; the key column and nothing past G.
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(s.textAt(11, c), QStringLiteral("H%1").arg(c));
        // The invoice divides by 110: the name column of 3500 twips becomes about 31.8 wide.
        EXPECT_DOUBLE_EQ(s.columnWidth(c), widths[c] / 110.0) << c;
    }
    EXPECT_EQ(s.cellAt(11, 8), nullptr);
    EXPECT_EQ(s.columnWidths().count(8), 0u);
    // Data rows 12..15: grid column 1 in A, centred from C; counts and amounts as numbers the
    // client can add, shown as the grid shows them; a name stays a text whatever it begins with.
    const struct { int column; double value; QString format; } numbers[] = {
        {1, 1, excel::kNumberFormatWhole}, {4, 3, excel::kNumberFormatWhole},
        {5, 41, excel::kNumberFormatCurrency}, {6, 123, excel::kNumberFormatCurrency}};
    for (const auto& n : numbers) {
        ASSERT_TRUE(std::holds_alternative<double>(s.valueAt(12, n.column))) << n.column;
        EXPECT_EQ(std::get<double>(s.valueAt(12, n.column)), n.value) << n.column;
        EXPECT_EQ(s.cellAt(12, n.column)->format.numberFormat, n.format) << n.column;
        // The cell holds a number, and its format has to reproduce the grid's own text, currency
        // sign included.
        EXPECT_EQ(s.textAt(12, n.column), grid.TextMatrix(1, n.column)) << n.column;
    }
    EXPECT_EQ(std::get<QString>(s.valueAt(12, 2)), QStringLiteral("=СУММ(F12)"));
    // Reads like a number, but lies in the column for payment and therefore stays a text.
    EXPECT_EQ(std::get<QString>(s.valueAt(14, 7)), QStringLiteral("3.7"));
    EXPECT_EQ(s.textAt(14, 7), QStringLiteral("3.7"));
    EXPECT_EQ(s.cellAt(12, 2)->format.horizontalAlignment, excel::xlGeneral);
    // Centring starts at C here and at D in the numbered layouts: in both it begins with the
    // column after the second text column.
    EXPECT_EQ(s.cellAt(12, 3)->format.horizontalAlignment, excel::xlCenter);
    EXPECT_EQ(s.cellAt(15, 7)->format.borderBottom, 3);
    EXPECT_EQ(s.cellAt(16, 1), nullptr);

    // Row 15 is the blank fourth row of the grid. It is framed as data and takes the total, so no
    // row is added for it.
    EXPECT_EQ(s.textAt(15, 2), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(std::get<double>(s.valueAt(15, 6)), 1234.5);  // the total as the window gives it
    EXPECT_EQ(s.textAt(15, 6), total.Text());
    // The footer again stands two rows below the last data row, 15 + 2 = 17, and here it carries
    // the signatures.
    EXPECT_EQ(s.textAt(17, 1), QStringLiteral("Отпустил"));
    EXPECT_EQ(s.textAt(17, 5), QStringLiteral("Принял"));
    EXPECT_TRUE(s.cellAt(17, 5)->format.bold);

    // The to party's details stay behind.
    EXPECT_EQ(Shared.CounterpartyName, QStringLiteral("Магазин О'Нил"));
    EXPECT_EQ(Shared.CounterpartyAddress, QStringLiteral(", , Тула, , , "));
    EXPECT_EQ(Shared.CounterpartyInn, QString());
    EXPECT_EQ(Shared.ItemCode, QStringLiteral("5"));
    EXPECT_TRUE(Shared.OperationMode.isEmpty());
    EXPECT_TRUE(Shared.ReportKind.isEmpty());
    EXPECT_TRUE(Shared.CurrentControl.isNull() && Shared.FromControl.isNull() && Shared.ToControl.isNull()
                && Shared.TotalControl.isNull());
    EXPECT_EQ(forms::statusText(), QString());
    EXPECT_TRUE(Shared.ExcelApp->Visible());
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_EQ(QFileInfo(opened.opened().front()).fileName(),
              QStringLiteral("Накладная приходная № 12 от 03.06.2004.xlsx"));
}

TEST_F(ExcelExport, OnlyQuantityPriceAndSumColumnsBecomeNumbers)
{
    // Names of goods, groups and parties that read like numbers, one row each.
    const QStringList numberLike{QStringLiteral("2024"), QStringLiteral("100"), QStringLiteral("1234,50"),
                                 forms::FormatCurrency(db::Money::fromRaw(12345000))};
    // The figures list grid columns, not sheet columns. Which columns become numbers is fixed by
    // the layout and does not depend on what a cell looks like.
    const struct {
        const char* what;
        const char* section;
        const char* kind;
        const char* mode;
        int columns;
        std::vector<int> figures;  // grid columns of quantities, prices, sums and running numbers
        int headerRow;
        bool numbered;
    } cases[] = {
        // "№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."
        {"invoice", "", "", "Накладные", 8, {1, 4, 5, 6}, 11, false},
        // "№", "Наименование", "Цена"
        {"price list", "", "", "Прайс", 5, {1, 3}, 3, false},
        // the name, two warehouses, "Всего", "СуммаЗ", "СуммаР"
        {"group stock", "Отчет", "Остатки по группам", "", 7, {2, 3, 4, 5, 6}, 3, true},
        {"sales", "Отчет", "Реализация по складам", "", 5, {2, 3, 4}, 4, true},
        {"profit and loss", "Касса", "", "", 3, {2}, 4, true},
        {"no title", "", "", "", 3, {}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // And the blank row that closes an invoice grid, where the total goes.
        makeGrid(int(numberLike.size()) + 1, std::vector<int>(size_t(c.columns), 1000));
        // Each column gets the same number-like texts, so only the column's place can decide
        // between a number and a text.
        for (int col = 0; col < c.columns; ++col) {
            for (int r = 1; r <= numberLike.size(); ++r)
                grid.setTextMatrix(r, col, numberLike[r - 1]);
            grid.setTextMatrix(grid.Rows() - 1, col, QString());
        }
        // A heading that reads like a number must remain a text as well.
        grid.setTextMatrix(0, 2, QStringLiteral("2024"));  // a warehouse's name heads its column
        total.setText(numberLike.back());
        exportReport(QString::fromUtf8(c.section), QString::fromUtf8(c.kind), QString::fromUtf8(c.mode));
        ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
        const Worksheet& s = filled(1);
        // Layouts without the number column start at grid column 1, because column 0 holds the key
        // and is not exported. The numbered ones export from column 0.
        const int first = c.numbered ? 0 : 1;
        const int last = c.numbered ? c.columns - 1 : c.columns - (c.mode == std::string("Прайс") ? 3 : 2);
        // With the number column in A, grid column 0 goes to B, which is 2. Without it grid column
        // 1 goes to A, which is 1.
        const auto sheetColumn = [&](int col) { return c.numbered ? col + 2 : col; };
        EXPECT_TRUE(std::holds_alternative<QString>(s.valueAt(c.headerRow, sheetColumn(2))));
        for (int r = 1; r <= numberLike.size(); ++r)
            for (int col = first; col <= last; ++col) {
                const bool figure = std::find(c.figures.begin(), c.figures.end(), col) != c.figures.end();
                const excel::CellValue v = s.valueAt(c.headerRow + r, sheetColumn(col));
                EXPECT_EQ(std::holds_alternative<double>(v), figure) << "row " << r << ", column " << col;
                // Either way it reads as the grid shows it.
                EXPECT_EQ(s.textAt(c.headerRow + r, sheetColumn(col)), numberLike[r - 1]) << r << ", " << col;
            }
    }
    // In the written file too: the name is a string, the sum a number.
    const support::XlsxSheet read = support::readXlsx(opened.opened().at(0)).sheets.at(0);
    EXPECT_FALSE(read.cell(QStringLiteral("B12"))->isNumber);
    EXPECT_EQ(read.text(QStringLiteral("B12")), QStringLiteral("2024"));
    EXPECT_TRUE(read.cell(QStringLiteral("F12"))->isNumber);
}

TEST_F(ExcelExport, PriceListComesOutInThreeColumnsWithTheDirectorLine)
{
    makeGrid(5, {0, 600, 4000, 1200, 1500});
    exportReport(QString(), QString(), QStringLiteral("Прайс"));
    ASSERT_TRUE(messages.shown().empty());
    const Worksheet& s = filled(1);
    EXPECT_EQ(s.textAt(1, 2), QStringLiteral("Прайс-лист на: ") + forms::FormatLongDate(QDate::currentDate()));
    EXPECT_TRUE(s.cellAt(1, 2)->format.bold);
    EXPECT_EQ(s.textAt(1, 1), QString());
    EXPECT_EQ(s.textAt(3, 1), QStringLiteral("H1"));
    EXPECT_EQ(s.textAt(3, 3), QStringLiteral("H3"));
    EXPECT_EQ(s.cellAt(3, 4), nullptr);  // no stock column
    EXPECT_EQ(s.textAt(4, 1), QStringLiteral("1.1"));
    EXPECT_EQ(s.textAt(8, 3), QStringLiteral("5.3"));
    EXPECT_EQ(s.cellAt(8, 4), nullptr);
    // The price list divides by 60, which gives its columns more room than the other layouts: 4000
    // twips become about 66.7.
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 4000.0 / 60);
    // Two rows below the last of the five data rows, 8 + 2 = 10.
    EXPECT_EQ(s.textAt(10, 1), QStringLiteral("Директор:"));
    EXPECT_TRUE(s.cellAt(10, 1)->format.bold);

    // Its mode is gone: a second export from the same window has no title and all columns.
    makeGrid(5, {0, 600, 4000, 1200, 1500});
    // Hands over the controls but sets no mode, so this export shows what the previous one left in
    // Shared.
    handOver();
    ExportGridToExcel();
    const Worksheet& again = filled(1);
    // Without a title the heading moves up to row 1. The five grid columns then follow the number
    // column, which puts H4 in column 6.
    EXPECT_EQ(again.textAt(1, 1), QStringLiteral("№"));
    EXPECT_EQ(again.textAt(1, 6), QStringLiteral("H4"));
    EXPECT_EQ(std::get<double>(again.valueAt(2, 1)), 1.0);
    // The data ends in row 6, so this is where a footer text would stand.
    EXPECT_EQ(again.textAt(8, 1), QString());  // no "Директор:"
}

TEST_F(ExcelExport, ProfitAndLossHidesTheKeyColumnInTheWrittenFile)
{
    // The key column has zero width in the grid. This layout exports it with width 0, whereas the
    // invoice leaves the key out altogether.
    makeGrid(3, {0, 3000, 1500});
    grid.setTextMatrix(0, 1, QStringLiteral("Статья"));
    grid.setTextMatrix(1, 1, QStringLiteral("=Выручка"));
    exportReport(QStringLiteral("Касса"));
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
    const Worksheet& s = filled(1);
    EXPECT_EQ(s.textAt(1, 1), QStringLiteral("Отчет о прибылях и убытках"));
    EXPECT_EQ(s.textAt(2, 1), QStringLiteral("Отчетный период с: 01.06.2004 по: 30.06.2004"));
    EXPECT_DOUBLE_EQ(s.columnWidth(2), 0);
    EXPECT_EQ(s.textAt(4, 3), QStringLiteral("Статья"));
    EXPECT_EQ(s.textAt(5, 3), QStringLiteral("=Выручка"));
    EXPECT_EQ(Shared.MenuSection, QStringLiteral("Касса"));  // kept: the next export keeps its title

    ASSERT_EQ(opened.opened().size(), 1);
    // Reads the file back from disk, because the workbook in memory does not prove what was
    // written.
    const support::XlsxBook book = support::readXlsx(opened.opened().front());
    ASSERT_EQ(book.sheets.size(), 1u);
    const support::XlsxSheet& read = book.sheets[0];
    EXPECT_EQ(read.orientation, QStringLiteral("portrait"));
    // The file stores margins in inches: 57.6 points / 72 = 0.8.
    EXPECT_NEAR(read.leftMargin, 0.8, 1e-9);
    // A width of 0 has to be written as a hidden column, while its neighbour stays visible.
    EXPECT_TRUE(read.columns.at(2).hidden);
    EXPECT_FALSE(read.columns.at(3).hidden);
    EXPECT_EQ(read.text(QStringLiteral("A1")), QStringLiteral("Отчет о прибылях и убытках"));
    EXPECT_TRUE(read.cell(QStringLiteral("A1"))->bold);
    EXPECT_EQ(read.text(QStringLiteral("C5")), QStringLiteral("=Выручка"));
    EXPECT_FALSE(read.cell(QStringLiteral("C5"))->isNumber);
    EXPECT_TRUE(read.cell(QStringLiteral("A5"))->isNumber);
    EXPECT_EQ(read.cell(QStringLiteral("A5"))->number, 1);
    EXPECT_EQ(read.cell(QStringLiteral("D5"))->alignment, QStringLiteral("center"));
    // Border style 1 is written as thin and style 3 as hair.
    EXPECT_EQ(read.cell(QStringLiteral("D4"))->borderLeft, QStringLiteral("thin"));
    EXPECT_EQ(read.cell(QStringLiteral("D5"))->borderRight, QStringLiteral("hair"));
    EXPECT_EQ(read.cell(QStringLiteral("B5"))->fontSize, 8);
}

TEST_F(ExcelExport, TitleCases)
{
    // Source of the words that the titles insert: the warehouse, the group, the kind of invoice
    // and its number.
    Shared.CurrentWarehouse = QStringLiteral("Склад №1");
    Shared.ReportGroup = QStringLiteral("ОБУВЬ");
    Shared.InvoiceKindWord = QStringLiteral("РАСХОДНАЯ");
    Shared.DocumentNumber = 4;
    const QString period = QStringLiteral("Отчетный период с: 01.06.2004 по: 30.06.2004");
    const struct {
        const char* section; const char* kind; const char* mode;
        // The field second is the expected text of A2: the period line, nothing, or the running
        // number 1 when there is no title and the data begins in row 2. An orientation of 1 is
        // portrait and 2 is landscape.
        int titleColumn; QString title; QString second; int headerRow; int divisor; int orientation; bool numbered;
        QString file;
    } cases[] = {
        {"Отчет", "Реализация по группам", "", 1, QStringLiteral("Реализация товара по всей фирме"), period, 4, 130, 1, true,
         "Реализация товара по всей фирме с 01.06.2004 по 30.06.2004"},
        {"Отчет", "Реализация по складам", "", 1, QStringLiteral("Реализация товара по складу: Склад №1"), period, 4, 130, 1, true,
         "Реализация товара по складу Склад №1 с 01.06.2004 по 30.06.2004"},
        {"Отчет", "Остатки по складам", "", 1, QStringLiteral("Остатки товара на складе: Склад №1 на : 01.06.2004"), {}, 3, 120, 1, true,
         "Остатки товара на складе Склад №1 на 01.06.2004"},
        {"Отчет", "Остатки по группам", "", 1, QStringLiteral("Остатки товара группы: ОБУВЬ на : 01.06.2004"), {}, 3, 120, 2, true,
         "Остатки товара группы ОБУВЬ на 01.06.2004"},
        {"Отчет", "", "Акт ревизии", 1, QStringLiteral("Движение товара по складу: Склад №1"), period, 4, 120, 1, true,
         "Движение товара по складу Склад №1 с 01.06.2004 по 30.06.2004"},
        {"", "", "Прайс", 2, QStringLiteral("Прайс-лист на: ") + forms::FormatLongDate(QDate::currentDate()), {}, 3, 60, 1, false,
         "Прайс-лист на " + forms::FormatShortDate(QDate::currentDate())},
        {"Операции", "", "", 2, QStringLiteral("Накладная расходная  № 4 от  1 июня 2004 г."), {}, 11, 110, 1, false,
         "Накладная расходная № 4 от 01.06.2004"},
        {"Касса", "", "", 1, QStringLiteral("Отчет о прибылях и убытках"), period, 4, 130, 1, true,
         "Отчет о прибылях и убытках с 01.06.2004 по 30.06.2004"},
        // A later case overrides an earlier one; a report section with an unknown kind has no title.
        {"Касса", "", "Прайс", 1, QStringLiteral("Отчет о прибылях и убытках"), period, 4, 130, 1, false,
         "Отчет о прибылях и убытках с 01.06.2004 по 30.06.2004 (2)"},
        {"Отчет", "Продажи", "", 1, QStringLiteral("№"), QStringLiteral("1"), 1, 120, 1, true, "ОТЧЕТ"},
        {"", "", "", 1, QStringLiteral("№"), QStringLiteral("1"), 1, 120, 1, true, "ОТЧЕТ (2)"},
    };
    // The cases write into one folder in this order, which is why the second cash report and the
    // second untitled one expect a name ending in (2). Adding or moving cases can change the
    // expected names. Colons of the titles do not appear in file names.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.kind + "/" + c.mode);
        makeGrid(2, {1200, 1200, 1200, 1200, 1200});
        exportReport(QString::fromUtf8(c.section), QString::fromUtf8(c.kind), QString::fromUtf8(c.mode));
        ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
        const Worksheet& s = filled(1);
        EXPECT_EQ(s.textAt(1, c.titleColumn), c.title);
        EXPECT_EQ(s.textAt(2, 1), c.second);
        EXPECT_EQ(Shared.ExcelHeaderRow, c.headerRow);
        EXPECT_EQ(Shared.ExcelWidthDivisor, c.divisor);
        EXPECT_EQ(s.PageSetup().Orientation(), c.orientation);
        // Follows the mode separately from the title: a price list mode under the cash section
        // takes the cash title and still has no number column.
        EXPECT_EQ(Shared.ExcelNoNumberColumn, !c.numbered);
        EXPECT_EQ(s.textAt(c.headerRow, 1), c.numbered ? QStringLiteral("№") : QStringLiteral("H1"));
        EXPECT_TRUE(s.cellAt(1, 1)->format.bold);
        EXPECT_TRUE(Shared.OperationMode.isEmpty());
        EXPECT_TRUE(Shared.ReportKind.isEmpty());
        // The section survives the export, while the mode and the kind are cleared.
        EXPECT_EQ(Shared.MenuSection, QString::fromUtf8(c.section));
        // The file says what the document is; a name already taken gets a number.
        EXPECT_EQ(QFileInfo(opened.opened().back()).fileName(), c.file + QStringLiteral(".xlsx"));
    }
}

TEST_F(ExcelExport, ColumnsPastZ)
{
    // Thirty grid columns and the number column make 31, and 31 = 26 + 5 needs a column name of
    // two letters.
    std::vector<int> widths(30, 600);
    makeGrid(1, widths);
    exportReport(QStringLiteral("Касса"));
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
    const Worksheet& s = filled(1);
    EXPECT_EQ(s.textAt(4, 31), QStringLiteral("H29"));  // AE
    EXPECT_EQ(s.textAt(5, 31), QStringLiteral("1.29"));
    // Framing and font have to reach the last column too, and the column after it must stay
    // untouched.
    EXPECT_EQ(s.cellAt(5, 31)->format.borderRight, 3);
    EXPECT_EQ(s.cellAt(5, 31)->format.fontSize, 8);
    EXPECT_EQ(s.cellAt(5, 32), nullptr);
    EXPECT_DOUBLE_EQ(s.columnWidth(31), 600.0 / 130);
}

TEST_F(ExcelExport, CounterpartyDetails)
{
    addParty(QStringLiteral("Полный"), QStringLiteral("1"),
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("6")},
             std::pair<db::Value, db::Value>(QStringLiteral("111"), QStringLiteral("222")));
    // The boxes hold nothing but their own captions, the ИНН and КПП included, so the whole record
    // reads as empty.
    addParty(QStringLiteral("Пустой"), QStringLiteral("2"),
             {QStringLiteral("Индекс"), QStringLiteral("Страна"), QStringLiteral("Город"), QStringLiteral("Улица"),
              QStringLiteral("Дом"), QStringLiteral("Квартира")},
             std::pair<db::Value, db::Value>(QStringLiteral("ИНН"), QStringLiteral("КПП")));
    // Nulls read as empty text. Кв in the city and Дом in the flat number are kept, since a
    // caption means an empty box only in the box it belongs to.
    addParty(QStringLiteral("Без значений"), QStringLiteral("3"),
             {db::Null(), db::Null(), QStringLiteral("Кв"), db::Null(), db::Null(), QStringLiteral("Дом")},
             std::pair<db::Value, db::Value>(db::Null(), QStringLiteral("333")));
    addParty(QStringLiteral("Д'Артаньян"), QStringLiteral("4"),
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
              QStringLiteral("f")},
             std::nullopt);
    const struct { const char* name; const char* address; const char* inn; const char* kpp; const char* code; } cases[] = {
        {"Полный", "1, 2, 3, 4, 5, 6", "111", "222", "1"},
        {"Пустой", ", , , , , ", "", "", "2"},
        // Placeholders count only in their own box.
        {"Без значений", ", , Кв, , , Дом", "", "333", "3"},
        {"Д'Артаньян", "a, b, c, d, e, f", "", "", "4"},
        {"Нет такого", ", , , , , ", "", "", "keep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown name leaves the item code as it was.
        Shared.ItemCode = QStringLiteral("keep");
        // The tax numbers, by contrast, must be cleared even when no party or no Реквизиты row is
        // found, or the previous party's numbers would be printed.
        Shared.CounterpartyInn = QStringLiteral("stale");
        Shared.CounterpartyKpp = QStringLiteral("stale");
        Shared.CounterpartyName = QString::fromUtf8(c.name);
        LoadCounterpartyDetails();
        EXPECT_EQ(Shared.CounterpartyAddress, QString::fromUtf8(c.address));
        EXPECT_EQ(Shared.CounterpartyInn, QString::fromUtf8(c.inn));
        EXPECT_EQ(Shared.CounterpartyKpp, QString::fromUtf8(c.kpp));
        EXPECT_EQ(Shared.ItemCode, QString::fromUtf8(c.code));
        EXPECT_FALSE(Shared.WorkRecordset.isOpen());
    }

    // Without a database the head still prints, empty.
    Shared.MainConnection.reset();
    Shared.CounterpartyName = QStringLiteral("Полный");
    LoadCounterpartyDetails();
    EXPECT_EQ(Shared.CounterpartyAddress, QStringLiteral(", , , , , "));
    // A missing connection is passed over without a message, and the address comes back as six
    // empty parts with their separators.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ExcelExport, TwoExportsLeaveTwoWorkbooks)
{
    makeGrid(2, {1000, 1000, 1000});
    exportReport(QStringLiteral("Касса"));
    // Shared.ExcelApp is replaced by the next export; this copy of the shared pointer keeps the
    // first workbook alive for the comparison.
    const std::shared_ptr<excel::Application> first = Shared.ExcelApp;
    grid.setTextMatrix(1, 1, QStringLiteral("второй"));
    exportReport(QStringLiteral("Касса"));
    ASSERT_NE(Shared.ExcelApp, first);
    ASSERT_EQ(opened.opened().size(), 2);
    // Both exports have the same title and period, so the second file needs another name to leave
    // the first one in place.
    EXPECT_NE(opened.opened()[0], opened.opened()[1]);
    EXPECT_EQ(first->workbookCount(), 1);
    // Grid cell (1, 1) lies in sheet row 5, below the heading in row 4, and in column 3, behind
    // the number and the first grid column.
    EXPECT_EQ(first->workbookAt(1).sheetAt(1).textAt(5, 3), QStringLiteral("1.1"));
    EXPECT_EQ(Shared.ExcelApp->workbookAt(1).sheetAt(1).textAt(5, 3), QStringLiteral("второй"));
    EXPECT_EQ(support::readXlsx(opened.opened()[0]).sheets[0].text(QStringLiteral("C5")), QStringLiteral("1.1"));
    EXPECT_EQ(support::readXlsx(opened.opened()[1]).sheets[0].text(QStringLiteral("C5")), QStringLiteral("второй"));
}

TEST_F(ExcelExport, UnderASectionTheCallersContextIsPutBackAfterwards)
{
    // A reports window's context while another window moved the section to the cash book.
    Shared.MenuSection = QStringLiteral("Касса");
    Shared.ReportKind = QStringLiteral("Остатки по складам");
    Shared.OperationMode = QStringLiteral("Графический интерфейс");
    Shared.CurrentWarehouse = QStringLiteral("СКЛАД");
    makeGrid(2, {1000, 1000, 1000});
    // The second round works only if the first has put the kind and the mode back, since a plain
    // export clears both.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        handOver();
        // The section is passed for this call alone. Under the Касса left in Shared the title
        // would be that of the profit and loss report.
        ExportGridToExcelUnder(QStringLiteral("Отчет"));
        EXPECT_EQ(Shared.ExcelApp->workbookAt(1).sheetAt(1).textAt(1, 1),
                  QStringLiteral("Остатки товара на складе: СКЛАД на : 01.06.2004"));
        EXPECT_EQ(Shared.MenuSection, QStringLiteral("Касса"));
        EXPECT_EQ(Shared.ReportKind, QStringLiteral("Остатки по складам"));
        EXPECT_EQ(Shared.OperationMode, QStringLiteral("Графический интерфейс"));
        // The controls are not put back, which is why each round hands them over again.
        EXPECT_TRUE(Shared.CurrentControl.isNull() && Shared.FromControl.isNull());
    }
    // A failed export puts it back too.
    ExportGridToExcelUnder(QStringLiteral("Отчет"));
    // No controls were handed over after the last round, so the export fails with one message. The
    // kind and the section are still restored.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(Shared.ReportKind, QStringLiteral("Остатки по складам"));
    EXPECT_EQ(Shared.MenuSection, QStringLiteral("Касса"));
}

TEST_F(ExcelExport, FailuresAreToldAndLeaveTheSameStateBehind)
{
    // The state that an export has to leave behind whether it succeeds or fails, so that a later
    // one does not inherit its mode or its controls.
    const auto expectReset = [&] {
        EXPECT_TRUE(Shared.OperationMode.isEmpty());
        EXPECT_TRUE(Shared.ReportKind.isEmpty());
        EXPECT_TRUE(Shared.CurrentControl.isNull() && Shared.FromControl.isNull() && Shared.ToControl.isNull()
                    && Shared.TotalControl.isNull());
        EXPECT_EQ(forms::statusText(), QString());
    };
    // Nothing handed over.
    Shared.OperationMode = QStringLiteral("Накладные");
    ExportGridToExcel();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);
    // It fails before any workbook is passed on to be opened.
    EXPECT_TRUE(opened.opened().isEmpty());
    expectReset();

    // The spreadsheet program does not take the file.
    messages.clear();
    // Makes the script refuse the workbook, so the export fails at its last step, after the sheets
    // have been filled.
    opened.setSucceed(false);
    makeGrid(2, {1000, 1000, 1000});
    exportReport(QStringLiteral("Касса"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].prompt.startsWith(QStringLiteral("Не удалось открыть книгу")));
    expectReset();

    // A grid too narrow for the label column, and a column wider than a sheet allows, still export.
    messages.clear();
    opened.setSucceed(true);
    // With two grid columns the continuation label goes into column 1, where four grid columns put
    // it into column 2. Sixty rows are needed to get that second sheet.
    makeGrid(60, {40000, 1000});
    exportReport(QStringLiteral("Касса"));
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
    EXPECT_EQ(filled(2).textAt(1, 1), QStringLiteral("Лист №1"));
    // 40000 / 130 is about 307.7, which is cut to 255, the widest column a sheet allows.
    EXPECT_DOUBLE_EQ(filled(1).columnWidth(2), 255);
    expectReset();
}

} // namespace
