/*
 * Builds the invoice form and keeps its number, parties, date and payment form in step with the
 * line grid. Shared is used by other windows too, so the window holds its own copy of what it
 * shows in shown_, and handlers put that copy back with ActOnShownInvoice before calling functions
 * that work through Shared. A change of party or date then runs in a fixed order: new values into
 * Shared, a number assigned, takeShown, headline, grid, and last the open goods card. Clicks in
 * the grid remember a line and its goods, and the pop-up menu later pays, changes or deletes from
 * that memory after its checks.
 */
#include "documents/invoice_window.h"

#include "documents/display_repricing.h"
#include "documents/goods_card.h"
#include "documents/invoice_line_commands.h"

#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/document_grid.h"
#include "shared/excel_export.h"
#include "shared/list_fillers.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/numbering.h"
#include "shared/payment.h"
#include "shared/posting.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"
#include "shell/help_window.h"
#include "shell/pictures.h"

#include <QPainter>

using namespace forms;

namespace {

// A party box with this text counts as having no party. PartiesUsable and popUpMenu compare it
// exactly, so a changed letter here would let the prompt through as a name.
const QString kAddPartyPrompt = QStringLiteral("Добавьте контрагента ->>>");
const QString kNotYetAvailable = QStringLiteral("Эта функция пока недоступна.");

const QString kCounterparties = QStringLiteral("frmКонтрагенты");

// OLE colours run blue, green, red from the high byte to the low one: 0x0000C0 is a dark red and
// 0xFFFFC0 a pale cyan.
constexpr OleColor kTotalsFore = 0x000000C0;
constexpr OleColor kHelpButtonBack = 0x00FFFFC0;

void notYetAvailable() { MsgBox(kNotYetAvailable, vbInformation); }

// An open goods card that posts into this window's invoice follows it to the parties shown now;
// one left by a window unloaded since goes on with this one when it serves the card's operation.
void cardFollows()
{
    if (frmИнфтов* card = loadedForm<frmИнфтов>())
        card->FollowInvoice();
}

// Windows of other parts of the program are opened by their registered names.
void showWindow(const QString& name)
{
    // The name is asked about first, so that an unregistered window ends in a message and Show is
    // not called for it.
    Registry& r = Registry::instance();
    if (!r.knows(name)) {
        notYetAvailable();
        return;
    }
    r.Show(name);
}

// --- pictures of the picture buttons -----------------------------------------------------------

QPixmap plusPicture()
{
    // The arms run from 3 to 13 and the round caps of the 3-pixel pen add 1.5 at each end, so the
    // cross spans 1.5 to 14.5 and is not clipped by the 16-pixel picture.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 110, 0), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(8, 3, 8, 13);
    g.drawLine(3, 8, 13, 8);
    return p;
}

// The order of drawing makes the overlaps: the body (from y 10) covers the foot of the upper
// sheet, which ends at 11, and the printed sheet (from y 16) is laid over the body.
QPixmap printerPicture()
{
    QPixmap p(26, 26);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1.2));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(7, 2, 12, 9));          // sheet going in
    g.setBrush(QColor(150, 150, 160));
    g.drawRoundedRect(QRectF(2, 10, 22, 10), 2, 2);  // body
    g.setBrush(Qt::white);
    g.drawRect(QRectF(7, 16, 12, 8));         // printed sheet
    g.setPen(QPen(Qt::black, 0.8));
    g.drawLine(QPointF(9, 19), QPointF(17, 19));
    g.drawLine(QPointF(9, 21.5), QPointF(17, 21.5));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 170, 0));
    g.drawEllipse(QPointF(20.5, 13), 1.3, 1.3);
    return p;
}

// Height in twips that Form_Load sizes the window from; without a main frame the screen stands in
// for it.
int frameHeight()
{
    const QWidget* frame = Registry::instance().mainFrame();
    return frame ? int(pixelsToTwips(frame->height())) : ScreenHeight();
}

int frameWidth()
{
    const QWidget* frame = Registry::instance().mainFrame();
    return frame ? int(pixelsToTwips(frame->width())) : ScreenWidth();
}

// The constructor runs during static initialisation, which registers the form without a call from
// elsewhere.
struct Registrar {
    Registrar() { registerInvoiceWindow(); }
} registrar;

} // namespace

void registerInvoiceWindow()
{
    registerForm<frmНакладные>();
}

// Creates the controls and connects their handlers once. The places given here are starting
// values: Form_Load moves and stretches those that depend on the window's size, and fills in what
// depends on the operation.
frmНакладные::frmНакладные()
{
    // Shared look of the captions that stand directly on the window; the two captions of the
    // totals pass false to stay unbolded.
    auto boldLabel = [this](QWidget* parent, const QString& caption, int l, int t, int w, int h, bool bold = true) {
        auto* label = new Label(parent);
        label->setCaption(caption);
        label->Move(l, t, w, h);
        label->setFontName(QStringLiteral("Times New Roman"));
        label->setFontSize(9.75);
        label->setFontBold(bold);
        label->setForeColor(vbHighlight);
        return label;
    };

    Label1 = boldLabel(this, QString(), 120, 120, 4095, 255);
    DTPicker1 = new DatePicker(this);
    DTPicker1->Move(4200, 120, 1455, 375);
    Label2 = boldLabel(this, QStringLiteral("ОТКОГО: "), 120, 600, 1095, 255);
    Combo1 = new ComboBox(this);
    Combo1->Move(1440, 600, 3495, 315);
    Command3 = new CommandButton(this);
    Command3->Move(5280, 600, 345, 300);
    Command3->setPicture(plusPicture());
    Command3->setToolTipText(QStringLiteral("Добавить"));
    Label3 = boldLabel(this, QStringLiteral("КОМУ: "), 120, 960, 1215, 255);
    Combo2 = new ComboBox(this);
    Combo2->Move(1440, 960, 3495, 315);
    Command4 = new CommandButton(this);
    Command4->Move(5280, 960, 350, 300);
    Command4->setPicture(plusPicture());
    Command4->setToolTipText(QStringLiteral("Добавить"));

    Frame1 = new Frame(this);
    Frame1->setCaption(QStringLiteral("Вспомогательная информация"));
    Frame1->Move(5760, 120, 5295, 1095);
    Frame1->setFontBold(true);
    Frame1->setForeColor(vbHighlight);
    Check2 = new CheckBox(Frame1);
    Check2->setCaption(QStringLiteral("С отсрочкой платежа"));
    Check2->Move(120, 360, 2000, 255);
    Check2->setForeColor(vbHighlight);
    Label7 = new Label(Frame1);
    Label7->setCaption(QStringLiteral("Дата оплаты:"));
    Label7->Move(2160, 360, 1080, 255);
    Label7->setForeColor(vbHighlight);
    DTPicker2 = new DatePicker(Frame1);
    DTPicker2->Move(3240, 240, 1575, 375);
    Command6 = new CommandButton(Frame1);
    Command6->setCaption(QStringLiteral("?"));
    Command6->setToolTipText(QStringLiteral("Получение справки"));
    Command6->Move(4920, 240, 250, 250);
    Command6->setBackColor(kHelpButtonBack);
    Check1 = new CheckBox(Frame1);
    Check1->setCaption(QStringLiteral("По алфавиту"));
    Check1->Move(120, 720, 1400, 255);
    Check1->setForeColor(vbHighlight);
    Label6 = new Label(Frame1);
    Label6->setCaption(QStringLiteral("Определите цену:"));
    Label6->Move(1560, 720, 1440, 255);
    Label6->setForeColor(vbHighlight);
    Combo3 = new ComboBox(Frame1);
    Combo3->Move(3000, 720, 2175, 315);

    // The frame's bold caption is its own; what it holds keeps a plain narrow font, so that the
    // captions fit between the places of their neighbours.
    for (QWidget* child : Frame1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setFont(classicFont(QStringLiteral("Arial"), 8));

    Command5 = new CommandButton(this);
    Command5->setCaption(QStringLiteral("?"));
    Command5->setToolTipText(QStringLiteral("Получение справки"));
    Command5->Move(10800, 100, 250, 250);
    Command5->setBackColor(kHelpButtonBack);

    MSFНакладная = new FlexGrid(this);
    MSFНакладная->Move(120, 1440, 10000, 3000);
    MSFСетка = new FlexGrid(this);
    MSFСетка->Move(2640, 1200, 2055, 1095);

    Label4 = boldLabel(this, QStringLiteral("Всего позиций: "), 3500, 4800, 1300, 255, false);
    Text1 = new TextBox(this);
    Text1->Move(4800, 4800, 1000, 400);
    Label5 = boldLabel(this, QStringLiteral("ИТОГО: "), 6300, 4800, 900, 255, false);
    Text2 = new TextBox(this);
    Text2->Move(7300, 4800, 2000, 400);
    for (TextBox* t : {Text1, Text2}) {
        t->setAlignment(2);
        t->setFontName(QStringLiteral("MS Sans Serif"));
        t->setFontSize(9.75);
        t->setFontBold(true);
        t->setForeColor(kTotalsFore);
        t->setBackColor(vbMenuBar);
    }

    Command1 = new CommandButton(this);
    Command1->setCaption(QStringLiteral(">>"));
    Command1->setFontName(QStringLiteral("Arial"));
    Command1->setFontSize(12);
    Command1->setFontBold(true);
    Command1->Move(300, 4700, 495, 495);
    Command2 = new CommandButton(this);
    Command2->setPicture(printerPicture());
    Command2->Move(1200, 4700, 495, 495);

    named(Label1, "Label1"); named(DTPicker1, "DTPicker1"); named(Label2, "Label2"); named(Combo1, "Combo1");
    named(Command3, "Command3"); named(Label3, "Label3"); named(Combo2, "Combo2"); named(Command4, "Command4");
    named(Frame1, "Frame1"); named(Check2, "Check2"); named(Label7, "Label7"); named(DTPicker2, "DTPicker2");
    named(Command6, "Command6"); named(Check1, "Check1"); named(Label6, "Label6"); named(Combo3, "Combo3");
    named(Command5, "Command5"); named(MSFНакладная, "MSFНакладная"); named(MSFСетка, "MSFСетка");
    named(Label4, "Label4"); named(Text1, "Text1"); named(Label5, "Label5"); named(Text2, "Text2");
    named(Command1, "Command1"); named(Command2, "Command2");

    // The pop-up grid lies over the invoice grid.
    MSFСетка->raise();

    Combo1->Click += [this] { partyRefresh(); };
    Combo2->Click += [this] { partyRefresh(); };
    DTPicker1->Change += [this] { dateRefresh(); };
    DTPicker1->Click += [this] { dateRefresh(); };
    // SortByName is raised for this one redraw and lowered right after it, so that grids filled
    // later from Shared do not inherit the order.
    Check1->Click += [this] {
        ActOnShownInvoice();
        Shared.SortByName = Check1->Value() == 1;
        DrawInvoice();
        Shared.SortByName = false;
    };
    // The choice goes into shown_ as well as Shared; otherwise the next ActOnShownInvoice would
    // bring the former payment form back.
    Check2->Click += [this] {
        Shared.PaymentForm = Check2->Value() == 1 ? codes::kDeferred : codes::kPaid;
        shown_.PaymentForm = Shared.PaymentForm;
    };
    Combo3->Click += [this] {
        ActOnShownInvoice();
        ApplyPriceKindToGrid(*this);
    };
    // Serves names typed by hand. After a pick from the list, partyRefresh has already made shown_
    // equal to the box, so leaving the box finds no difference and the invoice is not numbered a
    // second time.
    Combo1->LostFocus += [this] { partyTyped(Combo1); };
    Combo2->LostFocus += [this] { partyTyped(Combo2); };
    // The window is hidden, not unloaded, so its number stays held until Form_Unload or the
    // destructor releases it.
    Command1->Click += [this] { Hide(); };
    Command2->Click += [this] { print(); };
    Command3->Click += [] { showWindow(kCounterparties); };
    Command4->Click += [] { showWindow(kCounterparties); };
    Command5->Click += [this] { ShowHelp(shown_.operation.OperationMode); };
    Command6->Click += [] { ShowHelp(QStringLiteral("Смена цены продажи")); };
    MSFНакладная->MouseDown += [this](int button, int, double, double) { gridMouseDown(button); };
    MSFСетка->MouseDown += [this](int button, int, double, double) {
        if (button == vbRightButton)
            MSFСетка->hide();
    };

    // The callbacks capture this window, so the registration has to be withdrawn before it dies,
    // which the destructor does. The payment date is read from the picker at the moment it is
    // asked for, not now.
    PaymentWindow payment;
    payment.owner = this;
    payment.paymentDate = [this] { return DTPicker2->Value(); };
    payment.showAgain = [this] {
        Show();
        Label1->setCaption(QStringLiteral("НАКЛАДНАЯ ") + Shared.InvoiceKindWord + QStringLiteral("  № ")
                           + QString::number(Shared.DocumentNumber) + QStringLiteral("    от  "));
        DrawInvoice();
    };
    RegisterPaymentWindow(std::move(payment));
    party_names::Watch(this, [this](const party_names::Change& change) { followParty(change); });
}

// Both entries are kept under this window's address and must not outlive it. The number is
// released here as well as in Form_Unload, to cover a window destroyed without being unloaded.
frmНакладные::~frmНакладные()
{
    UnregisterPaymentWindow(this);
    ReleaseShownNumber(this);
}

void frmНакладные::Form_Unload() { ReleaseShownNumber(this); }

// Puts a number for the parties, date and operation now in Shared into Shared.DocumentNumber. The
// new number is not held yet: the caller must copy it to shown_ and hold it, usually through
// takeShown and writeHeadline.
void frmНакладные::assignNumber()
{
    // The number this window shows is its own to take again.
    ReleaseShownNumber(this);
    try {
        AssignDocumentNumber();
    } catch (...) {
        // shown_ has not been touched yet and still has the former number, so a failed assignment
        // leaves the window holding what its headline says.
        HoldShownNumber(this, shown_.DocumentNumber);
        throw;
    }
}

// Date and payment form are set to their defaults in Shared before SetUpInvoiceForMode, because
// that call numbers the invoice and copies Shared into shown_. The grid must have its columns by
// then too, since the same call draws the invoice.
void frmНакладные::Form_Load()
{
    setWindowIcon(shell::pictures::windowIcon());

    const QDate today = QDate::currentDate();
    DTPicker1->setValue(today);
    Shared.DocumentDate = today;
    DTPicker2->setValue(today);
    Check2->setValue(0);
    Shared.PaymentForm = codes::kPaid;

    setCaption(QStringLiteral("Накладные").toUpper() + QStringLiteral("  Режим: ") + Shared.OperationMode);

    // The later places are counted from the size the window really got. With a frame 12000 twips
    // high the window asks for 10650; at that height the grid is 8150 high and ends at 9590, just
    // above the buttons at 9650 and the totals at 9750.
    Place(100, 800, frameWidth() - 300, frameHeight() - 1350);
    const int h = Height();
    const int w = Width();

    Combo1->setText(QString());
    Combo2->setText(QString());
    Text1->setText(QString());
    Text2->setText(QString());
    Label2->setCaption(QStringLiteral("ОТКОГО: "));
    Label3->setCaption(QStringLiteral("КОМУ: "));
    Label4->setCaption(QStringLiteral("Всего позиций: "));
    Label5->setCaption(QStringLiteral("ИТОГО: "));

    Label4->setLeft(3500);
    Label5->setLeft(6300);
    Text1->setLeft(4800);
    Text1->setWidth(1000);
    Text2->setLeft(7300);
    Text2->setWidth(2000);
    Label4->setTop(h - 900);
    Label5->setTop(h - 900);
    Text1->setTop(h - 900);
    Text2->setTop(h - 900);
    Text1->setHeight(400);
    Text2->setHeight(Text1->Height());
    Command1->setLeft(300);
    Command2->setLeft(1200);
    Command1->setTop(h - 1000);
    Command2->setTop(h - 1000);
    Command1->setEnabled(false);

    Command5->setLeft(w - 500);
    Command5->setTop(100);
    Command4->setHeight(Command3->Height());

    MSFНакладная->setHeight(h - 2500);
    MSFНакладная->setWidth(w - 400);
    MSFНакладная->setCols(8);
    // One row of headings and one blank row: the smallest grid, which print takes for an empty
    // invoice.
    MSFНакладная->setRows(2);
    MSFНакладная->setFixedRows(1);
    MSFНакладная->setFixedCols(2);
    // Column 0 has no width but is not spare: it holds the key of the journal line, which
    // selectLine and DeleteInvoiceLine read back. The widths and the headings go by the same
    // column index and must be changed together.
    const int widths[] = {0, 1000, 3500, 800, 800, 1500, 2000, 800};
    const char* headings[] = {"", "№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."};
    for (int c = 0; c < 8; ++c) {
        MSFНакладная->setColWidth(c, widths[c]);
        MSFНакладная->setTextMatrix(0, c, QString::fromUtf8(headings[c]));
    }
    MSFСетка->hide();

    SetUpInvoiceForMode();

    // Filling the party boxes has left CurrentControl on one of them, so it is pointed at the
    // price box again before the fill.
    Shared.CurrentControl = Combo3;
    FillPriceNameCombo();
    setStatusText(QString());
    // A card left open by a window unloaded since goes on with this one.
    cardFollows();
}

// CurrentControl is shared and may point at a grid or another window's control by now, so it is
// set again before the price names are refilled.
void frmНакладные::Form_Activate()
{
    Shared.CurrentControl = Combo3;
    FillPriceNameCombo();
}

// Chooses which types of counterparty each box offers, then numbers and draws the invoice. A
// transfer from a consignee, for example, offers consignees alone in the first box and both
// consignees and warehouses in the second. A mode without a branch leaves both lists of types
// empty and nothing is filled.
void frmНакладные::SetUpInvoiceForMode()
{
    const QString& mode = Shared.OperationMode;
    QStringList fromTypes, toTypes;
    if (mode == modes::kPurchase) {
        fromTypes = {codes::kSupplier};
        toTypes = {codes::kWarehouse};
    } else if (mode == modes::kReturnFromBuyer) {
        fromTypes = {codes::kBuyer};
        toTypes = {codes::kWarehouse};
    } else if (mode == modes::kReturnToSupplier) {
        fromTypes = {codes::kWarehouse};
        toTypes = {codes::kSupplier};
    } else if (mode == modes::kSale) {
        if (Shared.ConsigneeScheme == codes::kConsignee) {
            fromTypes = {codes::kConsignee};
            toTypes = {codes::kWarehouse};
        } else {
            fromTypes = {codes::kConsignee, codes::kWarehouse};
            toTypes = {codes::kBuyer, codes::kWarehouse};
        }
    } else if (mode == modes::kTransfer) {
        fromTypes = {codes::kConsignee, codes::kWarehouse};
        toTypes = {codes::kConsignee, codes::kWarehouse};
        if (Shared.TransferDirection == modes::kFromConsignee)
            fromTypes = {codes::kConsignee};
        else if (Shared.TransferDirection == modes::kToConsignee)
            toTypes = {codes::kConsignee};
    }
    // FillCounterpartyCombo takes its type and its box from Shared, one type a call, so a box with
    // two types is filled by two calls in the order of the list.
    auto fill = [](ComboBox* box, const QStringList& types) {
        for (const QString& type : types) {
            Shared.CounterpartyType = type;
            Shared.CurrentControl = box;
            FillCounterpartyCombo();
        }
    };
    fill(Combo1, fromTypes);
    fill(Combo2, toTypes);
    // Kept for followParty, which needs to know the types a box was filled with when a
    // counterparty changes later.
    fromTypes_ = fromTypes;
    toTypes_ = toTypes;

    // AssignDocumentNumber has no parameters, so the parties must be in Shared before it. Outside
    // the operations section no number is assigned and the one the opener left in Shared is shown.
    Shared.FromParty = Combo1->Text();
    Shared.ToParty = Combo2->Text();
    if (Shared.MenuSection == modes::kSectionOperations)
        assignNumber();
    // The headline and the grid go by shown_, not by Shared, so the number has to be copied before
    // they are drawn.
    takeShown();
    writeHeadline();
    DrawInvoice();
    // A stored invoice shows the parties of its first line.
    takeShown();
}

// Copies Shared, then lets the controls overrule it for the parties and the payment. The document
// date stays the one in Shared, so a caller that relies on DTPicker1 must set it itself, as
// TakeShownInvoice does.
void frmНакладные::takeShown()
{
    shown_ = DocumentContext::fromShared();
    shown_.FromParty = Combo1->Text();
    shown_.ToParty = Combo2->Text();
    shown_.PaymentDate = DTPicker2->Value();
    shown_.PaymentForm = Check2->Value() == 1 ? codes::kDeferred : codes::kPaid;
}

// shown_ takes the new name along with the boxes: takeTypedParty compares the two, and a
// difference would pass for a typed party and lead to a new number.
void frmНакладные::followParty(const party_names::Change& change)
{
    // The journal lines were renamed with the counterparty: the number stays the invoice's.
    party_names::RefillPartyBox(*Combo1, fromTypes_, change);
    party_names::RefillPartyBox(*Combo2, toTypes_, change);
    shown_.FromParty = party_names::Followed(shown_.FromParty, fromTypes_, change);
    shown_.ToParty = party_names::Followed(shown_.ToParty, toTypes_, change);
}

// For an opener that has already set Shared and the controls: it makes them the window's own
// state. It neither assigns a number nor redraws.
void frmНакладные::TakeShownInvoice()
{
    takeShown();
    // Openers put the invoice's date into the picker from code, which runs no handler.
    shown_.DocumentDate = DTPicker1->Value();
    HoldShownNumber(this, shown_.DocumentNumber);
    cardFollows();
}

// Puts the shown document back into Shared, overwriting values such as the parties and the number.
// New values therefore have to be written after this call, not before it. The picked line is not
// part of it; popUpMenu restores that separately.
void frmНакладные::ActOnShownInvoice()
{
    // The payment date has no handler of its own: it is read as it stands.
    shown_.PaymentDate = DTPicker2->Value();
    shown_.install();
}

// Decides whether the invoice may keep its number before more is written under it. It keeps a
// number that already has a line of its own parties, kind and day, gives up one used by other
// lines alone, and usually keeps an unused one.
void frmНакладные::RenumberWhenTaken()
{
    auto linesUnder = [](int number) {
        return mainDb().scalar(QStringLiteral("SELECT count(*) FROM \"Отчет\" WHERE \"Номер\" = ?"), {number}).toInt64();
    };
    // Lines of another day under the number are another document too.
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT count(*), coalesce(sum(\"Откого\" = ? AND \"Кому\" = ? AND \"Вид\" = ? AND \"Дата\" = ?), 0) "
                       "FROM \"Отчет\" WHERE \"Номер\" = ?"),
        {shown_.FromParty, shown_.ToParty, shown_.operation.OperationKind, shown_.DocumentDate, shown_.DocumentNumber});
    // The query gives the lines under the number and how many of them match. For number 15, counts
    // of 3 and 1 mean it is this invoice's, 3 and 0 that another document has it, 0 and 0 that it
    // is unused; coalesce turns the empty sum into 0.
    const bool unused = rs.Fields(0).toInt64() == 0;
    if (!unused && rs.Fields(1).toInt64() > 0)
        return;
    ActOnShownInvoice();
    assignNumber();
    // An unused number stays the invoice's, unless lines of its own parties, kind and day have
    // been written meanwhile under another one: that is the invoice they make together.
    if (unused && (Shared.DocumentNumber == shown_.DocumentNumber || linesUnder(Shared.DocumentNumber) == 0)) {
        // assignNumber has let go of the shown number, so it is both restored in Shared and held
        // again. If 15 is shown and 17 was assigned, 15 stays while 17 has no lines; with two
        // lines under 17 the invoice becomes 17.
        Shared.DocumentNumber = shown_.DocumentNumber;
        HoldShownNumber(this, shown_.DocumentNumber);
        return;
    }
    shown_.DocumentNumber = Shared.DocumentNumber;
    writeHeadline();
    DrawInvoice();
}

namespace {

// The index of the list item the name stands for, letter case aside; -1 when none.
int listIndexOf(const ComboBox& box, const QString& name)
{
    for (int i = 0; i < box.ListCount(); ++i)
        if (box.List(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool sameParty(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// Accepts a text that differs from the shown party but matches a list item apart from letter case,
// and replaces it with the list's spelling: "склад 1" becomes "Склад 1". True means the caller
// still has to run partyRefresh; an unlisted name is left in the box and gives false.
bool frmНакладные::takeTypedParty(ComboBox* box)
{
    const QString& shownParty = box == Combo1 ? shown_.FromParty : shown_.ToParty;
    if (box->Text() == shownParty)
        return false;
    const int index = listIndexOf(*box, box->Text());
    if (index < 0)
        return false;
    box->setText(box->List(index));
    return true;
}

void frmНакладные::partyTyped(ComboBox* box)
{
    if (takeTypedParty(box))
        partyRefresh();
}

// Checks both boxes and tells the user the reason before returning false. Adding or changing a
// line needs two different parties from the lists; printing also accepts what a stored invoice
// already shows. A typed party may be taken over on the way, so the invoice can have another
// number after this call.
bool frmНакладные::PartiesUsable(PartyUse use)
{
    bool typed = false;
    for (ComboBox* box : {Combo1, Combo2}) {
        const QString text = box->Text();
        const QString& shownParty = box == Combo1 ? shown_.FromParty : shown_.ToParty;
        if (text == kAddPartyPrompt || text.trimmed().isEmpty()) {
            // A blank party that the invoice was shown with does not stop its printing; one
            // blanked since then does.
            if (use == PartyUse::Print && text == shownParty)
                continue;
            MsgBox(QStringLiteral("Определите Откого/Кому!"), vbExclamation);
            return false;
        }
        const int index = listIndexOf(*box, text);
        // A counterparty no longer in the list can still be printed on its invoice, because the
        // text equals the shown party, but no line can be entered for it.
        if (index < 0 && (use == PartyUse::Line || text != shownParty)) {
            MsgBox(QStringLiteral("Контрагента \"%1\" нет в списке %2 Выберите его из списка или добавьте кнопкой "
                                  "\"+\".")
                       .arg(text, box == Combo1 ? QStringLiteral("ОТКОГО.") : QStringLiteral("КОМУ.")),
                   vbCritical);
            return false;
        }
        // The call stands before the || so that it runs for the second box even when the first has
        // already set typed.
        typed = takeTypedParty(box) || typed;
    }
    // One refresh after the loop serves both boxes, so two typed parties cost one new number and
    // the number is not chosen for a half-changed pair.
    if (typed)
        partyRefresh();
    // The same name can stand in both boxes, since warehouses may be offered on either side.
    if (use == PartyUse::Line && sameParty(Combo1->Text(), Combo2->Text())) {
        MsgBox(shown_.operation.OperationMode == modes::kTransfer
                   ? QStringLiteral("Нельзя перемещать товар на тот же склад!")
                   : QStringLiteral("ОТКОГО и КОМУ совпадают! Выберите другого контрагента."),
               vbCritical);
        return false;
    }
    return true;
}

// Holds the number as well as writing it. After assignNumber, partyRefresh and dateRefresh depend
// on this call to make the new number this window's.
void frmНакладные::writeHeadline()
{
    HoldShownNumber(this, shown_.DocumentNumber);
    Label1->setCaption(QStringLiteral("НАКЛАДНАЯ ") + shown_.operation.InvoiceKindWord + QStringLiteral("  № ")
                       + QString::number(shown_.DocumentNumber) + QStringLiteral("   от "));
}

// FillDocumentGrid has no parameters and finds its grid, controls and filter in Shared, so they
// are set again before each fill. The filter uses the shown number, whatever Shared.DocumentNumber
// says.
void frmНакладные::DrawInvoice()
{
    Shared.DocumentGrid = MSFНакладная;
    Shared.FromControl = Combo1;
    Shared.ToControl = Combo2;
    Shared.TotalControl = Text1;
    Shared.SumTotalControl = Text2;
    Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {shown_.DocumentNumber});
    FillDocumentGrid();
}

// ActOnShownInvoice brings back the former parties along with the rest, so the boxes are read
// after it. The card follows last, when number and parties already agree.
void frmНакладные::partyRefresh()
{
    ActOnShownInvoice();
    Shared.FromParty = Combo1->Text();
    Shared.ToParty = Combo2->Text();
    assignNumber();
    takeShown();
    writeHeadline();
    DrawInvoice();
    cardFollows();
}

void frmНакладные::dateRefresh()
{
    // The parties stay those the invoice was shown for; the boxes are not read again.
    ActOnShownInvoice();
    Shared.DocumentDate = DTPicker1->Value();
    assignNumber();
    // takeShown reads the boxes, where a name may be half typed and unchecked, so the parties are
    // saved around it and put back.
    const QString from = shown_.FromParty, to = shown_.ToParty;
    takeShown();
    shown_.FromParty = from;
    shown_.ToParty = to;
    writeHeadline();
    DrawInvoice();
    cardFollows();
}

void frmНакладные::print()
{
    WaitCursor wait;
    // Fewer than three rows means the headings and the blank row, with no line between them.
    if (MSFНакладная->Rows() < 3) {
        MsgBox(QStringLiteral("Пустую накладную не печатаю!"), vbCritical);
        return;
    }
    if (!PartiesUsable(PartyUse::Print))
        return;
    // The export lays out an invoice in the mode "Накладные" and leaves the mode empty; the
    // window goes on with its operation afterwards.
    ActOnShownInvoice();
    Shared.OperationMode = modes::kInvoices;
    Shared.CurrentControl = MSFНакладная;
    // The export borrows these pointers for the date and the sum. DrawInvoice points them back at
    // the first party box and the count of items before its next fill.
    Shared.FromControl = DTPicker1;
    Shared.TotalControl = Text2;
    // The cash book may have moved the section meanwhile; its title would overwrite the head.
    ExportGridToExcelUnder(modes::kSectionOperations);
    ActOnShownInvoice();
}

// runMenuItem tells the items apart by these names, so a name must be changed in both places. The
// row of dashes and "Отмена" have no branch there and do nothing.
std::vector<MenuItem> frmНакладные::InvoiceMenu()
{
    return {
        {QStringLiteral("mnuДобавить"), QStringLiteral("Добавить строку")},
        {QStringLiteral("mnuИзменить"), QStringLiteral("Изменить строку")},
        {QStringLiteral("mnuУдалить"), QStringLiteral("Удалить строку")},
        {QStringLiteral("mnuEmpry"), QString(46, QChar('-')), false},
        {QStringLiteral("mnuОплатить"), QStringLiteral("Оплатить выбранный товар")},
        {QStringLiteral("mnuОплатитьНакладную"), QStringLiteral("Оплатить всю накладную")},
        {QStringLiteral("mnuОтмена"), QStringLiteral("Отмена")},
    };
}

// A right click does not pick a line: the menu gets the line and goods remembered at the last
// other click.
void frmНакладные::gridMouseDown(int button)
{
    if (button == vbRightButton)
        popUpMenu();
    else
        selectLine();
}

void frmНакладные::selectLine()
{
    WaitCursor wait;
    ActOnShownInvoice();
    const int row = MSFНакладная->Row();
    Shared.ItemName = MSFНакладная->TextMatrix(row, 2);
    // The blank row has no numeric key and gives 0, which runMenuItem reads as no line picked for
    // payment.
    bool numeric = false;
    const int key = MSFНакладная->TextMatrix(row, 0).trimmed().toInt(&numeric);
    Shared.SelectedLineCode = numeric ? key : 0;

    // Emptied first, because a lookup that finds nothing leaves the former value and the item
    // would get the group of the one before it.
    Shared.GoodsGroup.clear();
    Shared.LookupTable = QStringLiteral("Отчет");
    Shared.CurrentControl = MSFНакладная;
    LookUpGoodsGroup();
    if (!Shared.ItemName.isEmpty()) {
        // A lookup leaves a value whose row is missing as it was: no stale grid kind.
        Shared.SizeKind = codes::kNoGrid;
        LoadGoodsCard();
    }
    // Remembered before the return below, so that a click on the blank row also clears the earlier
    // pick.
    selectedLine_ = Shared.SelectedLineCode;
    selectedItem_ = GoodsVariables::fromShared();
    if (Shared.ItemName.isEmpty())
        return;
    MSFСетка->hide();
    if (Shared.SizeKind == codes::kNoGrid)
        return;
    MSFСетка->show();
    Shared.CurrentControl = MSFСетка;
    BuildSizeGrid();
    MSFСетка->setHeight(Shared.SizeGridHeight);
    MSFСетка->setWidth(Shared.SizeGridWidth);
    // The size grid goes below the row if it fits, otherwise it is moved up by its own height.
    // With an invoice grid 8150 high and a size grid of 1095, a cell at 3000 gives a top of 5000,
    // while one at 7500 would reach 8595 and gives 8405.
    const int cellTop = MSFНакладная->CellTop();
    MSFСетка->setTop(MSFНакладная->Height() > cellTop + Shared.SizeGridHeight ? cellTop + 2000
                                                                              : cellTop - Shared.SizeGridHeight + 2000);
    Shared.ToParty = Combo2->Text();
    Shared.CurrentControl = MSFСетка;
    FillLineSizeGrid();
}

void frmНакладные::popUpMenu()
{
    WaitCursor wait;
    MSFСетка->hide();
    if (Combo1->Text() == kAddPartyPrompt || Combo2->Text() == kAddPartyPrompt) {
        MsgBox(QStringLiteral("Определите Откого/Кому!"), vbExclamation);
        return;
    }
    // An empty result means the menu was closed without a choice, and Shared is then left alone.
    const std::optional<QString> chosen =
        PopupMenu(InvoiceMenu(), this, ScreenWidth() / 2.0, MSFНакладная->CellTop() + 1800, true);
    wait.release();
    if (!chosen)
        return;
    // The menu item acts on the invoice shown here and the line picked in it, whatever another
    // window left meanwhile.
    ActOnShownInvoice();
    // ActOnShownInvoice restores the document but not the pick, so the line and its goods are put
    // back here. Payment and the checks on a change use them; a deletion reads the grid's current
    // row itself.
    Shared.SelectedLineCode = selectedLine_;
    selectedItem_.install();
    runMenuItem(*chosen);
}

// True means the change is refused and the user has been told. Deleting a line does not ask this,
// as the message itself allows it.
bool frmНакладные::revisionRefused() const
{
    if (shown_.operation.InvoiceKindWord != QStringLiteral("ПО РЕВИЗИИ"))
        return false;
    MsgBox(QStringLiteral("В эти накладные нельзя вносить изменений! Можно только удалить строку накладной и "
                          "ввести остатки заново."),
           vbCritical);
    return true;
}

// The stock-taking check comes first because PartiesUsable can renumber the invoice, which must
// not happen to one that is refused anyway.
bool frmНакладные::addOrChangeRefused()
{
    if (revisionRefused())
        return true;
    if (!PartiesUsable(PartyUse::Line))
        return true;
    // A typed party taken as chosen has renumbered the invoice.
    ActOnShownInvoice();
    return false;
}

namespace {

// The journal kind the goods card posts under the current operation; empty outside the invoice
// operations.
QString kindOfOperation()
{
    // Returns are posted by the way the goods move: a buyer's return comes in like a purchase, a
    // return to the supplier goes out like a sale.
    const QString& mode = Shared.OperationMode;
    if (mode == modes::kPurchase || mode == modes::kReturnFromBuyer)
        return codes::kKindPurchase;
    if (mode == modes::kSale || mode == modes::kReturnToSupplier)
        return codes::kKindSale;
    if (mode == modes::kTransfer)
        return codes::kKindTransfer;
    return QString();
}

} // namespace

bool frmНакладные::changeWouldMisplaceLine() const
{
    const QString kind = kindOfOperation();
    if (kind.isEmpty() || Shared.OperationKind != kind)
        return true;
    // A buyer's return listed with the purchases would come back as a purchase, and so on.
    const db::Recordset line = mainDb().query(
        QStringLiteral("SELECT \"Вид\", \"Инфо\" FROM \"Отчет\" WHERE \"Код\" = ?"), {Shared.SelectedLineCode});
    // A line that is gone cannot be misplaced. False lets the change go on to DeleteInvoiceLine,
    // which reports the missing line and redraws the invoice.
    if (line.RecordCount() == 0)
        return false;
    // The kind alone is not enough, since a purchase and a buyer's return share one; the info text
    // tells them apart.
    return line.Fields(0).toString() != kind ||
           line.Fields(1).toString() != JournalLineInfo(Shared.OperationMode, Shared.TransferDirection);
}

bool frmНакладные::addWouldMixKinds() const
{
    // Outside the invoice operations the goods card posts nothing.
    const QString kind = kindOfOperation();
    if (kind.isEmpty())
        return false;
    if (Shared.OperationKind != kind)
        return true;
    // One line of another kind is enough to refuse: a purchase added under a number with two sale
    // lines counts 2. A number without lines counts 0 and accepts any kind.
    return mainDb()
               .scalar(QStringLiteral("SELECT count(*) FROM \"Отчет\" WHERE \"Номер\" = ? AND \"Вид\" <> ?"),
                       {Shared.DocumentNumber, kind})
               .toInt64() > 0;
}

// Expects Shared to hold the shown invoice and the remembered pick, as popUpMenu leaves them.
void frmНакладные::runMenuItem(const QString& name)
{
    if (name == QStringLiteral("mnuДобавить")) {
        // Has to precede addWouldMixKinds: a typed party may renumber the invoice, and that check
        // counts the lines under the number then in Shared.
        if (addOrChangeRefused())
            return;
        // A stored invoice opened with the operation of another one (a debt after a sale).
        if (addWouldMixKinds()) {
            MsgBox(QStringLiteral("В эту накладную здесь нельзя добавить строку: введите её в окне операции."),
                   vbExclamation);
            return;
        }
        frmИнфтов* card = forms::Show<frmИнфтов>();
        // The card is given its window before it is told to follow the invoice, since a card just
        // shown may belong to no window or to another one.
        card->InvoiceWindow = this;
        card->FollowInvoice();
    } else if (name == QStringLiteral("mnuОплатить")) {
        if (Shared.SelectedLineCode == 0)
            MsgBox(QStringLiteral("Не выбран тоывар! Оплата не произведена."), vbCritical);
        else
            PayDocumentLine();
    } else if (name == QStringLiteral("mnuОплатитьНакладную")) {
        PayDocument();
    } else if (name == QStringLiteral("mnuИзменить")) {
        // A stock-taking invoice refuses every change, whatever window opened it.
        if (revisionRefused())
            return;
        // Nothing picked: nothing to change.
        if (Shared.ItemName.isEmpty())
            return;
        // A change deletes the line for re-entry on the goods card, which posts it under the
        // current operation. Opened from the goods history or as a debt that operation may be
        // none or another one, and the line would be lost or entered as something else.
        if (changeWouldMisplaceLine()) {
            MsgBox(QStringLiteral("Эту строку здесь изменить нельзя: удалите её и введите заново в окне операции."),
                   vbExclamation);
            return;
        }
        // The parties are checked last, so that a change refused for another reason does not
        // renumber the invoice.
        if (!addOrChangeRefused())
            ChangeInvoiceLine(*this);
    } else if (name == QStringLiteral("mnuУдалить")) {
        DeleteSelectedInvoiceLine(*this);
    }
}
