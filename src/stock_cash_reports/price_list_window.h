#pragma once
// The price and invoice list window. Its mode is fixed when it loads: the price list of a
// warehouse when the operation is "Прайс", the list of invoices otherwise.

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"

class frmПрайс : public forms::Form {
public:
    static constexpr const char* kFormName = "frmПрайс";
    frmПрайс();

    forms::Label* Label1;
    forms::ComboBox* Combo1;
    forms::Label* Label2;
    forms::ComboBox* Combo2;
    forms::Label* Label3;
    forms::ComboBox* Combo3;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;
    forms::CheckBox* Check1;
    forms::Line* Line1;
    forms::Label* Label4;
    forms::FlexGrid* MSFlexGrid1;

    bool isPriceListMode() const { return priceListMode_; }

    // Rebuilds the invoice list for the type shown in Combo1.
    void FillInvoiceList();

protected:
    void Form_Load() override;

private:
    void loadPriceList();
    void loadInvoiceList();
    void showPriceList();
    void exportPriceList();
    void typeChosen();
    void gridMouseDown(int button);

    bool priceListMode_ = false;
    QString listedType_;
};
