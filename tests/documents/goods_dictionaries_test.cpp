// The goods card's dictionary buttons: groups, units, price names, and the price value.
#include "documents/goods_card.h"
#include "e2e/card_fixture.h"
#include "shared/shared_variables.h"
#include "support/case_names.h"

using support::money;

namespace {

// Every test derived from here starts with a freshly opened goods card. names() reads what the
// database stores and list() reads what a combo box offers, so a test can hold the two against
// each other after a button press.
class Dictionaries : public support::CardTest {
protected:
    // The base class goes first, because openCard() needs the database and forms that it prepares.
    void SetUp() override
    {
        CardTest::SetUp();
        card = openCard();
    }
    QStringList names(const char* table)
    {
        // A table name cannot be bound as an SQL parameter, so it is put into the text with arg();
        // callers pass fixed names. Sorting by the key keeps the rows in a stable order, which the
        // expected lists rely on.
        const db::Recordset rs =
            db().query(QStringLiteral("SELECT \"Наименование\" FROM \"%1\" ORDER BY \"Ключ\"").arg(QString::fromUtf8(table)));
        QStringList out;
        for (const auto& r : rs.rows())
            out << r[0].toString();
        return out;
    }
    // Reads the drop-down entries by index, not the text in the edit field, which tests check
    // separately through Text().
    static QStringList list(forms::ComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->ListCount(); ++i)
            out << box->List(i);
        return out;
    }
    frmИнфтов* card = nullptr;
};

// One press of the add-group button: the text typed, the answer given to the question, the
// messages expected after that question, and the whole table afterwards. An empty shown means that
// nothing follows the question.
struct GroupCase {
    const char* typed;
    int answer;
    QStringList shown;
    QStringList stored;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing parameter with it
// instead of dumping its bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.typed << "|" << c.answer; }

class AddGroup : public Dictionaries, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(AddGroup, AsksAndStoresANewNameInUpperCaseOnce)
{
    const GroupCase& c = GetParam();
    card->Combo1->setText(QString::fromUtf8(c.typed));
    // The answer is queued before the press, since the question is asked inside Press() and must
    // find its reply ready.
    messages.answer(c.answer);
    card->Command15->Press();
    // The question comes in every case, even for an empty name or the placeholder text; only what
    // follows it differs. For " обувь" the full list is the question and then the refusal.
    EXPECT_EQ(messages.prompts(), QStringList{"Добавить новую группу?"} + c.shown);
    EXPECT_EQ(messages.shown()[0].style, forms::vbOKCancel + forms::vbQuestion);
    EXPECT_EQ(names("Группа"), c.stored);
    // Cancel, the placeholder and the empty name give no result message, so the state of the combo
    // is checked only for an added or an already known group.
    if (c.answer == forms::vbOK && !c.shown.isEmpty()) {
        EXPECT_EQ(card->Combo1->Text(), "Определите группу товара");
        // The drop-down must match the table after either outcome: it gains the new group, and it
        // gets no second entry for a known one.
        EXPECT_EQ(list(card->Combo1), c.stored);
    }
}

// The fixture's table starts with ОБУВЬ and ОДЕЖДА. Spaces around the name are dropped and letter
// case is ignored in the comparison, so "  сумки " is stored as СУМКИ while " обувь" is found to
// exist already.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddGroup,
    ::testing::Values(
        GroupCase{"сумки", forms::vbOK, {"Новая группа добавлена!"}, {"ОБУВЬ", "ОДЕЖДА", "СУМКИ"}},
        GroupCase{"Обувь", forms::vbOK, {"Такая группа уже существует."}, {"ОБУВЬ", "ОДЕЖДА"}},
        GroupCase{"  сумки ", forms::vbOK, {"Новая группа добавлена!"}, {"ОБУВЬ", "ОДЕЖДА", "СУМКИ"}},
        GroupCase{" обувь", forms::vbOK, {"Такая группа уже существует."}, {"ОБУВЬ", "ОДЕЖДА"}},
        GroupCase{"сумки", forms::vbCancel, {}, {"ОБУВЬ", "ОДЕЖДА"}},
        GroupCase{"Определите группу товара", forms::vbOK, {}, {"ОБУВЬ", "ОДЕЖДА"}},
        GroupCase{"", forms::vbOK, {}, {"ОБУВЬ", "ОДЕЖДА"}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) {
        // The answer is part of the name because "сумки" appears with both OK and Cancel, and
        // GoogleTest demands unique names within a suite.
        return support::caseName({support::nameOf(info.param.typed), info.param.answer == forms::vbOK ? "OK" : "Cancel"});
    });

TEST_F(Dictionaries, AddedGroupIsStoredOnceWhateverItsLetterCase)
{
    // The first spelling adds the row; the other two must be recognised as the same Cyrillic name
    // in another case. Messages are not cleared between rounds, so they pile up for the check
    // below.
    for (const char* typed : {"сумки", "СУМКИ", "Сумки"}) {
        card->Combo1->setText(QString::fromUtf8(typed));
        messages.answer(forms::vbOK);
        card->Command15->Press();
    }
    EXPECT_EQ(names("Группа"), (QStringList{"ОБУВЬ", "ОДЕЖДА", "СУМКИ"}));
    // Three presses give six prompts. mid(1) drops the first question, leaving the first result
    // and then two pairs of question and refusal.
    EXPECT_EQ(messages.prompts().mid(1), (QStringList{"Новая группа добавлена!", "Добавить новую группу?",
                                                      "Такая группа уже существует.", "Добавить новую группу?",
                                                      "Такая группа уже существует."}));
}

// One press of the add-unit button: the text typed, the single message expected, and the whole
// unit table afterwards in key order.
struct UnitCase {
    const char* typed;
    const char* message;
    QStringList stored;
};
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.typed; }

class AddUnit : public Dictionaries, public ::testing::WithParamInterface<UnitCase> {};

// Adding a unit asks no question, so exactly one message is expected and no answer is queued. The
// name is trimmed, upper-cased and cut to five letters: "упаковка" becomes УПАКО.
TEST_P(AddUnit, StoresAtMostFiveUpperCaseLetters)
{
    const UnitCase& c = GetParam();
    card->Combo4->setText(QString::fromUtf8(c.typed));
    card->Command14->Press();
    EXPECT_EQ(messages.prompts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(names("ЕдИзмерений"), c.stored);
    EXPECT_EQ(list(card->Combo4), c.stored);
    // Whether the unit was added or refused, the combo returns to ШТ and the shared selection
    // agrees with it. The newly added unit does not become the selected one.
    EXPECT_EQ(card->Combo4->Text(), "ШТ");
    EXPECT_EQ(Shared.SelectedUnit, "ШТ");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddUnit,
    ::testing::Values(UnitCase{"кг", "Новая единица измерения добавлена!", {"ШТ", "ПАРА", "КГ"}},
                      UnitCase{"упаковка", "Новая единица измерения добавлена!", {"ШТ", "ПАРА", "УПАКО"}},
                      UnitCase{"ШТ", "Такая единица измерения уже существует.", {"ШТ", "ПАРА"}},
                      UnitCase{" пара ", "Такая единица измерения уже существует.", {"ШТ", "ПАРА"}}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return support::nameOf(info.param.typed); });

TEST_F(Dictionaries, AddUnitWithoutANameIsRefused)
{
    // Empty text, the combo's own placeholder and blanks alone all count as no name.
    for (const char* typed : {"", "Введите ->>>", "   "}) {
        // Cleared in each round so that the single expected message belongs to this text and not
        // to an earlier one.
        messages.clear();
        card->Combo4->setText(QString::fromUtf8(typed));
        card->Command14->Press();
        EXPECT_EQ(messages.prompts(), QStringList{"Забыли ввести наименование единицы измерения!"}) << typed;
    }
    EXPECT_EQ(names("ЕдИзмерений"), (QStringList{"ШТ", "ПАРА"}));
}

// Unlike adding, renaming keeps the letter case and the length: "штучка" has six letters and is
// stored whole in lower case.
TEST_F(Dictionaries, RenamedUnitReachesEveryItemAsTyped)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ШТ", .Склад = "СКЛАД"});
    // The same unit on an item of another group and another warehouse, to show that the rename is
    // not limited to the picked item. Туфли has a different unit and must keep it.
    support::addStockRow(db(), {.Группа = "ОДЕЖДА", .Наименование = "Шуба", .ЕдИзм = "ШТ", .Склад = "МАГАЗИН"});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Туфли", .ЕдИзм = "ПАРА"});
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, rowOf(card, "Сапоги"));
    // The old unit is chosen from the list first and the new name typed over it. The rename
    // replaces the former with the latter.
    chooseOnCard(card->Combo4, "ШТ");
    card->Combo4->setText("штучка");
    card->Command8->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Изменения внесены!"});
    EXPECT_EQ(names("ЕдИзмерений"), (QStringList{"штучка", "ПАРА"}));
    const db::Recordset rs = db().query("SELECT \"ЕдИзм\" FROM \"Товары\" ORDER BY \"Код\"");
    ASSERT_EQ(rs.RecordCount(), 3);
    // The three units are joined in the order the goods were added: штучка, штучка, ПАРА.
    EXPECT_EQ(rs.rows()[0][0].toString() + rs.rows()[1][0].toString() + rs.rows()[2][0].toString(), "штучкаштучкаПАРА");
    EXPECT_EQ(list(card->Combo4), (QStringList{"штучка", "ПАРА"}));
}

TEST_F(Dictionaries, UnitRenameRefusals)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ШТ"});
    chooseOnCard(card->Combo1, "ОБУВЬ");
    // Row 0 holds the headings, so row 1 is the only item of the group.
    pick(card, 1);
    chooseOnCard(card->Combo4, "ШТ");
    // The unchanged name has a message of its own; an empty name and the placeholder share
    // another. The old unit is chosen once before the loop, as no refusal may change it.
    const std::pair<const char*, const char*> cases[] = {
        {"ШТ", "Забыли изменить наименование единицы измерения! Операция не выполнена."},
        {"", "Так делать нельзя! Операция не выполнена."},
        {"Введите ->>>", "Так делать нельзя! Операция не выполнена."}};
    for (auto [typed, message] : cases) {
        messages.clear();
        card->Combo4->setText(QString::fromUtf8(typed));
        card->Command8->Press();
        EXPECT_EQ(messages.prompts(), QStringList{QString::fromUtf8(message)}) << typed;
    }
    EXPECT_EQ(names("ЕдИзмерений"), (QStringList{"ШТ", "ПАРА"}));
    EXPECT_EQ(db().scalar("SELECT \"ЕдИзм\" FROM \"Товары\"").toString(), "ШТ");
}

TEST_F(Dictionaries, UnitRenameOntoAUnitInUseIsRefusedAndACaseChangeIsNot)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ШТ"});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Туфли", .ЕдИзм = "ПАРА"});
    // A unit the goods use without a dictionary row.
    support::addStockRow(db(), {.Группа = "ОДЕЖДА", .Наименование = "Шуба", .ЕдИзм = "КОМПЛ"});
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, rowOf(card, "Сапоги"));
    const QString refused = QStringLiteral("Такая единица измерения уже существует! Введите другое наименование.");
    // ПАРА is taken in the dictionary, "пара" is the same name in another case, and "компл" is
    // used only by the goods. A check against the dictionary alone would let the last one through
    // and merge two units.
    for (const char* typed : {"ПАРА", "пара", "компл"}) {
        messages.clear();
        // Chosen again in every round, since the previous round left a refused name in the edit
        // field.
        chooseOnCard(card->Combo4, "ШТ");
        card->Combo4->setText(QString::fromUtf8(typed));
        card->Command8->Press();
        EXPECT_EQ(messages.prompts(), QStringList{refused}) << typed;
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        EXPECT_EQ(names("ЕдИзмерений"), (QStringList{"ШТ", "ПАРА"}));
        // Joins the units of all stock rows into one string, so that a change in any of the three
        // would show.
        EXPECT_EQ(db().scalar("SELECT group_concat(\"ЕдИзм\", '/') FROM \"Товары\"").toString(), "ШТ/ПАРА/КОМПЛ");
    }
    messages.clear();
    chooseOnCard(card->Combo4, "ШТ");
    // ШТ to "шт" matches only the unit being renamed, so it must not count as a clash with itself.
    card->Combo4->setText("шт");
    card->Command8->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Изменения внесены!"});
    EXPECT_EQ(names("ЕдИзмерений"), (QStringList{"шт", "ПАРА"}));
}

TEST_F(Dictionaries, UnitRenameThatFailsHalfwayChangesNeitherTable)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ШТ"});
    // The trigger makes the update of the dictionary table fail while the goods table stays
    // writable. Both must keep ШТ afterwards, so a rename of the goods cannot remain without its
    // dictionary row.
    db().execute("CREATE TRIGGER locked BEFORE UPDATE ON \"ЕдИзмерений\" BEGIN SELECT RAISE(ABORT, 'занято'); END");
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, 1);
    chooseOnCard(card->Combo4, "ШТ");
    card->Combo4->setText("шт");
    card->Command8->Press();
    ASSERT_EQ(messages.prompts().size(), 1);
    // The wording of the failure is left open; what matters is that one message comes and that it
    // does not report success.
    EXPECT_NE(messages.prompts()[0], "Изменения внесены!");
    EXPECT_EQ(db().scalar("SELECT \"ЕдИзм\" FROM \"Товары\"").toString(), "ШТ");
    EXPECT_EQ(names("ЕдИзмерений"), (QStringList{"ШТ", "ПАРА"}));
}

// Adds prices to the open card: item 7 has Опт and Розница, item 8 has only Опт. A change to Опт
// must therefore touch two items, while Розница belongs to one.
class PriceNames : public Dictionaries {
protected:
    void SetUp() override
    {
        Dictionaries::SetUp();
        for (auto [code, name, price] : {std::tuple{"7", "Опт", "12"}, {"7", "Розница", "15"}, {"8", "Опт", "20"}})
            db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, ?, ?)",
                         {QString(code), QString::fromUtf8(name), money(price)});
        line = support::addJournalLine(db(), {.ЦенаР = money("12")});
        // The base class opened the card before these prices were inserted, so the combo has to be
        // filled again to offer them.
        card->FillSellingPriceNameCombo();
    }
    // Gives each price as code/name/value in the order of insertion, for example "7/Опт/12", so
    // one comparison covers both changed and untouched rows.
    QStringList prices()
    {
        const db::Recordset rs = db().query("SELECT \"Мкод\", \"Наименование\", \"Цена\" FROM \"Цены\" ORDER BY \"Ключ\"");
        QStringList out;
        for (const auto& r : rs.rows())
            out << r[0].toString() + "/" + r[1].toString() + "/" + r[2].toMoney().toPlainString();
        return out;
    }
    // The Код of the journal line added in SetUp, used to read back its price.
    int line = 0;
};

TEST_F(PriceNames, RenameReachesEveryItemAndKeepsTheValues)
{
    // A precondition: the rename starts from the price name selected when the combo was filled, so
    // that name has to be Опт.
    ASSERT_EQ(Shared.SelectedPriceName, "Опт");
    card->Combo3->setText("Оптовая");
    card->Command13->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Изменения внесены!"});
    EXPECT_EQ(prices(), (QStringList{"7/Оптовая/12", "7/Розница/15", "8/Оптовая/20"}));
    EXPECT_EQ(card->Combo3->Text(), "Оптовая");
    EXPECT_EQ(Shared.SelectedPriceName, "Оптовая");

    messages.clear();
    // A single space counts as an empty name and is refused, with all three rows left in place.
    card->Combo3->setText(" ");
    card->Command13->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Нельзя записывать пустые строки"});
    EXPECT_EQ(prices().size(), 3);
}

TEST_F(PriceNames, RenameOntoANameInUseIsRefusedAndACaseChangeIsNot)
{
    ASSERT_EQ(Shared.SelectedPriceName, "Опт");
    // The same existing name is tried in two cases; both must be found taken, although item 8 has
    // no Розница and would have had no clash itself.
    for (const char* typed : {"Розница", "РОЗНИЦА"}) {
        messages.clear();
        card->Combo3->setText(QString::fromUtf8(typed));
        card->Command13->Press();
        EXPECT_EQ(messages.prompts(), QStringList{"Такая цена уже существует! Введите другое название."}) << typed;
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        EXPECT_EQ(prices(), (QStringList{"7/Опт/12", "7/Розница/15", "8/Опт/20"}));
    }
    messages.clear();
    card->Combo3->setText("ОПТ");
    card->Command13->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Изменения внесены!"});
    EXPECT_EQ(prices(), (QStringList{"7/ОПТ/12", "7/Розница/15", "8/ОПТ/20"}));
}

TEST_F(PriceNames, DeletingANameNoItemHasSaysSo)
{
    card->Combo3->setText("Акция");
    messages.answer(forms::vbOK);
    card->Command16->Press();
    // The name is looked up only after OK, so the question appears even for a name that does not
    // exist.
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить цену?", "Такой цены нет! Операция не выполнена."}));
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_EQ(prices().size(), 3);
}

TEST_F(PriceNames, DeleteRemovesTheNameFromEveryItemAfterOkOnly)
{
    chooseOnCard(card->Combo3, "Опт");
    messages.answer(forms::vbCancel);
    card->Command16->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить цену?"});
    EXPECT_EQ(Shared.MsgAnswer, forms::vbCancel);
    EXPECT_EQ(prices().size(), 3);

    messages.clear();
    messages.answer(forms::vbOK);
    card->Command16->Press();
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить цену?", "Цена удалена!"}));
    // Deletion goes by name and not by the current item: Опт disappears from both 7 and 8, and the
    // combo moves on to the name that is left.
    EXPECT_EQ(prices(), QStringList{"7/Розница/15"});
    EXPECT_EQ(card->Combo3->Text(), "Розница");
    // The journal line holds its own copy of the price, so it keeps 12 after the price name is
    // gone.
    EXPECT_EQ(db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {line}).toMoney(), money("12"));

    messages.clear();
    // An empty name is refused before the question, so no answer is queued here.
    card->Combo3->setText("");
    card->Command16->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Нельзя удалять пустые строки"});
    EXPECT_EQ(prices().size(), 1);
}

TEST_F(PriceNames, PriceValueSavedOnAnInvoiceReachesTheLinesBetweenItsParties)
{
    support::addStockRow(db(), {.Мкод = "7", .Группа = "ОБУВЬ", .Наименование = "Сапоги"});
    const int between = support::addJournalLine(db(), {.Наименование = "Сапоги", .Кво = 2, .ЦенаР = money("15"),
                                                       .Группа = "ОБУВЬ"});
    Shared.FromParty = "ПОСТАВЩИК";
    Shared.ToParty = "СКЛАД";
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, rowOf(card, "Сапоги"));
    // The first round finds Розница for item 7 and changes its value in place, 15 to 120. The
    // second finds no Акция and appends a new row for the same item.
    for (auto [name, value, expected] :
         {std::tuple{"Розница", "120", QStringList{"7/Опт/12", "7/Розница/120", "8/Опт/20"}},
          {"Акция", "120", QStringList{"7/Опт/12", "7/Розница/120", "8/Опт/20", "7/Акция/120"}}}) {
        // The click on the price field is what enables the save button, and a successful save
        // disables it again. Each round checks both changes.
        card->Text4->Click.fire();
        EXPECT_TRUE(card->Command6->isEnabled());
        card->Combo3->setText(QString::fromUtf8(name));
        card->Text4->setText(QString::fromUtf8(value));
        card->Command6->Press();
        EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
        EXPECT_EQ(prices(), expected);
        EXPECT_FALSE(card->Command6->isEnabled());
        EXPECT_EQ(card->Combo3->Text(), QString::fromUtf8(name));
    }
    EXPECT_EQ(db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {between}).toMoney(), money("120"));
    // The sum stays at 2 pieces × the old price 15 = 30, not 2 × 120 = 240: saving rewrites the
    // line's price but does not recalculate its sum.
    EXPECT_EQ(db().scalar("SELECT \"Сумма\" FROM \"Отчет\" WHERE \"Код\" = ?", {between}).toMoney(), money("30"));

    card->Combo3->setText("100");
    card->Command6->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Название цены не может быть числом."});
    EXPECT_EQ(prices().size(), 4);
}

TEST_F(PriceNames, PriceValueSavedInTheCatalogueCodesEveryStockRowAndLeavesTheLines)
{
    // One item in two warehouses, both rows with the code " 0". Saving its first price has to give
    // the two rows the same new code.
    for (const char* w : {"СКЛАД", "МАГАЗИН"})
        support::addStockRow(db(), {.Мкод = " 0", .Группа = "ОБУВЬ", .Наименование = "Валенки", .Склад = QString::fromUtf8(w)});
    const int stale = support::addJournalLine(db(), {.Наименование = "Валенки", .ЦенаР = money("5"), .Группа = "ОБУВЬ"});
    // What the last invoice left behind.
    Shared.FromParty = "ПОСТАВЩИК";
    Shared.ToParty = "СКЛАД";
    // A warehouse that neither row belongs to; the new code must reach both rows regardless of it.
    Shared.CurrentWarehouse = "ДРУГОЙ";
    Shared.OperationMode = "Товар";
    Shared.MenuSection = "Сервис";
    // The card from SetUp was opened before the mode and section were set, so it is opened again
    // to load in the catalogue's context.
    card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, rowOf(card, "Валенки"));
    ASSERT_EQ(Shared.ItemCode, " 0");
    card->Combo3->setText("Розница");
    card->Text4->setText("9");
    card->Command6->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_EQ(Shared.ItemCode, "1");
    // Both warehouse rows must get the code 1; if only one did, the new price would be tied to
    // half of the item's stock.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"Товары\" WHERE \"Мкод\" = '1'").toInt64(), 2);
    EXPECT_EQ(prices().last(), "1/Розница/9");
    // The line keeps its price of 5 although its item and group match, because in the catalogue a
    // saved price is not carried into journal lines.
    EXPECT_EQ(db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {stale}).toMoney(), money("5"));
    EXPECT_EQ(Shared.FromParty, "ПОСТАВЩИК");
}

} // namespace
