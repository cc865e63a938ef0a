#pragma once
// "Добавить" of the goods card in an invoice mode: one line of the open invoice, posted whole
// (journal, cash, stock, selling price, transfer leg, quantities per size) or not at all.

class frmИнфтов;
class frmНакладные;

// The invoice window the card posts to: the one it was opened from while that is loaded, else the
// invoice window loaded afresh since (a counterparty added, an invoice opened) when it shows an
// invoice of the card's operation, which the card then goes on with. nullptr while no invoice
// window is loaded or the one loaded serves another operation.
frmНакладные* InvoiceOfCard(frmИнфтов& card);

// Checks the card, posts the line in one transaction and refreshes the card and the invoice.
void PostLineFromGoodsCard(frmИнфтов& card);

// Saves the named selling price shown on the card into Цены and sets it on the item's journal
// lines between FromParty and ToParty. Its refusals are shown and end it; a database failure
// is passed on. Runs inside the caller's transaction when there is one.
void SaveSellingPrice(frmИнфтов& card);
