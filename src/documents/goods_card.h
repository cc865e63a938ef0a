#pragma once
// The goods card: choice of group and item (or a new item), the data of one invoice line, the
// size grid with its quantities, and in the catalogue mode the goods operations.

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "shared/operation_context.h"
#include "shared/party_names.h"

#include <QPointer>
#include <QString>

class frmИнфтов : public forms::Form {
public:
    static constexpr const char* kFormName = "frmИнфтов";
    frmИнфтов();

    // Procedures other windows and shared procedures call.
    void FillGoodsList();
    void ClearGoodsCard();
    void FillSellingPriceNameCombo();
    void FillSizeGridCombo();

    // Left button on the goods list: picks the item of the current row.
    void PickCurrentItem();

    // The caption and the listing warehouse for an invoice of the mode between these parties;
    // gives the warehouse whose stock the line changes.
    QString ShowInvoiceParties(const QString& mode, const QString& from, const QString& to);
    // The caption and the list follow the invoice the card posts to, as the invoice window shows
    // it now (another invoice, other parties).
    void FollowInvoice();
    // The goods list (and the stock view by sizes) shows the stock as stored, on the item the
    // user has on it; nothing else on the card changes, and no shared variable.
    void RefreshGoodsList();

    forms::Frame* Frame1;
    forms::ComboBox* Combo1;
    forms::CommandButton* Command15;
    forms::CheckBox* Check1;
    forms::FlexGrid* MSFТовар;

    forms::Frame* Frame2;
    forms::Label* Label3;
    forms::TextBox* Text2;
    forms::Label* Label4;
    forms::TextBox* Text3;
    forms::Label* Label7;
    forms::TextBox* Text8;
    forms::ComboBox* Combo6;
    forms::Label* Label8;
    forms::ComboBox* Combo4;
    forms::CommandButton* Command14;
    forms::CommandButton* Command8;
    forms::TextBox* Text1;

    forms::Frame* Frame5;
    forms::ComboBox* Combo3;
    forms::TextBox* Text4;
    forms::CommandButton* Command6;
    forms::CommandButton* Command13;
    forms::CommandButton* Command16;
    forms::CommandButton* Command17;

    forms::Frame* Frame3;
    forms::CommandButton* Command1;
    forms::ComboBox* Combo2;
    forms::CommandButton* Command18;

    forms::Frame* Frame4;
    forms::CommandButton* Command2;
    forms::CommandButton* Command3;
    forms::CommandButton* Command4;
    forms::CommandButton* Command5;
    forms::CommandButton* Command24;
    forms::CommandButton* Command23;
    forms::CommandButton* Command22;
    forms::CommandButton* Command19;

    forms::CommandButton* Command7;
    forms::CheckBox* Check2;
    forms::ComboBox* Combo5;
    forms::Label* Label1;
    forms::FlexGrid* MSFРазмернаяСетка;

    // The size-grid definition (hidden until "Создать сетку").
    forms::CommandButton* Command20;
    forms::Frame* Frame6;
    forms::Label* Label6;
    forms::TextBox* Text7;
    forms::Label* Label2;
    forms::TextBox* Text5;
    forms::CommandButton* Command9;
    forms::Label* Label5;
    forms::TextBox* Text6;
    forms::CommandButton* Command10;
    forms::CommandButton* Command11;
    forms::CommandButton* Command12;
    forms::CommandButton* Command21;

    // The supplier of the picked item as the supplier box first showed it.
    QString OldSupplier;
    // The operation and section the card was opened for, and the invoice window it posts lines to: another
    // window may change the shared mode; an invoice window loaded afresh for the same operation is
    // taken over (InvoiceOfCard).
    QString CardMode;
    QString CardSection;
    // The warehouse whose goods the card lists: the invoice's at load, or the one chosen for the
    // stock view in the catalogue. Other windows set the shared warehouse for their own work.
    QString CardWarehouse;
    // The group whose goods the list shows; empty until one is chosen.
    QString ListedGroup;
    QPointer<forms::Form> InvoiceWindow;

    // The item the card shows, as the user picked it (or the new item begun): group, name, code,
    // unit and the price name shown. A pick in the invoice, a count, a print or a lookup in
    // another window overwrites the shared goods variables, so the card installs this before
    // every write and every look-up of its item.
    GoodsVariables ShownItem;
    // ShownItem := the shared goods variables, as the card's own filling has just left them.
    void TakeShownItem();
    // The card shows an item: one picked from the list, or a new item begun.
    bool ShowsItem() const;
    // Puts ShownItem back into the shared goods variables before a write of the card's item.
    // False, after a message, when the card shows no item: the write must not run.
    [[nodiscard]] bool ActOnShownItem();
    // Puts ShownItem back for a step that needs no item (a unit added to the dictionary).
    void InstallShownItem();
    // The card shows no item any more: nothing of the last one is kept for a write.
    void ForgetShownItem();
    // A new item's grid, as just chosen or defined on the card (none after SizeKind "F"), is
    // the one every later write of the card takes.
    void TakeShownGrid();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectHandlers();
    void Combo1_Click();
    void MSFТовар_MouseDown(int button);
    void Check1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo5_Click();
    void Check2_Click();
    void Command7_Click();
    void ShowHelp(const QString& topic);
    // A warehouse renamed or deleted meanwhile: the listing warehouse and the caption follow.
    void followParty(const party_names::Change& change);
};
