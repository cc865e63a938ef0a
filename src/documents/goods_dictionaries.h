#pragma once
// The goods card's small buttons that keep the dictionaries of goods groups, units of measure and
// selling-price names, and the one that saves a price value.

class frmИнфтов;

namespace goods_dictionaries {

// Beside the group box: adds the group typed there, in upper case.
void AddGroup(frmИнфтов& card);
// Beside the unit box: adds the unit typed there (five characters at most, upper case).
void AddUnit(frmИнфтов& card);
// Renames the unit the card showed last (SelectedUnit) to the text of the unit box, on every goods
// item too.
void RenameUnit(frmИнфтов& card);
// Renames the price name the card showed last (SelectedPriceName) to the text of the price-name box,
// for all goods.
void RenamePriceName(frmИнфтов& card);
// Deletes the price name in the price-name box from all goods, after a confirmation.
void DeletePriceName(frmИнфтов& card);
// Saves the value in the price box under the price name for the item the card shows.
void SavePriceValue(frmИнфтов& card);

} // namespace goods_dictionaries
