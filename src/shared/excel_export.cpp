/*
 * Copies the grid on screen into a new Excel workbook. ExportGridToExcel drives the run:
 * WriteExcelTitle picks a title from the operation context and fixes the layout,
 * WriteExcelHeaderRow draws the headings, writeDataRow copies one grid row at a time, and
 * WriteExcelFooter closes the last sheet. The steps talk through Shared and figureColumns instead
 * of arguments, so the title must come first: heading row, last column, width divisor and row
 * limit are set there. Invoices also look up both parties in the database. Failures travel as
 * exceptions to ExportGridToExcel, except that LoadCounterpartyDetails absorbs its own.
 */
#include "shared/modes.h"
#include "shared/excel_export.h"

#include "platform/excel/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "shared/operation_context.h"
#include "shared/shared_variables.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString kTimes = QStringLiteral("Times New Roman");
constexpr int kHeadingLine = 1;
constexpr int kDataLine = 3;
// Wider than this the sheet refuses; a very wide grid column still prints at the widest.
constexpr double kWidestColumn = 255;
// The narrowest right margin printers print to; a tenth of an inch is lost on most of them.
constexpr double kRightMarginInches = 0.25;

// The grid columns whose cells go out as numbers the spreadsheet can add: quantities, prices and
// sums, and the running numbers of a document. Every other column (names of goods, groups and
// parties, units, marks) stays text, also where a name reads like a number ("2024", "1 234,50 ₽").
// Chosen with the title case, which knows the grid.
struct FigureColumns {
    std::vector<int> listed;
    int from = std::numeric_limits<int>::max();  // and every column from this one on
    bool holds(int gridColumn) const
    {
        // Takes the grid's column number, counted from 0, not the sheet's. With both members at
        // their defaults it holds for no column, so the cells of an untitled grid go out as text.
        return gridColumn >= from || std::find(listed.begin(), listed.end(), gridColumn) != listed.end();
    }
};
// Filled by WriteExcelTitle and read by writeDataRow. It outlives an export, so the title step
// resets it before choosing.
FigureColumns figureColumns;

excel::Worksheet& activeSheet()
{
    if (!Shared.ExcelApp)
        throw excel::Error(QStringLiteral("Книга не создана"));
    return Shared.ExcelApp->ActiveSheet();
}

forms::FlexGrid& grid()
{
    auto* g = qobject_cast<forms::FlexGrid*>(Shared.CurrentControl.data());
    if (!g)
        throw excel::Error(QStringLiteral("Нет таблицы для вывода"));
    return *g;
}

QDate pickedDate(const QPointer<QWidget>& slot)
{
    // Without a date picker in the slot the result is a null date, which the helpers below turn
    // into empty text.
    const auto* picker = qobject_cast<forms::DatePicker*>(slot.data());
    return picker ? picker->Value() : QDate();
}

QString shortDate(const QPointer<QWidget>& slot)
{
    const QDate d = pickedDate(slot);
    return d.isValid() ? forms::FormatShortDate(d) : QString();
}

QString longDate(const QDate& d)
{
    return d.isValid() ? forms::FormatLongDate(d) : QString();
}

QString periodText()
{
    return QStringLiteral("Отчетный период с: ") + shortDate(Shared.FromControl) + QStringLiteral(" по: ")
        + shortDate(Shared.ToControl);
}

// The period as a document's name carries it: "с 01.06.2004 по 30.06.2004".
QString periodName()
{
    return QStringLiteral(" с ") + shortDate(Shared.FromControl) + QStringLiteral(" по ") + shortDate(Shared.ToControl);
}

// What the document is, for its file name: "Накладная приходная № 2 от 03.06.2004".
void nameDocument(const QString& name)
{
    Shared.ExcelApp->ActiveWorkbook().setTitle(name.simplified());
}

// Column 1 at least: a grid too narrow for the label and footer columns still exports.
int labelColumn()
{
    return std::max(1, Shared.ExcelLastColumn - 1);
}

// Sheet column of exported column c (counted from 0) and the last column a row writes.
int sheetColumn(int c)
{
    // With the number column, sheet column 1 holds the row number and grid column c goes to c + 2.
    // Without it, grid column 0 is skipped and grid column c + 1 goes to sheet column c + 1.
    return Shared.ExcelNoNumberColumn ? c + 1 : c + 2;
}

int lastWrittenColumn()
{
    return std::max(1, sheetColumn(Shared.ExcelLastColumn));
}

// "A5:H5": the written cells of one sheet row.
QString rowSpan(int row)
{
    return excel::cellAddress(row, 1) + QChar(':') + excel::cellAddress(row, lastWrittenColumn());
}

void setWidth(excel::Worksheet& sheet, int column, int twips)
{
    // The divisor turns twips into sheet units: 1100 twips with divisor 110 give 10, and a smaller
    // divisor makes wider columns. The width applies to the whole column, whichever row the cell
    // is in.
    const double width = std::min(double(twips) / Shared.ExcelWidthDivisor, kWidestColumn);
    sheet.Cells(1, column).setColumnWidth(width);
}

void writeDataRow(excel::Worksheet& sheet, const forms::FlexGrid& g, int r, int x)
{
    // In a layout without the number column this value is provisional: the first pass of the loop
    // writes grid column 1 over it.
    sheet.Cells(x, 1).setValue(r);
    sheet.Range(rowSpan(x)).Font().setSize(8);
    for (Shared.ExcelColumn = 0; Shared.ExcelColumn <= Shared.ExcelLastColumn; ++Shared.ExcelColumn) {
        const int d = Shared.ExcelColumn;
        // Frames sheet columns 1 to ExcelLastColumn + 1. With a number column the cells sit one
        // further right, so the last one is framed after the loop: for ExcelLastColumn 3, columns
        // 1 to 4 here and 5 below.
        sheet.Cells(x, d + 1).BorderAround(kDataLine);
        const int gridColumn = Shared.ExcelNoNumberColumn ? d + 1 : d;
        excel::Range cell = sheet.Cells(x, sheetColumn(d));
        if (figureColumns.holds(gridColumn))
            cell.setTyped(g.TextMatrix(r, gridColumn));
        else
            cell.setValue(g.TextMatrix(r, gridColumn));
        if (d >= 2)
            cell.setHorizontalAlignment(excel::xlCenter);
    }
    if (!Shared.ExcelNoNumberColumn)
        sheet.Cells(x, sheetColumn(Shared.ExcelLastColumn)).BorderAround(kDataLine);
}

void writeCounterpartyRows(excel::Worksheet& sheet, int firstRow, const QString& role, const QString& party)
{
    // LoadCounterpartyDetails takes its party from Shared and overwrites the address and tax
    // fields, so one party's rows must be written before the next is loaded. It also replaces
    // ItemCode when the party is found.
    Shared.CounterpartyName = party;
    LoadCounterpartyDetails();
    sheet.Cells(firstRow, 1).setValue(role + party);
    sheet.Cells(firstRow + 1, 1).setValue(QStringLiteral("Адрес: ") + Shared.CounterpartyAddress);
    sheet.Cells(firstRow + 2, 1).setValue(QStringLiteral("ИНН: ") + Shared.CounterpartyInn + QStringLiteral("  КПП: ")
                                          + Shared.CounterpartyKpp);
}

void setTitleFont(excel::Range cell, double size)
{
    cell.Font().setBold(true);
    cell.Font().setName(kTimes);
    cell.Font().setSize(size);
}

} // namespace

void WriteExcelTitle()
{
    excel::Worksheet& sheet = activeSheet();
    const forms::FlexGrid& g = grid();
    // Shared still holds the layout of the previous export, so whatever a branch below may leave
    // alone starts from a default.
    Shared.ExcelNoNumberColumn = false;
    sheet.Cells(1, 1).Font().setBold(true);
    // The first sheet row that takes no more grid rows, so the last one filled is row 57.
    Shared.ExcelRowLimit = 58;
    Shared.ExcelLastColumn = g.Cols() - 1;
    Shared.ExcelLastGridRow = g.Rows() - 1;
    Shared.ExcelWidthDivisor = 120;

    const QString& section = Shared.MenuSection;
    const QString& kind = Shared.ReportKind;
    const QString& mode = Shared.OperationMode;
    bool titled = false;
    // A report's grid: a hidden key, the names, then figures only (quantities per warehouse too).
    const FigureColumns reportFigures{{}, 2};
    figureColumns = {};
    // Row limit, number column and last column are not set here; they keep the defaults above
    // unless a branch changes them after the call.
    const auto set = [&](int headerRow, int divisor, const FigureColumns& figures) {
        Shared.ExcelHeaderRow = headerRow;
        Shared.ExcelWidthDivisor = divisor;
        figureColumns = figures;
        titled = true;
    };

    // The kinds in this chain exclude each other, but the blocks after it are tested on their own.
    // When several match, the later one overwrites the heading row, divisor, figure columns and
    // workbook title.
    if (section == modes::kSectionReports && kind == QStringLiteral("Реализация по группам")) {
        sheet.Cells(1, 1).setValue(QStringLiteral("Реализация товара по всей фирме"));
        sheet.Cells(2, 1).setValue(periodText());
        nameDocument(QStringLiteral("Реализация товара по всей фирме") + periodName());
        set(4, 130, reportFigures);
    } else if (section == modes::kSectionReports && kind == QStringLiteral("Реализация по складам")) {
        sheet.Cells(1, 1).setValue(QStringLiteral("Реализация товара по складу: ") + Shared.CurrentWarehouse);
        sheet.Cells(2, 1).setValue(periodText());
        nameDocument(QStringLiteral("Реализация товара по складу ") + Shared.CurrentWarehouse + periodName());
        set(4, 130, reportFigures);
    } else if (section == modes::kSectionReports && kind == QStringLiteral("Остатки по складам")) {
        sheet.Cells(1, 1).setValue(QStringLiteral("Остатки товара на складе: ") + Shared.CurrentWarehouse
                                   + QStringLiteral(" на : ") + shortDate(Shared.FromControl));
        nameDocument(QStringLiteral("Остатки товара на складе ") + Shared.CurrentWarehouse + QStringLiteral(" на ")
                     + shortDate(Shared.FromControl));
        set(3, 120, reportFigures);
    } else if (section == modes::kSectionReports && kind == QStringLiteral("Остатки по группам")) {
        sheet.Cells(1, 1).setValue(QStringLiteral("Остатки товара группы: ") + Shared.ReportGroup
                                   + QStringLiteral(" на : ") + shortDate(Shared.FromControl));
        nameDocument(QStringLiteral("Остатки товара группы ") + Shared.ReportGroup + QStringLiteral(" на ")
                     + shortDate(Shared.FromControl));
        set(3, 120, reportFigures);
        // Continuation sheets copy the page setup of sheet 1, so turning that one is enough. A
        // landscape page is lower: with headings in row 3 and limit 39, a sheet takes rows 4 to
        // 38.
        Shared.ExcelApp->Worksheets(1).PageSetup().setOrientation(excel::xlLandscape);
        Shared.ExcelRowLimit = 39;
    }
    if (section == modes::kSectionReports && mode == modes::kRevisionAct) {
        sheet.Cells(1, 1).setValue(QStringLiteral("Движение товара по складу: ") + Shared.CurrentWarehouse);
        sheet.Cells(2, 1).setValue(periodText());
        nameDocument(QStringLiteral("Движение товара по складу ") + Shared.CurrentWarehouse + periodName());
        set(4, 120, reportFigures);
    }
    if (mode == modes::kPriceList) {
        excel::Range b1 = sheet.Cells(1, 2);
        b1.setValue(QStringLiteral("Прайс-лист на: ") + longDate(QDate::currentDate()));
        setTitleFont(b1, 12);
        nameDocument(QStringLiteral("Прайс-лист на ") + forms::FormatShortDate(QDate::currentDate()));
        set(3, 60, {{1, 3}});  // "№", "Наименование", "Цена"
        Shared.ExcelNoNumberColumn = true;
        // Leaves out grid column 0 and the last one: of five columns, 0 to 4, the value 2 makes
        // the loops copy grid columns 1 to 3.
        Shared.ExcelLastColumn = g.Cols() - 3;
    }
    if (mode == modes::kInvoices || section == modes::kSectionOperations) {
        excel::Range b1 = sheet.Cells(1, 2);
        b1.setValue(QStringLiteral("Накладная ") + Shared.InvoiceKindWord.toLower() + QStringLiteral("  № ")
                    + QString::number(Shared.DocumentNumber) + QStringLiteral(" от  ")
                    + longDate(pickedDate(Shared.FromControl)));
        setTitleFont(b1, 12);
        nameDocument(QStringLiteral("Накладная ") + Shared.InvoiceKindWord.toLower() + QStringLiteral(" № ")
                     + QString::number(Shared.DocumentNumber) + QStringLiteral(" от ")
                     + shortDate(Shared.FromControl));
        // Each party fills three rows, 3 to 5 and 7 to 9, which leaves row 10 blank above the
        // headings in row 11.
        writeCounterpartyRows(sheet, 3, QStringLiteral("Поставщик: "), Shared.FromParty);
        writeCounterpartyRows(sheet, 7, QStringLiteral("Покупатель: "), Shared.ToParty);
        set(11, 110, {{1, 4, 5, 6}});  // "№", "Кол-во", "Цена", "Сумма"
        Shared.ExcelNoNumberColumn = true;
        // The eight invoice columns give 6, so grid columns 1 to 7 land in sheet columns 1 to 7
        // and only the hidden key stays behind.
        Shared.ExcelLastColumn = g.Cols() - 2;
    }
    if (section == QStringLiteral("Касса")) {
        // Handed no dates, the statement covers every day of the book.
        const bool allDates = !pickedDate(Shared.FromControl).isValid() && !pickedDate(Shared.ToControl).isValid();
        sheet.Cells(1, 1).setValue(QStringLiteral("Отчет о прибылях и убытках"));
        sheet.Cells(2, 1).setValue(allDates ? QStringLiteral("Отчетный период: все даты") : periodText());
        nameDocument(QStringLiteral("Отчет о прибылях и убытках")
                     + (allDates ? QStringLiteral(" за все даты") : periodName()));
        set(4, 130, reportFigures);
    }
    // No title: the headings go to the top of the sheet.
    if (!titled)
        Shared.ExcelHeaderRow = 1;
}

// Needs the layout from WriteExcelTitle and runs again for each continuation sheet, because
// headings and column widths belong to one sheet. The caller sets ExcelHeaderRow first.
void WriteExcelHeaderRow()
{
    excel::Worksheet& sheet = activeSheet();
    const forms::FlexGrid& g = grid();
    const int h = Shared.ExcelHeaderRow;
    sheet.Range(rowSpan(h)).setHorizontalAlignment(excel::xlCenter);
    for (Shared.ExcelColumn = 0; Shared.ExcelColumn <= Shared.ExcelLastColumn; ++Shared.ExcelColumn) {
        const int c = Shared.ExcelColumn;
        sheet.Cells(h, c + 1).BorderAround(kHeadingLine);
        const int gridColumn = Shared.ExcelNoNumberColumn ? c + 1 : c;
        setWidth(sheet, sheetColumn(c), g.ColWidth(gridColumn));
        sheet.Cells(h, sheetColumn(c)).setValue(g.TextMatrix(0, gridColumn));
    }
    if (!Shared.ExcelNoNumberColumn) {
        sheet.Cells(h, sheetColumn(Shared.ExcelLastColumn)).BorderAround(kHeadingLine);
        sheet.Cells(h, 1).setValue(QStringLiteral("№"));
        sheet.Cells(1, 1).setColumnWidth(5);
    }
}

// Runs after the last data row, with ExcelFooterRow set. It chooses the captions by OperationMode
// and clears the mode at the end, so nothing that depends on the mode may follow it.
void WriteExcelFooter()
{
    excel::Worksheet& sheet = activeSheet();
    const int f = Shared.ExcelFooterRow;
    for (int column : {1, labelColumn(), 2}) {
        excel::Range cell = sheet.Cells(f, column);
        cell.setHorizontalAlignment(excel::xlCenter);
        setTitleFont(cell, 10);
    }
    if (Shared.OperationMode == modes::kPriceList) {
        sheet.Cells(f, 1).setValue(QStringLiteral("Директор:"));
    } else if (Shared.OperationMode == modes::kInvoices) {
        const auto* total = qobject_cast<forms::TextBox*>(Shared.TotalControl.data());
        // Two rows above the footer is the last grid row, which in an invoice is the blank one
        // after the lines. With headings in row 11 and four grid rows, data fills rows 12 to 15,
        // the footer is row 17 and the total goes to row 15.
        sheet.Cells(f - 2, 2).setValue(QStringLiteral("ИТОГО:"));
        sheet.Cells(f - 2, std::max(1, Shared.ExcelLastColumn)).setTyped(total ? total->Text() : QString());
        sheet.Cells(f, 1).setValue(QStringLiteral("Отпустил"));
        sheet.Cells(f, labelColumn()).setValue(QStringLiteral("Принял"));
    }
    Shared.ReportKind.clear();
    Shared.OperationMode.clear();
}

// Finds the party by name, then its tax numbers through the Мкод of that row. Of several rows with
// the same name or code, the one with the lowest Ключ counts. For an unknown party ItemCode keeps
// its earlier value.
void LoadCounterpartyDetails()
{
    // Windows that never filled a box store its placeholder word; it prints as nothing.
    const auto part = [](const db::Value& v, const QString& placeholder) {
        const QString s = v.isNull() ? QString() : v.toString();
        return s == placeholder ? QString() : s;
    };
    QStringList address(6);
    Shared.CounterpartyInn.clear();
    Shared.CounterpartyKpp.clear();
    try {
        db::Connection& c = mainDb();
        Shared.WorkRecordset = c.query(
            QStringLiteral(R"(SELECT * FROM "Контрагенты" WHERE "Наименование" = ? ORDER BY "Ключ")"),
            {Shared.CounterpartyName});
        const bool found = !Shared.WorkRecordset.EOF_();
        QString code;
        if (found) {
            const db::Recordset& rs = Shared.WorkRecordset;
            address = {part(rs["Индекс"], QStringLiteral("Индекс")), part(rs["Страна"], QStringLiteral("Страна")),
                       part(rs["Город"], QStringLiteral("Город")), part(rs["Улица"], QStringLiteral("Улица")),
                       part(rs["Дом"], QStringLiteral("Дом")), part(rs["Кв"], QStringLiteral("Квартира"))};
            // Copied out because rs refers to WorkRecordset, which is closed and then reused for
            // the second query.
            code = rs["Мкод"].toString();
            Shared.ItemCode = code;
        }
        Shared.WorkRecordset.Close();
        if (found) {
            Shared.WorkRecordset = c.query(
                QStringLiteral(R"(SELECT * FROM "Реквизиты" WHERE "Мкод" = ? ORDER BY "Ключ")"), {code});
            if (!Shared.WorkRecordset.EOF_()) {
                Shared.CounterpartyInn = part(Shared.WorkRecordset["ИНН"], QStringLiteral("ИНН"));
                Shared.CounterpartyKpp = part(Shared.WorkRecordset["КПП"], QStringLiteral("КПП"));
            }
            Shared.WorkRecordset.Close();
        }
    } catch (const std::exception&) {
        // The head prints with what could be read.
        Shared.WorkRecordset.Close();
    }
    // Stands after the try block, so an address already read is kept when the second query fails.
    Shared.CounterpartyAddress = address.join(QStringLiteral(", "));
}

void ExportGridToExcel()
{
    forms::setStatusText(QStringLiteral("Запуск Excel! Подождите, пожалуйста..."));
    try {
        // Checked before a new application is started, so a missing grid leaves the previous
        // ExcelApp in place.
        forms::FlexGrid& g = grid();
        // The application of an earlier export is let go; its workbook stays open for the user.
        Shared.ExcelApp = std::make_shared<excel::Application>();
        excel::Application& app = *Shared.ExcelApp;
        app.setCaption(QStringLiteral("ОТЧЕТ"));
        app.Workbooks().Add();
        app.Worksheets(1).Activate();
        excel::Worksheet& first = app.Worksheets(1);
        excel::PageSetup& page = first.PageSetup();
        page.setPaperSize(excel::xlPaperA4);
        // A default only: WriteExcelTitle may still turn the first sheet to landscape, so the page
        // setup has to come before it.
        page.setOrientation(excel::xlPortrait);
        page.setLeftMargin(app.InchesToPoints(0.8));
        page.setRightMargin(app.InchesToPoints(kRightMarginInches));
        page.setTopMargin(app.InchesToPoints(0.35));
        page.setBottomMargin(app.InchesToPoints(0.35));
        // A sheet holds no more rows than one page takes; scaled to the page, each sheet
        // prints as one page with all its columns.
        page.setFitToPagesWide(1);
        page.setFitToPagesTall(1);

        WriteExcelTitle();
        Shared.ExcelSheetNumber = 1;
        WriteExcelHeaderRow();

        Shared.ExcelSheetRow = 1;
        for (int r = 1; r <= Shared.ExcelLastGridRow; ++r) {
            // Starts a new sheet when the next row would reach the limit. With headings in row 4
            // and limit 58, rows 5 to 57 hold 53 grid rows; a continuation sheet has its headings
            // in row 3 and holds 54.
            if (Shared.ExcelHeaderRow + Shared.ExcelSheetRow >= Shared.ExcelRowLimit) {
                // Printed like the first sheet, landscape ones included.
                app.ActiveWorkbook().Sheets().Add().PageSetup() = first.PageSetup();
                // The steps below write to the active sheet, so the added sheet has to be the
                // active one by now. Headings in row 3 keep row 1 free for the sheet label.
                Shared.ExcelHeaderRow = 3;
                Shared.ExcelSheetRow = 1;
                WriteExcelHeaderRow();
                app.ActiveSheet().Cells(1, labelColumn())
                    .setValue(QStringLiteral("Лист №") + QString::number(Shared.ExcelSheetNumber));
                ++Shared.ExcelSheetNumber;
            }
            writeDataRow(app.ActiveSheet(), g, r, Shared.ExcelHeaderRow + Shared.ExcelSheetRow);
            ++Shared.ExcelSheetRow;
        }
        // ExcelSheetRow already points one past the last row written, so this leaves one blank row
        // above the footer.
        Shared.ExcelFooterRow = Shared.ExcelHeaderRow + Shared.ExcelSheetRow + 1;
        WriteExcelFooter();
        app.setVisible(true);
    } catch (const std::exception& e) {
        forms::MsgBox(QStringLiteral("Не удалось вывести таблицу в книгу: %1").arg(QString::fromUtf8(e.what())),
                      forms::vbCritical);
    }
    // Failed or not, the export leaves the same state behind.
    Shared.ReportKind.clear();
    Shared.OperationMode.clear();
    forms::setStatusText(QString());
    Shared.CurrentControl = nullptr;
    Shared.FromControl = nullptr;
    Shared.ToControl = nullptr;
    Shared.TotalControl = nullptr;
}

void ExportGridToExcelUnder(const QString& section)
{
    // Must be built before the section is changed: it puts the context back when the function
    // ends, including the mode and report kind that the export clears.
    const KeepOperationContext kept;
    Shared.MenuSection = section;
    ExportGridToExcel();
}
