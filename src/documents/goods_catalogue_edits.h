#pragma once
// "Изменить" of the goods card in the catalogue mode: the picked item's prices, name, unit and,
// after a confirmation, its supplier, saved as one change.

class frmИнфтов;

// Checks the card, asks about a change of supplier, saves the item the card shows and refills the
// goods list.
void SaveCatalogueEdits(frmИнфтов& card);

// Writes the card of the item picked as GoodsGroup/ItemName (found under OldGoodsName for the
// rename). With `withSupplier` the item's purchase lines from OldSupplier pass to the supplier of
// the card, each into that supplier's invoice of its own day and warehouse (a new number where
// there is none). Runs inside the caller's transaction when there is one.
void SaveGoodsChanges(frmИнфтов& card, bool withSupplier);
