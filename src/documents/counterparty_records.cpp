#include "documents/counterparty_records.h"

#include "documents/counterparties_window.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/party_names.h"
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

// The order must match the placeholders of kInsertParty and of the party UPDATE in
// updateCounterparty: nine values here, with the code as the tenth. Name and type are passed
// uncut, so the name stored is exactly the one the rename compares, writes elsewhere and
// announces.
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

// Seven values for the bank INSERT and UPDATE, with the code as the eighth. ГородБанка goes to the
// column "Город" of this table, not to the city of the address.
db::Params bankValues(const Details& d)
{
    return {cut(kBank, "Банк", d.Банк),           cut(kBank, "Город", d.ГородБанка), cut(kBank, "Расчетный", d.Расчетный),
            cut(kBank, "Корр", d.Корр),           cut(kBank, "БИК", d.БИК),          cut(kBank, "ИНН", d.ИНН),
            cut(kBank, "КПП", d.КПП)};
}

// Appends the code last, which suits both kinds of statement: it is the final column of each
// INSERT and the WHERE parameter of each UPDATE. The list is taken by value, so the caller's copy
// stays as it was.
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

std::optional<QString> findCode(const QString& name, const QString& type, const QString& preferred)
{
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Мкод\" FROM \"Контрагенты\" WHERE \"Наименование\" = ? AND \"Тип\" = ? "
                       "ORDER BY \"Мкод\" = ? DESC, \"Ключ\" LIMIT 1"),
        {name, type, preferred});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    return rs.Fields(0).toString();
}

// Does not look for a namesake itself; SaveCounterparty does that through CheckCounterpartyName.
// The single commit after both statements keeps a party from being stored without its bank row.
void insertCounterparty(const QString& code, const Details& details)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    c.execute(kInsertParty, withCode(partyValues(details), code));
    c.execute(kInsertBank, withCode(bankValues(details), code));
    t.commit();
}

namespace {

using party_names::Place;

bool typesShare(const Place& p, const QString& a, const QString& b) { return p.types.contains(a) && p.types.contains(b); }

// Table, column and condition are put into the text because SQL cannot bind identifiers; the name
// is bound. The brackets around the condition keep an OR inside it from escaping the test on the
// name.
bool hasRows(db::Connection& c, const Place& p, const QString& name)
{
    return c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\" WHERE \"%2\" = ? AND (%3))")
                        .arg(p.table, p.column, p.condition),
                    {name})
               .toInt64() != 0;
}

// Leaves out the counterparty's own code, but not its type: another counterparty of the same type
// also appears here, and mergeRefusal depends on that.
QStringList otherTypesBearing(db::Connection& c, const QString& name, const QString& code)
{
    QStringList types;
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT DISTINCT \"Тип\" FROM \"Контрагенты\" WHERE \"Наименование\" = ? AND \"Мкод\" <> ?"),
        {name, code});
    for (const auto& row : rs.rows())
        types << row[0].toString();
    return types;
}

const QString kRefused = QStringLiteral("Запись не произведена! ");

// Why the rename would join the counterparty with another one that bears the new name; empty
// when it would not. Counterparties of one type, and of two types that stand in one place, can
// no longer be told apart once they share a name. A place no posting writes joins them only
// through the rows it already holds.
QString mergeRefusal(db::Connection& c, const QString& code, const QString& oldName, const Details& d)
{
    for (const QString& other : otherTypesBearing(c, d.Наименование, code)) {
        // Within one type the name is what the window looks counterparties up by, so this refuses
        // without asking whether any place holds rows.
        if (other == d.Тип)
            return QStringLiteral("Такой контрагент уже есть! Введите другое наименование.");
        // Rows under either name count. Those under the old name would be moved onto the new one,
        // and those already under the new name may belong to the other counterparty. If
        // "Поставщик" and "Склад" share a place that is not posted and has no rows for either
        // name, that place does not block the rename.
        for (const Place& p : party_names::Places())
            if (typesShare(p, d.Тип, other) &&
                (p.posted || hasRows(c, p, oldName) || hasRows(c, p, d.Наименование)))
                return kRefused + QStringLiteral("Наименование %1 уже носит %2, и в накладных их строки не различить. "
                                                 "Введите другое наименование.")
                                      .arg(d.Наименование, other.toLower());
    }
    return QString();
}

} // namespace

QString updateCounterparty(const QString& code, const QString& oldName, const Details& details)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    const QString& name = details.Наименование;
    // A change of letter case alone renames nothing into anyone else's name.
    const bool renamed = name != oldName;
    if (renamed && !party_names::SameName(name, oldName))
        if (const QString refusal = mergeRefusal(c, code, oldName, details); !refusal.isEmpty())
            return refusal;
    // Same-named counterparties keep their rows where the place tells them apart; where it cannot,
    // nothing is written. A namesake of the same type, left from a file written before names were
    // kept apart, shares every row: the rename would take its rows too, or only change how its
    // name is spelled in them. Deleting one of the two leaves the rows to the other.
    QStringList others = otherTypesBearing(c, oldName, code);
    if (others.removeAll(details.Тип) > 0)
        others.prepend(details.Тип);
    std::vector<Place> mine;
    for (const Place& p : renamed ? party_names::Places() : std::vector<Place>()) {
        if (!p.types.contains(details.Тип))
            continue;
        for (const QString& other : others) {
            if (!p.types.contains(other) || !hasRows(c, p, oldName))
                continue;
            if (other == details.Тип)
                return kRefused + QStringLiteral("Наименование %1 носит и другой %2, и в накладных их строки не "
                                                 "различить. Оставьте прежнее наименование или удалите лишнюю "
                                                 "запись кнопкой \"Удалить\" и переименуйте оставшуюся.")
                                      .arg(oldName, other.toLower());
            return kRefused + QStringLiteral("Наименование %1 носит и %2, и в накладных их строки не различить. "
                                             "Оставьте прежнее наименование.")
                                  .arg(oldName, other.toLower());
        }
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
    if (renamed)
        party_names::Announce({details.Тип, oldName, name, code});
    return QString();
}

void deleteCounterparty(const QString& code)
{
    db::Connection& c = mainDb();
    db::Transaction t(c);
    const db::Recordset gone = c.query(
        QStringLiteral("SELECT \"Наименование\", \"Тип\" FROM \"Контрагенты\" WHERE \"Мкод\" = ?"), {code});
    c.execute(QStringLiteral("DELETE FROM \"Контрагенты\" WHERE \"Мкод\" = ?"), {code});
    c.execute(QStringLiteral("DELETE FROM \"Реквизиты\" WHERE \"Мкод\" = ?"), {code});
    c.execute(QStringLiteral("DELETE FROM \"Телефон\" WHERE \"Мкод\" = ?"), {code});
    t.commit();
    for (const auto& row : gone.rows())
        party_names::Announce({row[1].toString(), row[0].toString(), QString(), code});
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

// Any mode other than the scheme's counts as the invoice, the same split that Command4_Click
// makes.
bool openedFromInvoice() { return Shared.OperationMode != counterparties_window::kSchemeMode; }

} // namespace

std::optional<frmКонтрагенты::PartyCode> frmКонтрагенты::CheckCounterpartyName()
{
    State& s = state();
    s.IsDuplicate = false;
    const QString name = s.IsAddMode ? Combo2->Text() : s.OldName;
    const std::optional<QString> code = counterparty_records::findCode(name, s.SelectedType, shownCode);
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
    // shownCode is set when ShowCounterparty fills the boxes and emptied when it finds nobody. If
    // the boxes show code 5 and the name leads to code 7, the write is refused.
    if (code == shownCode)
        return true;
    forms::MsgBox(refusal + QStringLiteral("Контрагент не выбран."), forms::vbCritical);
    return false;
}

void frmКонтрагенты::SaveCounterparty()
{
    State& s = state();
    // Depends on IsAddMode, which the calling button handler has set. An empty result has already
    // shown its message, so the save ends quietly.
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
    // The type comes from State and not from the type box, which the user can empty or type over;
    // the box is tested above just for being empty.
    d.Тип = s.SelectedType;
    d.Индекс = Text2->Text();
    d.Страна = Text3->Text();
    d.Город = Text4->Text();
    // The street is in Text8 and the house in Text5, the same order in which ShowCounterparty
    // fills the boxes. A mismatch would swap values each time a counterparty is shown and saved.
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
    else if (const QString refusal = counterparty_records::updateCounterparty(party->code, s.OldName, d);
             !refusal.isEmpty()) {
        // No reload on a refusal, so what was typed stays in the boxes and can be corrected.
        forms::MsgBox(refusal, forms::vbCritical);
        return;
    }

    forms::MsgBox(QStringLiteral("Запись произведена! "), forms::vbInformation);
    // "Закрыть" then loads the invoice window afresh, with the new party in its lists.
    if (openedFromInvoice())
        forms::Registry::instance().Unload(kInvoiceWindow);
    // The last step, because the fields of this instance must not be used once it is unloaded.
    counterparties_window::reload();
}

void frmКонтрагенты::Command1_Click()
{
    // Set before the prompt test and kept in State after the handler ends, also across the reload.
    // Command8_Click reads the same flag through CheckCounterpartyName, until "Изменить" clears
    // it.
    state().IsAddMode = true;
    if (Combo2->Text() == counterparties_window::kNamePrompt)
        return;
    SaveCounterparty();
    // After a save the window has been reloaded: the new instance lists.
    forms::form<frmКонтрагенты>()->ListCounterpartiesOfType();
}

void frmКонтрагенты::Command2_Click()
{
    // From here on the lookup goes by OldName, and the text of the name box is taken as the new
    // name.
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
    // The counterparty shown: of the chosen type, and of two namesakes the one picked.
    const QString refused = QStringLiteral("Запись не удалена! ");
    const std::optional<QString> code = counterparty_records::findCode(Combo2->Text(), state().SelectedType, shownCode);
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
    // In add mode a name already stored gives no code, and its message has been shown, so nothing
    // is added. A fresh code skips the comparison because no stored counterparty can be on show
    // for it.
    if (!party || (party->stored && !showsCounterparty(party->code, QStringLiteral("Запись не произведена! "))))
        return;
    counterparty_records::addTelephone(party->code, Combo1->Text());
}
