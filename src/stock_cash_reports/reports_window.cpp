/*
 * Builds the window whose one grid displays the stock, sales and movement reports, and routes its
 * clicks to the report procedures. The constructor makes the controls and wires their events;
 * loading sizes them to the main frame and takes the shared context as the window's own. A click
 * handler then installs that own context in the shared variables for its duration, because the
 * report procedures read the kind, mode, warehouse and group there. A context handed over later
 * replaces the own one when Combo1 changes or when the next handler starts.
 */
#include "stock_cash_reports/reports_window.h"

#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/excel_export.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "shell/help_window.h"
#include "shell/pictures.h"
#include "shell/text_fit.h"
#include "stock_cash_reports/movement_report.h"
#include "stock_cash_reports/sales_reports.h"
#include "stock_cash_reports/stock_reports.h"

#include <QPainter>

using namespace forms;

namespace {

// Compared as exact text with the entry picked in Combo1, so whoever fills the list must use this
// very wording; the sales reports test for the same string.
const QString kAllGroups = QStringLiteral("Сводная по всем группам");

constexpr OleColor kHelpButtonBack = 0x00FFFFC0;

// The export button's face: a small sheet of cells with a green heading row.
QPixmap sheetPicture()
{
    QPixmap p(24, 24);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(QColor(40, 40, 40), 1));
    g.setBrush(Qt::white);
    // With a one-pixel pen the outline reaches one pixel past the given size: x 2 to 21 and y 3 to
    // 20. The heading and the lines below stay between those edges.
    g.drawRect(QRect(2, 3, 19, 17));
    g.fillRect(QRect(3, 4, 18, 4), QColor(30, 130, 60));
    g.setPen(QPen(QColor(150, 150, 150), 1));
    // Gives lines at y 12 and 16; the next loop gives x 8, 14 and 20.
    for (int y = 12; y < 20; y += 4)
        g.drawLine(3, y, 20, y);
    for (int x = 8; x < 21; x += 6)
        g.drawLine(x, 8, x, 19);
    return p;
}

// Width in twips, the unit Place and Move work in. Without a main frame the screen stands in, so
// the window still gets a usable size.
int frameWidth()
{
    const QWidget* frame = Registry::instance().mainFrame();
    return frame ? int(pixelsToTwips(frame->width())) : ScreenWidth();
}

int frameHeight()
{
    const QWidget* frame = Registry::instance().mainFrame();
    return frame ? int(pixelsToTwips(frame->height())) : ScreenHeight();
}

// Registration happens while statics are initialised; the comma expression then gives the constant
// its value. The constructor mentions the constant so that it counts as used.
const bool kRegistered = (registerForm<frmОтчет>(), true);

// The context a report opener hands over: the report section with a report kind under the
// toolbar's or the scheme's mode, or the movement report's mode. Only the openers of this window
// set it; the scheme's report buttons hand it over while the window is open, without loading
// it again.
bool handedToReports(const OperationContext& c)
{
    if (c.MenuSection != modes::kSectionReports)
        return false;
    // Tested before the kinds, since the movement report comes with an empty kind and would fail
    // the test below. A kind left set beside this mode means the context is not a hand-over.
    if (c.OperationMode == modes::kRevisionAct)
        return c.ReportKind.isEmpty();
    const bool kind = c.ReportKind == modes::kStockByWarehouse || c.ReportKind == modes::kStockByGroup
        || c.ReportKind == modes::kSalesByWarehouse || c.ReportKind == modes::kSalesByGroup;
    const bool mode = c.OperationMode == modes::kStock || c.OperationMode == modes::kSales
        || c.OperationMode == modes::kGraphic;
    // Both must fit: the stock mode with an empty kind, for example, is refused.
    return kind && mode;
}

// A newer context an opener has handed over becomes the window's own.
void takeHanded(OperationContext& own, const OperationContext& shared)
{
    // A context that fails the test leaves the window's own as it was, so clicks keep running the
    // report it was opened for.
    if (handedToReports(shared))
        own = shared;
}

// A handler's span under the window's own context; the shared context other windows hold is put
// back when it ends.
class OwnContext {
public:
    explicit OwnContext(OperationContext& own)
    {
        // The member others_ is built before this body runs, so the shared context is already
        // saved when install overwrites it.
        takeHanded(own, others_.saved());
        own.install();
    }

private:
    KeepOperationContext others_;
};

} // namespace

void registerReportsWindow() { registerForm<frmОтчет>(); }

frmОтчет::frmОтчет()
{
    (void)kRegistered;
    auto blueLabel = [this](const QString& caption, int l, int t, int w, int h) {
        auto* label = new Label(this);
        label->setCaption(caption);
        label->Move(l, t, w, h);
        label->setFontName(QStringLiteral("MS Sans Serif"));
        label->setFontSize(9.75);
        label->setFontBold(true);
        label->setForeColor(vbHighlight);
        return label;
    };

    setCaption(QStringLiteral("Form1"));
    resize(twipsToPixels(11565), twipsToPixels(3195));

    Combo1 = new ComboBox(this);
    Combo1->Move(240, 240, 3135, 315);
    Combo1->setText(QStringLiteral("Определите название склада"));
    Label1 = blueLabel(QStringLiteral("Период с:"), 3840, 300, 1095, 255);
    DTPicker1 = new DatePicker(this);
    DTPicker1->Move(5040, 240, 1455, 315);
    Label2 = blueLabel(QStringLiteral("по:"), 6720, 300, 375, 255);
    DTPicker2 = new DatePicker(this);
    DTPicker2->Move(7080, 240, 1455, 315);
    Command1 = new CommandButton(this);
    Command1->setCaption(QStringLiteral("Посмотреть"));
    Command1->Move(8880, 120, 1215, 495);
    Command2 = new CommandButton(this);
    Command2->Move(10320, 120, 495, 495);
    Command2->setPicture(sheetPicture());
    Command3 = new CommandButton(this);
    Command3->setCaption(QStringLiteral("?"));
    Command3->Move(11160, 240, 250, 250);
    Command3->setBackColor(kHelpButtonBack);
    Command3->setFontName(QStringLiteral("MS Sans Serif"));
    Command3->setFontSize(9.75);
    Command3->setFontBold(true);
    Check1 = new CheckBox(this);
    Check1->setCaption(QStringLiteral("по конкретной группе"));
    Check1->Move(240, 650, 2895, 240);
    Check1->setFontSize(9.75);
    Check1->setFontBold(true);
    Check1->setForeColor(vbHighlight);
    MSFОтчет = new FlexGrid(this);
    // The backdrop first, so that the period list stands in front of it.
    Command4 = new CommandButton(this);
    Command4->Move(1920, 1080, 4335, 1815);
    MSFПериод = new FlexGrid(this);
    MSFПериод->Move(2040, 1200, 4095, 1575);

    // The stand-in fonts run wider than the designed ones.
    for (Label* label : {Label1, Label2})
        label->setCaption(shell::fitCaption(label, label->Caption(), false));

    named(Combo1, "Combo1");
    named(Label1, "Label1");
    named(DTPicker1, "DTPicker1");
    named(Label2, "Label2");
    named(DTPicker2, "DTPicker2");
    named(Command1, "Command1");
    named(Command2, "Command2");
    named(Command3, "Command3");
    named(Check1, "Check1");
    named(MSFОтчет, "MSFОтчет");
    named(MSFПериод, "MSFПериод");
    named(Command4, "Command4");

    Command1->Click += [this] { Command1_Click(); };
    Command2->Click += [this] { Command2_Click(); };
    Command3->Click += [this] { Command3_Click(); };
    MSFПериод->Click += [this] { MSFПериод_Click(); };
    // Every opener fills the box and sets its text right after setting the context, also when
    // it finds the window open.
    Combo1->Change += [this] { takeHanded(Context, OperationContext::fromShared()); };
}

void frmОтчет::Form_Load()
{
    setWindowIcon(shell::pictures::windowIcon());
    // Comes before the other placing, because the positions below are worked out from the window's
    // new width and height.
    Place(200, 800, frameWidth() - 400, frameHeight() - 1400);
    setCaption(QStringLiteral("Отчет"));

    Command4->hide();
    Command4->setTop((Height() - Command4->Height()) / 2);
    Command4->setLeft((Width() - Command4->Width()) / 2);
    MSFПериод->hide();
    // Leaves a margin of 50 twips on each side, so the backdrop shows as a frame around the list.
    MSFПериод->Move(Command4->Left() + 50, Command4->Top() + 50, Command4->Width() - 100,
                    Command4->Height() - 100);

    MSFОтчет->Move(100, 1000, Width() - 300, Height() - 1450);
    MSFОтчет->setCols(0);
    // One fixed heading row and one empty row make the blank grid; Command2_Click takes fewer than
    // three rows as nothing to export.
    MSFОтчет->setRows(2);
    MSFОтчет->setFixedRows(1);

    const QDate today = QDate::currentDate();
    DTPicker1->setValue(today);
    DTPicker2->setValue(today);

    Context = OperationContext::fromShared();
    const QString& kind = Shared.ReportKind;
    // A stock report is for a single date, so the second date goes and the first gets a new label.
    if (kind == modes::kStockByWarehouse || kind == modes::kStockByGroup) {
        DTPicker2->hide();
        Label2->hide();
        Label1->setCaption(QStringLiteral("На дату: "));
    }
    if (kind == modes::kStockByGroup) {
        Check1->show();
        // The row counter is static and outlives the window, so a new window must start it afresh
        // or its first block would begin far down an empty grid.
        NextGroupRow = 2;
    } else {
        Check1->hide();
    }
    // Stands after the kind test so that the movement mode hides the box whatever kind is set.
    if (Shared.OperationMode == modes::kRevisionAct)
        Check1->hide();
    setStatusText(QString());
}

void frmОтчет::Command1_Click()
{
    const OwnContext own(Context);
    if (Shared.OperationMode == modes::kRevisionAct) {
        Shared.CurrentWarehouse = Combo1->Text();
        // With the kind emptied, none of the stock and sales branches below match and only the
        // movement report at the end runs.
        Shared.ReportKind.clear();
    }
    const QString kind = Shared.ReportKind;
    if (kind == modes::kSalesByWarehouse || kind == modes::kStockByWarehouse)
        Shared.CurrentWarehouse = Combo1->Text();
    if (kind == modes::kSalesByGroup || kind == modes::kStockByGroup) {
        Shared.GoodsGroup = Combo1->Text();
        Check1->show();
    }

    if (kind == modes::kStockByWarehouse) {
        setCaption(QStringLiteral("Остатки по складу: ") + Shared.CurrentWarehouse);
        ShowWarehouseStockReport(*this);
    } else if (kind == modes::kStockByGroup) {
        Shared.ReportGroup = Combo1->Text();
        // One group needs its warehouse columns set up before its matrix is filled; the all-groups
        // matrix is a single call.
        if (Shared.ReportGroup != kAllGroups) {
            setCaption(QStringLiteral("Остатки по группе: ") + Shared.GoodsGroup
                       + QStringLiteral(" c остатком товара <> 0"));
            SetUpWarehouseColumns(*this);
            ShowGroupStockMatrix(*this);
        } else {
            setCaption(QStringLiteral("Отчет по всем группам с остатком товара <> 0"));
            ShowAllGroupsStockMatrix(*this);
        }
    } else if (kind == modes::kSalesByWarehouse) {
        setCaption(QStringLiteral("Реализация товара на складе: ") + Shared.CurrentWarehouse);
        ShowSalesReport(*this);
    } else if (kind == modes::kSalesByGroup) {
        // The title is set first, because ShowSalesReport overwrites Shared.GoodsGroup with each
        // group's name when it goes through all of them.
        setCaption(QStringLiteral("Реализация товара по группе: ") + Shared.GoodsGroup);
        ShowSalesReport(*this);
    }

    if (Shared.OperationMode == modes::kRevisionAct) {
        setCaption(QStringLiteral("Движение товара по складу: ") + Shared.CurrentWarehouse);
        StartMovementReport(*this);
    }
}

void frmОтчет::Command2_Click()
{
    // A sales report of one group with one item already takes four rows: headings, group name,
    // item and total. Two rows mean that nothing was written.
    if (MSFОтчет->Rows() < 3) {
        MsgBox(QStringLiteral("Пустой отчет не печатаю!"), vbCritical);
        return;
    }
    WaitCursor wait;
    // The title goes by the report section; the cash book may have moved the section since.
    const OwnContext own(Context);
    // The grid and both dates reach the export through shared variables; only the section is
    // passed as an argument.
    Shared.CurrentControl = MSFОтчет;
    Shared.FromControl = DTPicker1;
    Shared.ToControl = DTPicker2;
    ExportGridToExcelUnder(modes::kSectionReports);
}

void frmОтчет::Command3_Click()
{
    const OwnContext own(Context);
    const QString& kind = Shared.ReportKind;
    // Both sales kinds share one help topic; for the other reports the operation mode itself
    // serves as the topic name.
    ShowHelp(kind == modes::kSalesByWarehouse || kind == modes::kSalesByGroup ? QStringLiteral("Реализация")
                                                                              : Shared.OperationMode);
}

void frmОтчет::MSFПериод_Click()
{
    // The context an earlier click installed ended with that click, so this one installs it again
    // before the period is picked.
    const OwnContext own(Context);
    PickRevisionPeriod(*this);
}

namespace reports {

QString fixed(db::Money value) { return FormatFixed(value); }
QString fixed(double value) { return FormatFixed(value); }

db::Money shownValue(const QString& cellText)
{
    // Text that does not parse as an amount counts as zero, so one such cell does not stop a
    // total.
    return db::Money::parse(cellText).value_or(db::Money());
}

void redHeading(FlexGrid& grid, int row, const QString& text)
{
    grid.setTextMatrix(row, 1, text);
    grid.setCellFontBoldAt(row, 1, true);
    grid.setCellForeColorAt(row, 1, vbRed);
}

} // namespace reports
