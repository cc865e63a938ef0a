#pragma once
// Combo boxes filled from the database. Each takes its box from CurrentControl, sets the text the
// box shows afterwards (the first entry, a fixed word or a prompt) and releases CurrentControl.
// A database failure passes to the caller with CurrentControl still set.

// Appends the names of the counterparties of type CounterpartyType, in name order, without
// clearing the box; the text becomes the first name, or "Добавьте контрагента ->>>" when there is
// none (the list then stays as it was).
void FillCounterpartyCombo();

// Clears the box and lists the goods groups under the text "Определите группу товара", or shows
// "Добавьте группу ->>>" when there is no group.
void FillGroupCombo();

// Clears the box and lists the parties the item GoodsGroup/ItemName was bought from (stock-taking
// surpluses left out); the text is the last one listed, or empty.
void FillGoodsSupplierCombo();

// Clears the box and lists the named selling prices followed by "Цена закупки"; the text is
// "Цена закупки" in the purchase mode, else the first name. "Цены отсутствуют" when there is none.
void FillPriceNameCombo();
