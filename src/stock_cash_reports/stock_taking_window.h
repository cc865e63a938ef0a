#pragma once
// The stock-taking window: the counted remains of one warehouse or consignee, typed into the
// counting grid and posted at Enter (per size cell for goods with a size grid), and the party's
// revision periods.

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "shared/operation_context.h"
#include "shared/party_names.h"

class frmОстатки : public forms::Form {
public:
    static constexpr const char* kFormName = "frmОстатки";
    frmОстатки();

    forms::Label* Label1;
    forms::ComboBox* Combo1;
    forms::Frame* Frame1;
    forms::DatePicker* DTPicker1;
    forms::CommandButton* Command1;
    forms::CommandButton* Command4;
    forms::CommandButton* Command2;
    forms::CommandButton* Command3;
    forms::FlexGrid* MSFlexGrid1;
    forms::FlexGrid* MSFlexGrid2;
    forms::Frame* Frame2;
    forms::FlexGrid* MSFСтарыеРазмеры;
    forms::FlexGrid* MSFПериод;

    // Window variables.
    bool FillingGrid = false;
    int EnteredRemain = 0;
    int RemainDifference = 0;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Combo1_Click();
    void Command1_Click();
    void Command4_Click();
    void MSFПериод_MouseDown(int button);
    void showHelp(const QString& topic);

    void layCountingGrid();
    void FillRevisionGrid();
    // The party's goods and their stored remains into the counting grid.
    void fillCountingGrid(const QString& party);
    // Stock changed in another window: the grid shows the remains as stored, keeping the counts
    // typed, the cell the user is on and the item whose sizes are open.
    void RefreshRevisionGrid();
    // The counting grid.
    bool lookUpCurrentItem(int row);
    void MSFlexGrid1_KeyDown(int& key);
    void MSFlexGrid1_KeyPress(int& key);
    void MSFlexGrid1_MouseDown(int button);
    void MSFlexGrid1_RowColChange();
    void MSFlexGrid1_LeaveCell();

    // The size grids of the item in the counting grid's row sizedRow_.
    void ShowRevisionSizeGrids();
    void hideSizeGrids();
    void MSFlexGrid2_KeyDown(int& key);
    void MSFlexGrid2_KeyPress(int& key);
    void MSFlexGrid2_MouseDown(int button);
    void MSFlexGrid2_RowColChange();
    void MSFlexGrid2_LeaveCell();

    void holdCountedParty();
    void refuseGoneItem();
    // A party renamed or deleted meanwhile: the list and the counted party follow.
    void followParty(const party_names::Change& change);

    // The party whose goods the counting grid lists.
    QString countedParty_;
    // The counterparty types the party box lists.
    QStringList partyTypes_;
    int sizedRow_ = -1;
    // The item whose size grids are open, as it was looked up for them.
    GoodsVariables sizedItem_;
    // "Старые остатки" of that item: its stock per cell as stored.
    void refreshOldSizes();
    // A count of this window is being posted: its own grid keeps the remains it was filled with.
    bool postingCount_ = false;
};
