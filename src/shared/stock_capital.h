#pragma once
// The value of the goods in stock at the latest purchase price of each item.

// Adds to Amount, for every stock row with a positive quantity, the quantity times the purchase
// price of the item's most recent journal line, each row rounded to kopecks. The caller zeroes
// Amount first. GoodsGroup, ItemName and the goods card variables are left as the last row's.
void ComputeStockCapital();

// The same, with the goods variables put back as they were, also after a failure: an open goods
// card or stock-taking row must not post with the last valued row's code, size kind or prices.
void ComputeStockCapitalKeepingGoods();
