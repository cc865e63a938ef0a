/*
 * Builds one window that serves two jobs and settles in Form_Load which of them it does. As a
 * price list, it packs the warehouse, group, price kind and stock filter into a Choice, lets
 * price_list fill the grid, and can send that grid to Excel. As an invoice list, it refills the
 * grid whenever a type is picked in Combo1, and a press on a row opens that invoice. Both jobs use
 * the same Combo1 and grid, so the handlers they share test priceListMode_. Warehouse, operation
 * and export target pass to other code through Shared, which has to be set before each call that
 * relies on it.
 */
#include "stock_cash_reports/price_list_window.h"

#include "platform/db/connection.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/excel_export.h"
#include "shared/list_fillers.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "shell/pictures.h"
#include "shell/text_fit.h"
#include "stock_cash_reports/invoice_list.h"
#include "stock_cash_reports/price_list.h"

#include <QPainter>

using namespace forms;

namespace {

// The comma expression runs registerForm during static initialisation and yields true, so the
// constant exists only to trigger the call.
const bool kRegistered = (forms::registerForm<frmПрайс>(), true);

// The grid has to fit this area: its right edge is at 6735 of 6750 and its bottom at 2640 + 4095 =
// 6735 of 6780.
constexpr int kInnerWidth = 6750;
constexpr int kInnerHeight = 6780;

// A sheet of a workbook with an arrow going into it.
QPixmap exportPicture()
{
    QPixmap p(28, 28);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(20, 90, 40), 1.2));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(9.5, 3.5, 16, 21));
    g.setPen(QPen(QColor(30, 130, 60), 0.8));
    // Rules the sheet at 8.5, 12.5, 16.5 and 20.5; the next step, 24.5, is past the limit.
    for (double y = 8.5; y < 24; y += 4)
        g.drawLine(QPointF(10, y), QPointF(25, y));
    g.drawLine(QPointF(15.5, 4), QPointF(15.5, 24));
    g.setPen(QPen(QColor(0, 100, 200), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawLine(QPointF(2, 16), QPointF(12, 16));
    g.drawLine(QPointF(8.5, 12.5), QPointF(12, 16));
    g.drawLine(QPointF(8.5, 19.5), QPointF(12, 16));
    return p;
}


Label* label(QWidget* parent, const char* name, const QString& caption, int l, int t, int w, int h)
{
    auto* lb = named(new Label(parent), name);
    lb->setCaption(caption);
    lb->Move(l, t, w, h);
    return lb;
}

} // namespace

// Creates the controls of both modes and connects their handlers, but reads no data. The mode is
// still unknown here: Form_Load decides it and then shows, hides or moves what was built.
frmПрайс::frmПрайс()
{
    // With CustomizeWindowHint only the listed decorations are requested, so the window asks for a
    // title and a close button but no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    Label1 = label(this, "Label1", QStringLiteral("Введите наименование склада"), 240, 240, 3495, 255);
    Combo1 = named(new ComboBox(this), "Combo1");
    Combo1->Move(3600, 120, 2895, 315);
    Label2 = label(this, "Label2", QStringLiteral("Определите группу товара"), 240, 720, 3135, 255);
    Combo2 = named(new ComboBox(this), "Combo2");
    Combo2->Move(3600, 600, 2895, 315);
    Label3 = label(this, "Label3", QStringLiteral("Пределите цену"), 240, 1200, 1695, 255);
    Combo3 = named(new ComboBox(this), "Combo3");
    Combo3->Move(2280, 1200, 1815, 315);
    for (Label* lb : {Label1, Label2, Label3}) {
        lb->setFontName(QStringLiteral("MS Sans Serif"));
        lb->setFontSize(9.75);
        lb->setForeColor(vbHighlight);
    }

    Command1 = named(new CommandButton(this), "Command1");
    Command1->setCaption(QStringLiteral("Показать"));
    Command1->Move(4320, 1200, 1215, 375);
    Command2 = named(new CommandButton(this), "Command2");
    Command2->setPicture(exportPicture());
    Command2->setToolTipText(QStringLiteral("В Excel"));
    Command2->Move(6000, 1200, 495, 495);

    Check1 = named(new CheckBox(this), "Check1");
    Check1->setCaption(QStringLiteral("только с остатком на складе больше нуля"));
    Check1->Move(1440, 1800, 3735, 255);
    Check1->setForeColor(vbHighlight);

    Line1 = named(new Line(this), "Line1");
    Line1->setPoints(240, 2160, 6480, 2160);
    Line1->setBorderWidth(2);
    Line1->setBorderColor(vbHighlight);

    Label4 = label(this, "Label4",
                   QStringLiteral("(Поле \"к-во на складе\" в прайс-листе не отображается, оно выводится для справки)"),
                   120, 2280, 6495, 255);
    Label4->setForeColor(vbRed);

    MSFlexGrid1 = named(new FlexGrid(this), "MSFlexGrid1");
    MSFlexGrid1->Move(0, 2640, 6735, 4095);

    // The stand-in fonts run wider than the classic ones: the narrow one keeps the dates and
    // the two long captions inside the widths they were laid out for.
    const QFont narrow = classicFont(QStringLiteral("Arial"), 8);
    MSFlexGrid1->setFont(narrow);
    Label4->setFont(narrow);
    Label4->setCaption(shell::fitCaption(Label4, Label4->Caption(), false, 2));
    Check1->setFont(narrow);

    // Command1 and Command2 need no mode test because loadInvoiceList hides them. Combo1 and the
    // grid stay in use in both modes, so their handlers do the testing.
    Command1->Click += [this] { showPriceList(); };
    Command2->Click += [this] { exportPriceList(); };
    Combo1->Click += [this] { typeChosen(); };
    MSFlexGrid1->MouseDown += [this](int button, int, double, double) { gridMouseDown(button); };
}

// Sizes the window before placing it, since the centring reads Width() and loadInvoiceList later
// derives the grid's height from Height().
void frmПрайс::Form_Load()
{
    Shared.ReportKind.clear();
    setWindowIcon(shell::pictures::windowIcon());
    setWidth(kInnerWidth);
    setHeight(kInnerHeight);
    setFixedSize(size());
    Place((ScreenWidth() - Width()) / 2, 800, Width(), Height());

    // The mode is copied into a member because Shared.OperationMode does not stay put:
    // loadInvoiceList, exportPriceList and gridMouseDown all assign it later.
    priceListMode_ = Shared.OperationMode == modes::kPriceList;
    if (priceListMode_)
        loadPriceList();
    else
        loadInvoiceList();
}

void frmПрайс::loadPriceList()
{
    setCaption(QStringLiteral("Составление прайс-листа"));
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo3, Label2, Label3, Command1, Command2})
        w->show();
    price_list::LayOutGrid(*MSFlexGrid1);

    db::Connection& c = mainDb();
    const db::Recordset warehouses = c.query(
        QStringLiteral("SELECT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = ? ORDER BY \"Ключ\""),
        {codes::kWarehouse});
    // An empty table only brings up a message; loading goes on, so the groups and price names are
    // still filled in.
    if (warehouses.RecordCount() == 0) {
        MsgBox(QStringLiteral("В базе данных отсутствует информация о складах!"), vbCritical);
    } else {
        // The first warehouse by key is preselected and published in Shared at once, before the
        // user has chosen anything.
        Combo1->setText(warehouses.rows().front()[0].toString());
        Shared.CurrentWarehouse = Combo1->Text();
        for (const auto& row : warehouses.rows())
            Combo1->AddItem(row[0].toString());
    }

    const db::Recordset groups =
        c.query(QStringLiteral("SELECT \"Наименование\" FROM \"Группа\" ORDER BY \"Ключ\""));
    if (groups.RecordCount() == 0) {
        MsgBox(QStringLiteral("В базе данных отсутствует информация о группах!"), vbCritical);
    } else {
        // This entry must be exactly kAllGroups: FillPriceList compares the chosen text with it to
        // decide whether to filter by group.
        Combo2->AddItem(price_list::kAllGroups);
        for (const auto& row : groups.rows())
            Combo2->AddItem(row[0].toString());
        Combo2->setText(price_list::kAllGroups);
    }

    // FillPriceNameCombo takes no argument, so the combo is handed over through
    // Shared.CurrentControl first.
    Shared.CurrentControl = Combo3;
    FillPriceNameCombo();
}

void frmПрайс::loadInvoiceList()
{
    // Any mode other than the price list leads here, so the operation is set to invoices
    // explicitly.
    Shared.OperationMode = modes::kInvoices;
    setCaption(QStringLiteral("Перечень накладных"));
    Label1->setCaption(QStringLiteral("Определите тип накладной"));
    // The list covers the price-list controls; those that would show beside it are hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo3, Label2, Label3, Command1, Command2})
        w->hide();
    // Check1, Line1 and Label4 are not hidden, so the grid moves up and is raised over them. With
    // a Height() of 6780 it is 5780 tall and ends at 6380.
    MSFlexGrid1->setTop(600);
    MSFlexGrid1->setHeight(Height() - 1000);
    MSFlexGrid1->raise();
    // A grid without columns also keeps gridMouseDown from opening anything until a type has been
    // listed.
    MSFlexGrid1->setCols(0);
    MSFlexGrid1->setRows(0);

    Combo1->setText(QStringLiteral("Тип накладной"));
    for (const QString& type : invoice_list::Types())
        Combo1->AddItem(type);
}

void frmПрайс::showPriceList()
{
    setStatusText(QStringLiteral("Загрузка данных... ПОДОЖДИТЕ!"));
    WaitCursor wait;
    Shared.GoodsGroup = Combo2->Text();
    Shared.CurrentWarehouse = Combo1->Text();
    // The choices are read at the moment of the click; changing a combo or the check box
    // afterwards leaves the listed goods as they are.
    const price_list::Choice choice{Shared.CurrentWarehouse, Shared.GoodsGroup, Combo3->Text(), Check1->Value() == 1};
    if (price_list::FillPriceList(*MSFlexGrid1, choice) == 0) {
        // The wait cursor is released before the message, which blocks until the user answers it.
        wait.release();
        MsgBox(QStringLiteral("В базе данных отсутствует информация по этому складу или группе товара."), vbCritical);
    }
    wait.release();
    setStatusText(QStringLiteral("Данные загружены!"));
    // The stock filter holds for one listing only and has to be ticked again for the next.
    Check1->setValue(0);
}

void frmПрайс::exportPriceList()
{
    setStatusText(QStringLiteral("Запуск Excel! Подождите, пожалуйста..."));
    WaitCursor wait;
    // The price-list layout needs the section the window was opened in; another window may have
    // moved the section since.
    Shared.ReportKind.clear();
    Shared.OperationMode = modes::kPriceList;
    // The export call receives only the section as its argument; the grid to write out travels in
    // Shared.CurrentControl.
    Shared.CurrentControl = MSFlexGrid1;
    ExportGridToExcelUnder(modes::kSectionService);
    wait.release();
    setStatusText(QString());
}

void frmПрайс::typeChosen()
{
    // In price-list mode Combo1 names a warehouse, and the listing waits for Command1.
    if (priceListMode_)
        return;
    // Set here and not in FillInvoiceList, so a caller who uses that method directly keeps the
    // kind word already in Shared.
    Shared.InvoiceKindWord = invoice_list::KindWordFor(Combo1->Text());
    FillInvoiceList();
}

void frmПрайс::FillInvoiceList()
{
    // Remembers which type the rows belong to, so gridMouseDown interprets them by the listed type
    // even if the text of Combo1 has changed since.
    listedType_ = Combo1->Text();
    invoice_list::FillInvoiceList(*MSFlexGrid1, listedType_);
    setStatusText(QStringLiteral("Данные загружены"));
}

void frmПрайс::gridMouseDown(int button)
{
    // A right press closes the window in either mode, wherever on the grid it falls. The return
    // keeps the code below from touching the window after it is unloaded.
    if (button == vbRightButton) {
        Registry::instance().Unload(this);
        return;
    }
    if (priceListMode_ || Shared.MenuSection != modes::kSectionService)
        return;
    // Only a press on a listed row opens anything: the headings, the grid before a type is
    // chosen and the empty row of a type without invoices hold no invoice.
    FlexGrid& g = *MSFlexGrid1;
    const int r = g.MouseRow();
    // Columns 1 to 4 are read next, so at least five are required. With one fixed row and three
    // rows in all, only rows 1 and 2 pass.
    if (r < g.FixedRows() || r >= g.Rows() || g.Cols() < 5)
        return;
    const invoice_list::Row row{g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 3), g.TextMatrix(r, 4)};
    if (row.number.isEmpty())
        return;
    // The operation is the invoice's own (a debt's from its lines): one left by an earlier window
    // would open a purchase as a sale and mislabel a line entered again.
    if (const auto op = invoice_list::OperationForRow(listedType_, row)) {
        // ShowInvoice is given only the row, so the operation has to be in Shared before it is
        // called.
        Shared.IsIncoming = op->isIncoming;
        Shared.OperationMode = op->mode;
        Shared.OperationKind = op->kind;
        Shared.TransferDirection = op->transferDirection;
    }
    invoice_list::ShowInvoice(row);
}
