/*
 * Builds the goods card window, wires its controls and keeps what it shows in step with the
 * invoice and the stock. Form_Load settles the mode and warehouse; choosing a group then lists its
 * goods, picking a row fills the card, and the buttons pass the window on to the dictionary,
 * operation, size grid and posting functions. Much of the data travels through Shared, which other
 * code writes too, so the card keeps its own CardMode, CardWarehouse and ShownItem. ShownItem has
 * to be taken after the card is filled and installed again before code that reads the item from
 * Shared.
 */
#include "documents/goods_card.h"

#include "documents/goods_card_filling.h"
#include "documents/goods_catalogue_edits.h"
#include "documents/goods_dictionaries.h"
#include "documents/goods_operations.h"
#include "documents/invoice_window.h"
#include "documents/line_posting.h"
#include "documents/size_grid_entry.h"
#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "shell/help_window.h"
#include "shared/codes.h"
#include "shared/list_fillers.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"
#include "shared/stock_notices.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

using namespace forms;

namespace {

// The prompts double as markers for "nothing chosen": Check1_Click compares the group box with the
// first two and Check2_Click compares the warehouse box with the third, so a changed wording must
// stay shared through these constants.
const QString kGroupPrompt = QStringLiteral("Определите группу товара");
const QString kNoGroupPrompt = QStringLiteral("Добавьте группу ->>>");
const QString kWarehousePrompt = QStringLiteral("Определите склад");
const QString kNoPrice = QStringLiteral("Цена отсутствует");


// The small pictures of the picture buttons, drawn here so that they need no files.
enum class Glyph { Plus, Pen, Save, Cross };
// Draws on a transparent 16 by 16 pixmap, so the button's own face shows around the strokes.
QPixmap glyph(Glyph g)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pa(&p);
    pa.setRenderHint(QPainter::Antialiasing);
    switch (g) {
    case Glyph::Plus:
        pa.setPen(QPen(QColor(0, 128, 0), 3));
        pa.drawLine(8, 2, 8, 14);
        pa.drawLine(2, 8, 14, 8);
        break;
    case Glyph::Pen:
        pa.setPen(QPen(QColor(0, 0, 160), 2));
        pa.drawLine(3, 13, 13, 3);
        pa.drawLine(2, 14, 5, 14);
        break;
    case Glyph::Save:
        pa.setPen(QPen(QColor(40, 40, 40), 1));
        pa.setBrush(QColor(70, 110, 190));
        pa.drawRect(2, 2, 12, 12);
        pa.setBrush(Qt::white);
        pa.drawRect(5, 2, 6, 5);
        break;
    case Glyph::Cross:
        pa.setPen(QPen(QColor(192, 0, 0), 3));
        pa.drawLine(3, 3, 13, 13);
        pa.drawLine(13, 3, 3, 13);
        break;
    }
    return p;
}

// A missing icon file gives a null QIcon, so the window still opens without a picture of its own.
QIcon cardIcon()
{
    const QString path = files::assetPath(QStringLiteral("icon.svg"));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// The fixed rows and columns go to zero before the totals do, so that at no step does the grid
// have more fixed rows or columns than it has in all.
void layOutEmpty(FlexGrid* g)
{
    g->Clear();
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(0);
    g->setCols(0);
}

// The registry gives this window under its name, in place of any stand-in.
const bool registered = [] {
    // The lambda runs while the namespace-scope constant is initialised, so the form gets
    // registered without any explicit call.
    registerForm<frmИнфтов>();
    return true;
}();

} // namespace

// Creates every control once, in parent-before-child order, since each frame must exist before it
// is handed to its children. Several controls share one place on purpose, and Form_Load or
// PickCurrentItem decides which of them is seen.
frmИнфтов::frmИнфтов()
{
    Move(0, 0, 8880, 6810);
    setBackColor(vbButtonFace);
    setCaption(QStringLiteral("Информация о товаре"));

    Frame1 = make<Frame>(this, "Frame1", 120, 120, 3975, 6615);
    Frame1->setCaption(QStringLiteral("Выбор товара"));
    Combo1 = make<ComboBox>(Frame1, "Combo1", 120, 300, 3240, 315);
    Combo1->setText(kGroupPrompt);
    Command15 = make<CommandButton>(Frame1, "Command15", 3420, 300, 435, 315);
    Command15->setPicture(glyph(Glyph::Plus));
    Check1 = make<CheckBox>(Frame1, "Check1", 120, 720, 2500, 300);
    Check1->setCaption(QStringLiteral("Товар новый?"));
    // The grids are made with new and a Qt parent, so the frame deletes them and this class must
    // not. Their object names are set by hand here, where the other controls get theirs through
    // make.
    MSFТовар = new FlexGrid(Frame1);
    MSFТовар->setObjectName(QStringLiteral("MSFТовар"));
    MSFТовар->Move(120, 1080, 3735, 5400);

    Frame2 = make<Frame>(this, "Frame2", 4200, 120, 7095, 6615);
    Frame2->setCaption(QStringLiteral("Информация о товаре"));
    Label3 = make<Label>(Frame2, "Label3", 120, 330, 1980, 255);
    Label3->setCaption(QStringLiteral("Наименование"));
    Text2 = make<TextBox>(Frame2, "Text2", 2160, 300, 4815, 315);
    Label4 = make<Label>(Frame2, "Label4", 120, 730, 1980, 255);
    Label4->setCaption(QStringLiteral("Цена закупки"));
    Text3 = make<TextBox>(Frame2, "Text3", 2160, 700, 1500, 315);
    Label7 = make<Label>(Frame2, "Label7", 120, 1130, 1980, 255);
    Label7->setCaption(QStringLiteral("Общее количество"));
    Text8 = make<TextBox>(Frame2, "Text8", 2160, 1100, 1500, 315);
    // Lies over Text8 on the same row. Text8 takes a quantity in the invoice modes;
    // PickCurrentItem hides it and shows this supplier box in the goods mode.
    Combo6 = make<ComboBox>(Frame2, "Combo6", 1960, 1100, 1700, 315);
    Label8 = make<Label>(Frame2, "Label8", 120, 1530, 1980, 255);
    Label8->setCaption(QStringLiteral("Единицы измерения"));
    Combo4 = make<ComboBox>(Frame2, "Combo4", 2160, 1500, 1500, 315);
    Command14 = make<CommandButton>(Frame2, "Command14", 3720, 1500, 435, 315);
    Command14->setPicture(glyph(Glyph::Plus));
    Command14->setToolTipText(QStringLiteral("Добавить единицу измерения"));
    Command8 = make<CommandButton>(Frame2, "Command8", 4200, 1500, 435, 315);
    Command8->setPicture(glyph(Glyph::Pen));
    Text1 = make<TextBox>(Frame2, "Text1", 4800, 700, 2175, 750, true);
    Text1->setText(QStringLiteral("Текущее значение\nбудет записано в\nбазу данных !"));
    Text1->setLocked(true);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->textArea()->setFrameShape(QFrame::NoFrame);
    Text1->textArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setForeColor(0x000000FF);
    Text1->setBackColor(vbMenuBar);

    Frame5 = make<Frame>(Frame2, "Frame5", 120, 1920, 6855, 900);
    Frame5->setCaption(QStringLiteral("Можно ввести любое количество цен продажи"));
    Combo3 = make<ComboBox>(Frame5, "Combo3", 120, 360, 2640, 315);
    Combo3->setText(QStringLiteral("Название цены продажи"));
    Text4 = make<TextBox>(Frame5, "Text4", 2820, 360, 1500, 315);
    Text4->setText(QStringLiteral("Величина"));
    Command6 = make<CommandButton>(Frame5, "Command6", 4380, 360, 435, 315);
    Command6->setPicture(glyph(Glyph::Save));
    Command6->setToolTipText(QStringLiteral("Добавить новое значение или изменить существующее"));
    Command13 = make<CommandButton>(Frame5, "Command13", 4860, 360, 435, 315);
    Command13->setPicture(glyph(Glyph::Pen));
    Command13->setToolTipText(QStringLiteral("Изменить название цены для всех товаров"));
    Command16 = make<CommandButton>(Frame5, "Command16", 5340, 360, 435, 315);
    Command16->setPicture(glyph(Glyph::Cross));
    Command16->setToolTipText(QStringLiteral("Удалить цену из базы данных"));
    Command17 = make<CommandButton>(Frame5, "Command17", 6360, 360, 315, 315);
    Command17->setCaption(QStringLiteral("?"));

    Frame3 = make<Frame>(Frame2, "Frame3", 120, 2940, 3180, 1320);
    Frame3->setCaption(QStringLiteral("Размерная сетка"));
    Command1 = make<CommandButton>(Frame3, "Command1", 120, 300, 2160, 375);
    Command1->setCaption(QStringLiteral("Создать сетку"));
    Combo2 = make<ComboBox>(Frame3, "Combo2", 120, 840, 2940, 315);
    Combo2->setText(QStringLiteral("Выбор сетки"));
    Command18 = make<CommandButton>(Frame3, "Command18", 2745, 330, 315, 315);
    Command18->setCaption(QStringLiteral("?"));

    Frame4 = make<Frame>(Frame2, "Frame4", 3360, 2940, 3615, 1560);
    Frame4->setCaption(QStringLiteral("Операции с товаром"));
    // The three arrays and the assignments after the loop are tied together by index alone, so a
    // change of order has to be made in all of them. Index 2, for example, gives Command4 with the
    // caption "Поместить в удаленные" at top 270 + 2 * 315 = 900, and Command22 as its help button
    // on the same row.
    const char* opNames[] = {"Command2", "Command3", "Command4", "Command5"};
    const char* opCaptions[] = {"Посмотреть историю", "Восстановить из удаленных", "Поместить в удаленные",
                                "Удалить полностью"};
    const char* helpNames[] = {"Command24", "Command23", "Command22", "Command19"};
    CommandButton* ops[4];
    CommandButton* helps[4];
    for (int i = 0; i < 4; ++i) {
        ops[i] = make<CommandButton>(Frame4, opNames[i], 120, 270 + i * 315, 2940, 300);
        ops[i]->setCaption(QString::fromUtf8(opCaptions[i]));
        helps[i] = make<CommandButton>(Frame4, helpNames[i], 3150, 270 + i * 315, 300, 300);
        helps[i]->setCaption(QStringLiteral("?"));
    }
    Command2 = ops[0];
    Command3 = ops[1];
    Command4 = ops[2];
    Command5 = ops[3];
    Command24 = helps[0];
    Command23 = helps[1];
    Command22 = helps[2];
    Command19 = helps[3];

    Command7 = make<CommandButton>(Frame2, "Command7", 120, 4380, 1440, 420);
    Command7->setCaption(QStringLiteral("Добавить"));
    Check2 = make<CheckBox>(Frame2, "Check2", 1680, 4560, 2400, 300);
    Check2->setCaption(QStringLiteral("Посмотреть рамеры"));
    // Shares its place with Label1: the goods mode hides the label and shows this warehouse box,
    // the other modes keep the label.
    Combo5 = make<ComboBox>(Frame2, "Combo5", 120, 4950, 2450, 315);
    Label1 = make<Label>(Frame2, "Label1", 120, 4980, 4800, 255);
    Label1->setCaption(QStringLiteral("Размерная сетка:"));
    MSFРазмернаяСетка = new FlexGrid(Frame2);
    MSFРазмернаяСетка->setObjectName(QStringLiteral("MSFРазмернаяСетка"));
    MSFРазмернаяСетка->Move(120, 5340, 6855, 1155);

    // A disabled button serves as the backdrop of the size grid entry panel: at 3735 by 2415 it
    // juts out on all sides of Frame6, which is 3495 by 2175, and covers the controls beneath.
    Command20 = make<CommandButton>(Frame2, "Command20", 140, 300, 3735, 2415);
    Command20->setEnabled(false);
    Frame6 = make<Frame>(Frame2, "Frame6", 240, 400, 3495, 2175);
    Frame6->setCaption(QStringLiteral("Ввод параметров размерной сетки"));
    // Without its own filled background the frame would let the backdrop show through between its
    // controls.
    Frame6->setAutoFillBackground(true);
    Label6 = make<Label>(Frame6, "Label6", 120, 390, 1000, 255);
    Label6->setCaption(QStringLiteral("Название"));
    Text7 = make<TextBox>(Frame6, "Text7", 1200, 360, 2175, 285);
    Label2 = make<Label>(Frame6, "Label2", 120, 750, 1000, 255);
    Label2->setCaption(QStringLiteral("Размер"));
    Text5 = make<TextBox>(Frame6, "Text5", 1200, 720, 975, 285);
    Command9 = make<CommandButton>(Frame6, "Command9", 2280, 720, 1095, 255);
    Command9->setCaption(QStringLiteral("Добавить"));
    Label5 = make<Label>(Frame6, "Label5", 120, 1110, 1000, 255);
    Label5->setCaption(QStringLiteral("Рост"));
    Text6 = make<TextBox>(Frame6, "Text6", 1200, 1080, 975, 285);
    Command10 = make<CommandButton>(Frame6, "Command10", 2280, 1080, 1095, 255);
    Command10->setCaption(QStringLiteral("Добавить"));
    Command11 = make<CommandButton>(Frame6, "Command11", 360, 1680, 975, 375);
    Command11->setCaption(QStringLiteral("Готово"));
    Command12 = make<CommandButton>(Frame6, "Command12", 1560, 1680, 1095, 375);
    Command12->setCaption(QStringLiteral("Отмена"));
    Command21 = make<CommandButton>(Frame6, "Command21", 3000, 1750, 250, 250);
    Command21->setCaption(QStringLiteral("?"));
    // The order matters: the backdrop is raised over the other controls of Frame2 first, then the
    // panel over the backdrop. Both stay hidden until a size grid is being defined.
    Command20->raise();
    Frame6->raise();
    Command20->hide();
    Frame6->hide();

    // Comes after all the controls are made, because the handlers are attached through the control
    // pointers.
    connectHandlers();
    party_names::Watch(this, [this](const party_names::Change& change) { followParty(change); });
    stock_notices::Watch(this, [this] { RefreshGoodsList(); });
}

// Every handler captures this and reads the controls when it runs, not when it is attached. The
// constructor calls this once.
void frmИнфтов::connectHandlers()
{
    Combo1->Click += [this] { Combo1_Click(); };
    MSFТовар->MouseDown += [this](int button, int, double, double) { MSFТовар_MouseDown(button); };
    Check1->Click += [this] { Check1_Click(); };
    Combo2->Click += [this] { Combo2_Click(); };
    Combo3->Click += [this] { Combo3_Click(); };
    // The unit goes into both copies. If only Shared had it, the next install of ShownItem would
    // bring the former unit back.
    Combo4->Click += [this] { Shared.SelectedUnit = ShownItem.SelectedUnit = Combo4->Text(); };
    Combo5->Click += [this] { Combo5_Click(); };
    Check2->Click += [this] { Check2_Click(); };
    // A click empties the box, so the prompt or old price need not be deleted by hand, and lets
    // the new value be saved.
    Text4->Click += [this] {
        Text4->setText(QString());
        Command6->setEnabled(true);
    };
    // In the invoice modes PickCurrentItem leaves Command7 disabled, and this click enables it
    // again, so a line is added only after the user has gone to the quantity box.
    Text8->Click += [this] {
        Command7->setEnabled(true);
        Text8->setText(QString());
    };
    Text5->Change += [this] { Command9->setEnabled(true); };
    Text6->Change += [this] { Command10->setEnabled(true); };
    Command7->Click += [this] { Command7_Click(); };

    Command17->Click += [this] { ShowHelp(QStringLiteral("Цена продажи")); };
    Command18->Click += [this] { ShowHelp(QStringLiteral("Создать сетку")); };
    Command21->Click += [this] { ShowHelp(QStringLiteral("Размерная сетка")); };
    Command24->Click += [this] { ShowHelp(QStringLiteral("История")); };
    Command23->Click += [this] { ShowHelp(QStringLiteral("Из удаленных")); };
    Command22->Click += [this] { ShowHelp(QStringLiteral("В удаленные")); };
    Command19->Click += [this] { ShowHelp(QStringLiteral("Удалить")); };

    Command15->Click += [this] { goods_dictionaries::AddGroup(*this); };
    Command14->Click += [this] { goods_dictionaries::AddUnit(*this); };
    Command8->Click += [this] { goods_dictionaries::RenameUnit(*this); };
    Command6->Click += [this] { goods_dictionaries::SavePriceValue(*this); };
    Command13->Click += [this] { goods_dictionaries::RenamePriceName(*this); };
    Command16->Click += [this] { goods_dictionaries::DeletePriceName(*this); };

    // ShowHistory is not given the window as its neighbours are, so the card's item is put into
    // Shared first; another window may have left a different item there.
    Command2->Click += [this] {
        InstallShownItem();
        goods_operations::ShowHistory();
    };
    Command3->Click += [this] { goods_operations::RestoreFromDeleted(*this); };
    Command4->Click += [this] { goods_operations::MoveToDeleted(*this); };
    Command5->Click += [this] { goods_operations::DeleteCompletely(*this); };

    Command1->Click += [this] { size_grid::OpenDefinition(*this); };
    Command9->Click += [this] { size_grid::AddSize(*this); };
    Command10->Click += [this] { size_grid::AddHeight(*this); };
    Command11->Click += [this] { size_grid::Done(*this); };
    Command12->Click += [this] { size_grid::Cancel(*this); };
    MSFРазмернаяСетка->RowColChange += [this] { size_grid::RowColChange(*this); };
    MSFРазмернаяСетка->KeyPress += [this](int& key) { size_grid::KeyPress(*this, key); };
    MSFРазмернаяСетка->LeaveCell += [this] { size_grid::LeaveCell(*this); };
    MSFРазмернаяСетка->LostFocus += [this] { size_grid::LostFocus(*this); };
}

void frmИнфтов::Form_Load()
{
    // The mode and section are copied because other windows go on changing Shared while the card
    // is open. Later code asks CardMode, not Shared.OperationMode.
    CardMode = Shared.OperationMode;
    CardSection = Shared.MenuSection;
    setWindowIcon(cardIcon());
    Shared.IsNewGoods = false;
    Place(400, 900, 11530, Height());

    // The buttons take the height the neighbouring boxes really have, which need not be the one
    // asked for in the constructor.
    Command9->setHeight(Text5->Height());
    Command10->setHeight(Text5->Height());
    Command14->setHeight(Combo4->Height());
    Command15->setHeight(Combo1->Height());

    Combo5->hide();
    Combo5->setWidth(2450);
    Combo6->hide();
    // The box grows to the left only: 2160 - 200 = 1960 for the left edge and 1500 + 200 = 1700
    // for the width keep the right edge at 3660, in line with Text8.
    Combo6->setLeft(Text8->Left() - 200);
    Combo6->setWidth(Text8->Width() + 200);
    Command20->hide();
    Frame6->hide();
    // Nothing can be edited until there is something to edit: PickCurrentItem or Check1_Click
    // enables the frame again.
    Frame2->setEnabled(false);
    const QString mode = Shared.OperationMode;
    Frame4->setEnabled(mode == modes::kGoods);

    ClearSizeGrid();
    layOutEmpty(MSFТовар);
    MSFТовар->setBackColorBkg(vbButtonFace);
    MSFТовар->setEnabled(false);

    // The list fillers take no argument; the box they are to fill is named through
    // Shared.CurrentControl, so it has to be set just before the call.
    Shared.CurrentControl = Combo1;
    FillGroupCombo();
    FillSizeGridCombo();

    // An invoice mode takes both parties from the boxes of the invoice window, and the one whose
    // stock is affected becomes the current warehouse.
    if (modes::IsInvoiceMode(mode)) {
        const InvoiceControls inv = invoiceWindow();
        Shared.CurrentWarehouse = ShowInvoiceParties(mode, inv.Combo1->Text(), inv.Combo2->Text());
    } else if (mode == modes::kGoods) {
        setCaption(QStringLiteral("Информация о товаре"));
    } else {
        setCaption(QStringLiteral("Режим = ") + mode + Shared.CurrentWarehouse);
    }
    InvoiceWindow = forms::Registry::instance().find(QStringLiteral("frmНакладные"));
    // Comes after the branches above: an invoice mode has just set the shared warehouse, while the
    // other modes start with the one already there.
    CardWarehouse = Shared.CurrentWarehouse;

    // In the goods mode the same controls serve the catalogue: the quantity row turns into the
    // supplier row, the size grid label gives way to the warehouse box, and the main button
    // changes an item instead of adding a line.
    if (mode == modes::kGoods) {
        Text8->setEnabled(false);
        Label1->hide();
        Combo5->show();
        Shared.CounterpartyType = codes::kWarehouse;
        Shared.CurrentControl = Combo5;
        FillCounterpartyCombo();
        // Set after the filling, so that whatever text the filler leaves is replaced. Check2_Click
        // relies on this exact text to see that no warehouse has been chosen.
        Combo5->setText(kWarehousePrompt);
        Command7->setCaption(QStringLiteral("Изменить"));
        Frame3->setEnabled(false);
        Label7->setCaption(QStringLiteral("Поставщик"));
    }
    // A new item can be entered only while purchasing; FollowInvoice applies the same rule when
    // the mode changes.
    Check1->setVisible(mode == modes::kPurchase);
    setStatusText(QString());
}

void frmИнфтов::Form_Activate()
{
    Frame4->setEnabled(CardMode == modes::kGoods);
    // Back on the card: its invoice and the stock may have changed in the windows used meanwhile.
    FollowInvoice();
    // FollowInvoice refills the list only when the warehouse differs. This call covers stock that
    // changed within the same warehouse, and the goods mode, where FollowInvoice returns at once.
    RefreshGoodsList();
}

// Sets the card's warehouse and caption together and returns the warehouse. With parties A and B,
// a purchase or a buyer's return works on B, a transfer works on A but names both, and any other
// mode works on A and names only A.
QString frmИнфтов::ShowInvoiceParties(const QString& mode, const QString& from, const QString& to)
{
    // The warehouse whose stock the line changes, the source one of a transfer.
    const bool intoWarehouse = mode == modes::kPurchase || mode == modes::kReturnFromBuyer;
    CardWarehouse = intoWarehouse ? to : from;
    if (intoWarehouse)
        setCaption(QStringLiteral("Режим = ") + mode + QStringLiteral(" на склад: ") + to);
    else if (mode == modes::kTransfer)
        setCaption(QStringLiteral("Режим = ") + mode + QStringLiteral(" со склада: ") + from + QStringLiteral(" на склад: ") +
                   to);
    else
        setCaption(QStringLiteral("Режим = ") + mode + QStringLiteral(" со склада: ") + from);
    return CardWarehouse;
}

// Takes over the mode and parties of the invoice on screen. Leaves the card as it is in the goods
// mode, when there is no invoice window for it, or when that window is not in an invoice mode.
void frmИнфтов::FollowInvoice()
{
    if (CardMode == modes::kGoods)
        return;
    const frmНакладные* invoice = InvoiceOfCard(*this);
    if (!invoice)
        return;
    const DocumentContext& shown = invoice->ShownInvoice();
    if (!modes::IsInvoiceMode(shown.operation.OperationMode))
        return;
    // Kept because ShowInvoiceParties overwrites CardWarehouse; the comparison below spares a
    // refill when only the mode or the other party changed.
    const QString before = CardWarehouse;
    CardMode = shown.operation.OperationMode;
    // The tick is taken off before its box is hidden, as the user could no longer reach it
    // afterwards.
    if (CardMode != modes::kPurchase && Check1->Value() == 1)
        Check1->setValue(0);
    Check1->setVisible(CardMode == modes::kPurchase);
    ShowInvoiceParties(CardMode, shown.FromParty, shown.ToParty);
    if (CardWarehouse != before)
        RefreshGoodsList();
}

// Rereads the list without disturbing work in progress. It may run from a stock notice while
// another window is using Shared, so whatever the filling changes there is saved first and put
// back at the end.
void frmИнфтов::RefreshGoodsList()
{
    // Nothing listed: no group chosen yet, or a new item begun.
    if (ListedGroup.isEmpty() || !MSFТовар->isEnabled() || Shared.IsNewGoods)
        return;
    // Guards the goods variables for the length of this function; the remaining shared values are
    // saved and restored by hand.
    const KeepGoodsVariables goods;
    const QString warehouse = Shared.CurrentWarehouse;
    const int counter = Shared.LoopCounter, recordNo = Shared.RecordNo;
    const int gridHeight = Shared.SizeGridHeight, gridWidth = Shared.SizeGridWidth;
    // A QPointer turns null if the widget is destroyed meanwhile, so no dangling pointer is put
    // back.
    const QPointer<QWidget> control = Shared.CurrentControl;
    const int row = MSFТовар->Row();
    // Row 0 is the heading, so only rows from 1 count. The name stays empty when no item row is
    // current, and then no row is selected again below.
    const QString current = row >= 1 && row < MSFТовар->Rows() && MSFТовар->Cols() > 1 ? MSFТовар->TextMatrix(row, 1)
                                                                                      : QString();
    // FillGoodsList reads the group from Shared. The group listed last is used, since Shared may
    // by now hold that of another window.
    Shared.GoodsGroup = ListedGroup;
    FillGoodsList();
    // The row is found again by name, not by number, because goods added or gone since the last
    // reading shift the rows.
    for (int r = 1; r < MSFТовар->Rows(); ++r)
        if (!current.isEmpty() && MSFТовар->TextMatrix(r, 1) == current)
            MSFТовар->setRow(r);
    // The stock view by sizes shows the stock as stored too.
    if (Check2->Value() == 1 && !ShownItem.ItemName.isEmpty()) {
        // Shared must describe the card's item before its stock by sizes is redrawn.
        ShownItem.install();
        RedrawSizeGridStock(*MSFРазмернаяСетка, CardWarehouse);
    }
    Shared.CurrentWarehouse = warehouse;
    Shared.LoopCounter = counter;
    Shared.RecordNo = recordNo;
    Shared.SizeGridHeight = gridHeight;
    Shared.SizeGridWidth = gridWidth;
    Shared.CurrentControl = control;
}

// The order counts: the grid is enabled and the group stored before the filling, which queries by
// that group, and the old item is forgotten so that no later operation acts on goods of the former
// group.
void frmИнфтов::Combo1_Click()
{
    MSFТовар->setEnabled(true);
    Shared.GoodsGroup = Combo1->Text();
    // Another group chosen: the card shows no item until one is picked from it.
    ForgetShownItem();
    Combo6->Clear();
    FillGoodsList();
    if (Check1->Value() == 1)
        Check1->setValue(0);
    ClearGoodsCard();
    ClearSizeGrid();
}

// Lists the goods of Shared.GoodsGroup with their total quantity. Column 0 has no width, the name
// is in column 1 and the total in column 2; the other methods read the name from column 1. An
// empty group leaves the heading and one blank row.
void frmИнфтов::FillGoodsList()
{
    FlexGrid* g = MSFТовар;
    g->Clear();
    // The fixed rows are dropped before the grid is resized, and the heading row is fixed only
    // once two rows exist.
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setCols(3);
    g->setRows(2);
    g->setFixedRows(1);
    g->setColWidth(0, 0);
    g->setColWidth(1, 2700);
    g->setColWidth(2, 600);
    g->setTextMatrix(0, 1, QStringLiteral("Наименование"));
    g->setTextMatrix(0, 2, QStringLiteral("Всего"));
    g->setColAlignment(1, flexAlignLeftCenter);

    // Remembered for RefreshGoodsList, which must reread this group even if Shared.GoodsGroup has
    // changed since.
    ListedGroup = Shared.GoodsGroup;
    Shared.CurrentWarehouse = CardWarehouse;
    // Only the service section of the goods mode adds up the stock of all warehouses; otherwise
    // the list is limited to the card's own.
    const bool allWarehouses = CardMode == modes::kGoods && CardSection == modes::kSectionService;
    // An item may have several stock rows and is listed once: rows with quantities 3 and 4 give a
    // single line with 7.
    const db::Recordset rs =
        allWarehouses
            ? mainDb().query(QStringLiteral("SELECT \"Наименование\", sum(\"Кво\") AS \"Кв\" FROM \"Товары\" "
                                            "WHERE \"Группа\" = ? GROUP BY \"Наименование\""),
                             {Shared.GoodsGroup})
            : mainDb().query(QStringLiteral("SELECT \"Наименование\", sum(\"Кво\") AS \"Кв\" FROM \"Товары\" "
                                            "WHERE \"Группа\" = ? AND \"Склад\" = ? GROUP BY \"Наименование\""),
                             {Shared.GoodsGroup, Shared.CurrentWarehouse});
    // Counts in grid rows, starting below the heading. The first item sets the grid to 2 rows and
    // fills row 1, the second sets it to 3 and fills row 2.
    Shared.LoopCounter = 1;
    for (const auto& row : rs.rows()) {
        g->setRows(Shared.LoopCounter + 1);
        // The sum is null when no stock row of the item has a quantity; the cell is then left
        // blank.
        g->setTextMatrix(Shared.LoopCounter, 2, row.at(1).isNull() ? QString() : row.at(1).toString());
        g->setTextMatrix(Shared.LoopCounter, 1, row.at(0).toString());
        ++Shared.LoopCounter;
    }
}

void frmИнфтов::MSFТовар_MouseDown(int button)
{
    if (button != vbLeftButton)
        return;
    PickCurrentItem();
}

// Shows the item of the current row. It clears the card, fills it, adapts the controls to the mode
// and takes the copy in ShownItem last, so that the copy holds all that was read on the way.
void frmИнфтов::PickCurrentItem()
{
    if (Check1->Value() == 1)
        MsgBox(QStringLiteral("Сбросьте флаг ввода нового товара"), vbExclamation);
    const int row = MSFТовар->Row();
    // An emptied grid or a current row out of range yields an empty name, which is reported below
    // like a click on the blank row.
    Shared.ItemName = (row >= 0 && row < MSFТовар->Rows() && MSFТовар->Cols() > 1) ? MSFТовар->TextMatrix(row, 1)
                                                                                     : QString();
    Shared.GoodsGroup = Combo1->Text();
    if (Shared.ItemName.isEmpty()) {
        Frame2->setEnabled(false);
        MsgBox(QStringLiteral("Не выбран товар!"), vbCritical);
        return;
    }
    // The stock by sizes on screen belongs to the previous item, so that view is switched off
    // before the card changes.
    if (Check2->Value() != 0)
        Check2->setValue(0);
    Frame2->setEnabled(true);
    // ClearGoodsCard also resets the shared grid name and kind, so it has to precede
    // ShowGoodsCard; the other way round it would wipe what was just shown.
    ClearGoodsCard();
    ShowGoodsCard();

    // Disabled until a quantity is entered, except in the goods mode, where edits can be saved
    // straight away.
    Command7->setEnabled(false);
    if (CardMode == modes::kGoods) {
        Command7->setEnabled(true);
        Text8->hide();
        Combo6->show();
        Shared.CurrentControl = Combo6;
        FillGoodsSupplierCombo();
        // The supplier and name are noted as first shown, before the user can edit them, so that
        // saving can tell the old values from the new ones.
        OldSupplier = Combo6->Text();
        Shared.OldGoodsName = Text2->Text();
    }
    if (!Shared.IsNewGoods)
        Frame3->setEnabled(false);
    // Read only after ShowGoodsCard, because ClearGoodsCard has reset the kind to "no grid".
    const bool sized = Shared.SizeKind != codes::kNoGrid;
    Check2->setEnabled(sized);
    Combo6->setEnabled(sized);
    Shared.GridQuantityTotal = 0;
    TakeShownItem();
}

void frmИнфтов::TakeShownItem() { ShownItem = GoodsVariables::fromShared(); }

// A new item counts as shown although it has no name in ShownItem yet.
bool frmИнфтов::ShowsItem() const { return Shared.IsNewGoods || !ShownItem.ItemName.isEmpty(); }

// The check for operations that need an item: on false the user has already been told and the
// caller has to stop; on true Shared describes the card's item.
bool frmИнфтов::ActOnShownItem()
{
    if (!ShowsItem()) {
        MsgBox(QStringLiteral("Не выбран товар! Операция не выполнена."), vbCritical);
        return false;
    }
    ShownItem.install();
    return true;
}

// Unlike ActOnShownItem, this asks nothing and shows no message, so with no item chosen it
// installs the blank one.
void frmИнфтов::InstallShownItem() { ShownItem.install(); }

void frmИнфтов::ForgetShownItem()
{
    // The unit and price-name boxes are emptied with it: no rename takes an old name they no
    // longer show.
    ShownItem = GoodsVariables();
    // A blank item still carries the chosen group and an explicit "no grid" kind, so that neither
    // is left to the defaults of GoodsVariables.
    ShownItem.GoodsGroup = Combo1->Text();
    ShownItem.SizeKind = codes::kNoGrid;
}

// Starts or ends the entry of a new item. Whatever was shown is forgotten first, even when one of
// the checks below then stops the entry.
void frmИнфтов::Check1_Click()
{
    Shared.ItemName.clear();
    ForgetShownItem();
    if (Combo1->Text() == kGroupPrompt || Combo1->Text() == kNoGroupPrompt) {
        MsgBox(QStringLiteral("Надо определить группу товара."), vbExclamation);
        return;
    }
    // With the tick off the list is enabled again, but it is not refilled here.
    if (Check1->Value() != 1) {
        Shared.IsNewGoods = false;
        MSFТовар->setEnabled(true);
        return;
    }
    // The text of the group box need not be a stored group, so the table is asked before a new
    // item can be attached to it.
    const db::Value found = mainDb().scalar(
        QStringLiteral("SELECT count(*) FROM \"Группа\" WHERE \"Наименование\" = ?"), {Combo1->Text()});
    if (found.toInt64() == 0) {
        MsgBox(QStringLiteral("Забыли записать группу! Повторите."), vbCritical);
        return;
    }
    // From here on ShowsItem is true, RefreshGoodsList leaves the grid alone, and TakeShownGrid
    // accepts a chosen size grid.
    Shared.IsNewGoods = true;
    layOutEmpty(MSFТовар);
    MSFТовар->setBackColorBkg(vbButtonFace);
    MSFТовар->setEnabled(false);
    Frame3->setEnabled(true);
    Frame2->setEnabled(true);
    Text2->SetFocus();
    // NextItemCode takes no argument, so the table to number in is named through Shared
    // beforehand.
    Shared.LookupTable = QStringLiteral("Товары");
    NextItemCode();
    ClearGoodsCard();
    ShowGoodsCard();
    Combo2->setText(QStringLiteral("Выбор сетки"));
    ClearSizeGrid();
}

void frmИнфтов::Combo2_Click()
{
    Shared.SizeGridName = Combo2->Text();
    // A name without stored sizes makes no grid, whatever kind another item left.
    Shared.SizeKind = codes::kNoGrid;
    // Names the grid that BuildSizeGrid is to work on, so it has to be set before that call.
    Shared.CurrentControl = MSFРазмернаяСетка;
    MSFРазмернаяСетка->Clear();
    Label1->setCaption(QStringLiteral("Размерная сетка: ") + Shared.SizeGridName.toUpper());
    BuildSizeGrid();
    // Comes last, because BuildSizeGrid settles whether the chosen name has a grid at all.
    TakeShownGrid();
}

// Only a new item takes the grid chosen in the box; an existing item keeps its own. When nothing
// was built the name is stored empty, so name and kind agree.
void frmИнфтов::TakeShownGrid()
{
    if (!Shared.IsNewGoods)
        return;
    ShownItem.SizeGridName = Shared.SizeKind == codes::kNoGrid ? QString() : Shared.SizeGridName;
    ShownItem.SizeKind = Shared.SizeKind;
}

void frmИнфтов::Combo3_Click()
{
    // Written before the query, so the text stands in all three cases without a price: no such
    // row, a null value, or a failed query.
    Text4->setText(kNoPrice);
    try {
        // Several prices may bear the same name for one item; the ordering makes the one with the
        // lowest key count.
        const db::Value price = mainDb().scalar(
            QStringLiteral("SELECT \"Цена\" FROM \"Цены\" WHERE \"Мкод\" = ? AND \"Наименование\" = ? ORDER BY \"Ключ\""),
            {ShownItem.ItemCode, Combo3->Text()});
        if (!price.isNull())
            Text4->setText(price.toMoney().toPlainString());
    } catch (const std::exception&) {
    }
    // Kept in ShownItem as well, so that a later install does not bring back the price name chosen
    // before.
    Shared.SelectedPriceName = ShownItem.SelectedPriceName = Combo3->Text();
}

// The stock on screen is that of the former warehouse. Check2_Click reads the new one when the
// view is ticked again.
void frmИнфтов::Combo5_Click()
{
    if (Check2->Value() != 0)
        Check2->setValue(0);
}

// Ticked, it builds the size grid and fills it with the stock of the card's warehouse; unticked,
// it only builds the grid again, without the stock step.
void frmИнфтов::Check2_Click()
{
    if (Check2->Value() == 1) {
        // The stock shown is that of the card's item.
        InstallShownItem();
        if (CardMode == modes::kGoods) {
            // Without a warehouse there is no stock to show, so the tick is taken back and
            // CardWarehouse keeps its value.
            if (Combo5->Text() == kWarehousePrompt) {
                MsgBox(QStringLiteral("Не выбран склад!"), vbInformation);
                Check2->setValue(0);
                return;
            }
            CardWarehouse = Combo5->Text();
        }
        // Other windows share this variable, so the card's warehouse is set again each time before
        // the stock is computed.
        Shared.CurrentWarehouse = CardWarehouse;
        Shared.CurrentControl = MSFРазмернаяСетка;
        BuildSizeGrid();
        // Set once more, so that ComputeSizeGridStock gets the right grid whatever BuildSizeGrid
        // did with the shared pointer.
        Shared.CurrentControl = MSFРазмернаяСетка;
        ComputeSizeGridStock();
        return;
    }
    Shared.CurrentControl = MSFРазмернаяСетка;
    BuildSizeGrid();
}

// Empties the fields together with the shared grid name, kind and cell text. ShownItem is left
// untouched, so a caller that drops the item has to call ForgetShownItem as well.
void frmИнфтов::ClearGoodsCard()
{
    Label1->setCaption(QStringLiteral("Размерная сетка отсутствует"));
    Shared.SizeGridName.clear();
    Shared.SizeKind = codes::kNoGrid;
    Text2->setText(QString());
    Text3->setText(QString());
    Text4->setText(QString());
    Text8->setText(QString());
    Combo4->Clear();
    Combo3->Clear();
    Combo2->Clear();
    Combo2->setText(QStringLiteral("Выбор сетки"));
    Shared.SizeCellText.clear();
}

// Shows the first name as the chosen one and records the text of the box in both Shared and
// ShownItem, so the two agree after each filling.
void frmИнфтов::FillSellingPriceNameCombo()
{
    Combo3->Clear();
    const std::vector<db::Value> names = SellingPriceNames();
    if (names.empty()) {
        Combo3->setText(QStringLiteral("Добавьте цену продажи"));
    } else {
        Combo3->setText(names.front().toString());
        for (const db::Value& name : names)
            Combo3->AddItem(name.toString());
    }
    Shared.SelectedPriceName = ShownItem.SelectedPriceName = Combo3->Text();
}

void frmИнфтов::FillSizeGridCombo()
{
    db::Connection& c = mainDb();
    Combo2->Clear();
    // A grid has many rows under one name. Grouping lists each name once, and the lowest key keeps
    // the order of first entry: keys 1 for A, 2 for B and 3 for A give A, B.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT \"Наименование\" FROM \"Сетка\" GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
    if (rs.RecordCount() == 0) {
        Combo2->setText(QStringLiteral("Размерных сеток нет "));
        return;
    }
    Shared.SizeKind = codes::kNoGrid;
    Combo2->setText(QStringLiteral("Выбор сетки"));
    for (const auto& row : rs.rows())
        Combo2->AddItem(row.at(0).toString());
}

// One button with two meanings: it saves the edits of an existing item in the goods mode and posts
// an invoice line in the others.
void frmИнфтов::Command7_Click()
{
    if (CardMode == modes::kGoods) {
        SaveCatalogueEdits(*this);
        return;
    }
    PostLineFromGoodsCard(*this);
}

// The global function of the same name is called with a leading "::"; without it this method would
// call itself without end.
void frmИнфтов::ShowHelp(const QString& topic)
{
    ::ShowHelp(topic);
}

// Carries a renamed or deleted party over to the card: its warehouse, the warehouse box of the
// goods mode, and the names in the caption.
void frmИнфтов::followParty(const party_names::Change& change)
{
    const QStringList holders{codes::kWarehouse, codes::kConsignee};
    CardWarehouse = party_names::Followed(CardWarehouse, holders, change);
    if (CardMode == modes::kGoods)
        party_names::RefillPartyBox(*Combo5, {codes::kWarehouse}, change);
    // A deletion gives no new name to write, and a party that is neither a warehouse nor a
    // consignee does not concern the caption.
    if (change.deleted() || !holders.contains(change.type))
        return;
    // The caption names the invoice's warehouses after these words, the second one last.
    const QString from = QStringLiteral(" со склада: "), to = QStringLiteral(" на склад: ");
    QString caption = Caption();
    for (const QString& lead : {from, to}) {
        // The name is sought together with the words before it, so the same text elsewhere in the
        // caption is not touched. Each lead is handled in its own pass, so a transfer can have
        // both names replaced.
        const qsizetype at = caption.indexOf(lead + change.oldName, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The old name must end where the caption ends or where the second party begins. Renaming
        // "Склад 1" thus leaves a caption ending in "Склад 10" alone, because a "0" still follows
        // the match.
        const qsizetype end = at + lead.size() + change.oldName.size();
        if (end == caption.size() || caption.mid(end).startsWith(to))
            caption.replace(at + lead.size(), change.oldName.size(), change.newName);
    }
    setCaption(caption);
}
