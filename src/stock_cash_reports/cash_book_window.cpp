/*
 * Runs the cash book window: income and expense groups in two grids, the entries of one group in a
 * third, and a frame for typing entries. Both sides go through the same code by way of Side
 * records, which tie a cash code to its grid, boxes and button. Handlers leave their choice in
 * Shared before calling methods that take no arguments, so the assignments must come first. A
 * change starts with a right click on a group, goes through the entry list and its menu to
 * startChange, and ends in saveEntry. Saving or deleting an entry drops the period and reloads the
 * book.
 */
#include "stock_cash_reports/cash_book_window.h"

#include "platform/db/connection.h"
#include "platform/db/conversions.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/cash_book_totals.h"
#include "shared/codes.h"
#include "shared/posting.h"
#include "shell/help_window.h"
#include "shell/pictures.h"
#include "stock_cash_reports/cash_groups.h"

#include <QPainter>

#include <algorithm>

using namespace forms;

namespace {

// The comma expression registers the window while static objects are initialised; the constant
// exists to give that call a place to run.
const bool kRegistered = (registerForm<frmКасса>(), true);

const QString kLoading = QStringLiteral("Загрузка данных! Подождите, пожалуйста...");


// The pictures of the group buttons: a pencil for a new name, a cross for a deletion.
QPixmap groupButtonPicture(bool rename)
{
    QPixmap p(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before the strokes are drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (rename) {
        g.setPen(QPen(QColor(40, 70, 160), 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(4, 12, 12, 4);
        g.setPen(QPen(QColor(200, 150, 40), 2));
        g.drawLine(2, 14, 4, 12);
    } else {
        g.setPen(QPen(QColor(190, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(4, 4, 12, 12);
        g.drawLine(12, 4, 4, 12);
    }
    return p;
}

// A typed amount, read as every amount box of the program reads one: the Russian comma or a
// point, digit groups, the currency sign of a shown sum ("1 234,56 ₽"). A text without a digit
// reads 0; one with digits that is no amount gives nothing. Too large a sum raises ConversionError.
std::optional<db::Money> readAmount(const QString& text)
{
    // Tested before IsNumeric so that an empty box reads as zero and not as an error. saveEntry
    // depends on the difference: zero means "no sum given", while an empty optional means "typed
    // wrongly".
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return db::Money();
    if (!db::IsNumeric(text))
        return std::nullopt;
    return db::CCur(text);
}

// Keeps the operation mode of another window away from an entry typed here.
class ModeAside {
public:
    // The destructor puts the mode back even when posting throws. Copying is barred because each
    // copy would restore the mode at a time of its own.
    ModeAside() : saved_(Shared.OperationMode) { Shared.OperationMode.clear(); }
    ~ModeAside() { Shared.OperationMode = saved_; }
    ModeAside(const ModeAside&) = delete;
    ModeAside& operator=(const ModeAside&) = delete;

private:
    QString saved_;
};

} // namespace

frmКасса::frmКасса()
{
    setWindowFlags(Qt::Window);
    setBackColor(vbButtonFace);

    Label11 = named(new Label(this), "Label11");
    DTPicker1 = named(new DatePicker(this), "DTPicker1");
    Label12 = named(new Label(this), "Label12");
    DTPicker2 = named(new DatePicker(this), "DTPicker2");
    Command3 = named(new CommandButton(this), "Command3");
    Command4 = named(new CommandButton(this), "Command4");
    Label1 = named(new Label(this), "Label1");
    MSFlexGrid1 = named(new FlexGrid(this), "MSFlexGrid1");
    Label2 = named(new Label(this), "Label2");
    MSFlexGrid2 = named(new FlexGrid(this), "MSFlexGrid2");
    Label3 = named(new Label(this), "Label3");
    Text1 = named(new TextBox(this), "Text1");
    Label4 = named(new Label(this), "Label4");

    Frame1 = named(new Frame(this), "Frame1");
    Label5 = named(new Label(Frame1), "Label5");
    Combo1 = named(new ComboBox(Frame1), "Combo1");
    Command5 = named(new CommandButton(Frame1), "Command5");
    Command6 = named(new CommandButton(Frame1), "Command6");
    Label7 = named(new Label(Frame1), "Label7");
    Text2 = named(new TextBox(Frame1), "Text2");
    Label8 = named(new Label(Frame1), "Label8");
    Text3 = named(new TextBox(Frame1), "Text3");
    Command1 = named(new CommandButton(Frame1), "Command1");
    Label6 = named(new Label(Frame1), "Label6");
    Combo2 = named(new ComboBox(Frame1), "Combo2");
    Command7 = named(new CommandButton(Frame1), "Command7");
    Command8 = named(new CommandButton(Frame1), "Command8");
    Label9 = named(new Label(Frame1), "Label9");
    Text4 = named(new TextBox(Frame1), "Text4");
    Label10 = named(new Label(Frame1), "Label10");
    Text5 = named(new TextBox(Frame1), "Text5");
    Command2 = named(new CommandButton(Frame1), "Command2");

    // Over the group grids, so it is made after them.
    MSFlexGrid3 = named(new FlexGrid(this), "MSFlexGrid3");
    MSFlexGrid3->hide();

    buildProfitAndLossFrame();

    Text1->setAlignment(1);
    Text1->setLocked(true);
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->setCols(3);
        g->setColAlignment(2, flexAlignRightCenter);
    }
    MSFlexGrid3->setCols(4);
    MSFlexGrid3->setColAlignment(3, flexAlignRightCenter);
    Label3->setFontBold(true);
    Text1->setFontBold(true);
    Frame1->setFontBold(true);
    Command4->setCaption(QStringLiteral("?"));
    for (CommandButton* b : {Command5, Command7}) {
        b->setPicture(groupButtonPicture(true));
        b->setToolTipText(QStringLiteral("Изменить название группы"));
    }
    for (CommandButton* b : {Command6, Command8}) {
        b->setPicture(groupButtonPicture(false));
        b->setToolTipText(QStringLiteral("Удалить группу"));
    }

    Command1->Click += [this] { saveEntry(income()); };
    Command2->Click += [this] { saveEntry(expense()); };
    Command3->Click += [this] { applyPeriod(); };
    Command4->Click += [] { ShowHelp(QStringLiteral("Касса")); };
    // The Side records live only as long as this loop, so the handlers capture widget pointers or
    // a copy of the record, never a reference to it.
    for (const Side& s : {income(), expense()}) {
        FlexGrid* g = s.grid;
        ComboBox* combo = s.combo;
        g->RowColChange += [g, combo] {
            Shared.CashArticle = g->TextMatrix(g->Row(), 1);
            combo->setText(Shared.CashArticle);
        };
        g->MouseUp += [this, s](int button, int, double, double y) { groupGridMouseUp(s, button, y); };
        combo->Click += [this, combo] { SelectedGroup = combo->Text(); };
        TextBox* amount = s.amount;
        // A new subject clears the amount, so the sum typed for an earlier one is not stored with
        // it. During a change the sum stays, and correcting the subject alone does not lose it.
        s.subject->Change += [amount] {
            if (!Shared.EditMode)
                amount->setText(QString());
        };
    }
    MSFlexGrid3->MouseUp += [this](int button, int, double, double) { entriesMouseUp(button); };
    Command5->Click += [this] {
        // RenameCashGroup takes no arguments, so the combo box and the cash code of the side are
        // put into Shared first.
        Shared.CurrentControl = Combo1;
        Shared.CashCode = codes::kCashIncome;
        RenameCashGroup();
    };
    Command7->Click += [this] {
        Shared.CurrentControl = Combo2;
        Shared.CashCode = codes::kCashExpense;
        RenameCashGroup();
    };
    Command6->Click += [this] { askAndDeleteGroup(Combo1); };
    Command8->Click += [this] { askAndDeleteGroup(Combo2); };

    connectProfitAndLoss();
}

std::vector<MenuItem> frmКасса::EntryMenu()
{
    return {{QStringLiteral("mnuИзменить"), QStringLiteral("Изменить")},
            {QStringLiteral("mnuУдалить"), QStringLiteral("Удалить")},
            {QStringLiteral("mnuЛтмена"), QStringLiteral("Отмена")}};
}

// The values are matched to the fields of Side by position. Text2 is the subject and Text3 the
// amount; both are text boxes, so swapping them would still compile but would mix up the two
// inputs.
frmКасса::Side frmКасса::income() const
{
    return {codes::kCashIncome, MSFlexGrid1, Combo1, Text2, Text3, Command1,
            QStringLiteral("Не определена группа доходов. Запись не произведена!")};
}

frmКасса::Side frmКасса::expense() const
{
    return {codes::kCashExpense, MSFlexGrid2, Combo2, Text4, Text5, Command2,
            QStringLiteral("Не определена группа расходов. Запись не произведена!")};
}

void frmКасса::Form_Load()
{
    WaitCursor wait;
    // The flag lives in Shared and may still be set from earlier work. Left on, it would stop the
    // amount boxes from clearing and make saveEntry return early, as if a change were open.
    Shared.EditMode = false;
    FormState = QStringLiteral("Касса");
    ReportIncome = db::Money();
    ReportExpense = db::Money();

    setWindowIcon(shell::pictures::windowIcon());
    Place(150, 750, ScreenWidth() - 200, ScreenHeight() - 1700);
    setCaption(QStringLiteral("КАССА"));

    DTPicker1->setValue(QDate::currentDate());
    DTPicker2->setValue(QDate::currentDate());

    Label1->setCaption(QStringLiteral("ПРИХОД"));
    Label2->setCaption(QStringLiteral("РАСХОД"));
    Label3->setCaption(QStringLiteral("САЛЬДО= "));
    Label4->setCaption(QStringLiteral("(разность между приходом и расходом)"));
    Label5->setCaption(QStringLiteral("В приход"));
    Label6->setCaption(QStringLiteral("В расход"));
    Label7->setCaption(QStringLiteral("Статья"));
    Label9->setCaption(QStringLiteral("Статья"));
    Label8->setCaption(QStringLiteral("Сумма"));
    Label10->setCaption(QStringLiteral("Сумма"));
    Label11->setCaption(QStringLiteral("Период с : "));
    Label12->setCaption(QStringLiteral("  по:  "));

    // Read after Place, because the whole layout below is worked out from the window's size.
    const int w = Width();
    const int h = Height();
    // The period line along the top.
    Label11->Move(120, 180, 1000, 300);
    DTPicker1->Move(1150, 120, 1500, 330);
    Label12->Move(2700, 180, 600, 300);
    DTPicker2->Move(3300, 120, 1500, 330);
    Command3->Move(4950, 100, 1400, 375);
    Command9->Move(6500, 40, 2055, 615);
    Command4->Move(8700, 100, 375, 375);

    loadProfitAndLoss();
    Frame2->hide();
    Frame2->setTop((h - Frame2->Height()) / 2);
    Frame2->setLeft((w - Frame2->Width()) / 2);

    // The prompts also mark that no group is chosen: saveEntry compares the box with the same
    // constant and refuses the entry on a match.
    Combo1->setText(cashbook::kIncomePrompt);
    Combo2->setText(cashbook::kExpensePrompt);
    for (TextBox* t : {Text1, Text2, Text3, Text4, Text5})
        t->setText(QString());
    Command1->setCaption(QStringLiteral("Добавить"));
    Command2->setCaption(QStringLiteral("Добавить"));
    Command3->setCaption(QStringLiteral("Посмотреть"));

    // Group grids between the period line and the balance line, the entry frame at the bottom.
    const int gridWidth = w / 2 - 200;
    const int frameHeight = 1500;
    // Laid out from the bottom up. With a height of 9000 the frame starts at 7400, the balance
    // line at 6950, and the grids get 6950 - 100 - 1100 = 5750. In a low window the frame stays at
    // 2500 or below, so the grids keep some height.
    const int frameTop = std::max(2500, h - frameHeight - 100);
    const int balanceTop = frameTop - 450;
    const int gridTop = 1100;
    const int gridHeight = std::max(600, balanceTop - 100 - gridTop);
    MSFlexGrid1->Move(100, gridTop, gridWidth, gridHeight);
    MSFlexGrid2->Move(gridWidth + 100, gridTop, gridWidth, gridHeight);
    Label1->Move(100, gridTop - 330, gridWidth, 300);
    Label2->Move(gridWidth + 100, gridTop - 330, gridWidth, 300);
    Label3->Move(100, balanceTop + 40, 1300, 300);
    Text1->Move(1450, balanceTop, 2200, 330);
    Label4->Move(3750, balanceTop + 40, 4500, 300);
    // Column 0 holds the entry's code. It is hidden by zero width but must stay filled, since
    // entriesMouseUp and startChange read the code from it.
    MSFlexGrid3->setColWidth(0, 0);
    // Wide enough for a full date and a sum of thousands in this font, inside the list's 4000.
    MSFlexGrid3->setColWidth(1, 1100);
    MSFlexGrid3->setColWidth(2, 1400);
    MSFlexGrid3->setColWidth(3, 1350);
    MSFlexGrid3->setTextMatrix(0, 1, QStringLiteral("Дата"));
    MSFlexGrid3->setTextMatrix(0, 2, QStringLiteral("Предмет"));
    MSFlexGrid3->setTextMatrix(0, 3, QStringLiteral("Сумма"));
    MSFlexGrid3->setHeight(4000);
    MSFlexGrid3->setWidth(4000);
    MSFlexGrid3->hide();

    // An empty condition means no period, so the window opens with the book unfiltered.
    PeriodCondition.clear();
    loadBook();
    RefillGroups();

    Frame1->Move(100, frameTop, 2 * gridWidth - 50, frameHeight);
    Frame1->setCaption(QStringLiteral("Запись в кассу"));
    // The two sides of the frame, income at the left.
    const int half = Frame1->Width() / 2;
    // The amounts taken off are the left margin, the amount box with its gap, the button with its
    // gap, and a rest at the right. For a half of 7000 the subject is 3800 wide, the amount starts
    // at 4020 and the button runs from 5620 to 6820, which leaves 180.
    const int subjectWidth = std::max(900, half - 120 - 1600 - 1300 - 180);
    const int comboWidth = std::max(900, half - 120 - 950 - 800 - 120);
    const struct {
        Label* title; ComboBox* combo; CommandButton* rename; CommandButton* remove; Label* subjectLabel;
        TextBox* subject; Label* amountLabel; TextBox* amount; CommandButton* add;
    } sides[] = {{Label5, Combo1, Command5, Command6, Label7, Text2, Label8, Text3, Command1},
                 {Label6, Combo2, Command7, Command8, Label9, Text4, Label10, Text5, Command2}};
    int x = 120;
    for (const auto& s : sides) {
        s.title->Move(x, 330, 900, 300);
        s.combo->Move(x + 950, 290, comboWidth, 330);
        s.rename->Move(x + 950 + comboWidth + 60, 290, 330, 330);
        s.remove->Move(x + 950 + comboWidth + 420, 290, 330, 330);
        s.subjectLabel->Move(x, 700, subjectWidth, 255);
        s.subject->Move(x, 960, subjectWidth, 330);
        s.amountLabel->Move(x + subjectWidth + 100, 700, 1500, 255);
        s.amount->Move(x + subjectWidth + 100, 960, 1500, 330);
        s.add->Move(x + subjectWidth + 1700, 940, 1200, 375);
        x += half;
    }
    Combo2->setWidth(Combo1->Width());
}

// Reads the dates back from the condition in force and not from the pickers, which may have been
// moved without the period being applied. Without exactly two parameters there is no period.
std::optional<std::pair<QDate, QDate>> frmКасса::BookPeriod() const
{
    if (PeriodCondition.params.size() != 2)
        return std::nullopt;
    return std::pair{PeriodCondition.params[0].toDate(), PeriodCondition.params[1].toDate()};
}

// Reloading under the same parameters keeps the sums moved into the statement; a different period,
// or dropping one, resets them. The parameters must therefore be compared before loadedPeriod_ is
// overwritten.
void frmКасса::loadBook()
{
    // The sums moved into the statement were read from the grids of the period they showed: under
    // another period they would be added to sums of other days.
    if (PeriodCondition.params != loadedPeriod_.params) {
        ReportIncome = db::Money();
        ReportExpense = db::Money();
        List2->Clear();
    }
    loadedPeriod_ = PeriodCondition;
    // LoadCashBook takes no arguments, so the filter is handed over through Shared just before the
    // call.
    Shared.SqlFilter = PeriodCondition;
    LoadCashBook();
}

// Checks the group and the sum, then either updates the entry under change or posts a new one, and
// finally reloads the book. The refusals return before anything is written and leave the typed
// text in the boxes.
void frmКасса::saveEntry(const Side& side)
{
    setStatusText(kLoading);
    Shared.CashCode = side.code;
    const QString prompt = side.code == codes::kCashIncome ? cashbook::kIncomePrompt : cashbook::kExpensePrompt;
    if (side.combo->Text() == prompt) {
        MsgBox(side.refusal, vbCritical);
        return;
    }
    // While an entry is changed, only its own side's button writes it; the other side's "Добавить"
    // adds an entry of that side, and the change stays open.
    const bool changing = Shared.EditMode && side.code == sideOfChange_;
    const Side otherSide = side.code == codes::kCashIncome ? expense() : income();
    Shared.CashArticle = side.combo->Text();
    Shared.ItemName = side.subject->Text();
    // A sum left as startChange showed it is not read back from its display text. It counts as
    // zero here, which makes the update below leave the stored sum alone, so rounding or
    // formatting in the list cannot alter it.
    const bool keepStoredSum = changing && side.amount->Text() == shownSumOfChange_;
    try {
        const std::optional<db::Money> typed = keepStoredSum ? db::Money() : readAmount(side.amount->Text());
        if (!typed) {
            MsgBox(QStringLiteral("Сумма введена с ошибкой: введите число, например 1500,50. Запись не произведена!"),
                   vbCritical);
            return;
        }
        Shared.Amount = *typed;
    } catch (const db::ConversionError&) {
        MsgBox(QStringLiteral("Слишком большая сумма. Запись не произведена!"), vbCritical);
        return;
    }
    // The first picker serves two purposes: it is the start of the period and also the date of the
    // entry being written.
    Shared.DocumentDate = DTPicker1->Value();

    if (changing) {
        db::Connection& c = mainDb();
        db::Transaction tx(c);
        QString sql = QStringLiteral("UPDATE \"Касса\" SET \"Дата\" = ?, \"Статья\" = ?, \"Предмет\" = ?");
        // The markers are filled by position, so the parameters must grow in step with the text:
        // date, group, subject, the sum if there is one, and the code last.
        db::Params params{DTPicker1->Value(), side.combo->Text(), side.subject->Text()};
        // An amount box with no number leaves the stored sum as it was.
        if (!Shared.Amount.isZero()) {
            sql += QStringLiteral(", \"Сумма\" = ?");
            params.push_back(Shared.Amount);
        }
        sql += QStringLiteral(" WHERE \"Код\" = ?");
        params.push_back(EditedEntryCode);
        // No row updated means the entry no longer exists. The method returns before the commit,
        // so the transaction ends with nothing stored.
        if (c.execute(sql, params) == 0) {
            refuseChangeOfDeletedEntry();
            return;
        }
        tx.commit();

        MSFlexGrid3->show();
        Shared.CurrentControl = MSFlexGrid3;
        ShowGroupEntries();
        DTPicker2->show();
        Command1->setCaption(QStringLiteral("Добавить"));
        Command2->setCaption(QStringLiteral("Добавить"));
        // Must be off before the common ending below, which takes a flag still set as a change
        // open on the other side and returns early.
        Shared.EditMode = false;
        shownSumOfChange_.clear();
        sideOfChange_.clear();
    } else {
        if (Shared.Amount.isZero()) {
            MsgBox(QStringLiteral("Забыли ввести сумму. Запись не произведена!"), vbCritical);
            return;
        }
        Shared.PaymentForm = codes::kPaid;
        Shared.JournalLineKey = QStringLiteral("0");
        // Needs a name: an unnamed temporary would restore the old mode at once, before
        // PostCashEntry runs.
        ModeAside aside;
        PostCashEntry();
    }

    // The group typed for a change still open stays in its box through the reload.
    const QString groupOfChange = otherSide.combo->Text();
    PeriodCondition.clear();
    loadBook();
    side.grid->setTopRow(side.grid->Rows() - 1);
    side.grid->setFocus(Qt::OtherFocusReason);
    RefillGroups();

    setStatusText(QStringLiteral("Данные загружены"));
    side.subject->setText(QString());
    // Cleared explicitly, because the subject's Change handler leaves the amount alone while a
    // change is open on the other side.
    side.amount->setText(QString());
    if (Shared.EditMode) {
        otherSide.combo->setText(groupOfChange);
        return;
    }
    Label11->setCaption(QStringLiteral("Период с: "));
    Label12->show();
}

// The entry went while its change was pending (its group deleted, say): the change ends, and what
// was typed stays in the boxes, for "Добавить" to store anew.
void frmКасса::refuseChangeOfDeletedEntry()
{
    MsgBox(QStringLiteral("Запись уже удалена. Изменение не произведено! Добавьте её заново."), vbCritical);
    // Undoes what startChange set up: the flag, the remembered sum and side, the hidden picker and
    // the captions. The boxes are not touched, so a second press of the button takes the path for
    // new entries.
    Shared.EditMode = false;
    shownSumOfChange_.clear();
    sideOfChange_.clear();
    DTPicker2->show();
    Command1->setCaption(QStringLiteral("Добавить"));
    Command2->setCaption(QStringLiteral("Добавить"));
    Label11->setCaption(QStringLiteral("Период с: "));
    Label12->show();
}

void frmКасса::applyPeriod()
{
    PeriodCondition = cashbook::PeriodCondition(DTPicker1->Value(), DTPicker2->Value());
    loadBook();
}

// Either button takes the group of the current row. The left one only puts it into the combo box;
// the right one also opens the list of the group's entries.
void frmКасса::groupGridMouseUp(const Side& side, int button, double y)
{
    FlexGrid* g = side.grid;
    Shared.CashArticle = g->TextMatrix(g->Row(), 1);
    SelectedGroup = Shared.CashArticle;
    if (button != vbRightButton) {
        side.combo->setText(Shared.CashArticle);
        return;
    }
    WaitCursor wait;
    Shared.CashCode = side.code;
    // A click no lower than 2000 puts the list 1300 below the cell's top, so a cell at 500 gives
    // 1800. Clicks further down pin it at 2000.
    MSFlexGrid3->setTop(y > 2000 ? 2000 : g->CellTop() + 1300);
    MSFlexGrid3->setLeft(g->Left());
    MSFlexGrid3->setRows(2);
    Shared.CurrentControl = MSFlexGrid3;
    ShowGroupEntries();
    MSFlexGrid3->raise();
}

void frmКасса::entriesMouseUp(int button)
{
    if (button == vbRightButton) {
        closeEntries();
        return;
    }
    const QString code = MSFlexGrid3->TextMatrix(MSFlexGrid3->Row(), 0);
    // The heading row of an empty list holds no entry.
    if (MSFlexGrid3->Row() < MSFlexGrid3->FixedRows() || code.isEmpty())
        return;
    // deleteEntry takes the entry's code from here, while startChange reads it from the grid row
    // again.
    Shared.RecordNo = code.toInt();
    const auto chosen = PopupMenu(EntryMenu(), this, MSFlexGrid3->Left() + 2000,
                                  MSFlexGrid3->Top() + MSFlexGrid3->CellTop(), true);
    if (chosen)
        runEntryMenu(*chosen);
}

// The cancel item has no branch, so choosing it leaves the list open and changes nothing.
void frmКасса::runEntryMenu(const QString& item)
{
    if (item == QStringLiteral("mnuИзменить"))
        startChange();
    else if (item == QStringLiteral("mnuУдалить"))
        deleteEntry();
}

void frmКасса::closeEntries()
{
    MSFlexGrid3->Clear();
    // Clear takes the headings away with the entries, so they are written again for the next
    // opening.
    MSFlexGrid3->setTextMatrix(0, 1, QStringLiteral("Дата"));
    MSFlexGrid3->setTextMatrix(0, 2, QStringLiteral("Предмет"));
    MSFlexGrid3->setTextMatrix(0, 3, QStringLiteral("Сумма"));
    Combo1->setText(cashbook::kIncomePrompt);
    Combo2->setText(cashbook::kExpensePrompt);
    for (TextBox* t : {Text2, Text3, Text4, Text5})
        t->setText(QString());
    MSFlexGrid3->hide();
}

void frmКасса::startChange()
{
    const int row = MSFlexGrid3->Row();
    EditedEntryCode = MSFlexGrid3->TextMatrix(row, 0).toInt();
    Shared.EditMode = true;
    // An entry has one date, so only the first picker stays visible; saveEntry stores its value.
    DTPicker2->hide();
    // The pattern must match the way the list writes dates, otherwise the picker is given an
    // invalid date.
    DTPicker1->setValue(QDate::fromString(MSFlexGrid3->TextMatrix(row, 1), QStringLiteral("dd.MM.yyyy")));
    Label11->setCaption(QStringLiteral("ИЗМЕНИТЬ:"));
    Label12->hide();
    // The side follows from the cash code that groupGridMouseUp sets when it opens the list. Code
    // that changes Shared.CashCode while the list is up also changes which side's boxes are
    // filled.
    const Side s = Shared.CashCode == codes::kCashIncome ? income() : expense();
    sideOfChange_ = s.code;
    s.add->setCaption(QStringLiteral("Изменить"));
    s.subject->setText(MSFlexGrid3->TextMatrix(row, 2));
    // Kept exactly as shown, so that saveEntry can tell an untouched amount from a retyped one by
    // comparing texts.
    shownSumOfChange_ = MSFlexGrid3->TextMatrix(row, 3);
    s.amount->setText(shownSumOfChange_);
    MSFlexGrid3->hide();
}

// Deletes the entry whose code entriesMouseUp stored, then reloads the book and the list. If a
// change is still open on that entry, saveEntry later finds no row to update and ends the change
// there.
void frmКасса::deleteEntry()
{
    Shared.MsgAnswer = MsgBox(QStringLiteral("Удалить запись?"), vbQuestion + vbOKCancel);
    if (Shared.MsgAnswer != vbOK)
        return;
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM \"Касса\" WHERE \"Код\" = ?"), {Shared.RecordNo});
    tx.commit();
    PeriodCondition.clear();
    loadBook();
    Shared.CurrentControl = MSFlexGrid3;
    ShowGroupEntries();
}

// Unlike the rename buttons, this sets no cash code; the question asks about removing the group
// from income and expense alike. The combo box is passed through Shared only after the user
// agrees.
void frmКасса::askAndDeleteGroup(ComboBox* combo)
{
    Shared.MsgAnswer = MsgBox(QStringLiteral("Удалить группу из доходов и расходов?"), vbQuestion + vbOKCancel);
    if (Shared.MsgAnswer != vbOK)
        return;
    Shared.CurrentControl = combo;
    DeleteCashGroup();
}
