#pragma once
// Catalogue data of one goods item, or the next free code of a table, read into the shared
// variables. Nothing is written and nothing is shown: a value whose source row is missing keeps
// what it held, so a caller that must know clears the variable first.

#include "platform/db/value.h"

#include <vector>

// GoodsGroup, ItemName -> ItemCode, SizeKind, GoodsUnit, GoodsGroup, SizeGridName from the stock
// row, PurchasePrice and RetailPrice from the item's most recent journal line.
void LoadGoodsCard();

// LookupTable ("Товары" or "Контрагенты") -> ItemCode: the greatest numeric Мкод plus one, "1" for
// an empty table, " 0" when the table is not one of the two.
void NextItemCode();

// ItemName, GoodsGroup -> SizeKind ("F", "I" or "R") and SizeGridName.
void LoadGoodsGridKind();

// The Группа of the record whose Код stands in column 0 of the current row of the grid in
// CurrentControl, from the table in LookupTable ("Отчет" or "Товары"). CurrentControl is kept.
void LookUpGoodsGroup();

// The names of the selling prices, each once, letter case aside, in the spelling and the order
// of its first entry; Null stands for prices without a name.
std::vector<db::Value> SellingPriceNames();
