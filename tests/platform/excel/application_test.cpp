/*
 * Exercises a spreadsheet object model from cell addresses up to finished xlsx files. The first
 * tests work in memory: an Application holds workbooks, these hold sheets, and ranges write values
 * and formats into the cells of a sheet. Making the application visible is what writes the
 * workbook into the output folder and hands its path to the desktop; the fixture replaces the
 * desktop and the message boxes with recorders, and readXlsx loads the result for comparison. The
 * output folder is a setting shared by the whole process, so a test that changes it has to put it
 * back.
 */
#include "platform/db/money.h"
#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/message_box.h"
#include "support/qt_printers.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

using namespace excel;

TEST(ExcelAddress, ColumnLettersBothWays)
{
    // Column letters count in base 26 without a zero digit: AB is 1 × 26 + 2 = 28, ZZ is 26 × 26 +
    // 26 = 702, and the next column needs a third letter. XFD, 24 × 676 + 6 × 26 + 4 = 16384, is
    // the last column.
    const struct { int number; const char* letters; } cases[] = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"},
        {16384, "XFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(columnLetters(c.number), QString::fromLatin1(c.letters)) << c.number;
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters)), c.number) << c.letters;
    }
    EXPECT_EQ(columnNumber(QStringLiteral("ab")), 28);
    // The two directions report bad input differently: a number outside 1..16384 throws, while
    // letters that name no column give 0, which callers have to check for.
    EXPECT_THROW(columnLetters(0), Error);
    EXPECT_THROW(columnLetters(16385), Error);
    EXPECT_EQ(columnNumber(QStringLiteral("XFE")), 0);
    EXPECT_EQ(columnNumber(QStringLiteral("A1")), 0);
}

TEST(ExcelAddress, ParsesCellsAreasAndWholeColumns)
{
    // A CellArea lists top row, left column, bottom row, right column, so a single cell repeats
    // its own position.
    EXPECT_EQ(parseAddress(QStringLiteral("A5")), (CellArea{5, 1, 5, 1}));
    EXPECT_EQ(parseAddress(QStringLiteral("$AB$12")), (CellArea{12, 28, 12, 28}));
    EXPECT_EQ(parseAddress(QStringLiteral("A5:H5")), (CellArea{5, 1, 5, 8}));
    // Corners given in the wrong order are sorted, so the area still runs from its top left to its
    // bottom right.
    EXPECT_EQ(parseAddress(QStringLiteral("H7:A5")), (CellArea{5, 1, 7, 8}));
    EXPECT_EQ(parseAddress(QStringLiteral("B:C")), (CellArea{1, 2, kMaxRow, 3}));
    // A mixed form such as "A1:B" is refused although a cell and a whole column are each valid
    // alone. A1048577 lies one row below the last one.
    for (const char* bad : {"", "5", "A", "A0", "A-1", "1A", "A1:", ":B2", "A1:B", "Я1", "A1048577", "A1:B2:C3"})
        EXPECT_THROW(parseAddress(QString::fromUtf8(bad)), Error) << bad;
}

TEST(ExcelModel, SheetsAddGoesInFrontOfTheActiveSheetAndActivatesIt)
{
    Application app;
    Workbook& book = app.Workbooks().Add();
    // A new workbook already has one sheet, Лист1, so the two additions below make three.
    ASSERT_EQ(book.Sheets().Count(), 1);
    book.Sheets().Add();
    book.Sheets().Add();
    ASSERT_EQ(book.Sheets().Count(), 3);
    // Each new sheet stands before the one that was active, so tab order is newest first.
    EXPECT_EQ(book.Worksheets(1).Name(), QStringLiteral("Лист3"));
    EXPECT_EQ(book.Worksheets(3).Name(), QStringLiteral("Лист1"));
    EXPECT_EQ(app.ActiveSheet().Name(), QStringLiteral("Лист3"));

    // Activating Лист1 moves the place of insertion: the next sheet goes directly before it and
    // the tabs become Лист3, Лист2, Лист4, Лист1.
    book.Worksheets(3).Activate();
    book.Sheets().Add();
    EXPECT_EQ(book.Worksheets(3).Name(), QStringLiteral("Лист4"));
    EXPECT_EQ(book.Worksheets(4).Name(), QStringLiteral("Лист1"));
    // Positions count from 1, so with four sheets both 5 and 0 are errors.
    EXPECT_THROW(book.Worksheets(5), Error);
    EXPECT_THROW(book.Worksheets(0), Error);
}

TEST(ExcelModel, RangesAndCellsSetValuesFormatsBordersAndWidths)
{
    Application app;
    // There is no active sheet until a workbook has been added.
    EXPECT_THROW(app.ActiveSheet(), Error);
    app.Workbooks().Add();
    Worksheet& sheet = app.ActiveSheet();

    // Formatting comes before the values on purpose: the checks below need the size 8 to survive
    // setValue on the same cells.
    sheet.Range(QStringLiteral("A5:C5")).Font().setSize(8);
    sheet.Cells(5, 2).setValue(QStringLiteral("=SUM(A1:A4)"));
    sheet.Cells(5, 1).setValue(7);
    sheet.Cells(5, 3).setHorizontalAlignment(xlCenter);
    sheet.Cells(1, 1).Font().setBold(true);
    sheet.Cells(1, 1).Font().setName(QStringLiteral("Times New Roman"));

    EXPECT_EQ(std::get<double>(sheet.valueAt(5, 1)), 7.0);
    EXPECT_EQ(std::get<QString>(sheet.valueAt(5, 2)), QStringLiteral("=SUM(A1:A4)"));
    // C5 was formatted but given no value, so the cell exists and holds the empty alternative of
    // the variant.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.valueAt(5, 3)));
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(sheet.Cells(5, c).Font().Size(), 8) << c;
    // D5 lies outside the formatted range and reports size 0, which stands for no size of its own;
    // setSize refuses that same 0 further down.
    EXPECT_EQ(sheet.Cells(5, 4).Font().Size(), 0);
    EXPECT_EQ(sheet.Range(QStringLiteral("C5")).HorizontalAlignment(), xlCenter);
    EXPECT_TRUE(sheet.Cells(1, 1).Font().Bold());
    EXPECT_EQ(sheet.Cells(1, 1).Font().Name(), QStringLiteral("Times New Roman"));

    // A frame around an area draws only its outer edges.
    sheet.Range(QStringLiteral("B2:C3")).BorderAround(3);
    // Copies of the formats, taken before the frame is removed below. B2 is the top left corner
    // and C3 the bottom right one, so between them they show the four outer sides, and the zeros
    // on B2 show that no inner line was drawn.
    const CellFormat b2 = sheet.cellAt(2, 2)->format, c3 = sheet.cellAt(3, 3)->format;
    EXPECT_EQ(b2.borderTop, 3);
    EXPECT_EQ(b2.borderLeft, 3);
    EXPECT_EQ(b2.borderRight, 0);
    EXPECT_EQ(b2.borderBottom, 0);
    EXPECT_EQ(c3.borderBottom, 3);
    EXPECT_EQ(c3.borderRight, 3);
    sheet.Range(QStringLiteral("B2:C3")).BorderAround(xlLineStyleNone);
    EXPECT_EQ(sheet.cellAt(2, 2)->format.borderTop, 0);

    // A width belongs to the whole column, whichever cell it was set through.
    sheet.Range(QStringLiteral("AB7")).setColumnWidth(1000.0 / 110);
    EXPECT_DOUBLE_EQ(sheet.Range(QStringLiteral("AB1")).ColumnWidth(), 1000.0 / 110);
    EXPECT_DOUBLE_EQ(sheet.Cells(1, 27).ColumnWidth(), kDefaultColumnWidth);

    // Bad arguments throw at the call that passes them, so a wrong number cannot travel on into
    // the written file.
    EXPECT_THROW(sheet.Cells(0, 1), Error);
    EXPECT_THROW(sheet.Cells(1, 0), Error);
    EXPECT_THROW(sheet.Cells(1, 1).setHorizontalAlignment(5), Error);
    EXPECT_THROW(sheet.Cells(1, 1).setColumnWidth(-1), Error);
    EXPECT_THROW(sheet.Cells(1, 1).Font().setSize(0), Error);
    EXPECT_THROW(sheet.PageSetup().setOrientation(3), Error);
    // A whole column is a valid address, but a value for it would have to fill 1048576 cells and
    // is refused.
    EXPECT_THROW(sheet.Range(QStringLiteral("A:A")).setValue(1), Error);
}

TEST(ExcelModel, TypedTextsBecomeNumbersOnlyWhereTheyShowAsTheProgramShowsNumbers)
{
    const QString nbsp(QChar(0x00A0));
    const struct {
        QString typed;
        bool number;
        double value;
        QString format;
    } cases[] = {
        {"1", true, 1, kNumberFormatWhole},
        {"-32768", true, -32768, kNumberFormatWhole},
        {"10,00" + nbsp + "₽", true, 10, kNumberFormatCurrency},
        {"1" + nbsp + "234" + nbsp + "567,89" + nbsp + "₽", true, 1234567.89, kNumberFormatCurrency},
        {"-0,01" + nbsp + "₽", true, -0.01, kNumberFormatCurrency},
        {"1234,50", true, 1234.5, kNumberFormatFixed},
        {"-7,05", true, -7.05, kNumberFormatFixed},
        // Codes, plain decimals, dates, formulas and names stay as they were typed.
        {"007", false, 0, {}},
        {"-0", false, 0, {}},
        {"+5", false, 0, {}},
        {"1.5", false, 0, {}},
        {"1234,5", false, 0, {}},
        {"1 234,50 ₽", false, 0, {}},  // an ordinary blank: not the program's own text
        {"03.06.2004", false, 0, {}},
        {"=1+1", false, 0, {}},
        {" 0", false, 0, {}},
        {"", false, 0, {}},
        {"Товар 1", false, 0, {}},
    };
    Application app;
    Worksheet& sheet = app.Workbooks().Add().ActiveSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Range cell = sheet.Cells(1, 1);
        // The same cell serves the whole table, and the leftover format makes sure that setTyped
        // replaces it: with a number format for numbers, with an empty one for texts.
        cell.setNumberFormat(QStringLiteral("stale"));
        cell.setTyped(c.typed);
        if (c.number) {
            // Fatal, because std::get on the wrong alternative would throw instead of naming the
            // failed case.
            ASSERT_TRUE(std::holds_alternative<double>(cell.Value()));
            EXPECT_EQ(std::get<double>(cell.Value()), c.value);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(cell.Value()));
            EXPECT_EQ(std::get<QString>(cell.Value()), c.typed);
        }
        EXPECT_EQ(cell.NumberFormat(), c.format);
        EXPECT_EQ(sheet.textAt(1, 1), c.typed);  // the cell shows what was typed
    }
    EXPECT_THROW(sheet.PageSetup().setPaperSize(5), Error);
    EXPECT_THROW(sheet.PageSetup().setFitToPagesTall(-1), Error);
    // The refused paper size above must leave the setting as it was.
    EXPECT_EQ(sheet.PageSetup().PaperSize(), xlPaperA4);
}

namespace {

// A folder for written workbooks and a recorder in place of the desktop.
class WrittenWorkbooks : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no workbook is written to an
    // unusable folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setOutputFolder(dir.path());
    }
    // Runs before the members are destroyed, so the shared setting stops naming the temporary
    // folder before that folder is deleted.
    void TearDown() override { setOutputFolder(QString()); }

    QTemporaryDir dir;
    // Neither recorder is passed to an Application; they act by being alive. A fixture object is
    // made anew for each test, so both lists start empty.
    OpenScript opened;
    forms::MessageScript messages;
};

} // namespace

TEST_F(WrittenWorkbooks, VisibleWritesAnXlsxThatReadsBackCellForCell)
{
    Application app;
    app.setCaption(QStringLiteral("ОТЧЕТ"));
    Workbook& book = app.Workbooks().Add();
    // This sheet gets the settings and cells that the checks on read.sheets[0] look for later, so
    // a change here needs its counterpart there.
    Worksheet& first = app.Worksheets(1);
    first.PageSetup().setOrientation(xlLandscape);
    first.PageSetup().setLeftMargin(app.InchesToPoints(0.8));
    first.PageSetup().setTopMargin(app.InchesToPoints(0.35));
    first.PageSetup().setFitToPagesWide(1);
    first.Cells(1, 1).setValue(QStringLiteral("Остатки товара"));
    first.Cells(1, 1).Font().setBold(true);
    first.Cells(1, 1).Font().setName(QStringLiteral("Times New Roman"));
    first.Cells(1, 1).Font().setSize(12);
    first.Cells(4, 1).setValue(QStringLiteral("№"));
    first.Cells(4, 1).BorderAround(1);
    first.Cells(4, 1).setHorizontalAlignment(xlCenter);
    first.Cells(5, 1).setValue(1);
    first.Cells(5, 1).BorderAround(3);
    // setValue keeps a text that looks like a formula as a text. setTyped, used in row 6, does the
    // same with formulas but turns amounts into numbers.
    first.Cells(5, 2).setValue(QStringLiteral("=1+1"));
    first.Cells(5, 28).setValue(2.5);
    first.Range(QStringLiteral("A6:C6")).Font().setSize(8);
    first.Cells(6, 1).setTyped(QStringLiteral("12"));
    // Raw 12345000 is 1234,50; going through formatCurrency gives exactly the text that setTyped
    // recognises as an amount.
    first.Cells(6, 2).setTyped(db::Money::fromRaw(12345000).formatCurrency());
    first.Cells(6, 3).setTyped(QStringLiteral("=A6*2"));
    first.Range(QStringLiteral("A5:C5")).Font().setSize(8);
    first.Range(QStringLiteral("A1")).setColumnWidth(5);
    // Width 0 hides the column; the file is expected to carry both the zero width and the hidden
    // flag.
    first.Range(QStringLiteral("B1")).setColumnWidth(0);
    first.Range(QStringLiteral("C1")).setColumnWidth(3500.0 / 110);
    // Add returns the new sheet, which stands in front of the first one and becomes active. That
    // makes the order and the active sheet in the file worth checking.
    book.Sheets().Add().Cells(1, 2).setValue(QStringLiteral("Лист №1"));

    // The workbook is written and handed over within this call, so the cells and settings had to
    // be complete before it.
    app.setVisible(true);
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
    // Fatal, since front() on an empty list is undefined.
    ASSERT_EQ(opened.opened().size(), 1);
    const QString path = opened.opened().front();
    EXPECT_EQ(book.FullName(), path);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx")));

    const support::XlsxBook read = support::readXlsx(path);
    EXPECT_EQ(read.title, QStringLiteral("ОТЧЕТ"));
    // The file reads in the order the sheets were added, the first one shown on opening,
    // though the model put the second in front of it.
    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_EQ(book.sheetAt(1).Name(), QStringLiteral("Лист2"));
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("Лист1"));
    EXPECT_EQ(read.sheets[1].name, QStringLiteral("Лист2"));
    EXPECT_EQ(read.activeSheet, 0);
    EXPECT_EQ(read.sheets[1].text(QStringLiteral("B1")), QStringLiteral("Лист №1"));
    EXPECT_EQ(read.sheets[1].orientation, QStringLiteral("portrait"));
    EXPECT_FALSE(read.sheets[1].fitToPage);

    const support::XlsxSheet& s = read.sheets[0];
    EXPECT_EQ(s.orientation, QStringLiteral("landscape"));
    EXPECT_EQ(s.paperSize, xlPaperA4);
    EXPECT_TRUE(s.fitToPage);
    EXPECT_EQ(s.fitToWidth, 1);
    // Only the width was limited to one page. A height of 0 leaves the number of pages down the
    // sheet open.
    EXPECT_EQ(s.fitToHeight, 0);
    // Each row as high as its largest font: the 12-point title, the default, the 8-point data.
    const auto height = [&](int row) { return s.rowHeights.count(row) ? s.rowHeights.at(row) : 15.0; };
    EXPECT_EQ(height(1), 16.5);
    EXPECT_EQ(height(4), 15);
    EXPECT_EQ(height(5), 15);  // AB5 is in the default font
    EXPECT_EQ(height(6), 11.25);
    // The margins were set in points, 0.8 inch being 57.6, while the file stores inches; the
    // tolerance covers the conversion there and back.
    EXPECT_NEAR(s.leftMargin, 0.8, 1e-9);
    EXPECT_NEAR(s.topMargin, 0.35, 1e-9);

    const support::XlsxCell* title = s.cell(QStringLiteral("A1"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("Остатки товара"));
    EXPECT_FALSE(title->isNumber);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(title->fontSize, 12);

    const support::XlsxCell* heading = s.cell(QStringLiteral("A4"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->alignment, QStringLiteral("center"));
    // Line style 1 is written as a thin border and style 3, used on A5 below, as a hairline.
    EXPECT_EQ(heading->borderTop, QStringLiteral("thin"));
    EXPECT_EQ(heading->borderRight, QStringLiteral("thin"));

    const support::XlsxCell* number = s.cell(QStringLiteral("A5"));
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->isNumber);
    EXPECT_EQ(number->number, 1);
    EXPECT_EQ(number->fontSize, 8);
    EXPECT_EQ(number->borderBottom, QStringLiteral("hair"));
    EXPECT_FALSE(number->bold);

    const support::XlsxCell* formulaLike = s.cell(QStringLiteral("B5"));
    ASSERT_TRUE(formulaLike);  // the reader refuses a formula cell outright
    EXPECT_FALSE(formulaLike->isNumber);
    EXPECT_EQ(formulaLike->text, QStringLiteral("=1+1"));
    EXPECT_EQ(s.text(QStringLiteral("C5")), QString());
    ASSERT_TRUE(s.cell(QStringLiteral("C5")));  // formatted though empty
    EXPECT_EQ(s.cell(QStringLiteral("C5"))->fontSize, 8);
    ASSERT_TRUE(s.cell(QStringLiteral("AB5")));
    EXPECT_EQ(s.cell(QStringLiteral("AB5"))->number, 2.5);
    // A number given through setValue carries no number format, unlike the typed amounts in row 6.
    EXPECT_EQ(s.cell(QStringLiteral("AB5"))->numberFormat, QString());
    // Typed amounts are numbers under their formats; a typed formula stays a text.
    ASSERT_TRUE(s.cell(QStringLiteral("A6")) && s.cell(QStringLiteral("B6")) && s.cell(QStringLiteral("C6")));
    EXPECT_TRUE(s.cell(QStringLiteral("A6"))->isNumber);
    EXPECT_EQ(s.cell(QStringLiteral("A6"))->number, 12);
    EXPECT_EQ(s.cell(QStringLiteral("A6"))->numberFormat, kNumberFormatWhole);
    EXPECT_TRUE(s.cell(QStringLiteral("B6"))->isNumber);
    EXPECT_EQ(s.cell(QStringLiteral("B6"))->number, 1234.5);
    EXPECT_EQ(s.cell(QStringLiteral("B6"))->numberFormat, kNumberFormatCurrency);
    EXPECT_EQ(s.cell(QStringLiteral("B6"))->text, db::Money::fromRaw(12345000).formatCurrency());
    EXPECT_FALSE(s.cell(QStringLiteral("C6"))->isNumber);
    EXPECT_EQ(s.cell(QStringLiteral("C6"))->text, QStringLiteral("=A6*2"));

    // Columns are keyed by number from 1. The check is fatal because at() throws for a missing
    // key.
    ASSERT_TRUE(s.columns.count(1) && s.columns.count(2) && s.columns.count(3));
    EXPECT_NEAR(s.columns.at(1).width, 5, 1.0);  // the file stores widths padded to whole pixels
    EXPECT_FALSE(s.columns.at(1).hidden);
    EXPECT_EQ(s.columns.at(2).width, 0);
    EXPECT_TRUE(s.columns.at(2).hidden);
    EXPECT_NEAR(s.columns.at(3).width, 3500.0 / 110, 1.0);

    // Shown once: making it visible again writes nothing new.
    app.setVisible(false);
    app.setVisible(true);
    EXPECT_EQ(opened.opened().size(), 1);
}

TEST_F(WrittenWorkbooks, EveryWorkbookGetsItsOwnFile)
{
    Application a, b;
    // Equal captions make both applications ask for the same file name. Reading both files back
    // shows that the second workbook did not overwrite the first.
    a.setCaption(QStringLiteral("ОТЧЕТ"));
    b.setCaption(QStringLiteral("ОТЧЕТ"));
    a.Workbooks().Add().ActiveSheet().Cells(1, 1).setValue(QStringLiteral("первая"));
    b.Workbooks().Add().ActiveSheet().Cells(1, 1).setValue(QStringLiteral("вторая"));
    a.setVisible(true);
    b.setVisible(true);
    ASSERT_EQ(opened.opened().size(), 2);
    EXPECT_NE(opened.opened()[0], opened.opened()[1]);
    EXPECT_EQ(support::readXlsx(opened.opened()[0]).sheets[0].text(QStringLiteral("A1")), QStringLiteral("первая"));
    EXPECT_EQ(support::readXlsx(opened.opened()[1]).sheets[0].text(QStringLiteral("A1")), QStringLiteral("вторая"));
}

TEST_F(WrittenWorkbooks, LongTitlesAreCutAtAWholeCharacterAndWritten)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString accented = QStringLiteral("е\u0301");  // a letter and its combining mark
    // The limit is in bytes, not characters: a file name may take 255, and 12 are kept for "
    // (1000).xlsx", which leaves 243. A number sign takes 3 bytes in UTF-8, so 81 of 120 fit; 99
    // Cyrillic letters and an emoji take 198 + 4 and stay whole. The last two rows put the cut
    // beside a surrogate pair or a combining mark.
    const struct { const char* what; QString title; bool whole; } cases[] = {
        {"120 number signs", QString(120, QChar(u'№')), false},
        {"120 dashes", QString(120, QChar(u'—')), false},
        {"99 letters and an emoji", QString(99, QChar(u'я')) + emoji, true},
        {"emoji past the limit", QString(120, QChar(u'я')) + emoji + emoji, false},
        {"letters with marks", accented.repeated(100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Twice: the second takes the longest number the name can get.
        for (int time = 1; time <= 2; ++time) {
            // A new application each time, while the file of the first pass stays in the folder
            // and forces the second one to take a number.
            Application app;
            app.Workbooks().Add().setTitle(c.title);
            app.setVisible(true);
            ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
            const QString path = app.ActiveWorkbook().FullName();
            ASSERT_TRUE(QFileInfo::exists(path));
            // Only the file name is shortened; the title inside the workbook stays complete.
            EXPECT_EQ(support::readXlsx(path).title, c.title);
            const QString file = QFileInfo(path).fileName();
            EXPECT_LE(QFile::encodeName(file).size(), 255);
            QString stem = file.chopped(5);  // ".xlsx"
            if (time == 2)
                stem.chop(4);  // " (2)"
            // What is left after removing the extension and the number equals the title exactly in
            // the cases marked whole.
            EXPECT_EQ(c.whole, stem == c.title);
            ASSERT_TRUE(c.title.startsWith(stem));
            // Boundaries are searched in the full title, because the cut text alone would not show
            // that its last letter had lost a mark. The position counts UTF-16 units, in which an
            // emoji takes two.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, c.title);
            characters.setPosition(stem.size());
            EXPECT_TRUE(characters.isAtBoundary()) << stem.size();
            // The longest that fits with " (1000).xlsx".
            if (!c.whole) {
                // One more character would exceed the 243 bytes, so the cut is not shorter than
                // necessary: 82 number signs would need 246.
                EXPECT_GT(QFile::encodeName(c.title.left(characters.toNextBoundary())).size(), 255 - 12);
            }
        }
    }
}

TEST_F(WrittenWorkbooks, FailuresToWriteOrToOpenAreToldAndTheCallerGoesOn)
{
    {
        // The recorder still notes the path but reports failure, as a desktop without a program
        // for the file would.
        opened.setSucceed(false);
        Application app;
        app.Workbooks().Add();
        app.setVisible(true);
        // A failure to open does not throw or reset the property: the message is shown and the
        // caller continues.
        EXPECT_TRUE(app.Visible());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].prompt.startsWith(QStringLiteral("Не удалось открыть книгу")));
        EXPECT_TRUE(messages.shown()[0].prompt.contains(opened.opened().front()));
        EXPECT_TRUE(messages.shown()[0].prompt.contains(QStringLiteral("libreoffice-calc")));  // what to install
        EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);
        EXPECT_TRUE(QFile::exists(opened.opened().front()));  // written; only the hand-over failed
    }
    // The next block counts messages from zero. The list of opened files is not cleared, so it
    // must still hold one entry at the end.
    messages.clear();
    {
        // A file where the folder should be: nothing can be written there.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        // Opening for writing creates the file. No folder can be made beneath a regular file, so
        // writing fails whatever the user's rights are.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        setOutputFolder(blocker.fileName() + QStringLiteral("/sub"));
        Application app;
        app.Workbooks().Add();
        app.setVisible(true);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].prompt.startsWith(QStringLiteral("Не удалось записать книгу")));
        // The path is recorded only after a successful write, so an empty FullName marks a
        // workbook without a file.
        EXPECT_TRUE(app.ActiveWorkbook().FullName().isEmpty());
        EXPECT_EQ(opened.opened().size(), 1);  // nothing more handed over
    }
}

TEST(ExcelFiles, PrivateFolderIsTheOwnersAloneAndNamesAreUnique)
{
    // An empty folder name selects the private folder under the system's temporary path, in place
    // of one chosen by the caller.
    setOutputFolder(QString());
    const QString folder = outputFolder();
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // None of the group and other permission bits may be set.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(folder.startsWith(QDir::tempPath()));
    // newWorkbookPath creates the file as well as naming it. That reserves the name, so the second
    // call with the same title gets " (2)".
    const QString a = newWorkbookPath(QStringLiteral("Накладная приходная № 2 от 03.06.2004"));
    const QString b = newWorkbookPath(QStringLiteral("Накладная приходная № 2 от 03.06.2004"));
    EXPECT_EQ(QFileInfo(a).fileName(), QStringLiteral("Накладная приходная № 2 от 03.06.2004.xlsx"));
    EXPECT_EQ(QFileInfo(b).fileName(), QStringLiteral("Накладная приходная № 2 от 03.06.2004 (2).xlsx"));
    EXPECT_EQ(QFileInfo(a).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QStringList made{a, b};
    // A name from the user's data cannot leave the folder, hide the file or break the name.
    const struct { const char* name; const char* file; } cases[] = {
        {"../x", "_x.xlsx"},
        {"..", "Книга.xlsx"},
        {"", "Книга.xlsx"},
        {"Остатки товара на складе: А/Б на : 01.06.2004", "Остатки товара на складе А_Б на 01.06.2004.xlsx"},
        {"a\tb*c?\"d<e>f|g\\h", "a_b_c__d_e_f_g_h.xlsx"},
        {"  .скрытый.  ", "скрытый.xlsx"},
    };
    for (const auto& c : cases) {
        const QString path = newWorkbookPath(QString::fromUtf8(c.name));
        made << path;
        EXPECT_EQ(QFileInfo(path).absolutePath(), info.absoluteFilePath()) << c.name;
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.file)) << c.name;
        QFile::remove(path);  // "Книга" twice: each made anew
    }
    // 300 Cyrillic letters take 600 bytes in UTF-8, far above the 255 a file name may have.
    const QString longName = newWorkbookPath(QString(300, QChar(u'Я')));
    made << longName;
    EXPECT_LE(QFileInfo(longName).fileName().toUtf8().size(), 255);
    // The folder is not a temporary one owned by this test, so its files are removed by name.
    // Removing one that is already gone merely returns false.
    for (const QString& p : made)
        QFile::remove(p);
}
