/*
 * Loads names from the database into the combo box that the shared variables point at. A filler
 * resolves the box first, reads the names in one query, adds them in query order, then sets the
 * text and clears the pointer, so the caller has to set CurrentControl again before the next call.
 * The counterparty type, the goods item and the operation mode also come from the shared variables
 * and must be set beforehand.
 */
#include "shared/list_fillers.h"

#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "shared/codes.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"

#include <stdexcept>

namespace {

const QString kNoCounterparty = QStringLiteral("Добавьте контрагента ->>>");
const QString kChooseGroup = QStringLiteral("Определите группу товара");
const QString kNoGroup = QStringLiteral("Добавьте группу ->>>");
const QString kPurchasePriceName = QStringLiteral("Цена закупки");
const QString kNoPrices = QStringLiteral("Цены отсутствуют");

// The cast gives null both for a missing control and for one that is no combo box, so either case
// throws before the box or the database is touched.
forms::ComboBox& currentCombo()
{
    auto* combo = qobject_cast<forms::ComboBox*>(Shared.CurrentControl.data());
    if (!combo)
        throw std::runtime_error("Нет списка для заполнения.");
    return *combo;
}

QStringList names(const QString& sql, const db::Params& params = {})
{
    const db::Recordset rs = mainDb().query(sql, params);
    QStringList out;
    for (const auto& row : rs.rows())
        out << row[0].toString();
    return out;
}

} // namespace

// Entries already in the box stay, which lets RefillPartyBox call this once per type and gather
// several types in one list.
void FillCounterpartyCombo()
{
    forms::ComboBox& combo = currentCombo();
    const QStringList found = names(
        QStringLiteral("SELECT DISTINCT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = ? "
                       "AND \"Наименование\" IS NOT NULL ORDER BY \"Наименование\" ASC"),
        {Shared.CounterpartyType});
    for (const QString& name : found)
        combo.AddItem(name);
    // Set after the items, so that the text picks its entry of the list.
    combo.setText(found.isEmpty() ? kNoCounterparty : found.front());
    Shared.CurrentControl = nullptr;
}

void FillGroupCombo()
{
    forms::ComboBox& combo = currentCombo();
    // Emptied before the query runs, so a database error leaves the box without its former
    // entries.
    combo.Clear();
    // Stored order; a name stored twice is listed where it first occurs.
    const QStringList found = names(QStringLiteral("SELECT \"Наименование\" FROM \"Группа\" WHERE \"Наименование\" "
                                                   "IS NOT NULL GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
    for (const QString& name : found)
        combo.AddItem(name);
    combo.setText(found.isEmpty() ? kNoGroup : kChooseGroup);
    Shared.CurrentControl = nullptr;
}

void FillGoodsSupplierCombo()
{
    forms::ComboBox& combo = currentCombo();
    combo.Clear();
    // In the order the parties first supplied the item.
    const QStringList found = names(
        QStringLiteral("SELECT \"Откого\" FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                       "AND \"Вид\" = ? AND \"Откого\" IS NOT NULL GROUP BY \"Откого\" ORDER BY min(\"Код\")"),
        {Shared.GoodsGroup, Shared.ItemName, codes::kKindPurchase});
    // Follows the last party really added, so a skipped surplus never becomes the text. Purchases
    // from A (codes 5 and 40), a surplus (8) and B (12) list A, B and show B; with surpluses alone
    // the text is empty.
    QString last;
    for (const QString& party : found) {
        if (party == codes::kFromSurplus)
            continue;
        combo.AddItem(party);
        last = party;
    }
    combo.setText(last);
    Shared.CurrentControl = nullptr;
}

void FillPriceNameCombo()
{
    forms::ComboBox& combo = currentCombo();
    combo.Clear();
    const QStringList found = names(QStringLiteral("SELECT \"Наименование\" FROM \"Цены\" WHERE \"Наименование\" "
                                                   "IS NOT NULL GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
    if (found.isEmpty()) {
        combo.setText(kNoPrices);
    } else {
        for (const QString& name : found)
            combo.AddItem(name);
        // This name is no row of the price table, so it is added by hand, and only behind at least
        // one stored name.
        combo.AddItem(kPurchasePriceName);
        combo.setText(Shared.OperationMode == modes::kPurchase ? kPurchasePriceName : found.front());
    }
    Shared.CurrentControl = nullptr;
}
