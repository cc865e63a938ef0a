#pragma once
// The invoice window: one invoice of the current operation, its parties, lines, totals, payment
// and print. An invoice is the set of journal lines with one number; the number follows from the
// parties, the kind and the date.

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/popup_menu.h"

#include <vector>

class frmНакладные : public forms::Form {
public:
    static constexpr char kFormName[] = "frmНакладные";
    frmНакладные();

    forms::Label* Label1;
    forms::DatePicker* DTPicker1;
    forms::Label* Label2;
    forms::ComboBox* Combo1;
    forms::CommandButton* Command3;
    forms::Label* Label3;
    forms::ComboBox* Combo2;
    forms::CommandButton* Command4;
    forms::Frame* Frame1;
    forms::CheckBox* Check2;
    forms::Label* Label7;
    forms::DatePicker* DTPicker2;
    forms::CommandButton* Command6;
    forms::CheckBox* Check1;
    forms::Label* Label6;
    forms::ComboBox* Combo3;
    forms::CommandButton* Command5;
    forms::FlexGrid* MSFНакладная;
    forms::FlexGrid* MSFСетка;
    forms::Label* Label4;
    forms::TextBox* Text1;
    forms::Label* Label5;
    forms::TextBox* Text2;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;

    // Parties, numbering, headline and drawing for the operation in the shared variables.
    void SetUpInvoiceForMode();
    // Hands the window's controls to the grid filler with the shown number and redraws.
    void DrawInvoice();

    // The grid's pop-up menu, in order.
    static std::vector<forms::MenuItem> InvoiceMenu();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void writeHeadline();
    void partyRefresh();
    void dateRefresh();
    void print();
    void gridMouseDown(int button);
    void selectLine();
    void popUpMenu();
    bool addOrChangeRefused();
    bool changeWouldMisplaceLine() const;
    bool addWouldMixKinds() const;
    void runMenuItem(const QString& name);
};

// Makes the name "frmНакладные" of the window registry give this window.
void registerInvoiceWindow();
