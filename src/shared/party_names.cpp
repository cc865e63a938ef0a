/*
 * Ties a stored party name to the counterparty types it can stand for, and keeps names in open
 * windows in step with renames and deletes. The table of places is built once and drives
 * RequireHeldParties, which checks a stored journal line against the counterparties list through
 * IsHeld. Separately, Announce passes a change to the watchers, which can use Followed and
 * RefillPartyBox to update what they show. The boxes are refilled from the database, so a change
 * has to be stored there before it is announced.
 */
#include "shared/party_names.h"

#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "shared/codes.h"
#include "shared/line_mark.h"
#include "shared/list_fillers.h"
#include "shared/posting.h"
#include "shared/shared_variables.h"
#include "shared/watchers.h"

namespace party_names {

namespace {

// A supplier sells to us and takes returns, a buyer buys and brings returns, warehouses and
// consignees hold the stock. Lines of no kind the program posts can name any type.
std::vector<Place> buildPlaces()
{
    // Without coalesce a Null mark would make both the test and its NOT come out Null, and the
    // line would fall into no place.
    const QString mark = QStringLiteral("coalesce(%1, '')").arg(LineMarkSql());
    const QString purchase = QStringLiteral("\"Вид\" = '%1'").arg(codes::kKindPurchase);
    const QString sale = QStringLiteral("\"Вид\" = '%1'").arg(codes::kKindSale);
    const QString transfer = QStringLiteral("\"Вид\" = '%1'").arg(codes::kKindTransfer);
    const QString fromBuyer = QStringLiteral("%1 = '%2'").arg(mark, codes::kInfoReturnFromBuyer);
    const QString toSupplier = QStringLiteral("%1 = '%2'").arg(mark, codes::kInfoReturnToSupplier);
    const QString shortage = QStringLiteral("\"Откого\" = '%1'").arg(codes::kFromShortage);
    const QString journal = QStringLiteral("Отчет"), from = QStringLiteral("Откого"), to = QStringLiteral("Кому");
    const QStringList stockHolders{codes::kWarehouse, codes::kConsignee};
    const QStringList all{codes::kSupplier, codes::kBuyer, codes::kWarehouse, codes::kConsignee};
    // A Null kind counts as an empty one here, so such lines land among the other kinds instead of
    // dropping out.
    const QString otherKind = QStringLiteral("coalesce(\"Вид\", '') NOT IN ('%1', '%2', '%3')")
                                  .arg(codes::kKindPurchase, codes::kKindSale, codes::kKindTransfer);
    // The receiving side of a sale is split in three, tested in order: a return to the supplier
    // names a supplier, a shortage names a stock holder, and the rest name a buyer or a warehouse.
    // The conditions must stay disjoint, because RequireHeldParties checks a line against every
    // place that picks it. Condition "1" takes all rows of the table, and the trailing false
    // clears `posted`.
    return {
        {journal, from, purchase + " AND NOT " + fromBuyer, {codes::kSupplier}},
        {journal, from, purchase + " AND " + fromBuyer, {codes::kBuyer}},
        {journal, to, purchase, stockHolders},
        {journal, from, sale, stockHolders},
        {journal, to, sale + " AND " + toSupplier, {codes::kSupplier}},
        {journal, to, sale + " AND NOT " + toSupplier + " AND " + shortage, stockHolders},
        {journal, to, sale + " AND NOT " + toSupplier + " AND NOT " + shortage, {codes::kBuyer, codes::kWarehouse}},
        {journal, from, transfer, stockHolders},
        {journal, to, transfer, stockHolders},
        {journal, from, otherKind, all, false},
        {journal, to, otherKind, all, false},
        {QStringLiteral("Товары"), QStringLiteral("Склад"), QStringLiteral("1"), stockHolders},
        {QStringLiteral("Период"), QStringLiteral("Склад"), QStringLiteral("1"), stockHolders},
    };
}

WatcherList<Change>& watchers()
{
    static WatcherList<Change> list;
    return list;
}

} // namespace

const std::vector<Place>& Places()
{
    static const std::vector<Place> places = buildPlaces();
    return places;
}

bool SameName(const QString& a, const QString& b) { return db::compareNoCase(a, b) == 0; }

// With a change from "Иванов" to "Петров", a box showing "иванов" gets "Петров" if the changed
// type is among `types`; otherwise its text comes back as it was. The code isn't looked at, so a
// namesake of the same type follows too.
QString Followed(const QString& name, const QStringList& types, const Change& change)
{
    if (change.deleted() || !types.contains(change.type) || !SameName(name, change.oldName))
        return name;
    return change.newName;
}

void Watch(QObject* owner, Watcher watcher) { watchers().add(owner, std::move(watcher)); }

void Announce(const Change& change) { watchers().tell(change); }

void RefillPartyBox(forms::ComboBox& box, const QStringList& types, const Change& change)
{
    if (!types.contains(change.type))
        return;
    // Read before the list is cleared and refilled, since each filling sets the text of the box.
    const QString text = Followed(box.Text(), types, change);
    const QString type = Shared.CounterpartyType;
    box.Clear();
    for (const QString& t : types) {
        Shared.CounterpartyType = t;
        // Set again on each turn, because FillCounterpartyCombo releases it. That function appends
        // without clearing, so the entries of several types add up.
        Shared.CurrentControl = &box;
        FillCounterpartyCombo();
    }
    Shared.CounterpartyType = type;
    // Comes last, to replace the first name or the prompt that the filling left in the box.
    box.setText(text);
}

bool IsHeld(const QString& name, const QStringList& types)
{
    // The name goes first and the types follow, in the order of the question marks: two types give
    // "IN (?, ?)" and three parameters.
    db::Params params{name};
    QStringList marks;
    for (const QString& t : types) {
        params.emplace_back(t);
        marks << QStringLiteral("?");
    }
    return mainDb()
               .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"Контрагенты\" WHERE \"Наименование\" = ? "
                                      "AND \"Тип\" IN (%1))")
                           .arg(marks.join(QStringLiteral(", "))),
                       params)
               .toInt64() != 0;
}

// The line must already be written, since its sides are read back from the journal. A key that
// finds no row passes without an error.
void RequireHeldParties(std::int64_t lineKey, bool fromSideIsParty)
{
    db::Connection& c = mainDb();
    for (const Place& p : Places()) {
        if (p.table != QStringLiteral("Отчет") || (p.column == QStringLiteral("Откого") && !fromSideIsParty))
            continue;
        // The key and the place's condition are tested together, so an empty result means that
        // this place doesn't apply to the line.
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"%1\" FROM \"Отчет\" WHERE \"Код\" = ? AND (%2)").arg(p.column, p.condition), {lineKey});
        if (rs.RecordCount() == 0)
            continue;
        const QString name = rs.Fields(0).toString();
        if (!IsHeld(name, p.types))
            throw PostingError(QStringLiteral("Запись не произведена! Контрагента \"%1\" нет в списке контрагентов: "
                                              "он переименован или удален. Выберите контрагента заново.")
                                   .arg(name));
    }
}

} // namespace party_names
