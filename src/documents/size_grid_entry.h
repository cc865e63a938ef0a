#pragma once
// The goods card's size grid: definition of a new grid of sizes and heights, and the entry of
// quantities into its cells digit by digit.

#include <cstdint>

class frmИнфтов;

namespace forms { class FlexGrid; }

namespace size_grid {

// "Создать сетку": opens the definition frame over an empty grid.
void OpenDefinition(frmИнфтов& card);
// "Добавить" beside the size and the height boxes.
void AddSize(frmИнфтов& card);
void AddHeight(frmИнфтов& card);
// "Готово": checks the name, stores the grid and makes it the chosen one.
void Done(frmИнфтов& card);
// "Отмена": empties the grid and closes the frame.
void Cancel(frmИнфтов& card);
// Stores the grid under construction in Сетка: sizes first, then heights.
void ЗаписьТаблицыСетка(frmИнфтов& card);

// Digit entry into the current cell.
void RowColChange(frmИнфтов& card);
void KeyPress(frmИнфтов& card, int& key);
void LeaveCell(frmИнфтов& card);
void LostFocus(frmИнфтов& card);

// The sum of the quantities the data cells hold, as the history would store them.
std::int64_t CellsTotal(const forms::FlexGrid& grid);

} // namespace size_grid
