#pragma once
// Size grids on screen: sizes across the fixed row 0, heights (kind "R") down the fixed column 0,
// a whole-number quantity in each cell. Cells are known by index, never by label, which is how the
// size history stores them (Рост = row, Размер = column).

// Lays out the grid in CurrentControl for the size grid SizeGridName with every cell 0; sets
// SizeKind, and in SizeGridWidth/SizeGridHeight the twips a control needs to show it all. The grid
// is disabled in the invoice-viewing mode. Releases CurrentControl.
void BuildSizeGrid();

// Adds into the grid in CurrentControl, cell by cell, the stock of the item GoodsGroup/ItemName in
// the warehouse CurrentWarehouse as its journal lines and their size history give it. Releases
// CurrentControl.
void ComputeSizeGridStock();

namespace forms {
class FlexGrid;
}
class QString;

// Lays out `grid` for SizeGridName and fills in the stock per cell of GoodsGroup/ItemName in
// `warehouse` as it is stored now: for a window whose open grid follows another window's write.
// The shared variables the two steps above use stay as they were.
void RedrawSizeGridStock(forms::FlexGrid& grid, const QString& warehouse);

// Adds into the grid in CurrentControl the quantities per cell of the invoice line SelectedLineCode
// (invoice DocumentNumber, item ItemName), negated on a write-off invoice (ToParty "Списание").
// A line no longer in the journal is reported and leaves the grid as it was. Releases
// CurrentControl.
void FillLineSizeGrid();
