#pragma once
// The operations scheme: the regions of the trade, the operation buttons between them, the
// lists of counterparties and the capital summary.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace party_names {
struct Change;
}

class frmСхема2 : public forms::Form {
public:
    static constexpr char kFormName[] = "frmСхема2";
    frmСхема2();

    forms::CommandButton* button(const QString& name) const;
    forms::ListBox* List1; // suppliers
    forms::ListBox* List2; // consignees
    forms::ListBox* List3; // buyers
    forms::ListBox* List4; // points of sale
    forms::ListBox* List5; // direct buyers
    forms::ComboBox* Combo1; // warehouses
    forms::Label* Label11; // capital in goods
    forms::Label* Label12; // capital in money
    forms::Label* Label14; // total capital

    void ShowCapitalSummary();
    // Arrows and lines, as drawn (for tests).
    int arrowCount() const;
    int lineCount() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void fillLists();
    // The lists of the changed counterparty's type filled afresh; what was chosen in them stays
    // chosen under the name it now bears.
    void followParty(const party_names::Change& change);
};
