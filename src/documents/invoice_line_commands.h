#pragma once
// Changing and deleting the line in the invoice grid's current row. A deletion takes back all
// that the posting of the line wrote; a change is a deletion followed by a fresh entry of the
// line through the goods card.

class frmНакладные;

// "Изменить строку", once the window's refusals have passed: asks, deletes the line and opens the
// goods card prefilled with the line's goods. Nothing happens when no line was clicked.
void ChangeInvoiceLine(frmНакладные& window);

// "Удалить строку": asks, deletes the line and redraws the invoice.
void DeleteSelectedInvoiceLine(frmНакладные& window);

// Deletes the line of the grid's current row: its size history, its cash entry, its stock effect
// and the journal line, in one transaction. Then redraws the invoice when DeleteLineFlag is set,
// otherwise opens the goods card for the line's re-entry. A row whose line is no longer in the
// shown invoice is only taken off the screen.
void DeleteInvoiceLine(frmНакладные& window);
