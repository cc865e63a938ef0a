#include "documents/goods_dictionaries.h"

#include "documents/goods_card.h"
#include "documents/goods_card_filling.h"
#include "documents/invoice_window.h"
#include "documents/line_posting.h"
#include "platform/db/connection.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/list_fillers.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

using namespace forms;

namespace goods_dictionaries {

namespace {

const QString kUnitPrompt = QStringLiteral("Введите ->>>");
const QString kDone = QStringLiteral("Изменения внесены!");
const QString kNoSuchPrice = QStringLiteral("Такой цены нет! Операция не выполнена.");

// A text of blanks only counts as empty: it would be stored as a name nobody can see.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

bool stored(const char* table, const QString& name)
{
    return mainDb()
               .scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"Наименование\" = ?").arg(QString::fromUtf8(table)),
                       {name})
               .toInt64() > 0;
}

// Restores a shared value when the scope ends, whatever happens in between.
struct Keep {
    QString& slot;
    QString was;
    explicit Keep(QString& s) : slot(s), was(s) {}
    ~Keep() { slot = was; }
};

} // namespace

void AddGroup(frmИнфтов& card)
{
    Shared.MsgAnswer = MsgBox(QStringLiteral("Добавить новую группу?"), vbOKCancel + vbQuestion);
    if (Shared.MsgAnswer != vbOK)
        return;
    const QString text = card.Combo1->Text();
    if (blank(text) || text == QStringLiteral("Добавьте группу ->>>") || text == QStringLiteral("Определите группу товара"))
        return;
    // The check looks for the form that is stored, so the same group never goes in twice.
    const QString name = schema::cutToWidth("Группа", "Наименование", text.trimmed().toUpper());
    {
        db::Transaction tx(mainDb());
        if (stored("Группа", name)) {
            MsgBox(QStringLiteral("Такая группа уже существует."), vbCritical);
        } else {
            mainDb().execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES (?)"), {name});
            tx.commit();
            MsgBox(QStringLiteral("Новая группа добавлена!"), vbInformation);
        }
    }
    Shared.CurrentControl = card.Combo1;
    FillGroupCombo();
}

void AddUnit(frmИнфтов& card)
{
    // The refilled box goes on showing the unit of the card's item.
    card.InstallShownItem();
    const QString text = card.Combo4->Text();
    if (blank(text) || text == kUnitPrompt) {
        MsgBox(QStringLiteral("Забыли ввести наименование единицы измерения!"), vbCritical);
        return;
    }
    const QString name =
        schema::cutToWidth("ЕдИзмерений", "Наименование", schema::cutText(text.trimmed(), 5).toUpper());
    {
        db::Transaction tx(mainDb());
        if (stored("ЕдИзмерений", name)) {
            MsgBox(QStringLiteral("Такая единица измерения уже существует."), vbCritical);
        } else {
            mainDb().execute(QStringLiteral("INSERT INTO \"ЕдИзмерений\" (\"Наименование\") VALUES (?)"), {name});
            tx.commit();
            MsgBox(QStringLiteral("Новая единица измерения добавлена!"), vbInformation);
        }
    }
    FillUnitsCombo();
}

void RenameUnit(frmИнфтов& card)
{
    // The old name is the one this card shows: none once the card has let its item go.
    card.InstallShownItem();
    const QString name = card.Combo4->Text();
    if (blank(name) || name == kUnitPrompt) {
        MsgBox(QStringLiteral("Так делать нельзя! Операция не выполнена."), vbCritical);
        return;
    }
    if (name == Shared.SelectedUnit) {
        MsgBox(QStringLiteral("Забыли изменить наименование единицы измерения! Операция не выполнена."), vbCritical);
        return;
    }
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    // Onto a unit in use the two would become one; a change of letter case only is no merge.
    const QString unit = schema::cutToWidth("ЕдИзмерений", "Наименование", name);
    if (c.scalar(QStringLiteral("SELECT (SELECT count(*) FROM \"ЕдИзмерений\" WHERE \"Наименование\" = ?1 AND "
                                "\"Наименование\" <> ?2) + (SELECT count(*) FROM \"Товары\" WHERE \"ЕдИзм\" = ?1 AND "
                                "\"ЕдИзм\" <> ?2)"),
                 {unit, Shared.SelectedUnit})
            .toInt64() > 0) {
        MsgBox(QStringLiteral("Такая единица измерения уже существует! Введите другое наименование."), vbCritical);
        return;
    }
    const int renamed =
        c.execute(QStringLiteral("UPDATE \"ЕдИзмерений\" SET \"Наименование\" = ? WHERE \"Наименование\" = ?"),
                  {unit, Shared.SelectedUnit});
    // No such unit (the box held its prompt): the goods keep theirs.
    if (renamed == 0) {
        MsgBox(QStringLiteral("Такой единицы измерения нет! Операция не выполнена."), vbCritical);
        return;
    }
    c.execute(QStringLiteral("UPDATE \"Товары\" SET \"ЕдИзм\" = ? WHERE \"ЕдИзм\" = ?"),
              {schema::cutToWidth("Товары", "ЕдИзм", name), Shared.SelectedUnit});
    tx.commit();
    MsgBox(kDone, vbInformation);
    FillUnitsCombo();
}

void RenamePriceName(frmИнфтов& card)
{
    // The old name is the one this card showed last: none once the card has let its item go.
    card.InstallShownItem();
    const QString name = card.Combo3->Text();
    if (blank(name)) {
        MsgBox(QStringLiteral("Нельзя записывать пустые строки"), vbCritical);
        return;
    }
    {
        db::Transaction tx(mainDb());
        // Onto a name in use an item could hold two prices of one name, one of them out of reach.
        const QString priceName = schema::cutToWidth("Цены", "Наименование", name);
        if (mainDb()
                .scalar(QStringLiteral("SELECT count(*) FROM \"Цены\" WHERE \"Наименование\" = ?1 AND "
                                       "\"Наименование\" <> ?2"),
                        {priceName, Shared.SelectedPriceName})
                .toInt64() > 0) {
            MsgBox(QStringLiteral("Такая цена уже существует! Введите другое название."), vbCritical);
            return;
        }
        const int renamed = mainDb().execute(
            QStringLiteral("UPDATE \"Цены\" SET \"Наименование\" = ? WHERE \"Наименование\" = ?"),
            {priceName, Shared.SelectedPriceName});
        if (renamed == 0) {
            MsgBox(kNoSuchPrice, vbCritical);
            return;
        }
        tx.commit();
    }
    MsgBox(kDone, vbInformation);
    card.FillSellingPriceNameCombo();
}

void DeletePriceName(frmИнфтов& card)
{
    const QString name = card.Combo3->Text();
    if (blank(name)) {
        MsgBox(QStringLiteral("Нельзя удалять пустые строки"), vbCritical);
        return;
    }
    Shared.MsgAnswer = MsgBox(QStringLiteral("Удалить цену?"), vbOKCancel + vbQuestion);
    if (Shared.MsgAnswer != vbOK)
        return;
    {
        db::Transaction tx(mainDb());
        if (mainDb().execute(QStringLiteral("DELETE FROM \"Цены\" WHERE \"Наименование\" = ?"), {name}) == 0) {
            MsgBox(kNoSuchPrice, vbCritical);
            return;
        }
        tx.commit();
    }
    MsgBox(QStringLiteral("Цена удалена!"), vbInformation);
    card.FillSellingPriceNameCombo();
}

void SavePriceValue(frmИнфтов& card)
{
    frmНакладные* invoice = InvoiceOfCard(card);
    // The price goes to the item the card shows, whatever another window picked or counted since.
    if (!card.ActOnShownItem())
        return;
    if (card.CardMode != modes::kGoods && invoice) {
        // The price reaches the item's lines between the parties of the invoice the card serves.
        invoice->ActOnShownInvoice();
        Shared.CurrentWarehouse = card.CardWarehouse;
        SaveSellingPrice(card);
        card.ShownItem.ItemCode = Shared.ItemCode;
        return;
    }
    // In the catalogue (or once the card's invoice is closed) no invoice is open: the parties are
    // what the last one left, and the warehouse whatever the stock view chose, so the code goes to
    // every stock row of the item and no journal line takes the price.
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    if (Shared.ItemCode == codes::kNoItemCode) {
        Shared.LookupTable = QStringLiteral("Товары");
        NextItemCode();
        c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Мкод\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
                  {schema::cutToWidth("Товары", "Мкод", Shared.ItemCode), Shared.GoodsGroup, Shared.ItemName});
    }
    {
        Keep from(Shared.FromParty), to(Shared.ToParty);
        Shared.FromParty.clear();
        Shared.ToParty.clear();
        SaveSellingPrice(card);
    }
    tx.commit();
    // A code drawn for the item is its own from now on.
    card.ShownItem.ItemCode = Shared.ItemCode;
}

} // namespace goods_dictionaries
