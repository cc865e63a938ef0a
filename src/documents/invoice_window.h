#pragma once
// The invoice window: one invoice of the current operation, its parties, lines, totals, payment
// and print. An invoice is the set of journal lines with one number; the number follows from the
// parties, the kind and the date.

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/popup_menu.h"
#include "shared/operation_context.h"
#include "shared/party_names.h"

#include <vector>

class frmНакладные : public forms::Form {
public:
    static constexpr char kFormName[] = "frmНакладные";
    frmНакладные();
    ~frmНакладные() override;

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

    // The invoice the window shows: its operation, parties, number, dates and payment form, as
    // they were chosen here or set by the window that opened the invoice. Another window may
    // change the shared variables meanwhile; what is written to this invoice goes by this.
    const DocumentContext& ShownInvoice() const { return shown_; }
    // Takes what an opener has just set up (the shared variables, the boxes, the date) as the
    // invoice shown.
    void TakeShownInvoice();
    // Puts the shown invoice back into the shared variables before it is written to.
    void ActOnShownInvoice();

    // A new invoice's number is only held by its first line: when another document has taken it
    // meanwhile (a count, an invoice between other parties or of another day), the invoice is
    // numbered anew and redrawn, so that its next line does not join that document; when lines
    // of its own parties, kind and day were written meanwhile under another number, it takes
    // that number. The number shown is held (HoldShownNumber), so that other windows' new
    // documents pass it over.
    void RenumberWhenTaken();

    // What the party boxes are checked for.
    enum class PartyUse { Print, Line };
    // A name typed into a party box that is in its list is taken as chosen (the invoice is
    // renumbered and redrawn); a prompt or a name not in the list is refused with a message, and
    // so, for a line, are two parties of one name. True when the boxes may be used.
    bool PartiesUsable(PartyUse use);

    // The grid's pop-up menu, in order.
    static std::vector<forms::MenuItem> InvoiceMenu();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    // AssignDocumentNumber for this window, which may take the number it shows again.
    void assignNumber();
    void writeHeadline();
    void partyRefresh();
    void dateRefresh();
    void print();
    void gridMouseDown(int button);
    void selectLine();
    void popUpMenu();
    bool revisionRefused() const;
    bool addOrChangeRefused();
    bool changeWouldMisplaceLine() const;
    bool addWouldMixKinds() const;
    void runMenuItem(const QString& name);
    // A name typed over the shown party that the list holds takes the list's spelling; true then.
    bool takeTypedParty(forms::ComboBox* box);
    void partyTyped(forms::ComboBox* box);
    void takeShown();
    // A counterparty renamed or deleted meanwhile: the party lists and the invoice shown follow.
    void followParty(const party_names::Change& change);

    DocumentContext shown_;
    // The counterparty types each party box lists under the window's operation.
    QStringList fromTypes_, toTypes_;
    // The line last picked in the grid and its goods item: the pop-up menu pays, changes and
    // names these, whatever another window picked since.
    int selectedLine_ = 0;
    GoodsVariables selectedItem_;
};

// Makes the name "frmНакладные" of the window registry give this window.
void registerInvoiceWindow();
