#pragma once
// The history of one goods item: the invoices it was purchased, sold, transferred, received by
// revision and written off in, one block of columns each, with the purchase and sales totals.

#include "platform/db/money.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"

#include <QDate>
#include <QString>

#include <optional>

class frmИстория : public forms::Form {
public:
    static constexpr char kFormName[] = "frmИстория";
    frmИстория();

    forms::FlexGrid* MSFИстория;
    forms::Label* Label1; // purchases
    forms::Label* Label2; // sales and profit
    forms::CommandButton* Command1; // "?"

    // The grid and the totals for ItemName and GoodsGroup.
    void FillGoodsHistoryGrid();

    // The window's totals (Quantity, the purchased quantity, is shared).
    db::Money PurchasedSum;
    int SoldQuantity = 0;
    db::Money SoldSum;

protected:
    void Form_Load() override;

private:
    void MSFИстория_MouseDown(int button, int shift, double x, double y);
    void openClickedInvoice(int row, int col);
};

namespace goods_history {

// What a click on an invoice number hands to the invoice window besides DocumentNumber and
// SqlFilter.
struct InvoiceToOpen {
    QString kindWord;                 // InvoiceKindWord
    std::optional<QString> kind;      // OperationKind; kept when not given
    std::optional<QDate> date;        // the invoice date; the picker keeps today when not given
};

// Sets the variables and reopens the invoice window on the invoice, its ">>" and print buttons
// enabled. A step that fails is skipped.
void OpenInvoice(const InvoiceToOpen& invoice);

} // namespace goods_history
