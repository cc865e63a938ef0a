#pragma once
// The invoice grid: eight columns (hidden line key, number, name, unit, quantity, price, sum,
// paid), one blank row after the lines, with the parties and totals of the invoice window.

// Draws the journal lines chosen by SqlFilter (the condition after WHERE, with its bound values)
// into the grid in DocumentGrid, in key order or, with SortByName, in name order. The price column
// shows the purchase price in the purchase and return-to-supplier modes, else the selling price.
// Writes the parties of the first line into FromControl and ToControl, the quantity total into
// TotalControl and the sum of the shown sums into SumTotalControl; leaves the number of lines in
// LoopCounter and empties the five control slots. Nothing is written to the database.
void FillDocumentGrid();
