#pragma once
// The counterparties window: suppliers, buyers, warehouses and consignees with their address,
// bank details and telephones. The record operations (add, change, delete, telephone) are in
// counterparty_records.cpp.

#include "shared/modes.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QString>

#include <optional>

class frmКонтрагенты : public forms::Form {
public:
    static constexpr char kFormName[] = "frmКонтрагенты";
    frmКонтрагенты();

    // The window's own values. They outlive every reload of the window and its closing; the
    // window reloads itself after each type choice, save and delete.
    struct State {
        QString SelectedType;
        QString OldName;
        bool IsAddMode = false;
        bool IsDuplicate = false;
    };
    static State& state();
    // Back to the values at program start.
    static void resetState();

    forms::Frame* Frame1; // "Определите тип контрагента"
    forms::Frame* Frame2; // "Адрес"
    forms::Frame* Frame3; // "Банковские реквизиты"

    forms::TextBox* Text14; // the type box
    forms::CommandButton* Command5; // "Поставщик"
    forms::CommandButton* Command6; // "Покупатель"
    forms::CommandButton* Command7; // "Склад"
    forms::CommandButton* Command9; // "Контрагент"

    forms::ComboBox* Combo2; // the name box
    forms::CommandButton* Command1; // "Добавить"
    forms::CommandButton* Command2; // "Изменить"
    forms::CommandButton* Command3; // "Удалить"
    forms::CommandButton* Command4; // "Закрыть"

    // Address
    forms::TextBox* Text2;
    forms::TextBox* Text3;
    forms::TextBox* Text4;
    forms::TextBox* Text8;
    forms::TextBox* Text5;
    forms::TextBox* Text6;
    forms::TextBox* Text7;
    forms::ComboBox* Combo1; // the telephone box
    forms::CommandButton* Command8; // adds the typed telephone number

    // Bank details
    forms::TextBox* Text9;
    forms::TextBox* Text10;
    forms::TextBox* Text11;
    forms::TextBox* Text12;
    forms::TextBox* Text13;
    forms::TextBox* Text1;
    forms::TextBox* Text15;

    // The names of the type chosen, the first of them shown.
    void ListCounterpartiesOfType();
    // The counterparty named in the name box within the chosen type, into the boxes.
    void ShowCounterparty();

    // Record operations (counterparty_records.cpp).
    // The code a save or a telephone number goes to: a fresh one for a name that no counterparty
    // of the type bears (`stored` false), else the stored counterparty's. Empty when the name is
    // refused as a duplicate; the message has been shown.
    struct PartyCode {
        QString code;
        bool stored = false;
    };
    std::optional<PartyCode> CheckCounterpartyName();
    void SaveCounterparty();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command8_Click();

    void Command4_Click();

protected:
    void Form_Load() override;

private:
    void chooseType(const QString& type);
    void Combo2_Click();
    void showBankPrompts();
    // Whether the boxes show the counterparty of `code`; when not, `refusal` is completed and
    // shown. Every write to a stored counterparty asks this first, so that neither a code left
    // in ItemCode nor a name picked without showing it can redirect the write.
    bool showsCounterparty(const QString& code, const QString& refusal);

    // Мкод of the counterparty whose rows the boxes show; empty while they show none. A reload
    // starts it afresh, as it does the boxes.
    QString shownCode;
};

namespace counterparties_window {

// The prompt the name box shows at load.
inline const QString kNamePrompt = QStringLiteral("Название контрагента");
// The operation mode of the operations scheme.
inline const QString& kSchemeMode = modes::kGraphic;

// The window reloaded: unloaded, loaded and shown again; returns the new instance.
frmКонтрагенты* reload();

} // namespace counterparties_window
