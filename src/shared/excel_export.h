#pragma once
// Export of a grid on screen into a new workbook that is left open for the user: a title chosen
// by the operation context, a framed heading row, one framed row per grid row, continuation
// sheets when a page is full, and a footer.
//
// Like the other shared procedures these take no arguments. The caller puts the grid into
// Shared.CurrentControl, the date pickers into FromControl and ToControl and the invoice's total
// box into TotalControl, and sets the operation context. On return the slots are empty,
// OperationMode and ReportKind are empty and Shared.ExcelApp holds the new application.

#include <QString>

// The whole export. A failure is told in a message box; the program goes on.
void ExportGridToExcel();
// The same under the given toolbar section, whatever window set the section last. The whole
// operation context (section, mode and report kind included) is put back afterwards, so the
// calling window, and any other, keeps the context it acts on.
void ExportGridToExcelUnder(const QString& section);

// Steps of the export, called by it alone; they write to the active sheet of Shared.ExcelApp.
void WriteExcelTitle();
void WriteExcelHeaderRow();
void WriteExcelFooter();

// Address and tax numbers of Shared.CounterpartyName into CounterpartyAddress, CounterpartyInn,
// CounterpartyKpp and ItemCode. Never fails: what cannot be read is left empty.
void LoadCounterpartyDetails();
