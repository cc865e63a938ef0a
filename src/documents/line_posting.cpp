#include "documents/line_posting.h"

#include "documents/goods_card.h"
#include "documents/goods_card_filling.h"
#include "documents/invoice_window.h"
#include "documents/size_grid_entry.h"
#include "platform/db/connection.h"
#include "platform/db/conversions.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/document_grid.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/operation_context.h"
#include "shared/posting.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"

#include <QDate>

#include <cstdint>
#include <limits>

using namespace forms;

namespace {

const QString kInputErrors = QStringLiteral("Поля заполнены с ошибками!");

// A value typed on the card that does not convert; reported as the card's input error.
struct InputError {};

// Turns a conversion failure into InputError, so that a bad price, a bad quantity and an oversized
// product all end in the one handler of PostLineFromGoodsCard.
db::Money toMoney(const QString& text)
{
    try {
        return db::CCur(text);
    } catch (const db::ConversionError&) {
        throw InputError{};
    }
}

int toShort(const QString& text)
{
    try {
        return db::CInt(text);
    } catch (const db::ConversionError&) {
        throw InputError{};
    }
}

// Quantity times price must stay within the currency's range, as the sums are stored.
void requireProduct(db::Money price, int quantity)
{
    // Compares by division, because multiplying first could itself overflow. With a quantity of 3,
    // a raw price above 3074457345618258602, a third of the 64-bit maximum, is refused. Signs are
    // dropped before the comparison, and a zero quantity skips it, which also avoids dividing by
    // zero.
    const std::int64_t q = quantity < 0 ? -std::int64_t(quantity) : quantity;
    const std::int64_t raw = price.raw() < 0 ? -price.raw() : price.raw();
    if (q != 0 && raw > std::numeric_limits<std::int64_t>::max() / q)
        throw InputError{};
}

// The invoice window the card was opened from, with its invoice's context put back into the
// shared variables; nullptr (after a message) when the line has no invoice to go to.
frmНакладные* invoiceToPostTo(frmИнфтов& card)
{
    frmНакладные* window = InvoiceOfCard(card);
    if (!window) {
        if (const frmНакладные* loaded = forms::loadedForm<frmНакладные>())
            MsgBox(QStringLiteral("Строка не записана: окно накладных открыто для операции \"%1\", а карточка - для "
                                  "операции \"%2\". Откройте карточку из накладной заново.")
                       .arg(loaded->ShownInvoice().operation.OperationMode, card.CardMode),
                   vbCritical);
        else
            MsgBox(QStringLiteral("Строка не записана: накладная, для которой открыта карточка, закрыта. Откройте "
                                  "накладную и добавьте строку заново."),
                   vbCritical);
        return nullptr;
    }
    if (!modes::IsInvoiceMode(window->ShownInvoice().operation.OperationMode)) {
        // An invoice opened outside an operation; a line posted now would carry another one's kind.
        MsgBox(QStringLiteral("Строка не записана: операция не определена. Откройте накладную заново."), vbCritical);
        return nullptr;
    }
    if (!window->PartiesUsable(frmНакладные::PartyUse::Line))
        return nullptr;
    window->RenumberWhenTaken();
    window->ActOnShownInvoice();
    return window;
}

// The code and size kind are those of the item the card shows: a counterparty picked, an invoice
// printed or the stock valued meanwhile leaves the code and kind of something else behind. A new
// item takes a code of its own and the grid chosen on the card (installed with the card's item);
// a name typed over a picked item that is no item of the group is refused (false, after a message),
// as it would be posted under the picked item's code.
bool takeItemOfCard(frmИнфтов& card)
{
    if (Shared.IsNewGoods) {
        Shared.LookupTable = QStringLiteral("Товары");
        NextItemCode();
        if (Shared.SizeKind == codes::kNoGrid)
            Shared.SizeGridName.clear();
        return true;
    }
    const QString group = card.Combo1->Text(), name = card.Text2->Text();
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Мкод\", \"Размерность\", \"Сетка\" FROM \"Товары\" WHERE \"Группа\" = ? AND "
                       "\"Наименование\" = ? ORDER BY \"Код\" LIMIT 1"),
        {group, name});
    if (rs.RecordCount() == 0) {
        MsgBox(card.CardMode == modes::kPurchase
                   ? QStringLiteral("Запись не произведена! Товара \"%1\" нет в группе %2: выберите его в списке "
                                    "или отметьте \"Товар новый?\".")
                         .arg(name, group)
                   : QStringLiteral("Запись не произведена! Товара \"%1\" нет в группе %2: выберите его в списке.")
                         .arg(name, group),
               vbCritical);
        return false;
    }
    Shared.ItemCode = rs.Fields(0).toString();
    Shared.SizeKind = rs.Fields(1).toString();
    if (Shared.SizeKind != codes::kNoGrid && !rs.Fields(2).isNull())
        Shared.SizeGridName = rs.Fields(2).toString();
    return true;
}

// Rejects a sized line whose cells disagree with the typed quantity. The cell text, the total and
// the grid are cleared together, so the sizes have to be entered again from an empty grid.
void refuseSizes(frmИнфтов& card)
{
    card.Command7->setEnabled(true);
    MsgBox(QStringLiteral("Запись не произведена! Либо не сброшен флаг просмотра ") +
               QStringLiteral("остатков, либо ошибки при вводе количества товара в ") + QStringLiteral("размерной сетке."),
           vbCritical);
    Shared.SizeCellText.clear();
    Shared.GridQuantityTotal = 0;
    card.MSFРазмернаяСетка->Clear();
    // BuildSizeGrid takes no arguments, so the grid to build is handed over through the shared
    // variable beforehand.
    Shared.CurrentControl = card.MSFРазмернаяСетка;
    BuildSizeGrid();
}

// Keeps the direction and warehouse of a transfer as they were before its second leg, whatever
// happens in between.
struct TransferLegRestore {
    QString from;
    ~TransferLegRestore()
    {
        // Being in a destructor, this also runs when the second leg throws. For a transfer from A
        // to B the leg works with B and the incoming flag set; afterwards the warehouse is A again
        // and the flag is off.
        Shared.CurrentWarehouse = from;
        Shared.IsIncoming = false;
    }
};

void refreshCardAndInvoice(frmИнфтов& card)
{
    // The caption and the list name the warehouse the line went to.
    card.FollowInvoice();
    card.FillGoodsList();
    card.MSFТовар->setEnabled(true);
    Shared.SizeCellText.clear();
    card.Command7->setEnabled(false);
    Shared.GridQuantityTotal = 0;
    if (card.Check1->Value() != 0)
        card.Check1->setValue(0);
    if (card.Check2->Value() != 0)
        card.Check2->setValue(0);

    const InvoiceControls inv = invoiceWindow();
    inv.form->SetFocus();
    inv.Label1->setCaption(QStringLiteral("НАКЛАДНАЯ ") + Shared.InvoiceKindWord + QStringLiteral("  № ") +
                           QString::number(Shared.DocumentNumber) + QStringLiteral("    от  "));
    Shared.DocumentGrid = inv.MSFНакладная;
    Shared.FromControl = inv.Combo1;
    Shared.ToControl = inv.Combo2;
    Shared.TotalControl = inv.Text1;
    Shared.SumTotalControl = inv.Text2;
    Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {Shared.DocumentNumber});
    FillDocumentGrid();
}

} // namespace

frmНакладные* InvoiceOfCard(frmИнфтов& card)
{
    frmНакладные* loaded = forms::loadedForm<frmНакладные>();
    if (!loaded)
        return nullptr;
    if (card.InvoiceWindow == loaded)
        return loaded;
    // Loaded afresh: the window the user sees now, when it serves the card's operation.
    if (card.CardMode.isEmpty() || loaded->ShownInvoice().operation.OperationMode != card.CardMode)
        return nullptr;
    card.InvoiceWindow = loaded;
    return loaded;
}

void SaveSellingPrice(frmИнфтов& card)
{
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    // An item still without a code gets one now, because the price rows below are keyed by it. The
    // code is written only to the goods row of the current warehouse.
    if (Shared.ItemCode == codes::kNoItemCode) {
        Shared.LookupTable = QStringLiteral("Товары");
        NextItemCode();
        c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Мкод\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                                 "AND \"Склад\" = ?"),
                  {schema::cutToWidth("Товары", "Мкод", Shared.ItemCode), Shared.GoodsGroup, Shared.ItemName,
                   Shared.CurrentWarehouse});
    }
    tx.commit();

    const QString name = card.Combo3->Text();
    const QString value = card.Text4->Text();
    // The two placeholder texts count as empty input. This refusal and the two below show a
    // message and return without throwing, so a line being posted by PostLineFromGoodsCard still
    // goes on to its commit.
    if (name.isEmpty() || name == QStringLiteral("Добавьте цену продажи") || value.isEmpty() ||
        value == QStringLiteral("Цена отсутствует")) {
        MsgBox(QStringLiteral("Не введена цена продажи!"), vbCritical);
        return;
    }
    if (db::IsNumeric(name)) {
        MsgBox(QStringLiteral("Название цены не может быть числом."), vbCritical);
        return;
    }
    if (!db::IsNumeric(value)) {
        MsgBox(QStringLiteral("Цена должна быть числом."), vbCritical);
        return;
    }
    const db::Money price = db::CCur(value);

    db::Transaction write(c);
    const QString stored = schema::cutToWidth("Цены", "Наименование", name);
    const db::Value key = c.scalar(
        QStringLiteral("SELECT \"Ключ\" FROM \"Цены\" WHERE \"Мкод\" = ? AND \"Наименование\" = ? ORDER BY \"Ключ\" LIMIT 1"),
        {Shared.ItemCode, name});
    // A null key means the item has no price of this name yet, so one is inserted; otherwise the
    // row found is overwritten. If several rows match, the one with the lowest key is used.
    if (key.isNull())
        c.execute(QStringLiteral("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, ?, ?)"),
                  {schema::cutToWidth("Цены", "Мкод", Shared.ItemCode), stored, price});
    else
        c.execute(QStringLiteral("UPDATE \"Цены\" SET \"Мкод\" = ?, \"Наименование\" = ?, \"Цена\" = ? WHERE \"Ключ\" = ?"),
                  {schema::cutToWidth("Цены", "Мкод", Shared.ItemCode), stored, price, key});
    // The condition names the item and both parties but no document number, so matching rows of
    // other documents between the same parties take the new price too.
    c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"ЦенаР\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                             "AND \"Откого\" = ? AND \"Кому\" = ?"),
              {price, Shared.GoodsGroup, Shared.ItemName, Shared.FromParty, Shared.ToParty});
    write.commit();

    card.Command6->setEnabled(false);
    // Refilling the list comes before the name is put back, so the box ends up showing the price
    // just saved.
    card.FillSellingPriceNameCombo();
    card.Combo3->setText(name);
    // The name shown is the one a rename right after changes.
    Shared.SelectedPriceName = card.ShownItem.SelectedPriceName = card.Combo3->Text();
}

void PostLineFromGoodsCard(frmИнфтов& card)
{
    // The item the card shows, a new one with the grid chosen on it, whatever line was clicked in
    // the invoice or what another window looked up since.
    if (!card.ActOnShownItem())
        return;
    frmНакладные* invoice = invoiceToPostTo(card);
    if (!invoice)
        return;
    if (!takeItemOfCard(card))
        return;
    const QString mode = Shared.OperationMode;
    if (Shared.IsNewGoods) {
        const std::int64_t held = mainDb()
                                      .scalar(QStringLiteral("SELECT count(*) FROM \"Товары\" WHERE \"Группа\" = ? "
                                                             "AND \"Наименование\" = ?"),
                                              {card.Combo1->Text(), card.Text2->Text()})
                                      .toInt64();
        if (held > 0) {
            MsgBox(QStringLiteral("Этот товар уже есть в базе! Введите другое название."), vbCritical);
            return;
        }
    }

    auto inputFailed = [] {
        MsgBox(kInputErrors, vbCritical);
        Shared.GridQuantityTotal = 0;
        Shared.SizeCellText.clear();
    };

    // Everything typed is converted before anything is written.
    int quantity = 0;
    db::Money purchase, retail;
    try {
        const bool sized = Shared.SizeKind != codes::kNoGrid;
        if (!sized)
            Shared.GridQuantityTotal = toShort(card.Text8->Text());
        double asNumber = 0;
        try {
            asNumber = db::ParseNumeric(card.Text8->Text());
        } catch (const db::ConversionError&) {
            throw InputError{};
        }
        // The cells are what the history stores, so the line must agree with them.
        if (sized && (card.Check2->Value() == 1 ||
                      asNumber != double(size_grid::CellsTotal(*card.MSFРазмернаяСетка)))) {
            refuseSizes(card);
            return;
        }
        quantity = toShort(card.Text8->Text());
        purchase = toMoney(card.Text3->Text());
        retail = toMoney(card.Text4->Text());
        requireProduct(purchase, quantity);
        requireProduct(retail, quantity);
    } catch (const InputError&) {
        inputFailed();
        return;
    }

    // Parties, number and dates are those the invoice window shows, put back above.
    Shared.ItemName = card.Text2->Text();
    Shared.Quantity = quantity;
    Shared.PurchasePrice = purchase;
    Shared.RetailPrice = retail;
    Shared.GoodsGroup = card.Combo1->Text();
    Shared.GoodsUnit = card.Combo4->Text();

    if (mode == modes::kPurchase) {
        Shared.CurrentWarehouse = Shared.ToParty;
        Shared.Amount = purchase * quantity;
    } else if (mode == modes::kReturnFromBuyer) {
        Shared.CurrentWarehouse = Shared.ToParty;
        Shared.Amount = retail * quantity;
    } else if (mode == modes::kSale) {
        Shared.CurrentWarehouse = Shared.FromParty;
        Shared.Amount = retail * quantity;
    } else if (mode == modes::kReturnToSupplier) {
        Shared.CurrentWarehouse = Shared.FromParty;
        Shared.Amount = purchase * quantity;
    } else {
        Shared.CurrentWarehouse = Shared.FromParty;
    }

    GoodsVariables posted;
    try {
        db::Connection& c = mainDb();
        db::Transaction tx(c);
        PostJournalLine(Shared.FromParty, Shared.ToParty, Shared.DocumentNumber, Shared.DocumentDate, Shared.ItemName,
                        Shared.Quantity, Shared.PurchasePrice, Shared.RetailPrice, Shared.GoodsGroup);
        if (mode != modes::kTransfer)
            PostCashEntry();
        PostGoodsQuantity(Shared.ItemCode, Shared.ItemName, Shared.GoodsUnit, Shared.GoodsGroup, Shared.SizeKind,
                          Shared.CurrentWarehouse, Shared.Quantity);
        SaveSellingPrice(card);
        if (mode == modes::kTransfer) {
            TransferLegRestore restore{Shared.FromParty};
            Shared.IsIncoming = true;
            Shared.CurrentWarehouse = Shared.ToParty;
            PostGoodsQuantity(Shared.ItemCode, Shared.ItemName, Shared.GoodsUnit, Shared.GoodsGroup, Shared.SizeKind,
                              Shared.CurrentWarehouse, Shared.Quantity);
        }
        if (Shared.SizeKind != codes::kNoGrid) {
            Shared.CurrentControl = card.MSFРазмернаяСетка;
            PostSizeGridHistory();
        }
        tx.commit();
        posted = GoodsVariables::fromShared();
    } catch (const PostingError& e) {
        Shared.GridQuantityTotal = 0;
        Shared.SizeCellText.clear();
        MsgBox(e.message(), vbCritical);
        return;
    } catch (const db::Error& e) {
        Shared.GridQuantityTotal = 0;
        Shared.SizeCellText.clear();
        MsgBox(QStringLiteral("Строка не записана: ошибка базы данных. ") + e.message(), vbCritical);
        return;
    }

    refreshCardAndInvoice(card);
    // The card goes on showing the item just posted, a new one included.
    card.ShownItem = posted;
}
