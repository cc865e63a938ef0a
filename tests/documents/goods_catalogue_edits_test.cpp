// "Изменить" of the goods card in the catalogue mode: prices of the latest line, the name in the
// journal and the stock, the unit, and a change of supplier.
#include "documents/goods_card.h"
#include "e2e/card_fixture.h"
#include "shared/shared_variables.h"
#include "support/case_names.h"

using support::money;

namespace {

// Checks what a press of Command7 writes to the journal Отчет and the stock Товары after fields of
// a picked item were changed on the card. SetUp builds a small catalogue, opens the card and picks
// Сапоги of ОБУВЬ, so a test body only edits fields, presses the button and reads the tables back.
// The keys first, second, sale and other carry the journal lines from SetUp into the checks. Where
// a question is due, its answer has to be queued before the press, because it is taken while the
// press runs. A parameterised suite reuses the same start for refused input.
class CatalogueEdit : public support::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // Two warehouses, so a new name or unit has to reach two stock rows. ПАРА differs from the
        // ШТ that rows get by default, which makes a change of unit visible.
        for (const char* w : {"СКЛАД", "МАГАЗИН"})
            support::addStockRow(db(), {.Мкод = "7", .Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ПАРА",
                                        .Склад = QString::fromUtf8(w), .Кво = 3, .Размерность = "I", .Сетка = "Обувная"});
        support::addStockRow(db(), {.Мкод = "8", .Группа = "ОБУВЬ", .Наименование = "Туфли", .Кво = 1});
        // The same name in another group: a save that matched goods by name alone would also
        // change this row and the journal line other.
        support::addStockRow(db(), {.Мкод = "9", .Группа = "ОДЕЖДА", .Наименование = "Сапоги", .Кво = 1});
        first = support::addJournalLine(db(), {.Номер = 1, .Наименование = "Сапоги", .Кво = 3, .Цена = money("8"),
                                               .ЦенаР = money("12"), .Группа = "ОБУВЬ"});
        second = support::addJournalLine(db(), {.Кому = "МАГАЗИН", .Номер = 2, .Наименование = "Сапоги", .Кво = 3,
                                                .Цена = money("9"), .ЦенаР = money("15"), .Группа = "ОБУВЬ"});
        // The latest line of Сапоги in ОБУВЬ, so the one whose prices the card edits. Its Откого
        // is the warehouse that sold, not a supplier, so a change of supplier has to pass it by.
        sale = support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ", .Номер = 3,
                                              .Наименование = "Сапоги", .Цена = money("9"), .ЦенаР = money("15"),
                                              .Группа = "ОБУВЬ"});
        // Added after sale but in ОДЕЖДА: taking the latest line without regard to the group would
        // hit this one.
        other = support::addJournalLine(db(), {.Номер = 4, .Наименование = "Сапоги", .Цена = money("1"),
                                               .ЦенаР = money("2"), .Группа = "ОДЕЖДА"});
        // The mode is set before openCard, so that the card loads in the catalogue mode.
        Shared.OperationMode = "Товар";
        Shared.MenuSection = "Сервис";
        card = openCard();
        // The group is chosen before the row is looked up, since Сапоги exist in both groups and
        // the tests need those of ОБУВЬ.
        chooseOnCard(card->Combo1, "ОБУВЬ");
        pick(card, rowOf(card, "Сапоги"));
    }

    QString field(int key, const char* name)
    {
        // A column name cannot be bound as a parameter, so arg puts it into the text; the key is
        // bound to the question mark.
        return db().scalar(QStringLiteral("SELECT \"%1\" FROM \"Отчет\" WHERE \"Код\" = ?").arg(QString::fromUtf8(name)),
                           {key}).toString();
    }
    QStringList stockRows(const char* group)
    {
        QStringList out;
        // Ordered by key, the rows come in the order they were added, so a whole list can be
        // compared at once.
        const db::Recordset rs = db().query("SELECT \"Наименование\", \"ЕдИзм\", \"Склад\" FROM \"Товары\" "
                                            "WHERE \"Группа\" = ? ORDER BY \"Код\"", {QString::fromUtf8(group)});
        for (const auto& r : rs.rows())
            out << r[0].toString() + "/" + r[1].toString() + "/" + r[2].toString();
        return out;
    }

    frmИнфтов* card = nullptr;
    int first = 0, second = 0, sale = 0, other = 0;
};

// Saves twice: with only the purchase price typed, the selling price of sale stays 15; once 16 is
// typed as well, it becomes 16. The three other lines must keep both prices through both saves.
TEST_F(CatalogueEdit, PickShowsTheSupplierAndSavingNewPricesTouchesTheLatestLineOnly)
{
    EXPECT_TRUE(card->Command7->isEnabled());
    EXPECT_EQ(card->Combo6->Text(), "ПОСТАВЩИК");
    EXPECT_EQ(card->OldSupplier, "ПОСТАВЩИК");
    // This text stands in the price box instead of a number, yet it is no input error: the first
    // save below goes through without a message.
    EXPECT_EQ(card->Text4->Text(), "Цена отсутствует");

    // With no named price shown the latest line keeps its selling price.
    card->Text3->setText("11,5");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("11,5"));
    EXPECT_EQ(db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("15"));

    card->Text4->Click.fire();
    card->Text4->setText("16");
    card->Command7->Press();
    EXPECT_EQ(db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("16"));
    for (auto [key, price, retail] : {std::tuple{first, "8", "12"}, {second, "9", "15"}, {other, "1", "2"}}) {
        EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Отчет\" WHERE \"Код\" = ?", {key}).toMoney(), money(price));
        EXPECT_EQ(db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {key}).toMoney(), money(retail));
    }
    // The supplier stayed: no line changed its party or its invoice.
    EXPECT_EQ(field(first, "Откого") + field(first, "Номер") + field(second, "Номер"), "ПОСТАВЩИК12");
}

TEST_F(CatalogueEdit, NewNameReachesEveryLineAndStockRowOfTheGroupAndTheUnitOnlyTheStock)
{
    card->Text2->setText("Ботинки");
    card->Combo4->setText("ШТ");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    for (int key : {first, second, sale})
        EXPECT_EQ(field(key, "Наименование"), "Ботинки");
    EXPECT_EQ(field(other, "Наименование"), "Сапоги");
    // Both rows of Сапоги go from ПАРА to ШТ; Туфли had ШТ from the start and keep their name.
    EXPECT_EQ(stockRows("ОБУВЬ"), (QStringList{"Ботинки/ШТ/СКЛАД", "Ботинки/ШТ/МАГАЗИН", "Туфли/ШТ/СКЛАД"}));
    EXPECT_EQ(stockRows("ОДЕЖДА"), QStringList{"Сапоги/ШТ/СКЛАД"});
    EXPECT_GT(rowOf(card, "Ботинки"), 0);
    // The list on the card follows the save without a new choice of group; rowOf gives -1 for a
    // name that is not listed.
    EXPECT_EQ(rowOf(card, "Сапоги"), -1);

    // A second save without a new pick still finds the item under its new name.
    card->Text2->setText("Полусапожки");
    // A price is changed along with the name, so the second save must find both the stock rows and
    // the latest journal line by the name Ботинки.
    card->Text3->setText("10");
    card->Command7->Press();
    EXPECT_EQ(field(sale, "Наименование"), "Полусапожки");
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("10"));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"Товары\" WHERE \"Наименование\" = 'Полусапожки'").toInt64(), 2);
}

// Name, price and supplier are changed together, so Cancel has to hold back the whole save and not
// just the move to the new supplier.
TEST_F(CatalogueEdit, CancelOnTheSupplierQuestionSavesNothing)
{
    card->Combo6->setText("НОВЫЙ");
    card->Text2->setText("Ботинки");
    card->Text3->setText("99");
    messages.answer(forms::vbCancel);
    card->Command7->Press();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].prompt, "При смене Поставщика изменится информация о накладных! Продолжить?");
    EXPECT_EQ(messages.shown()[0].style, forms::vbOKCancel + forms::vbInformation);
    EXPECT_EQ(Shared.MsgAnswer, forms::vbCancel);
    // Four lines: first, second and sale of ОБУВЬ, and other of ОДЕЖДА.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"Отчет\" WHERE \"Наименование\" = 'Сапоги'").toInt64(), 4);
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("9"));
    EXPECT_EQ(field(first, "Откого"), "ПОСТАВЩИК");
}

// Each purchase line is placed by its receiver. second went to МАГАЗИН, where НОВЫЙ has invoice 5,
// and joins it; first went to СКЛАД, finds no such invoice and gets number 6, one above the
// highest number in use.
TEST_F(CatalogueEdit, ConfirmedSupplierChangeMovesEachPurchaseLineIntoTheNewSuppliersInvoiceOfItsDay)
{
    // НОВЫЙ already delivered to МАГАЗИН that day, in invoice 5; to СКЛАД it delivered nothing.
    const int shoes = support::addJournalLine(db(), {.Откого = "НОВЫЙ", .Кому = "МАГАЗИН", .Номер = 5,
                                                     .Наименование = "Туфли", .Группа = "ОБУВЬ"});
    // The last invoice left parties, kind and date that match invoice 1: the moved lines must not join it.
    Shared.FromParty = "ПОСТАВЩИК";
    Shared.ToParty = "СКЛАД";
    Shared.OperationKind = "Закупка";
    Shared.DocumentDate = QDate(2004, 6, 3);
    card->Combo6->setText("НОВЫЙ");
    card->Text2->setText("Ботинки");
    messages.answer(forms::vbOK);
    card->Command7->Press();
    EXPECT_EQ(messages.prompts().size(), 1);
    for (int key : {first, second}) {
        EXPECT_EQ(field(key, "Откого"), "НОВЫЙ");
        EXPECT_EQ(field(key, "Наименование"), "Ботинки");
    }
    EXPECT_EQ(field(first, "Номер"), "6");
    EXPECT_EQ(field(second, "Номер"), "5");
    EXPECT_EQ(field(shoes, "Номер"), "5");
    // The sale keeps its warehouse and its number 3; other keeps supplier and number because it
    // belongs to ОДЕЖДА.
    EXPECT_EQ(field(sale, "Откого") + field(sale, "Номер"), "СКЛАД3");
    EXPECT_EQ(field(other, "Откого") + field(other, "Номер"), "ПОСТАВЩИК4");
    // Moving the lines must not leave the new supplier in the shared variables.
    EXPECT_EQ(Shared.FromParty, "ПОСТАВЩИК");

    // The card now holds the new supplier: saving again asks nothing.
    messages.clear();
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty());
}

// One refused edit: what is typed into the name, purchase price and selling price boxes, and the
// one message expected for it.
struct BadEdit {
    const char* name;
    const char* purchase;
    const char* selling;
    const char* message;
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of BadEdit.
void PrintTo(const BadEdit& c, std::ostream* os) { *os << c.name << "|" << c.purchase << "|" << c.selling; }

class CatalogueEditRefused : public CatalogueEdit, public ::testing::WithParamInterface<BadEdit> {};

TEST_P(CatalogueEditRefused, ChangesNothing)
{
    const BadEdit& c = GetParam();
    // A new supplier is typed in each case, so an accepted edit would raise the supplier question.
    // The single expected message shows that the input is checked before that question.
    card->Combo6->setText("НОВЫЙ");
    card->Text2->setText(QString::fromUtf8(c.name));
    card->Text3->setText(QString::fromUtf8(c.purchase));
    card->Text4->setText(QString::fromUtf8(c.selling));
    messages.answer(forms::vbOK);
    card->Command7->Press();
    EXPECT_EQ(messages.prompts(), QStringList{QString::fromUtf8(c.message)});
    // The supplier is part of the condition: a line renamed or moved to НОВЫЙ would drop the count
    // below 4.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"Отчет\" WHERE \"Наименование\" = 'Сапоги' AND \"Откого\" <> 'НОВЫЙ'")
                  .toInt64(), 4);
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("9"));
    EXPECT_EQ(stockRows("ОБУВЬ"), (QStringList{"Сапоги/ПАРА/СКЛАД", "Сапоги/ПАРА/МАГАЗИН", "Туфли/ШТ/СКЛАД"}));
}

// Covers a purchase price that is no number or is empty, a selling price that is a word, a name of
// blanks only, and a name taken in the same group. The last is typed as туфли while the stock
// holds Туфли, so names are compared without regard to letter case.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueEditRefused,
    ::testing::Values(BadEdit{"Ботинки", "абв", "15", "Поля заполнены с ошибками!"},
                      BadEdit{"Ботинки", "", "15", "Поля заполнены с ошибками!"},
                      BadEdit{"Ботинки", "9", "Величина", "Поля заполнены с ошибками!"},
                      BadEdit{"  ", "9", "15", "Поля заполнены с ошибками!"},
                      BadEdit{"туфли", "9", "15", "Этот товар уже есть в базе! Введите другое название."}),
    [](const ::testing::TestParamInfo<BadEdit>& info) {
        const BadEdit& c = info.param;
        // Suffixes must be unique within the suite, so they are built from the three inputs; the
        // message would not do, since four cases share it.
        return support::caseName({support::nameOf(c.name), support::nameOf(c.purchase), support::nameOf(c.selling)});
    });

// Сапоги and САПОГИ are equal for a comparison that ignores letter case, so the clash check has to
// leave out the item being edited. The new spelling is still written.
TEST_F(CatalogueEdit, ANameChangedInLetterCaseOnlyIsNoClash)
{
    card->Text2->setText("САПОГИ");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_EQ(field(first, "Наименование"), "САПОГИ");
}

TEST_F(CatalogueEdit, AFailingStepLeavesTheWholeEditUndone)
{
    // ABORT backs out only the failing statement itself. Journal changes already made in the same
    // edit disappear only if the whole edit is rolled back, which the checks on Отчет below test.
    db().execute("CREATE TRIGGER locked BEFORE UPDATE ON \"Товары\" BEGIN SELECT RAISE(ABORT, 'занято'); END");
    card->Text2->setText("Ботинки");
    card->Text3->setText("11");
    card->Command7->Press();
    ASSERT_EQ(messages.prompts().size(), 1);
    EXPECT_TRUE(messages.prompts()[0].contains("занято")) << messages.prompts()[0].toStdString();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"Отчет\" WHERE \"Наименование\" = 'Ботинки'").toInt64(), 0);
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Отчет\" WHERE \"Код\" = ?", {sale}).toMoney(), money("9"));
    // The shared name stays the stored one; with Ботинки here, the next save would look for an
    // item that does not exist.
    EXPECT_EQ(Shared.ItemName, "Сапоги");
}

} // namespace
