#include "stock_cash_reports/stock_taking_window.h"

#include "platform/db/connection.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shell/help_window.h"
#include "shared/codes.h"
#include "shared/list_fillers.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/posting.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"
#include "shared/stock_notices.h"
#include "shell/navigation.h"
#include "shell/pictures.h"
#include "shell/text_fit.h"
#include "stock_cash_reports/revision_periods.h"
#include "stock_cash_reports/revision_posting.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdint>
#include <map>

using namespace forms;

namespace {

// The initialiser runs registerForm during static initialisation, and the comma expression merely
// supplies a value to store.
const bool kRegistered = (registerForm<frmОстатки>(), true);

const QString kCaption = QStringLiteral("ВВОД РЕЗУЛЬТАТОВ РЕВИЗИИ НА СКЛАДЕ:  ");
// Doubles as the sign that no party has been picked: both period buttons compare the text of the
// box with it.
const QString kPartyPrompt = QStringLiteral("Определите склад");
const QString kGoodsTable = QStringLiteral("Товары");
const QString kPeriodHelp = QStringLiteral("Новый период");
const QString kNoScheme = QStringLiteral("Без схемы");

// The one column of the counting grid that can be typed into.
constexpr int kNewRemainCol = 2;
constexpr OleColor kLeftCellText = 8; // not quite black, as the cells have always been painted
constexpr OleColor kEnteredCell = vbRed;
constexpr OleColor kHelpButtonFace = 0x00FFFFC0;


// Paints the grid's current cell, so it has to be called once the grid has moved to the cell being
// edited.
void paintEditing(FlexGrid* g)
{
    g->setCellBackColor(vbHighlight);
    g->setCellForeColor(vbWhite);
}

// Also works on the current cell, which is why it is called from LeaveCell, while the cell being
// left is still the current one.
void paintLeft(FlexGrid* g)
{
    g->setCellBackColor(vbWhite);
    g->setCellForeColor(kLeftCellText);
}

// Codes 48 to 57 are the digits and 58 is the colon.
bool isTypedDigit(int key) { return key >= 48 && key <= 58; }

// Appends a digit (or the colon) to the buffer, or drops its last character on Backspace; true
// when the cell is to show the buffer.
bool editBuffer(QString& buffer, int key)
{
    // Typing "2" after "1" gives "12" and Backspace returns it to "1". Backspace on an empty
    // buffer changes nothing in it but still returns true, so the cell is blanked.
    if (isTypedDigit(key)) {
        buffer += QChar(key);
        return true;
    }
    if (key == vbKeyBack) {
        buffer.chop(1);
        return true;
    }
    return false;
}

} // namespace

frmОстатки::frmОстатки()
{
    Label1 = named(new Label(this), "Label1");
    Label1->Move(120, 240, 1935, 255);
    Label1->setCaption(QStringLiteral("Определите склад:"));
    Label1->setForeColor(vbHighlight);
    Label1->setFontSize(9.75);
    shell::fitCaption(Label1, Label1->Caption(), false);

    Combo1 = named(new ComboBox(this), "Combo1");
    Combo1->Move(2160, 240, 2295, 315);

    Frame1 = named(new Frame(this), "Frame1");
    Frame1->Move(4560, 0, 4455, 735);
    Frame1->setCaption(QStringLiteral("Создание нового ревизионного периода"));
    Frame1->setForeColor(vbHighlight);
    DTPicker1 = named(new DatePicker(Frame1), "DTPicker1");
    DTPicker1->Move(120, 240, 1695, 375);
    Command1 = named(new CommandButton(Frame1), "Command1");
    Command1->Move(1920, 240, 855, 375);
    Command1->setCaption(QStringLiteral("Создать"));
    Command4 = named(new CommandButton(Frame1), "Command4");
    Command4->Move(3000, 240, 855, 375);
    Command4->setCaption(QStringLiteral("Удалить"));
    Command2 = named(new CommandButton(Frame1), "Command2");
    Command2->Move(4080, 240, 250, 250);
    Command3 = named(new CommandButton(this), "Command3");
    Command3->Move(240, 600, 250, 250);
    for (CommandButton* help : {Command2, Command3}) {
        help->setCaption(QStringLiteral("?"));
        help->setBackColor(kHelpButtonFace);
        help->setFontBold(true);
        help->setFontSize(9.75);
    }

    MSFlexGrid1 = named(new FlexGrid(this), "MSFlexGrid1");
    // A narrow face, so that the headings fit their columns.
    MSFlexGrid1->setFont(classicFont(QStringLiteral("Arial"), 8.25));
    MSFlexGrid1->Move(120, 1080, 8895, 1095);
    MSFlexGrid2 = named(new FlexGrid(this), "MSFlexGrid2");
    MSFlexGrid2->Move(2040, 1560, 2535, 615);
    Frame2 = named(new Frame(this), "Frame2");
    Frame2->Move(2160, 2400, 2535, 855);
    Frame2->setCaption(QStringLiteral("Старые остатки"));
    Frame2->setForeColor(vbHighlight);
    Frame2->setFontBold(true);
    Frame2->setFontSize(8.25);
    MSFСтарыеРазмеры = named(new FlexGrid(Frame2), "MSFСтарыеРазмеры");
    MSFСтарыеРазмеры->Move(360, 120, 1335, 615);
    // The size grids are sized to show every cell: scroll bars would only take room from them.
    for (FlexGrid* sizes : {MSFlexGrid2, MSFСтарыеРазмеры}) {
        sizes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sizes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    MSFПериод = named(new FlexGrid(this), "MSFПериод");
    MSFПериод->Move(5160, 1800, 2535, 735);

    Combo1->Click += [this] { Combo1_Click(); };
    Command1->Click += [this] { Command1_Click(); };
    Command4->Click += [this] { Command4_Click(); };
    Command2->Click += [this] { showHelp(kPeriodHelp); };
    // The window's own operation, whatever mode another window has set since it opened.
    Command3->Click += [this] { showHelp(modes::kStockTaking); };
    MSFПериод->MouseDown += [this](int button, int, double, double) { MSFПериод_MouseDown(button); };

    MSFlexGrid1->KeyDown += [this](int& key, int) { MSFlexGrid1_KeyDown(key); };
    MSFlexGrid1->KeyPress += [this](int& key) { MSFlexGrid1_KeyPress(key); };
    MSFlexGrid1->MouseDown += [this](int button, int, double, double) { MSFlexGrid1_MouseDown(button); };
    MSFlexGrid1->RowColChange += [this] { MSFlexGrid1_RowColChange(); };
    MSFlexGrid1->LeaveCell += [this] { MSFlexGrid1_LeaveCell(); };

    MSFlexGrid2->KeyDown += [this](int& key, int) { MSFlexGrid2_KeyDown(key); };
    MSFlexGrid2->KeyPress += [this](int& key) { MSFlexGrid2_KeyPress(key); };
    MSFlexGrid2->MouseDown += [this](int button, int, double, double) { MSFlexGrid2_MouseDown(button); };
    MSFlexGrid2->RowColChange += [this] { MSFlexGrid2_RowColChange(); };
    MSFlexGrid2->LeaveCell += [this] { MSFlexGrid2_LeaveCell(); };
    party_names::Watch(this, [this](const party_names::Change& change) { followParty(change); });
    stock_notices::Watch(this, [this] { RefreshRevisionGrid(); });
}

void frmОстатки::Form_Load()
{
    setWindowIcon(shell::pictures::windowIcon());
    Shared.RevisionCellText.clear();
    DTPicker1->setValue(QDate::currentDate());

    setCaption(kCaption);
    // Comes before the grids are placed, because their sizes and positions are worked out from the
    // window's Width and Height.
    Place((ScreenWidth() - 9250) / 2, 850, 9250, ScreenHeight() - 1800);

    Frame2->hide();
    MSFСтарыеРазмеры->hide();
    MSFlexGrid2->hide();
    MSFПериод->hide();

    MSFlexGrid1->setTop(900);
    MSFlexGrid1->setLeft(100);
    MSFlexGrid1->setHeight(Height() - 1200);
    MSFlexGrid1->Clear();
    // layCountingGrid aligns as many columns as the grid has, so the count is set first.
    MSFlexGrid1->setCols(4);
    const int w = MSFlexGrid1->Width();
    // The shares add up to 0.95, so a twentieth of the width stays free. A grid 9000 wide gets
    // columns of 900, 4950, 1350 and 1350.
    const double fractions[] = {0.10, 0.55, 0.15, 0.15};
    for (int c = 0; c < 4; ++c)
        MSFlexGrid1->setColWidth(c, int(w * fractions[c] + 0.5));
    layCountingGrid();
    MSFlexGrid1->setRows(2);

    MSFПериод->Move((Width() - 5000) / 2, (Height() - 5000) / 2, 5000, 5000);
    MSFПериод->setCols(3);
    MSFПериод->setRows(2);
    // The column without width holds the code of each period, which MSFПериод_MouseDown reads to
    // know what to delete.
    MSFПериод->setColWidth(0, 0);
    MSFПериод->setColWidth(1, 2200);
    MSFПериод->setColWidth(2, 2200);

    // Without a scheme both warehouses and consignees can be counted, otherwise one of the two
    // types. partyTypes_ keeps that choice for later, when a name is checked against the list or
    // followed through a change.
    if (Shared.ConsigneeScheme == kNoScheme) {
        Combo1->Clear();
        partyTypes_ = {codes::kWarehouse, codes::kConsignee};
        for (const QString& type : partyTypes_) {
            Shared.CounterpartyType = type;
            Shared.CurrentControl = Combo1;
            FillCounterpartyCombo();
        }
    } else {
        Shared.CounterpartyType = Shared.ConsigneeScheme == codes::kConsignee ? codes::kConsignee : codes::kWarehouse;
        partyTypes_ = {Shared.CounterpartyType};
        Shared.CurrentControl = Combo1;
        FillCounterpartyCombo();
    }
    // Written after the filling, so that the box opens with the prompt and not with a party that
    // nobody picked.
    Combo1->setText(kPartyPrompt);
    Shared.LookupTable = kGoodsTable;
    setStatusText(QString());
}

void frmОстатки::Form_Activate()
{
    DTPicker1->setValue(QDate::currentDate());
    // Back here: the stock may have changed in the windows used meanwhile.
    RefreshRevisionGrid();
}

void frmОстатки::Form_Unload()
{
    // Both typing buffers live in Shared and outlast the window, so they are emptied here.
    Shared.RevisionCellText.clear();
    Shared.SizeCellText.clear();
}

void frmОстатки::showHelp(const QString& topic)
{
    ShowHelp(topic);
}

// --- the party and its goods -----------------------------------------------------------------

void frmОстатки::Combo1_Click()
{
    // Set before FillRevisionGrid, whose query reads the party from Shared. The copy in
    // countedParty_ survives if another window changes the shared name later.
    Shared.CurrentWarehouse = Combo1->Text();
    countedParty_ = Shared.CurrentWarehouse;
    FillRevisionGrid();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void frmОстатки::layCountingGrid()
{
    FlexGrid* g = MSFlexGrid1;
    // Clear wipes the headings as well, so they are written again with each refill.
    g->Clear();
    for (int c = 0; c < g->Cols(); ++c)
        g->setColAlignment(c, flexAlignCenterCenter);
    const QString headings[] = {QStringLiteral("Код"), QStringLiteral("Наименование"),
                                QStringLiteral("Новый остаток"), QStringLiteral("Старый остаток")};
    for (int c = 0; c < 4; ++c)
        g->setTextMatrix(0, c, headings[c]);
}

void frmОстатки::FillRevisionGrid()
{
    const WaitCursor wait;
    // Open size grids belong to a row of the list being replaced.
    hideSizeGrids();
    sizedRow_ = -1;
    fillCountingGrid(Shared.CurrentWarehouse);
}

void frmОстатки::fillCountingGrid(const QString& party)
{
    FillingGrid = true;
    FlexGrid* g = MSFlexGrid1;
    g->setRedraw(false);
    layCountingGrid();

    // Every group in stored order with the party's goods under it by name; a group without goods
    // still gets its heading, goods of a group missing from the list are left out.
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT g.\"Ключ\", g.\"Наименование\", t.\"Код\", t.\"Наименование\", t.\"Кво\" "
                       "FROM \"Группа\" g LEFT JOIN \"Товары\" t ON t.\"Группа\" = g.\"Наименование\" "
                       "AND t.\"Склад\" = ? ORDER BY g.\"Ключ\", t.\"Наименование\", t.\"Код\""),
        {party});
    const auto& recs = rs.rows();
    auto startsGroup = [&](std::size_t i) { return i == 0 || recs[i][0] != recs[i - 1][0]; };

    // Sized once: one heading per group and one row per goods item.
    int total = 1;
    for (std::size_t i = 0; i < recs.size(); ++i)
        total += int(startsGroup(i)) + int(!recs[i][2].isNull());
    g->setRows(std::max(2, total));

    int row = 1;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const auto& rec = recs[i];
        if (startsGroup(i)) {
            g->setTextMatrix(row, 1, rec[1].toString().toUpper());
            g->setCellFontBoldAt(row, 1, true);
            g->setCellForeColorAt(row, 1, vbRed);
            ++row;
        }
        if (rec[2].isNull())
            continue;
        g->setTextMatrix(row, 0, QString::number(rec[2].toInt64()));
        g->setTextMatrix(row, 1, rec[3].toString());
        g->setTextMatrix(row, 3, rec[4].isNull() ? QString() : QString::number(rec[4].toInt64()));
        ++row;
    }
    // The cells' own alignments: codes and remains to the right, names to the left.
    g->setColAlignment(0, flexAlignRightCenter);
    g->setColAlignment(1, flexAlignLeftCenter);
    g->setColAlignment(2, flexAlignRightCenter);
    g->setColAlignment(3, flexAlignRightCenter);
    g->setRedraw(true);
    Shared.LoopCounter = row;
    FillingGrid = false;
}

void frmОстатки::RefreshRevisionGrid()
{
    // The window's own count leaves the remains shown as they were read, until the party is picked
    // again.
    if (countedParty_.isEmpty() || FillingGrid || postingCount_)
        return;
    FlexGrid* g = MSFlexGrid1;
    // What the user has on the grid, by stock row: the count typed and its marks.
    struct Typed {
        QString text;
        OleColor back, fore;
    };
    std::map<QString, Typed> typed;
    auto codeAt = [g](int row) { return row >= 1 && row < g->Rows() ? g->TextMatrix(row, 0).trimmed() : QString(); };
    for (int r = 1; r < g->Rows(); ++r)
        if (!codeAt(r).isEmpty())
            typed[codeAt(r)] = {g->TextMatrix(r, kNewRemainCol), g->CellBackColorAt(r, kNewRemainCol),
                                g->CellForeColorAt(r, kNewRemainCol)};
    const QString currentCode = codeAt(g->Row()), currentName = g->TextMatrix(g->Row(), 1);
    const int currentRow = g->Row(), col = g->Col(), top = g->TopRow();
    const QString sizedCode = codeAt(sizedRow_);
    const int counter = Shared.LoopCounter;

    fillCountingGrid(countedParty_);

    FillingGrid = true;
    int newCurrent = -1;
    sizedRow_ = -1;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString code = codeAt(r);
        if (const auto it = typed.find(code); !code.isEmpty() && it != typed.end()) {
            g->setTextMatrix(r, kNewRemainCol, it->second.text);
            g->setCellBackColorAt(r, kNewRemainCol, it->second.back);
            g->setCellForeColorAt(r, kNewRemainCol, it->second.fore);
        }
        if (!sizedCode.isEmpty() && code == sizedCode)
            sizedRow_ = r;
        // A group heading has no code: it is found by its name.
        if (newCurrent < 0 && (currentCode.isEmpty() ? code.isEmpty() && g->TextMatrix(r, 1) == currentName
                                                     : code == currentCode))
            newCurrent = r;
    }
    if (newCurrent < 0)
        newCurrent = std::min(currentRow, g->Rows() - 1);
    if (newCurrent >= g->FixedRows())
        g->setRow(newCurrent);
    if (col < g->Cols())
        g->setCol(col);
    g->setTopRow(std::clamp(top, g->FixedRows(), g->Rows() - 1));
    FillingGrid = false;
    // The sizes open belong to an item no longer listed.
    if (sizedRow_ < 0)
        hideSizeGrids();
    else if (!Frame2->isHidden())
        refreshOldSizes();
    Shared.LoopCounter = counter;
}

void frmОстатки::refreshOldSizes()
{
    // Told in the middle of another window's work: what it keeps in the shared variables stays.
    const KeepGoodsVariables goods;
    const revision::RevisionModeScope mode;
    sizedItem_.install();
    RedrawSizeGridStock(*MSFСтарыеРазмеры, countedParty_.isEmpty() ? Shared.CurrentWarehouse : countedParty_);
}

// --- revision periods ----------------------------------------------------------------------------

void frmОстатки::Command1_Click()
{
    const WaitCursor wait;
    // A period is made only for the party picked from the list and still shown in the box.
    const QString shown = Combo1->Text();
    // Catches the untouched prompt, a window where nothing has been picked, and a box whose text
    // no longer matches the party in the grid.
    if (shown == kPartyPrompt || countedParty_.isEmpty() || shown != countedParty_) {
        MsgBox(QStringLiteral("Определите склад! "), vbCritical);
        return;
    }
    // The party may have left the list since it was picked, and a period must not be made for a
    // name that is no longer there.
    if (!party_names::IsHeld(countedParty_, partyTypes_)) {
        MsgBox(QStringLiteral("Склада ") + countedParty_ + QStringLiteral(" нет в списке контрагентов. Определите склад! "),
               vbCritical);
        return;
    }
    // Puts the counted party back into Shared.CurrentWarehouse, which the next line passes on.
    holdCountedParty();
    revision::CreateRevisionPeriod(Shared.CurrentWarehouse, DTPicker1->Value());
}

// Deletes nothing itself: it lists the periods of the party named in the box, and a right click on
// that list asks for the deletion.
void frmОстатки::Command4_Click()
{
    const WaitCursor wait;
    const QString party = Combo1->Text();
    if (party == kPartyPrompt || party.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Не определен склад!"), vbCritical);
        return;
    }
    FlexGrid* g = MSFПериод;
    g->show();
    g->raise();
    g->Clear();
    g->setTextMatrix(0, 1, QStringLiteral("Начало периода"));
    g->setTextMatrix(0, 2, QStringLiteral("Конец периода"));
    const std::vector<revision::Period> periods = revision::PeriodsOf(party);
    // A party without periods leaves the heading row alone, and a right click then just closes the
    // list.
    g->setRows(int(periods.size()) + 1);
    int row = 1;
    for (const revision::Period& p : periods) {
        g->setTextMatrix(row, 0, QString::number(p.code));
        g->setTextMatrix(row, 1, p.start.isValid() ? FormatShortDate(p.start) : QString());
        g->setTextMatrix(row, 2, p.end.isValid() ? FormatShortDate(p.end) : QString());
        ++row;
    }
}

void frmОстатки::MSFПериод_MouseDown(int button)
{
    if (button != vbRightButton)
        return;
    FlexGrid* g = MSFПериод;
    // The period is taken from the grid's current row, not from the row under the pointer.
    if (g->Rows() > 1 && g->Row() >= 1) {
        Shared.MsgAnswer = MsgBox(QStringLiteral("Удалить выбранный период?"), vbOKCancel + vbQuestion);
        bool numeric = false;
        // An empty or non-numeric code fails the conversion and nothing is deleted, even after the
        // question was answered with OK.
        const qlonglong code = g->TextMatrix(g->Row(), 0).toLongLong(&numeric);
        if (Shared.MsgAnswer == vbOK && numeric)
            revision::DeleteRevisionPeriod(code);
    }
    // The list closes after a right click whatever the answer was; to go on deleting it has to be
    // opened again.
    g->hide();
}

// --- the counting grid ---------------------------------------------------------------------------

bool frmОстатки::lookUpCurrentItem(int row)
{
    // Emptied before the look-up, so that a group still set afterwards belongs to this row. If it
    // stays empty the row is not treated as a goods item, and the callers stop there.
    Shared.GoodsGroup.clear();
    Shared.ItemName = MSFlexGrid1->TextMatrix(row, 1);
    Shared.CurrentControl = MSFlexGrid1;
    Shared.LookupTable = kGoodsTable;
    LookUpGoodsGroup();
    if (Shared.GoodsGroup.isEmpty())
        return false;
    // An item never posted has no price: it must not keep the one looked up before.
    Shared.PurchasePrice = db::Money();
    Shared.RetailPrice = db::Money();
    LoadGoodsCard();
    return true;
}

void frmОстатки::MSFlexGrid1_KeyDown(int& key)
{
    if (FillingGrid)
        return;
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Row();
    if (!lookUpCurrentItem(row))
        return;
    if (g->Col() != kNewRemainCol || key != vbKeyReturn)
        return;

    EnteredRemain = revision::leadingNumber(g->TextMatrix(row, kNewRemainCol));
    Shared.Quantity = EnteredRemain;
    holdCountedParty();
    revision::RequireCountedRemain(EnteredRemain);
    if (Shared.SizeKind != codes::kNoGrid) {
        sizedRow_ = row;
        ShowRevisionSizeGrids();
        MSFlexGrid2->setFocus(Qt::OtherFocusReason);
        // Nothing is posted until the sizes add up: the cell is marked then.
        Shared.RevisionCellText.clear();
        return;
    }
    QScopedValueRollback<bool> own(postingCount_, true);
    const std::optional<int> difference = revision::PostCountedRemain(
        g->TextMatrix(row, 0).trimmed().toLongLong(), EnteredRemain, DTPicker1->Value());
    if (!difference) {
        refuseGoneItem();
        return;
    }
    RemainDifference = *difference;
    Shared.RevisionCellText.clear();
    g->setCellBackColor(kEnteredCell);
}

void frmОстатки::MSFlexGrid1_KeyPress(int& key)
{
    if (FillingGrid)
        return;
    FlexGrid* g = MSFlexGrid1;
    // The buffer starts from what the cell already shows, so typing continues it: "1" in the cell
    // and a typed 2 give "12".
    Shared.RevisionCellText = g->Text();
    if (g->Col() != kNewRemainCol)
        return;
    // The group comes from the look-up made in KeyDown, and the code is blank in heading rows.
    // Both are needed before a digit is accepted, so a count cannot be typed into a heading.
    const bool goodsRow = !Shared.GoodsGroup.isEmpty() && !g->TextMatrix(g->Row(), 0).trimmed().isEmpty();
    if (isTypedDigit(key) && !goodsRow)
        return;
    if (editBuffer(Shared.RevisionCellText, key))
        g->setText(Shared.RevisionCellText);
}

void frmОстатки::MSFlexGrid1_MouseDown(int button)
{
    if (FillingGrid)
        return;
    // Stands before the button test, so a right click closes open size grids and does nothing
    // more.
    hideSizeGrids();
    if (button != vbLeftButton)
        return;
    FlexGrid* g = MSFlexGrid1;
    // Emptied first, so that a click on a fixed or blank cell leaves no earlier item selected for
    // the keys that follow.
    Shared.ItemName.clear();
    Shared.GoodsGroup.clear();
    // Only a data cell is chosen by a click; the fixed cells choose nothing.
    const int row = g->MouseRow(), col = g->MouseCol();
    if (row < g->FixedRows() || col < g->FixedCols() || g->TextMatrix(row, 1).isEmpty())
        return;
    if (!lookUpCurrentItem(row))
        return;
    Shared.SizeGridTotal = 0;
    if (Shared.SizeKind != codes::kNoGrid) {
        Shared.MsgAnswer = MsgBox(QStringLiteral("История будет изменена!"), vbOKCancel + vbExclamation);
        // Cancel just keeps the size grids closed; the cell is still opened for typing below.
        if (Shared.MsgAnswer == vbOK) {
            sizedRow_ = row;
            ShowRevisionSizeGrids();
            // The remain is typed into the counting grid before the sizes are checked against it,
            // so the focus goes back there.
            g->setFocus(Qt::OtherFocusReason);
        }
    }
    Shared.RevisionCellText.clear();
    if (col == kNewRemainCol) {
        // A click empties the cell, so the count is typed from the start instead of being added to
        // the old text.
        g->setTextMatrix(row, col, QString());
        paintEditing(g);
    }
}

void frmОстатки::MSFlexGrid1_RowColChange()
{
    if (FillingGrid || MSFlexGrid1->Col() != kNewRemainCol)
        return;
    Shared.RevisionCellText.clear();
    paintEditing(MSFlexGrid1);
}

void frmОстатки::MSFlexGrid1_LeaveCell()
{
    // Col still names the column being left, so cells outside the new remain column keep their
    // colours.
    if (FillingGrid || MSFlexGrid1->Col() != kNewRemainCol)
        return;
    Shared.RevisionCellText.clear();
    paintLeft(MSFlexGrid1);
}

// --- the size grids ------------------------------------------------------------------------------

void frmОстатки::hideSizeGrids()
{
    // sizedRow_ is left as it is; FillRevisionGrid resets it separately when the list itself
    // changes.
    MSFСтарыеРазмеры->hide();
    Frame2->hide();
    MSFlexGrid2->hide();
}

void frmОстатки::refuseGoneItem()
{
    // The item was deleted or hidden since the list was filled: nothing was written.
    MsgBox(QStringLiteral("Этого товара больше нет на складе. Остаток не записан."), vbCritical);
}

void frmОстатки::holdCountedParty()
{
    // Another window may have named its own warehouse since: the lines belong to the party whose
    // goods the grid shows.
    if (!countedParty_.isEmpty())
        Shared.CurrentWarehouse = countedParty_;
}

void frmОстатки::followParty(const party_names::Change& change)
{
    // The box and countedParty_ follow the same change, because Command1_Click refuses to work
    // when the two differ.
    party_names::RefillPartyBox(*Combo1, partyTypes_, change);
    countedParty_ = party_names::Followed(countedParty_, partyTypes_, change);
}

void frmОстатки::ShowRevisionSizeGrids()
{
    holdCountedParty();
    // Built in the revision mode whatever another window has set since.
    const revision::RevisionModeScope mode;
    // What was typed into an earlier grid belongs to no cell of this one.
    Shared.SizeCellText.clear();
    sizedItem_ = GoodsVariables::fromShared();

    MSFlexGrid2->show();
    Shared.CurrentControl = MSFlexGrid2;
    BuildSizeGrid();
    const int w = Shared.SizeGridWidth, h = Shared.SizeGridHeight;
    MSFlexGrid2->Move(500, 2000, w, h);
    MSFlexGrid2->raise();

    MSFСтарыеРазмеры->show();
    Shared.CurrentControl = MSFСтарыеРазмеры;
    BuildSizeGrid();
    MSFСтарыеРазмеры->Move(50, 200, w, h);

    Frame2->show();
    Frame2->Move(500, MSFlexGrid2->Top() + h + 200, w + 100, h + 250);
    Frame2->raise();

    Shared.CurrentControl = MSFСтарыеРазмеры;
    ComputeSizeGridStock();
}

void frmОстатки::MSFlexGrid2_RowColChange()
{
    // The buffer starts empty in each cell, so the first digit replaces the cell's text: a 3 typed
    // over "5" gives "3". The counting grid differs in that it continues the text already there.
    Shared.SizeCellText.clear();
    paintEditing(MSFlexGrid2);
}

void frmОстатки::MSFlexGrid2_KeyPress(int& key)
{
    if (editBuffer(Shared.SizeCellText, key))
        MSFlexGrid2->setText(Shared.SizeCellText);
}

void frmОстатки::MSFlexGrid2_LeaveCell()
{
    Shared.SizeCellText.clear();
    paintLeft(MSFlexGrid2);
}

void frmОстатки::MSFlexGrid2_MouseDown(int button)
{
    const WaitCursor wait;
    // Closes the size grids without posting.
    if (button == vbRightButton)
        hideSizeGrids();
}

void frmОстатки::MSFlexGrid2_KeyDown(int& key)
{
    if (key != vbKeyReturn || sizedRow_ < 1 || sizedRow_ >= MSFlexGrid1->Rows())
        return;
    FlexGrid* g = MSFlexGrid2;
    // The check is made on what the cells hold, not on what was typed on the way.
    std::int64_t total = 0;
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 1; c < g->Cols(); ++c)
            total += revision::leadingNumber(g->TextMatrix(r, c));
    Shared.SizeGridTotal = int(std::min<std::int64_t>(total, 10 * kMaxShort));
    // The remain counted for this item is the one its own cell shows.
    EnteredRemain = revision::leadingNumber(MSFlexGrid1->TextMatrix(sizedRow_, kNewRemainCol));

    if (total != EnteredRemain) {
        MsgBox(QStringLiteral("Количество товара в размерной сетке не соответствует ")
                   + QStringLiteral("веденному остатку. Запись размеров не произведена, и ")
                   + QStringLiteral("новый остаток не введен!"),
               vbCritical);
        const revision::RevisionModeScope mode;
        Shared.CurrentControl = g;
        BuildSizeGrid();
        Shared.SizeGridTotal = 0;
        Shared.SizeCellText.clear();
        return;
    }
    if (total == 0) {
        Shared.MsgAnswer = MsgBox(QStringLiteral("Записать товар с нулевым остатком?"), vbOKCancel + vbQuestion);
        if (Shared.MsgAnswer != vbOK)
            return;
    }

    Shared.Quantity = EnteredRemain;
    holdCountedParty();
    std::optional<int> difference;
    try {
        QScopedValueRollback<bool> own(postingCount_, true);
        difference = revision::PostCountedRemain(MSFlexGrid1->TextMatrix(sizedRow_, 0).trimmed().toLongLong(),
                                                 EnteredRemain, DTPicker1->Value(), MSFlexGrid2, MSFСтарыеРазмеры);
    } catch (const revision::SizeGridChanged& e) {
        // The grids again as the item's grid now stands, for the counts to be typed anew.
        MsgBox(e.message(), vbCritical);
        ShowRevisionSizeGrids();
        MSFlexGrid2->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (difference) {
        RemainDifference = *difference;
        MSFlexGrid1->setCellBackColorAt(sizedRow_, kNewRemainCol, kEnteredCell);
    } else {
        refuseGoneItem();
    }
    EnteredRemain = 0;
    Shared.SizeGridTotal = 0;
    Shared.SizeCellText.clear();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    hideSizeGrids();
}
