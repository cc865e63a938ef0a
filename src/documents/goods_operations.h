#pragma once
// The goods card's operations on the item last picked (ItemName in GoodsGroup): its history,
// hiding it among the deleted goods, bringing it back, and deleting it for good.

class frmИнфтов;

namespace goods_operations {

// Opens the item's history window afresh; the card stays open behind it.
void ShowHistory();
// After a confirmation each of these changes the item and refreshes the goods list and groups.
void RestoreFromDeleted(frmИнфтов& card);
void MoveToDeleted(frmИнфтов& card);
void DeleteCompletely(frmИнфтов& card);

} // namespace goods_operations
