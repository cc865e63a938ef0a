#pragma once
// The invoice grid shown at another kind of price: the purchase price of each line, or a named
// selling price of its goods. Only the screen changes; the next drawing shows the stored prices.

class frmНакладные;

// Rewrites the price and sum columns of every line and the sum total at the price kind chosen in
// Combo3; a line whose goods have no price of that name shows "нет" and is not counted.
void ApplyPriceKindToGrid(frmНакладные& window);
