#pragma once
// The cash book: paid income and expense summed by group, the balance, the entries of one group,
// free entries added, changed and deleted, groups renamed and deleted, and the profit and loss
// statement composed from the groups in a frame of the same window.

#include "platform/db/money.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/popup_menu.h"
#include "shared/shared_variables.h"

#include <optional>
#include <utility>
#include <vector>

class frmКасса : public forms::Form {
public:
    static constexpr const char* kFormName = "frmКасса";
    frmКасса();

    // Period line
    forms::Label* Label11;
    forms::DatePicker* DTPicker1;
    forms::Label* Label12;
    forms::DatePicker* DTPicker2;
    forms::CommandButton* Command3;
    forms::CommandButton* Command9;
    forms::CommandButton* Command4;
    // Group grids, balance and the entries list
    forms::Label* Label1;
    forms::FlexGrid* MSFlexGrid1;
    forms::Label* Label2;
    forms::FlexGrid* MSFlexGrid2;
    forms::Label* Label3;
    forms::TextBox* Text1;
    forms::Label* Label4;
    forms::FlexGrid* MSFlexGrid3;
    // Entry frame
    forms::Frame* Frame1;
    forms::Label* Label5;
    forms::ComboBox* Combo1;
    forms::CommandButton* Command5;
    forms::CommandButton* Command6;
    forms::Label* Label7;
    forms::TextBox* Text2;
    forms::Label* Label8;
    forms::TextBox* Text3;
    forms::CommandButton* Command1;
    forms::Label* Label6;
    forms::ComboBox* Combo2;
    forms::CommandButton* Command7;
    forms::CommandButton* Command8;
    forms::Label* Label9;
    forms::TextBox* Text4;
    forms::Label* Label10;
    forms::TextBox* Text5;
    forms::CommandButton* Command2;
    // Profit and loss frame
    forms::Frame* Frame2;
    forms::Label* Label13;
    forms::CommandButton* Command10;
    forms::Label* Label14;
    forms::CommandButton* Command11;
    forms::CommandButton* Command18;
    forms::CommandButton* Command16;
    forms::ListBox* List1;
    forms::CommandButton* Command12;
    forms::CommandButton* Command13;
    forms::ListBox* List2;
    forms::FlexGrid* MSFОтчет;
    forms::CommandButton* Command15;
    forms::CommandButton* Command17;
    forms::CommandButton* Command14;

    // The entry pop-up menu mnuСтрокаКассы: mnuИзменить, mnuУдалить, mnuЛтмена.
    static std::vector<forms::MenuItem> EntryMenu();

    // The window's own state, kept from its load to its unload.
    int EditedEntryCode = 0;
    QString SelectedGroup;
    QString ListKind;
    QString FormState;
    db::Money ReportIncome;
    db::Money ReportExpense;
    // The period applied with "Посмотреть", or none.
    SqlCondition PeriodCondition;
    // The days of PeriodCondition; none when the book sums all dates.
    std::optional<std::pair<QDate, QDate>> BookPeriod() const;

    // Groups (the entries list, renaming, deletion and the group lists).
    void ShowGroupEntries();
    void RenameCashGroup();
    void DeleteCashGroup();
    void FillCashGroups();
    // Both group boxes anew, income then expense, whatever the profit and loss frame shows;
    // the category the frame lists (ListKind) stays as the frame set it.
    void RefillGroups();

    // The profit and loss statement.
    void AddGroupToReportTotal();

protected:
    void Form_Load() override;

private:
    struct Side {
        QString code;
        forms::FlexGrid* grid;
        forms::ComboBox* combo;
        forms::TextBox* subject;
        forms::TextBox* amount;
        forms::CommandButton* add;
        QString refusal;
    };
    Side income() const;
    Side expense() const;

    void buildProfitAndLossFrame();
    void connectProfitAndLoss();
    void loadProfitAndLoss();

    void loadBook();
    void saveEntry(const Side& side);
    void refuseChangeOfDeletedEntry();
    void applyPeriod();
    void groupGridMouseUp(const Side& side, int button, double y);
    void entriesMouseUp(int button);
    void runEntryMenu(const QString& item);
    void startChange();
    void deleteEntry();
    void closeEntries();
    void askAndDeleteGroup(forms::ComboBox* combo);

    void openIncomeGroups();
    void openExpenseGroups();
    void moveGroupIn();
    void takeGroupOut();
    void moveAllGroupsIn();
    void showStatement();
    void exportStatement();
    void closeStatementFrame();
    void backToLists();

    // The sum shown in the amount box when a change started: left as stored when kept.
    QString shownSumOfChange_;
    // The side of the entry being changed: only its button writes the change.
    QString sideOfChange_;
    // The period the group grids were last loaded for; the statement's sums are read under it.
    SqlCondition loadedPeriod_;
    // The period of the statement last shown, and the pickers that hand it to the workbook.
    std::optional<std::pair<QDate, QDate>> statementPeriod_;
    forms::DatePicker* statementFrom_;
    forms::DatePicker* statementTo_;
};
