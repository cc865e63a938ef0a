#include "documents/counterparty_records.h"

#include "documents/counterparties_window.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/line_mark.h"
#include "shared/lookups.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <QStringList>

#include <vector>

namespace counterparty_records {

namespace {

const QString kParties = QStringLiteral("Контрагенты");
const QString kBank = QStringLiteral("Реквизиты");

QString cut(const QString& table, const char* field, const QString& text)
{
    return schema::cutToWidth(table, QString::fromUtf8(field), text);
}

db::Params partyValues(const Details& d)
{
    return {d.Наименование,
            d.Тип,
            cut(kParties, "Индекс", d.Индекс),
            cut(kParties, "Страна", d.Страна),
            cut(kParties, "Город", d.Город),
            cut(kParties, "Улица", d.Улица),
            cut(kParties, "Дом", d.Дом),
            cut(kParties, "Кв", d.Кв),
            cut(kParties, "Факс", d.Факс)};
}

db::Params bankValues(const Details& d)
{
    return {cut(kBank, "Банк", d.Банк),           cut(kBank, "Город", d.ГородБанка), cut(kBank, "Расчетный", d.Расчетный),
            cut(kBank, "Корр", d.Корр),           cut(kBank, "БИК", d.БИК),          cut(kBank, "ИНН", d.ИНН),
            cut(kBank, "КПП", d.КПП)};
}

db::Params withCode(db::Params values, const QString& code)
{
    values.emplace_back(code);
    return values;
}

const QString kInsertParty = QStringLiteral(
    "INSERT INTO \"Контрагенты\" (\"Наименование\", \"Тип\", \"Индекс\", \"Страна\", \"Город\", \"Улица\", \"Дом\", "
    "\"Кв\", \"Факс\", \"Мкод\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertBank = QStringLiteral(
    "INSERT INTO \"Реквизиты\" (\"Банк\", \"Город\", \"Расчетный\", \"Корр\", \"БИК\", \"ИНН\", \"КПП\", \"Мкод\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

} // namespace

std::optional<QString> findCode(const QString& name, const QString& type)
{
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Мкод\" FROM \"Контрагенты\" WHERE \"Наименование\" = ? AND \"Тип\" = ? "
                       "ORDER BY \"Ключ\" LIMIT 1"),
        {name, type});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    return rs.Fields(0).toString();
}

void insertCounterparty(const QString& code, const Details& details)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    c.execute(kInsertParty, withCode(partyValues(details), code));
    c.execute(kInsertBank, withCode(bankValues(details), code));
    t.commit();
}

namespace {

// Where a counterparty can stand, by the kind of the journal line, its side and its return mark:
// a supplier sells to us and takes returns, a buyer buys and brings returns, warehouses and
// consignees hold the stock. A place shared by two types cannot tell their rows apart.
struct Place {
    QString table, column, condition;
    QStringList types;
};

std::vector<Place> places()
{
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
    const QString otherKind = QStringLiteral("coalesce(\"Вид\", '') NOT IN ('%1', '%2', '%3')")
                                  .arg(codes::kKindPurchase, codes::kKindSale, codes::kKindTransfer);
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
        {journal, from, otherKind, all},
        {journal, to, otherKind, all},
        {QStringLiteral("Товары"), QStringLiteral("Склад"), QStringLiteral("1"), stockHolders},
    };
}

} // namespace

QString updateCounterparty(const QString& code, const QString& oldName, const Details& details)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    const QString& name = details.Наименование;
    // Same-named counterparties of other types keep their rows where the place tells them apart;
    // where it cannot, nothing is written.
    QStringList others;
    const db::Recordset namesakes = c.query(
        QStringLiteral("SELECT DISTINCT \"Тип\" FROM \"Контрагенты\" WHERE \"Наименование\" = ? AND \"Мкод\" <> ? "
                       "AND \"Тип\" <> ?"),
        {oldName, code, details.Тип});
    for (const auto& row : namesakes.rows())
        others << row[0].toString();
    std::vector<Place> mine;
    // An unchanged name renames nothing, so it has nothing to tell apart.
    for (const Place& p : name == oldName ? std::vector<Place>() : places()) {
        if (!p.types.contains(details.Тип))
            continue;
        const QString where = QStringLiteral("FROM \"%1\" WHERE \"%2\" = ? AND (%3)").arg(p.table, p.column, p.condition);
        for (const QString& other : others)
            if (p.types.contains(other) &&
                c.scalar(QStringLiteral("SELECT count(*) ") + where, {oldName}).toInt64() > 0)
                return other;
        mine.push_back(p);
    }
    for (const Place& p : mine)
        c.execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%2\" = ? AND (%3)").arg(p.table, p.column, p.condition),
                  {name, oldName});
    c.execute(QStringLiteral("UPDATE \"Контрагенты\" SET \"Наименование\" = ?, \"Тип\" = ?, \"Индекс\" = ?, "
                             "\"Страна\" = ?, \"Город\" = ?, \"Улица\" = ?, \"Дом\" = ?, \"Кв\" = ?, \"Факс\" = ? "
                             "WHERE \"Мкод\" = ?"),
              withCode(partyValues(details), code));
    const int changed = c.execute(QStringLiteral("UPDATE \"Реквизиты\" SET \"Банк\" = ?, \"Город\" = ?, "
                                                 "\"Расчетный\" = ?, \"Корр\" = ?, \"БИК\" = ?, \"ИНН\" = ?, "
                                                 "\"КПП\" = ? WHERE \"Мкод\" = ?"),
                                  withCode(bankValues(details), code));
    // A counterparty stored without bank details would otherwise lose what was typed.
    if (changed == 0)
        c.execute(kInsertBank, withCode(bankValues(details), code));
    t.commit();
    return QString();
}

void deleteCounterparty(const QString& code)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM \"Контрагенты\" WHERE \"Мкод\" = ?"), {code});
    c.execute(QStringLiteral("DELETE FROM \"Реквизиты\" WHERE \"Мкод\" = ?"), {code});
    c.execute(QStringLiteral("DELETE FROM \"Телефон\" WHERE \"Мкод\" = ?"), {code});
    t.commit();
}

void addTelephone(const QString& code, const QString& number)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO \"Телефон\" (\"Телефон\", \"Мкод\") VALUES (?, ?)"), {number, code});
    t.commit();
}

} // namespace counterparty_records

// --- The record operations of the counterparties window --------------------------------------

namespace {

const QString kInvoiceWindow = QStringLiteral("frmНакладные");

bool openedFromInvoice() { return Shared.OperationMode != counterparties_window::kSchemeMode; }

} // namespace

std::optional<frmКонтрагенты::PartyCode> frmКонтрагенты::CheckCounterpartyName()
{
    State& s = state();
    s.IsDuplicate = false;
    const QString name = s.IsAddMode ? Combo2->Text() : s.OldName;
    const std::optional<QString> code = counterparty_records::findCode(name, s.SelectedType);
    if (!code) {
        Shared.LookupTable = QStringLiteral("Контрагенты");
        NextItemCode();
        return PartyCode{Shared.ItemCode, false};
    }
    if (s.IsAddMode) {
        forms::MsgBox(QStringLiteral("Такой контрагент уже есть! Введите другое наименование."), forms::vbCritical);
        s.IsDuplicate = true;
        return std::nullopt;
    }
    Shared.ItemCode = *code;
    return PartyCode{*code, true};
}

bool frmКонтрагенты::showsCounterparty(const QString& code, const QString& refusal)
{
    if (code == shownCode)
        return true;
    forms::MsgBox(refusal + QStringLiteral("Контрагент не выбран."), forms::vbCritical);
    return false;
}

void frmКонтрагенты::SaveCounterparty()
{
    State& s = state();
    const std::optional<PartyCode> party = CheckCounterpartyName();
    if (!party)
        return;
    const QString refused = QStringLiteral("Запись не произведена! ");
    if (Text14->Text().isEmpty()) {
        forms::MsgBox(refused + QStringLiteral("Не определен тип контрагента."), forms::vbCritical);
        return;
    }
    // A nameless counterparty cannot be picked again, and a rename to nothing would blank the
    // parties of the journal.
    if (Combo2->Text().trimmed().isEmpty()) {
        forms::MsgBox(refused + QStringLiteral("Не введено название контрагента."), forms::vbCritical);
        return;
    }
    if (!s.IsAddMode) {
        // A change needs a counterparty to change: without one the renames would hit whatever
        // journal lines bear OldName.
        if (!party->stored) {
            forms::MsgBox(refused + QStringLiteral("Такого контрагента нет."), forms::vbCritical);
            return;
        }
        // The boxes are written into the counterparty they show, and no other.
        if (!showsCounterparty(party->code, refused))
            return;
    }

    counterparty_records::Details d;
    d.Наименование = Combo2->Text();
    d.Тип = s.SelectedType;
    d.Индекс = Text2->Text();
    d.Страна = Text3->Text();
    d.Город = Text4->Text();
    d.Улица = Text8->Text();
    d.Дом = Text5->Text();
    d.Кв = Text6->Text();
    d.Факс = Text7->Text();
    d.Банк = Text9->Text();
    d.ГородБанка = Text10->Text();
    d.Расчетный = Text11->Text();
    d.Корр = Text12->Text();
    d.БИК = Text13->Text();
    d.ИНН = Text1->Text();
    d.КПП = Text15->Text();
    if (s.IsAddMode)
        counterparty_records::insertCounterparty(party->code, d);
    else if (const QString namesake = counterparty_records::updateCounterparty(party->code, s.OldName, d);
             !namesake.isEmpty()) {
        forms::MsgBox(refused + QStringLiteral("Наименование %1 носит и %2, и в накладных их строки не различить. "
                                               "Оставьте прежнее наименование.")
                                    .arg(s.OldName, namesake.toLower()),
                      forms::vbCritical);
        return;
    }

    forms::MsgBox(QStringLiteral("Запись произведена! "), forms::vbInformation);
    // "Закрыть" then loads the invoice window afresh, with the new party in its lists.
    if (openedFromInvoice())
        forms::Registry::instance().Unload(kInvoiceWindow);
    counterparties_window::reload();
}

void frmКонтрагенты::Command1_Click()
{
    state().IsAddMode = true;
    if (Combo2->Text() == counterparties_window::kNamePrompt)
        return;
    SaveCounterparty();
    // After a save the window has been reloaded: the new instance lists.
    forms::form<frmКонтрагенты>()->ListCounterpartiesOfType();
}

void frmКонтрагенты::Command2_Click()
{
    state().IsAddMode = false;
    if (Combo2->Text() == counterparties_window::kNamePrompt)
        return;
    SaveCounterparty();
}

void frmКонтрагенты::Command3_Click()
{
    Shared.MsgAnswer = forms::MsgBox(QStringLiteral("Удалить контрагента?"), forms::vbOKCancel + forms::vbQuestion);
    if (Shared.MsgAnswer != forms::vbOK || Combo2->Text() == counterparties_window::kNamePrompt)
        return;
    // The counterparty shown is the one of the chosen type; names repeat across types.
    const QString refused = QStringLiteral("Запись не удалена! ");
    const std::optional<QString> code = counterparty_records::findCode(Combo2->Text(), state().SelectedType);
    if (!code) {
        forms::MsgBox(refused + QStringLiteral("Такого контрагента нет."), forms::vbCritical);
        return;
    }
    if (!showsCounterparty(*code, refused))
        return;
    Shared.ItemCode = *code;
    counterparty_records::deleteCounterparty(*code);
    forms::MsgBox(QStringLiteral("Запись удалена!"), forms::vbInformation);
    if (openedFromInvoice()) {
        forms::Registry& r = forms::Registry::instance();
        r.Unload(kInvoiceWindow);
        r.Show(kInvoiceWindow);
    }
    counterparties_window::reload();
}

void frmКонтрагенты::Command8_Click()
{
    if (Combo1->Text().isEmpty()) {
        forms::MsgBox(QStringLiteral("Забыли ввести номер телефона!"), forms::vbOKOnly);
        return;
    }
    // A fresh code waits for the counterparty being typed in; a stored one must be the one shown.
    const std::optional<PartyCode> party = CheckCounterpartyName();
    if (!party || (party->stored && !showsCounterparty(party->code, QStringLiteral("Запись не произведена! "))))
        return;
    counterparty_records::addTelephone(party->code, Combo1->Text());
}
