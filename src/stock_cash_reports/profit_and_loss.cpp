// The profit and loss frame of the cash book window.
#include "stock_cash_reports/profit_and_loss.h"

#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/excel_export.h"
#include "shared/modes.h"
#include "shared/operation_context.h"
#include "shared/stock_capital.h"
#include "shell/text_fit.h"
#include "stock_cash_reports/cash_book_window.h"

#include <QPainter>

#include <optional>

using namespace forms;

namespace {

// The sum shown in a group grid's cell, or none when the cell holds no money text.
std::optional<db::Money> shownSum(const FlexGrid& grid, int row)
{
    // Reads the displayed text of column 2, so the totals add up what the user sees in the book.
    // The callers that add skip a row without a sum, while takeGroupOut stops with a message.
    return db::Money::parse(grid.TextMatrix(row, 2));
}

// A small sheet with a green band: the picture of the workbook button.
QPixmap workbookPicture()
{
    QPixmap p(24, 24);
    // A new QPixmap holds undefined pixels, so it is cleared first.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(60, 60, 60));
    g.setBrush(Qt::white);
    g.drawRect(3, 2, 17, 19);
    g.fillRect(4, 3, 16, 5, QColor(30, 130, 60));
    // Draws the sheet's rows at 11, 15 and 19; the next value, 23, ends the loop.
    for (int y = 11; y < 21; y += 4)
        g.drawLine(4, y, 19, y);
    g.drawLine(11, 8, 11, 20);
    return p;
}

// Coins under an arrow: the picture of the button that moves a whole category in.
QPixmap statementPicture()
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(140, 100, 20));
    g.setBrush(QColor(230, 190, 60));
    g.drawEllipse(2, 13, 10, 8);
    // The second coin starts at x 10 while the first reaches 12, so it is drawn partly over it.
    g.drawEllipse(10, 9, 10, 8);
    g.setPen(QPen(QColor(30, 130, 60), 2));
    // The three strokes meet at (10, 3), which makes that point the arrow's tip.
    g.drawLine(4, 9, 10, 3);
    g.drawLine(10, 3, 10, 7);
    g.drawLine(10, 3, 6, 3);
    return p;
}

} // namespace

// Creates and lays out the frame's controls. It has to run before connectProfitAndLoss and
// loadProfitAndLoss, which use the pointers set here.
void frmКасса::buildProfitAndLossFrame()
{
    Frame2 = named(new Frame(this), "Frame2");
    Label13 = named(new Label(Frame2), "Label13");
    Command10 = named(new CommandButton(Frame2), "Command10");
    Label14 = named(new Label(Frame2), "Label14");
    Command11 = named(new CommandButton(Frame2), "Command11");
    Command18 = named(new CommandButton(Frame2), "Command18");
    Command16 = named(new CommandButton(Frame2), "Command16");
    List1 = named(new ListBox(Frame2), "List1");
    Command12 = named(new CommandButton(Frame2), "Command12");
    Command13 = named(new CommandButton(Frame2), "Command13");
    List2 = named(new ListBox(Frame2), "List2");
    MSFОтчет = named(new FlexGrid(Frame2), "MSFОтчет");
    Command15 = named(new CommandButton(Frame2), "Command15");
    Command17 = named(new CommandButton(Frame2), "Command17");
    Command14 = named(new CommandButton(Frame2), "Command14");

    Frame2->setCaption(QStringLiteral("Определение статей доходов и расходов"));
    Frame2->setFontBold(true);
    Frame2->setWidth(7000);
    Frame2->setHeight(3855);
    // It opens over the two grids: filled, so that their lines do not show through.
    Frame2->setBackColor(vbButtonFace);
    Label13->Move(240, 300, 1540, 255);
    Label13->setFontSize(8);
    Label13->setCaption(QStringLiteral("Статьи дохода"));
    Command10->Move(1800, 300, 1695, 255);
    Command10->setCaption(QStringLiteral("Показать"));
    Label14->Move(240, 660, 1540, 255);
    Label14->setFontSize(8);
    Label14->setCaption(QStringLiteral("Сататьи расхода"));
    Command11->Move(1800, 660, 1695, 255);
    Command11->setCaption(QStringLiteral("Показать"));
    Command18->Move(4200, 360, 2055, 495);
    Command18->setPicture(statementPicture());
    Command18->setToolTipText(QStringLiteral("Добавить все статьи выбранной категории"));
    // The caption is made from the tooltip, so the tooltip must be set first.
    Command18->setCaption(shell::fitCaption(Command18, Command18->toolTip(), true, 10));
    Command16->Move(6600, 240, 250, 250);
    Command16->setCaption(QStringLiteral("?"));
    List1->Move(120, 960, 3135, 2205);
    Command12->Move(3360, 1560, 375, 375);
    Command12->setCaption(QStringLiteral(">>"));
    Command13->Move(3360, 2160, 375, 375);
    Command13->setCaption(QStringLiteral("<<"));
    List2->Move(3840, 960, 3015, 2205);
    Command15->Move(720, 3360, 1935, 375);
    Command15->setCaption(QStringLiteral("Посмотреть отчет"));
    Command17->Move(3720, 3360, 1935, 375);
    Command17->setCaption(QStringLiteral("Закрыть"));
    Command14->Move(6240, 3340, 495, 430);
    Command14->setPicture(workbookPicture());
    Command14->setToolTipText(QStringLiteral("Excel"));
    // Column 0 is later given zero width; column 1 holds the row's name and column 2 its sum,
    // which is why only column 2 is aligned right.
    MSFОтчет->setCols(3);
    MSFОтчет->setColAlignment(2, flexAlignRightCenter);

    // The statement's own period, handed to the workbook; never shown.
    statementFrom_ = new DatePicker(this);
    statementTo_ = new DatePicker(this);
    // Qt shows child widgets together with their parent unless they were hidden explicitly.
    statementFrom_->hide();
    statementTo_->hide();

    // The caption is long for the button: it stands in two lines.
    Command9 = named(new CommandButton(this), "Command9");
    // This button sits on the window itself, not in Frame2, because it is the one that opens the
    // frame.
    Command9->setCaption(QStringLiteral("Сформировать отчет\nо прибылях/убытках"));
    Command9->setToolTipText(QStringLiteral("Сформировать отчет о прибылях/убытках"));
}

// Connects the frame's buttons. The usual path is Command9 to open, Command10 or Command11 to list
// one side's groups, the move buttons to build the totals, then Command15 to show the statement.
void frmКасса::connectProfitAndLoss()
{
    Command9->Click += [this] {
        FormState = QStringLiteral("Отчет");
        // Each opening starts from zero totals, as closeStatementFrame leaves them untouched.
        ReportIncome = db::Money();
        ReportExpense = db::Money();
        Frame2->show();
        Frame2->raise();
        MSFОтчет->setCols(3);
        // One heading row and the seven rows that showStatement fills.
        MSFОтчет->setRows(8);
        MSFОтчет->setColWidth(0, 0);
        MSFОтчет->setColWidth(1, 4900);
        MSFОтчет->setColWidth(2, 1500);
        // The headings are written at each opening because closeStatementFrame clears the grid's
        // texts.
        MSFОтчет->setTextMatrix(0, 1, QStringLiteral("Наименование статьи"));
        MSFОтчет->setTextMatrix(0, 2, QStringLiteral("Сумма"));
        List1->Clear();
        List2->Clear();
    };
    Command10->Click += [this] { openIncomeGroups(); };
    Command11->Click += [this] { openExpenseGroups(); };
    Command12->Click += [this] { moveGroupIn(); };
    Command13->Click += [this] { takeGroupOut(); };
    Command18->Click += [this] { moveAllGroupsIn(); };
    Command15->Click += [this] { showStatement(); };
    Command14->Click += [this] { exportStatement(); };
    Command17->Click += [this] { closeStatementFrame(); };
    // The statement covers the lists, so a click on it is the way back to them.
    MSFОтчет->Click += [this] { backToLists(); };
}

// Hides the statement grid until showStatement asks for it. Its place spans the two lists and ends
// at 950 + 2350 = 3300, just above the bottom buttons at 3340 and 3360, so these stay reachable.
void frmКасса::loadProfitAndLoss()
{
    MSFОтчет->hide();
    MSFОтчет->Move(120, 950, 6760, 2350);
}

// Starts the income side afresh: both lists are emptied and the income total is zeroed, while the
// expense total is kept. That lets the user settle one side and then the other, although the lists
// show one at a time. ListKind records which side the lists now hold.
void frmКасса::openIncomeGroups()
{
    List1->Clear();
    List2->Clear();
    ReportIncome = db::Money();
    ListKind = codes::kCashIncome;
    // Row 0 holds the headings, so the groups start at row 1.
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        List1->AddItem(MSFlexGrid1->TextMatrix(r, 1));
}

// The mirror of openIncomeGroups: an income total of 500 gathered before survives the switch,
// though its groups leave the lists.
void frmКасса::openExpenseGroups()
{
    List1->Clear();
    List2->Clear();
    ReportExpense = db::Money();
    ListKind = codes::kCashExpense;
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
        List1->AddItem(MSFlexGrid2->TextMatrix(r, 1));
}

// Adds the group selected in List1 to the total of the side named by ListKind, so it must be
// called while that selection still stands. The name is looked up in that side's grid and each
// matching row counts: rows of 300 and 200 under one name add 500. With any other ListKind nothing
// changes.
void frmКасса::AddGroupToReportTotal()
{
    const bool incomeSide = ListKind == codes::kCashIncome;
    if (!incomeSide && ListKind != codes::kCashExpense)
        return;
    const FlexGrid* grid = incomeSide ? MSFlexGrid1 : MSFlexGrid2;
    // A reference, so the additions below go straight into the member.
    db::Money& total = incomeSide ? ReportIncome : ReportExpense;
    const QString group = List1->Text();
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == group)
            if (const auto sum = shownSum(*grid, r))
                total += *sum;
}

void frmКасса::moveGroupIn()
{
    // A selected but empty line is refused as well, since it names no group.
    if (List1->ListIndex() < 0 || List1->Text().isEmpty()) {
        MsgBox(QStringLiteral("Выделите вводимую строку!"), vbCritical);
        return;
    }
    // The group stays in List1; List2 and the total together record what was moved in.
    List2->AddItem(List1->Text());
    AddGroupToReportTotal();
}

// Undoes a move: drops the selected line of List2 and subtracts the group's rows from the total of
// the current side. A total of 800 with rows of 300 and 200 under that name becomes 300.
void frmКасса::takeGroupOut()
{
    const int index = List2->ListIndex();
    if (index < 0) {
        MsgBox(QStringLiteral("Выделите удаляемую строку!"), vbCritical);
        return;
    }
    // The name is read before the removal, after which the index no longer points to this line.
    const QString group = List2->List(index);
    List2->RemoveItem(index);
    const bool incomeSide = ListKind == codes::kCashIncome;
    if (!incomeSide && ListKind != codes::kCashExpense)
        return;
    const FlexGrid* grid = incomeSide ? MSFlexGrid1 : MSFlexGrid2;
    db::Money& total = incomeSide ? ReportIncome : ReportExpense;
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 1) != group)
            continue;
        const auto sum = shownSum(*grid, r);
        if (!sum) {
            MsgBox(QStringLiteral("Выделите удаляемую строку!"), vbCritical);
            return;
        }
        total -= *sum;
    }
}

// Moves in the whole listed side. AddGroupToReportTotal cannot serve here because it works on the
// single selected line.
void frmКасса::moveAllGroupsIn()
{
    // An empty item stands for a category without groups: nothing to move.
    for (int i = 0; i < List1->ListCount(); ++i)
        if (!List1->List(i).isEmpty())
            List2->AddItem(List1->List(i));
    const bool incomeSide = ListKind == codes::kCashIncome;
    if (!incomeSide && ListKind != codes::kCashExpense)
        return;
    const FlexGrid* grid = incomeSide ? MSFlexGrid1 : MSFlexGrid2;
    db::Money& total = incomeSide ? ReportIncome : ReportExpense;
    // List1 was filled from these same rows, so the sums are taken from the grid without matching
    // names. Rows showing 300, no sum and 200 add 500.
    for (int r = 1; r < grid->Rows(); ++r)
        if (const auto sum = shownSum(*grid, r))
            total += *sum;
}

// Works out the seven figures and lays the statement over the lists. The totals come from the
// groups moved in earlier; the stock capital is computed now and read from Shared.Amount.
void frmКасса::showStatement()
{
    Shared.Amount = db::Money();
    {
        // The inner block limits the wait cursor to the computation.
        WaitCursor wait;
        ComputeStockCapitalKeepingGoods();
    }
    MSFОтчет->show();
    MSFОтчет->raise();
    // The order must match cashbook::kStatementRows, which supplies the names by the same index.
    // With income 500, expense 200 and capital 1000, row 3 shows 300 and row 5 shows 1300.
    const db::Money values[7] = {
        ReportIncome,
        ReportExpense,
        ReportIncome - ReportExpense,
        Shared.Amount,
        Shared.Amount + ReportIncome - ReportExpense,
        Shared.RevisionLossTotal,
        Shared.RevisionGainTotal,
    };
    // The income and expense are those of the period the book shows; the stock-taking results
    // are of all dates, which their rows say when the book shows a period.
    statementPeriod_ = BookPeriod();
    // Grid rows count from 1 and the arrays from 0, hence r - 1. Rows 6 and 7 are the two
    // stock-taking results, the only ones that can get the all-dates note.
    for (int r = 1; r <= 7; ++r) {
        const bool allDates = r >= 6 && statementPeriod_;
        MSFОтчет->setTextMatrix(r, 1, cashbook::kStatementRows[r - 1] + (allDates ? cashbook::kAllDatesNote : QString()));
        MSFОтчет->setTextMatrix(r, 2, FormatCurrency(values[r - 1]));
    }
    // The figures now stand in the grid as text, so the working sums are zeroed and cannot run
    // into the next statement.
    Shared.Amount = db::Money();
    ReportIncome = db::Money();
    ReportExpense = db::Money();
}

void frmКасса::exportStatement()
{
    WaitCursor wait;
    // The statement always goes out under its own title, whichever window set the context last;
    // the context of that window is put back afterwards.
    const KeepOperationContext others;
    Shared.ReportKind.clear();
    Shared.OperationMode.clear();
    // The heading names the days the figures were summed over: those of the statement shown, or
    // of the book as it stands when the grid holds none; no dates for all dates.
    const bool shown = !MSFОтчет->TextMatrix(1, 1).isEmpty();
    // Row 1 has a name only after showStatement has filled it, and closeStatementFrame clears it
    // again. The period saved with the statement is preferred because the book's own period may
    // have changed since.
    const auto period = shown ? statementPeriod_ : BookPeriod();
    if (period) {
        statementFrom_->setValue(period->first);
        statementTo_->setValue(period->second);
    }
    Shared.CurrentControl = MSFОтчет;
    // Without a period null is passed, not the pickers, since these may still hold the dates of an
    // earlier export.
    Shared.FromControl = period ? statementFrom_ : nullptr;
    Shared.ToControl = period ? statementTo_ : nullptr;
    ExportGridToExcelUnder(modes::kSectionCash);
}

void frmКасса::closeStatementFrame()
{
    // Clearing the texts also makes a later export take the book's current period instead of the
    // old statement's.
    MSFОтчет->Clear();
    MSFОтчет->hide();
    Frame2->hide();
}

// Returns to empty lists and zero totals, so a side has to be opened again before groups can be
// moved. The grid is hidden but not cleared, so the last statement can still be exported with its
// own period.
void frmКасса::backToLists()
{
    ReportIncome = db::Money();
    ReportExpense = db::Money();
    MSFОтчет->hide();
    List1->Clear();
    List2->Clear();
}
