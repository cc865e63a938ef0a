#include "documents/goods_catalogue_edits.h"

#include "documents/goods_card.h"
#include "platform/db/connection.h"
#include "platform/db/conversions.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/numbering.h"
#include "shared/operation_context.h"
#include "shared/posting.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <optional>
#include <vector>

using namespace forms;

namespace {

const QString kInputErrors = QStringLiteral("Поля заполнены с ошибками!");
const QString kNoPrice = QStringLiteral("Цена отсутствует");

struct Prices {
    db::Money purchase;
    std::optional<db::Money> selling; // none: the card shows no selling price, the line keeps its own
};

// The prices as typed, or nothing when one of them is not a number.
std::optional<Prices> readPrices(const frmИнфтов& card)
{
    const QString purchase = card.Text3->Text();
    const QString selling = card.Text4->Text();
    if (!db::IsNumeric(purchase))
        return std::nullopt;
    Prices p{db::CCur(purchase), std::nullopt};
    if (selling != kNoPrice) {
        if (!db::IsNumeric(selling))
            return std::nullopt;
        p.selling = db::CCur(selling);
    }
    return p;
}

// Another item of the group already under this name: a rename would merge the two.
bool nameTaken(const QString& name)
{
    db::Connection& c = mainDb();
    for (const char* table : {"Товары", "Отчет"}) {
        const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                                           "AND NOT (\"Наименование\" = ?)")
                                .arg(QString::fromUtf8(table));
        if (c.scalar(sql, {Shared.GoodsGroup, name, Shared.OldGoodsName}).toInt64() > 0)
            return true;
    }
    return false;
}

} // namespace

void SaveGoodsChanges(frmИнфтов& card, bool withSupplier)
{
    const std::optional<Prices> prices = readPrices(card);
    if (!prices)
        throw db::ConversionError("price");
    const QString newName = card.Text2->Text();
    db::Connection& c = mainDb();
    db::Transaction tx(c);

    const db::Value last = c.scalar(QStringLiteral("SELECT \"Код\" FROM \"Отчет\" WHERE \"Группа\" = ? AND "
                                                   "\"Наименование\" = ? ORDER BY \"Код\" DESC LIMIT 1"),
                                    {Shared.GoodsGroup, Shared.ItemName});
    // An item whose lines are all gone has no line to carry its prices.
    if (!last.isNull()) {
        if (prices->selling)
            c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Цена\" = ?, \"ЦенаР\" = ? WHERE \"Код\" = ?"),
                      {prices->purchase, *prices->selling, last});
        else
            c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Цена\" = ? WHERE \"Код\" = ?"), {prices->purchase, last});
    }

    const QString journalName = schema::cutToWidth("Отчет", "Наименование", newName);
    int written = last.isNull() ? 0 : 1;
    written += c.execute(
        QStringLiteral("UPDATE \"Отчет\" SET \"Наименование\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
        {journalName, Shared.GoodsGroup, Shared.OldGoodsName});
    written += c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Наименование\" = ?, \"ЕдИзм\" = ? WHERE \"Группа\" = ? "
                             "AND \"Наименование\" = ?"),
              {schema::cutToWidth("Товары", "Наименование", newName),
               schema::cutToWidth("Товары", "ЕдИзм", card.Combo4->Text()), Shared.GoodsGroup, Shared.OldGoodsName});
    // The item is gone from its group (hidden or deleted meanwhile): nothing was changed.
    if (written == 0)
        throw PostingError(QStringLiteral("Такого товара нет в группе %1! Изменения не внесены.").arg(Shared.GoodsGroup));

    if (withSupplier) {
        // Each moved line goes into the new supplier's invoice of its own day and warehouse.
        const db::Recordset moved = c.query(
            QStringLiteral("SELECT \"Код\" FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Вид\" = ? AND "
                           "\"Наименование\" = ? AND \"Откого\" = ? ORDER BY \"Код\""),
            {Shared.GoodsGroup, codes::kKindPurchase, journalName, card.OldSupplier});
        std::vector<std::int64_t> lines;
        for (const auto& row : moved.rows())
            lines.push_back(row[0].toInt64());
        MoveLinesToFromParty(lines, card.Combo6->Text());
    }
    tx.commit();
}

void SaveCatalogueEdits(frmИнфтов& card)
{
    // The item picked on this card, whatever another window picked or looked up since.
    if (!card.ActOnShownItem())
        return;
    const QString newName = card.Text2->Text();
    if (newName.trimmed().isEmpty() || !readPrices(card)) {
        MsgBox(kInputErrors, vbCritical);
        return;
    }
    if (nameTaken(newName)) {
        MsgBox(QStringLiteral("Этот товар уже есть в базе! Введите другое название."), vbCritical);
        return;
    }

    const bool withSupplier = card.Combo6->Text() != card.OldSupplier;
    if (withSupplier) {
        Shared.MsgAnswer = MsgBox(QStringLiteral("При смене Поставщика изменится информация") +
                                      QStringLiteral(" о накладных! Продолжить?"),
                                  vbOKCancel + vbInformation);
        if (Shared.MsgAnswer != vbOK)
            return;
    }

    try {
        // An invoice window open meanwhile goes on with the parties and number it shows.
        const KeepShared<DocumentContext> shown;
        db::Transaction tx(mainDb());
        SaveGoodsChanges(card, withSupplier);
        tx.commit();
    } catch (const PostingError& e) {
        MsgBox(e.message(), vbCritical);
        return;
    }

    // The card now shows the item as saved: a second "Изменить" acts on the same item.
    Shared.ItemName = Shared.OldGoodsName = schema::cutToWidth("Отчет", "Наименование", newName);
    card.ShownItem.ItemName = card.ShownItem.OldGoodsName = Shared.ItemName;
    card.OldSupplier = card.Combo6->Text();
    card.FillGoodsList();
}
