// The goods card: load by mode, choice of group and item, new items, prices, the stock view,
// the size-grid definition and digit entry, and the posting of a line.
#include "documents/goods_card.h"
#include "documents/goods_card_filling.h"
#include "e2e/card_fixture.h"
#include "shared/shared_variables.h"
#include "support/case_names.h"

using support::CardTest;
using support::money;

namespace {

// One row of the table below. The cases are filled by position, so the order of the fields
// matters. The two parties go to setMode, while caption, warehouse and newItemBox are what the
// opened card must show. The texts are UTF-8 bytes and are turned into QString before they are
// compared.
struct LoadCase {
    const char* mode;
    const char* from;
    const char* to;
    const char* caption;
    const char* warehouse;
    bool newItemBox;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct, which here are mostly pointers.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.mode; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one CardTest already has.
class GoodsCardLoad : public CardTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(GoodsCardLoad, CaptionWarehouseAndControlsFollowTheMode)
{
    const LoadCase& c = GetParam();
    setMode(c.mode, c.from, c.to);
    // Set before the card opens, so that a mode which leaves the warehouse alone can be told from
    // one that sets it: the case with the empty mode expects this very word back, in the caption
    // too.
    Shared.CurrentWarehouse = "ПРЕЖНИЙ";
    frmИнфтов* card = openCard();
    EXPECT_EQ(card->Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(Shared.CurrentWarehouse, QString::fromUtf8(c.warehouse));
    EXPECT_EQ(card->Check1->Visible(), c.newItemBox);
    EXPECT_FALSE(card->Frame2->isEnabled());
    // Frame2 is disabled, and in Qt a child of a disabled parent reads as disabled whatever its
    // own state. isEnabledTo leaves Frame2 itself out of the question, so this shows that Frame4
    // is switched off in its own right.
    EXPECT_FALSE(card->Frame4->isEnabledTo(card->Frame2));
    EXPECT_FALSE(card->Frame6->Visible());
    EXPECT_EQ(card->Combo1->Text(), "Определите группу товара");
    EXPECT_EQ(card->Combo1->ListCount(), 2);
    EXPECT_EQ(card->Combo2->Text(), "Выбор сетки");
    EXPECT_EQ(card->Combo2->ListCount(), 2);
    EXPECT_EQ(card->Command7->Caption(), "Добавить");
    EXPECT_NEAR(card->Width(), 11530, 15);
}

// The expected warehouse is the receiving side for a purchase and a customer's return, and the
// giving side for a sale and a return to the supplier. A transfer names both in the caption but
// works on the giving one. The last argument turns the mode into the name of the case; GoogleTest
// needs these names to be distinct and not empty, so the empty mode goes through nameOf as well.
INSTANTIATE_TEST_SUITE_P(
    Modes, GoodsCardLoad,
    ::testing::Values(
        LoadCase{"Закупка", "ПОСТАВЩИК", "СКЛАД", "Режим = Закупка на склад: СКЛАД", "СКЛАД", true},
        LoadCase{"Возврат покупателя", "ПОКУПАТЕЛЬ", "СКЛАД", "Режим = Возврат покупателя на склад: СКЛАД", "СКЛАД", false},
        LoadCase{"Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", "Режим = Продажа со склада: СКЛАД", "СКЛАД", false},
        LoadCase{"Возврат поставщику", "СКЛАД", "ПОСТАВЩИК", "Режим = Возврат поставщику со склада: СКЛАД", "СКЛАД", false},
        LoadCase{"Перемещение", "СКЛАД", "МАГАЗИН", "Режим = Перемещение со склада: СКЛАД на склад: МАГАЗИН", "СКЛАД", false},
        LoadCase{"", "СКЛАД", "МАГАЗИН", "Режим = ПРЕЖНИЙ", "ПРЕЖНИЙ", false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return support::nameOf(info.param.mode); });

// Without an invoice there is no warehouse to narrow the list to, so the two rows of the same item
// fold into one line with 5 + 2 = 7. The same rows under an invoice give 5, as the next test
// shows.
TEST_F(CardTest, CatalogueModeListsWarehousesAndSumsAllOfThem)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 5});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "МАГАЗИН", .Кво = 2});
    Shared.OperationMode = "Товар";
    Shared.MenuSection = "Сервис";
    frmИнфтов* card = openCard();
    EXPECT_EQ(card->Caption(), "Информация о товаре");
    EXPECT_TRUE(card->Combo5->Visible());
    EXPECT_EQ(card->Combo5->Text(), "Определите склад");
    EXPECT_EQ(card->Combo5->ListCount(), 2);
    EXPECT_EQ(card->Command7->Caption(), "Изменить");
    EXPECT_EQ(card->Label7->Caption(), "Поставщик");
    EXPECT_FALSE(card->Text8->isEnabled());
    EXPECT_FALSE(card->Label1->Visible());
    // The counterpart of the check in the load cases: under an invoice Frame4 is off by itself, in
    // the catalogue it is on.
    EXPECT_TRUE(card->Frame4->isEnabledTo(card->Frame2));

    chooseOnCard(card->Combo1, "ОБУВЬ");
    ASSERT_EQ(card->MSFТовар->Rows(), 2);
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 1), "Сапоги");
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 2), "7");

    // The stock view needs a warehouse.
    card->Check2->setEnabled(true);
    card->Check2->setValue(1);
    // Equality with a one-element list also proves that the message comes once, although the box
    // is changed twice: by the tick and by the refusal that takes it back.
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран склад!"});
    EXPECT_EQ(card->Check2->Value(), 0);
}

// No mode is set here, so the fixture's purchase into СКЛАД applies. The boots therefore count 5
// and not 7, and Туфли, held in МАГАЗИН alone, are not listed.
TEST_F(CardTest, GoodsListShowsTheInvoiceWarehouseOnlyAndAnEmptyListRefusesAPick)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 5});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "МАГАЗИН", .Кво = 2});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Туфли", .Склад = "МАГАЗИН", .Кво = 4});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    ASSERT_EQ(card->MSFТовар->Rows(), 2);
    EXPECT_EQ(card->MSFТовар->TextMatrix(0, 1), "Наименование");
    EXPECT_EQ(card->MSFТовар->TextMatrix(0, 2), "Всего");
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 1), "Сапоги");
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 2), "5");
    // A column of no width is hidden from the user but still counts, which is why the name is in
    // column 1 and the total in column 2.
    EXPECT_EQ(card->MSFТовар->ColWidth(0), 0);

    chooseOnCard(card->Combo1, "ОДЕЖДА");
    // A group without goods still gives two rows, the heading and one blank line. Row 1 can thus
    // be picked although it holds no item, and the pick has to recognise the empty name.
    ASSERT_EQ(card->MSFТовар->Rows(), 2);
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 1), "");
    pick(card, 1);
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран товар!"});
    EXPECT_FALSE(card->Frame2->isEnabled());
}

// Two journal lines with different prices show which one the card takes: the later, with 9,5 and
// 15. The names Розница and Акция both hold 15, so the value alone does not settle the name, and
// the test pins down which of them is shown.
TEST_F(CardTest, PickShowsTheItemWithItsNamedPriceAndEnablesAddOnlyAfterTheQuantityClick)
{
    support::addStockRow(db(), {.Мкод = "7", .Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ПАРА"});
    support::addJournalLine(db(), {.Наименование = "Сапоги", .Цена = money("8"), .ЦенаР = money("12"), .Группа = "ОБУВЬ"});
    support::addJournalLine(db(), {.Наименование = "Сапоги", .Цена = money("9,5"), .ЦенаР = money("15"), .Группа = "ОБУВЬ"});
    // The first element fixes the tuple type, and the plain braces after it convert to that type.
    for (auto [code, name, price] : {std::tuple{"7", "Опт", "12"}, {"7", "Розница", "15"}, {"7", "Акция", "15"}})
        db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, ?, ?)",
                     {QString(code), QString::fromUtf8(name), money(price)});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, 1);
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_TRUE(card->Frame2->isEnabled());
    // Frame3 stays shut for an existing item; starting a new item opens it, as
    // NewItemTakesTheNextCodeAndEndsWhenTheBoxIsCleared shows.
    EXPECT_FALSE(card->Frame3->isEnabled());
    EXPECT_EQ(card->Text2->Text(), "Сапоги");
    EXPECT_EQ(card->Text3->Text(), "9,5");
    // The selling price of the last line is held under the second of two names with that value.
    EXPECT_EQ(card->Text4->Text(), "15");
    EXPECT_EQ(card->Combo3->Text(), "Розница");
    EXPECT_EQ(Shared.SelectedPriceName, "Розница");
    // The item's own unit, not the first of the list.
    EXPECT_EQ(card->Combo4->Text(), "ПАРА");
    EXPECT_EQ(Shared.SelectedUnit, "ПАРА");
    EXPECT_EQ(card->Combo4->ListCount(), 2);
    EXPECT_EQ(card->Combo2->Text(), "Выбор сетки");
    EXPECT_EQ(card->Label1->Caption(), "Размерная сетка отсутствует");
    EXPECT_FALSE(card->Check2->isEnabled());
    EXPECT_FALSE(card->Command7->isEnabled());

    // The text is put in before the click on purpose: the click both enables the button and
    // empties the box, so the 3 is lost. A quantity meant to be posted has to be typed after the
    // click.
    card->Text8->setText("3");
    card->Text8->Click.fire();
    EXPECT_TRUE(card->Command7->isEnabled());
    EXPECT_EQ(card->Text8->Text(), "");

    chooseOnCard(card->Combo3, "Опт");
    EXPECT_EQ(card->Text4->Text(), "12");
    // A name that the item has no price for. The card answers with a placeholder in the price box
    // instead of keeping 12, and a click into that box clears the placeholder so that a number can
    // be typed.
    card->Combo3->setText("Новая");
    card->Combo3->Click.fire();
    EXPECT_EQ(card->Text4->Text(), "Цена отсутствует");
    card->Text4->Click.fire();
    EXPECT_EQ(card->Text4->Text(), "");
    EXPECT_TRUE(card->Command6->isEnabled());
}

// The grid takes one row and one column for headings. Three sizes and two heights therefore make 3
// rows by 4 columns, the third size stands at (0, 3) and the second height at (2, 0). Quantity
// cells start at "0", not blank. The label shows the grid name in capitals, the box as it is
// stored.
TEST_F(CardTest, PickOfAnItemWithASizeGridLaysTheGridOut)
{
    support::addStockRow(db(), {.Группа = "ОДЕЖДА", .Наименование = "Костюм", .Размерность = "R", .Сетка = "Костюмы"});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    pick(card, 1);
    EXPECT_EQ(card->Label1->Caption(), "Размерная сетка: КОСТЮМЫ");
    EXPECT_EQ(card->Combo2->Text(), "Костюмы");
    const forms::FlexGrid* g = card->MSFРазмернаяСетка;
    ASSERT_EQ(g->Rows(), 3);
    ASSERT_EQ(g->Cols(), 4);
    EXPECT_EQ(g->TextMatrix(0, 3), "52");
    EXPECT_EQ(g->TextMatrix(2, 0), "170");
    EXPECT_EQ(g->TextMatrix(2, 3), "0");
    EXPECT_TRUE(g->isEnabled());
    EXPECT_TRUE(card->Check2->isEnabled());
    EXPECT_EQ(Shared.SizeKind, "R");
    // The area grows with the grid: two heights give 500 + 600 = 1100, and three sizes give 700 +
    // 1500 = 2200 for the width below.
    EXPECT_EQ(Shared.SizeGridHeight, 500 + 2 * 300);
    EXPECT_EQ(Shared.SizeGridWidth, 700 + 3 * 500);
}

// Номер of a history row points at its journal line: 1 is the purchase into СКЛАД, 2 the transfer
// out of it. Both touch height 1, size 2, so that cell shows 5 - 2 = 3, and a cell without history
// shows 0.
TEST_F(CardTest, StockViewShowsTheInvoiceWarehouseStockPerCell)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Ботинки", .Размерность = "I", .Сетка = "Обувная"});
    support::addJournalLine(db(), {.Строка = 1, .Вид = "Закупка", .Кому = "СКЛАД", .Наименование = "Ботинки", .Кво = 5, .Группа = "ОБУВЬ"});
    support::addJournalLine(db(), {.Строка = 2, .Вид = "Перемещение", .Откого = "СКЛАД", .Кому = "МАГАЗИН", .Наименование = "Ботинки", .Кво = 2, .Группа = "ОБУВЬ"});
    support::addHistoryRow(db(), {.Номер = 1, .Рост = 1, .Размер = 2, .Кво = 5});
    support::addHistoryRow(db(), {.Номер = 2, .Рост = 1, .Размер = 2, .Кво = 2});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, 1);
    card->Check2->setValue(1);
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(1, 2), "3");
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(1, 1), "0");
    // Unticking puts zeros back for typing. Stock figures left in the cells would otherwise be
    // taken for typed quantities.
    card->Check2->setValue(0);
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(1, 2), "0");
}

// Two ways to be refused: no group chosen, and a group typed into the box that the database does
// not hold. In both cases Shared.IsNewGoods stays false.
TEST_F(CardTest, NewItemNeedsAStoredGroup)
{
    frmИнфтов* card = openCard();
    card->Check1->setValue(1);
    EXPECT_EQ(messages.prompts(), QStringList{"Надо определить группу товара."});
    EXPECT_FALSE(Shared.IsNewGoods);
    // The box is cleared so that the next setValue(1) is a real change, and the messages are
    // emptied because the later check compares the whole list.
    card->Check1->setValue(0);
    messages.clear();

    card->Combo1->setText("ГОЛОВНЫЕ УБОРЫ");
    card->Check1->setValue(1);
    EXPECT_EQ(messages.prompts(), QStringList{"Забыли записать группу! Повторите."});
    // The box stays ticked after this refusal although no new item has been started. The tick
    // alone does not tell whether the card is in the new-item state; Shared.IsNewGoods does.
    EXPECT_EQ(card->Check1->Value(), 1);
    EXPECT_FALSE(Shared.IsNewGoods);
    EXPECT_FALSE(card->Frame2->isEnabled());
}

// The new code follows the highest one in stock, here 41 + 1 = 42. With no goods stored the first
// code is 1, as the purchase of a new item further down shows.
TEST_F(CardTest, NewItemTakesTheNextCodeAndEndsWhenTheBoxIsCleared)
{
    support::addStockRow(db(), {.Мкод = "41", .Группа = "ОБУВЬ", .Наименование = "Сапоги"});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    card->Check1->setValue(1);
    EXPECT_TRUE(messages.prompts().isEmpty());
    EXPECT_TRUE(Shared.IsNewGoods);
    EXPECT_EQ(Shared.ItemCode, "42");
    // Not even a heading row is left, and the list is disabled, so no existing item can be picked
    // while a new one is being entered.
    EXPECT_EQ(card->MSFТовар->Rows(), 0);
    EXPECT_FALSE(card->MSFТовар->isEnabled());
    EXPECT_TRUE(card->Frame2->isEnabled());
    EXPECT_TRUE(card->Frame3->isEnabled());
    EXPECT_EQ(card->Text4->Text(), "Цена отсутствует");
    EXPECT_EQ(card->Combo2->Text(), "Выбор сетки");
    EXPECT_EQ(card->Combo2->ListCount(), 2);

    // Another group ends the new-item state.
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    EXPECT_EQ(card->Check1->Value(), 0);
    EXPECT_FALSE(Shared.IsNewGoods);
    EXPECT_TRUE(card->MSFТовар->isEnabled());
}

// Units are deleted before the card opens, because the unit list is meant to be found empty.
// Prices have no rows to begin with.
TEST_F(CardTest, CardFillingWithEmptyDictionaries)
{
    db().execute("DELETE FROM \"ЕдИзмерений\"");
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги"});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pick(card, 1);
    // An empty unit list: the item still shows the unit its stock row holds.
    EXPECT_EQ(card->Combo4->Text(), "ШТ");
    EXPECT_EQ(card->Combo4->ListCount(), 0);
    EXPECT_EQ(Shared.SelectedUnit, "ШТ");
    EXPECT_EQ(card->Combo3->Text(), "Добавьте цену продажи");
    // The prompt text itself ends up in Shared.SelectedPriceName. Code that reads this variable
    // can meet the prompt where it expects the name of a price.
    EXPECT_EQ(Shared.SelectedPriceName, "Добавьте цену продажи");
    EXPECT_EQ(card->Text4->Text(), "Цена отсутствует");

    // With nothing picked the card is left as it is.
    card->Text2->setText("набрано");
    // Neither an item name nor the new-item state is left, so there is nothing to show. The text
    // put into Text2 serves as a marker that a refill would overwrite.
    Shared.ItemName.clear();
    Shared.IsNewGoods = false;
    ShowGoodsCard();
    EXPECT_EQ(card->Text2->Text(), "набрано");
}

TEST_F(CardTest, HelpButtonsOpenTheirTopic)
{
    // A bare form stands in under the name of the help window, since the test needs to know merely
    // that the window was opened and with which topic.
    forms::Registry::instance().add("frmСправка", [] { return new forms::Form; });
    frmИнфтов* card = openCard();
    const std::pair<forms::CommandButton*, const char*> helps[] = {
        {card->Command17, "Цена продажи"}, {card->Command18, "Создать сетку"}, {card->Command21, "Размерная сетка"},
        {card->Command24, "История"},      {card->Command23, "Из удаленных"},  {card->Command22, "В удаленные"},
        {card->Command19, "Удалить"}};
    for (auto [button, topic] : helps) {
        // The form stays loaded after a press. Without unloading it first, IsLoaded would hold for
        // every later button even if that button opened nothing.
        forms::Registry::instance().Unload(QStringLiteral("frmСправка"));
        button->Press();
        EXPECT_EQ(Shared.HelpTopic, QString::fromUtf8(topic));
        EXPECT_TRUE(forms::Registry::instance().IsLoaded(QStringLiteral("frmСправка"))) << topic;
    }
}

// --- Size-grid definition -------------------------------------------------------------------

class SizeGridDefinition : public CardTest {
protected:
    // Gives back the card with the definition frame open. The group has to be chosen before the
    // box is ticked, or the new item is refused and the card stays in its former state.
    frmИнфтов* startNewItem()
    {
        frmИнфтов* card = openCard();
        chooseOnCard(card->Combo1, "ОБУВЬ");
        card->Check1->setValue(1);
        card->Command1->Press();
        return card;
    }
    // Returns void because the ASSERT macros leave with a plain return. A failure in here ends
    // this helper, not the test that called it. Changing the text enables Command9 and the press
    // disables it again, so each size has to be put into the box anew.
    static void addSizes(frmИнфтов* card, std::initializer_list<const char*> sizes, std::initializer_list<const char*> heights)
    {
        for (const char* s : sizes) {
            card->Text5->setText(QString::fromUtf8(s));
            ASSERT_TRUE(card->Command9->isEnabled());
            card->Command9->Press();
            ASSERT_FALSE(card->Command9->isEnabled());
        }
        for (const char* h : heights) {
            card->Text6->setText(QString::fromUtf8(h));
            card->Command10->Press();
        }
    }
    // Reads back the rows of one grid in key order as "type value kind", for instance "Размер 36
    // I". The order matters to the callers, which compare whole lists.
    QStringList stored(const QString& name)
    {
        QStringList rows;
        const db::Recordset rs = db().query("SELECT \"Тип\", \"Размер\", \"Размерность\" FROM \"Сетка\" "
                                            "WHERE \"Наименование\" = ? ORDER BY \"Ключ\"", {name});
        for (const auto& r : rs.rows())
            rows << r[0].toString() + " " + r[1].toString() + " " + r[2].toString();
        return rows;
    }
};

TEST_F(SizeGridDefinition, SizesOnlyMakeAGridOfKindI)
{
    frmИнфтов* card = startNewItem();
    EXPECT_TRUE(card->Frame6->Visible());
    EXPECT_TRUE(card->Command20->Visible());
    EXPECT_FALSE(card->Command9->isEnabled());
    card->Text7->setText("Детская");
    addSizes(card, {"36", "37", "38"}, {});
    card->Command11->Press();
    EXPECT_TRUE(messages.prompts().isEmpty());
    EXPECT_EQ(stored("Детская"), (QStringList{"Размер 36 I", "Размер 37 I", "Размер 38 I"}));
    EXPECT_FALSE(card->Frame6->Visible());
    EXPECT_FALSE(card->Command20->Visible());
    EXPECT_EQ(card->Combo2->Text(), "Детская");
    EXPECT_EQ(card->Combo2->ListCount(), 3);
    EXPECT_EQ(Shared.SizeKind, "I");
    const forms::FlexGrid* g = card->MSFРазмернаяСетка;
    ASSERT_EQ(g->Rows(), 2);
    ASSERT_EQ(g->Cols(), 4);
    EXPECT_EQ(g->TextMatrix(1, 1) + g->TextMatrix(1, 2) + g->TextMatrix(1, 3), "000");
    EXPECT_TRUE(g->isEnabled());
}

// One height is enough for kind R. It must not be dropped as if the grid had sizes only: the row
// keeps 180 as its heading. The kind is written on the size rows and the height rows alike.
TEST_F(SizeGridDefinition, HeightsMakeAGridOfKindRAndOneHeightIsKept)
{
    frmИнфтов* card = startNewItem();
    card->Text7->setText("Рабочая");
    addSizes(card, {"36", "37", "38"}, {"164", "170"});
    card->Command11->Press();
    EXPECT_EQ(stored("Рабочая"), (QStringList{"Размер 36 R", "Размер 37 R", "Размер 38 R", "Рост 164 R", "Рост 170 R"}));
    EXPECT_EQ(card->MSFРазмернаяСетка->Rows(), 3);
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(2, 0), "170");

    // The second definition starts from nothing: the stored rows of the next grid hold 40 and 180
    // and none of the sizes or heights entered before.
    card->Command1->Press();
    card->Text7->setText("Одна");
    addSizes(card, {"40"}, {"180"});
    card->Command11->Press();
    EXPECT_EQ(stored("Одна"), (QStringList{"Размер 40 R", "Рост 180 R"}));
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(1, 0), "180");
}

// The two refusals differ in what they keep. A missing name throws away the sizes entered so far,
// a name already taken leaves them in place so that another name can be typed.
TEST_F(SizeGridDefinition, RefusedNamesKeepTheFrameOpenAndStoreNothing)
{
    frmИнфтов* card = startNewItem();
    addSizes(card, {"36", "37"}, {});
    card->Command11->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Не задано название сетки! Запись не произведена"});
    EXPECT_TRUE(card->Frame6->Visible());
    // Back to the starting width, with the counter at 1. The sizes 36 and 37 are gone, which is
    // why they are entered again below.
    EXPECT_EQ(card->MSFРазмернаяСетка->Cols(), 2);
    EXPECT_EQ(Shared.LoopCounter2, 1);
    messages.clear();

    addSizes(card, {"36", "37"}, {});
    // The fixture's grid is spelled Обувная. The comparison ignores case for Cyrillic as well,
    // which SQLite's built-in NOCASE does not do, as it folds ASCII letters alone.
    card->Text7->setText("ОБУВНАЯ");
    card->Command11->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Такое название сетки уже существует! Введите другое."});
    EXPECT_TRUE(card->Frame6->Visible());
    EXPECT_EQ(card->MSFРазмернаяСетка->Cols(), 3);
    // The stored grids are as before: three sizes of Обувная, and three sizes with two heights of
    // Костюмы.
    EXPECT_EQ(count("Сетка"), 3 + 5);

    // Giving up the definition leaves no half-made grid behind: the rows are removed, the grid is
    // disabled, and the box asks for a choice again.
    card->Command12->Press();
    EXPECT_FALSE(card->Frame6->Visible());
    EXPECT_EQ(card->MSFРазмернаяСетка->Rows(), 0);
    EXPECT_FALSE(card->MSFРазмернаяСетка->isEnabled());
    EXPECT_EQ(card->Combo2->Text(), "Выбор сетки");
}

// --- Digit entry ----------------------------------------------------------------------------

class DigitEntry : public CardTest {
protected:
    // The base comes first because it prepares what db() and openCard() work on. The stock row has
    // to exist before the group is chosen, and the pick is what lays out and enables the grid.
    void SetUp() override
    {
        CardTest::SetUp();
        support::addStockRow(db(), {.Группа = "ОДЕЖДА", .Наименование = "Костюм", .Размерность = "R", .Сетка = "Костюмы"});
        card = openCard();
        chooseOnCard(card->Combo1, "ОДЕЖДА");
        pick(card, 1);
    }
    frmИнфтов* card = nullptr;
};

TEST_F(DigitEntry, DigitsBackspaceAndOtherKeys)
{
    const forms::FlexGrid* g = card->MSFРазмернаяСетка;
    typeCell(card, 1, 1, "12");
    EXPECT_EQ(g->TextMatrix(1, 1), "12");
    // The cell has not been left since 12 was typed, so the entry goes on and the key removes the
    // last digit. Coming back to a cell after leaving it starts a new number instead, as the next
    // test shows.
    typeCell(card, 1, 1, "\b");
    EXPECT_EQ(g->TextMatrix(1, 1), "1");
    // The first backspace removes the 1 and the second meets an empty cell, which must do no harm.
    // The colon is the character right after 9, so it probes the upper edge of the digit test.
    typeCell(card, 1, 1, "\b\b:a-");
    EXPECT_EQ(g->TextMatrix(1, 1), "");
    // A cell holds at most 32767.
    typeCell(card, 1, 1, "327679");
    // The first five digits are accepted. The 9 would make 327679, so that key is ignored and the
    // number stays as it was.
    EXPECT_EQ(g->TextMatrix(1, 1), "32767");
}

TEST_F(DigitEntry, LeavingACellAddsItsNumberAndMovesTheHighlight)
{
    forms::FlexGrid* g = card->MSFРазмернаяСетка;
    typeCell(card, 1, 1, "5");
    // An empty text types nothing; the call merely moves to another cell, which is what makes the
    // grid count the one being left.
    typeCell(card, 1, 2, "");
    EXPECT_EQ(Shared.GridQuantityTotal, 5);
    EXPECT_EQ(g->CellBackColorAt(1, 1), 0xFFFFFFu);
    EXPECT_EQ(g->CellBackColorAt(1, 2), forms::vbHighlight);

    // Going to the quantity box and back adds the typed number once.
    typeCell(card, 2, 1, "2");
    // Leaving for another control counts the 2, giving 5 + 2 = 7. Entering the grid again must not
    // count the same cell a second time.
    leaveGrid(card);
    typeCell(card, 2, 2, "");
    EXPECT_EQ(Shared.GridQuantityTotal, 7);

    // A cell typed anew shows the new number while the total keeps the old one too.
    typeCell(card, 1, 3, "3");
    typeCell(card, 2, 3, "");
    typeCell(card, 1, 3, "4");
    typeCell(card, 2, 3, "");
    EXPECT_EQ(g->TextMatrix(1, 3), "4");
    // 7 + 3 + 4 = 14, while the cells hold 5 + 2 + 4 = 11. The running total can thus exceed the
    // sum of the cells, so posting must not rely on it.
    EXPECT_EQ(Shared.GridQuantityTotal, 14);
}

// --- Posting a line -------------------------------------------------------------------------

class LinePosting : public CardTest {
protected:
    // The card on an existing item of group ОБУВЬ, quantity and prices typed.
    frmИнфтов* cardOn(const QString& item, const QString& quantity, const QString& purchase, const QString& retail)
    {
        frmИнфтов* card = openCard();
        chooseOnCard(card->Combo1, "ОБУВЬ");
        const int row = rowOf(card, item);
        // Row 0 is the heading. This is EXPECT and not ASSERT because the function returns a
        // value.
        EXPECT_GT(row, 0);
        pick(card, row);
        // Quantity and prices come after the pick, since the pick fills the price boxes from the
        // item's last line and leaves the add button disabled. The price name is left to the
        // caller; without one, posting reports that the selling price is missing.
        typeQuantity(card, quantity);
        card->Text3->setText(purchase);
        card->Text4->setText(retail);
        return card;
    }
    // Stock is not covered, so callers compare it themselves. The zero for prices means that this
    // helper does not suit a test which stores prices beforehand; for journal lines there is
    // journalBefore.
    void expectNothingWritten()
    {
        EXPECT_EQ(count("Отчет"), journalBefore);
        EXPECT_EQ(count("Касса"), 0);
        EXPECT_EQ(count("ИсторияR"), 0);
        EXPECT_EQ(count("Цены"), 0);
    }
    std::int64_t journalBefore = 0;
};

// One press has to fill four tables: the journal, the cash book, the stock and the prices. The
// group is chosen and the box ticked before anything is typed, because starting a new item resets
// the fields.
TEST_F(LinePosting, PurchaseOfANewItemWritesTheLineCashStockAndPriceAndRedrawsTheInvoice)
{
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    card->Check1->setValue(1);
    card->Text2->setText("Валенки");
    typeQuantity(card, "5");
    card->Text3->setText("10");
    card->Text4->setText("14,5");
    card->Combo3->setText("Розница");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();

    const db::Recordset line = db().query("SELECT \"Строка\", \"Вид\", \"Откого\", \"Кому\", \"Номер\", \"Дата\", "
                                          "\"Кво\", \"Цена\", \"ЦенаР\", \"Сумма\", \"СуммаЗ\", \"Группа\" FROM \"Отчет\"");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toInt64(), 1);
    EXPECT_EQ(line[1].toString(), "Закупка");
    EXPECT_EQ(line[2].toString(), "ПОСТАВЩИК");
    EXPECT_EQ(line[3].toString(), "СКЛАД");
    EXPECT_EQ(line[5].toDate(), QDate(2004, 6, 3));
    EXPECT_EQ(line[6].toInt64(), 5);
    EXPECT_EQ(line[7].toMoney(), money("10"));
    EXPECT_EQ(line[8].toMoney(), money("14,5"));
    // The purchase value, 5 × 10 = 50. The cash entry below books the same amount, not the value
    // at the selling price of 14,5.
    EXPECT_EQ(line[10].toMoney(), money("50"));
    EXPECT_EQ(line[11].toString(), "ОБУВЬ");

    const db::Recordset cash = db().query("SELECT \"КодОп\", \"Статья\", \"Сумма\", \"Ключ\" FROM \"Касса\"");
    ASSERT_EQ(cash.RecordCount(), 1);
    EXPECT_EQ(cash[0].toString(), "К");
    EXPECT_EQ(cash[2].toMoney(), money("50"));
    EXPECT_EQ(cash[3].toInt64(), 1);

    const db::Recordset goods = db().query("SELECT \"Мкод\", \"Кво\", \"ЕдИзм\", \"Склад\" FROM \"Товары\"");
    ASSERT_EQ(goods.RecordCount(), 1);
    EXPECT_EQ(goods[0].toString(), "1");
    EXPECT_EQ(goods[1].toInt64(), 5);
    EXPECT_EQ(goods[2].toString(), "ШТ");
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Цены\" WHERE \"Мкод\" = '1' AND \"Наименование\" = 'Розница'").toMoney(),
              money("14,5"));

    // The card leaves the new-item state and lists the item; the invoice shows the line.
    EXPECT_FALSE(Shared.IsNewGoods);
    EXPECT_EQ(card->Check1->Value(), 0);
    EXPECT_FALSE(card->Command7->isEnabled());
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 1), "Валенки");
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 2), "5");
    auto* inv = invoice();
    EXPECT_EQ(inv->Label1->Caption(), "НАКЛАДНАЯ ПРИХОДНАЯ  № 1    от  ");
    // The heading, the posted line and the blank row that ends the invoice.
    ASSERT_EQ(inv->MSFНакладная->Rows(), 3);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
    // The stock row holds the unit in capitals; the invoice draws it in small letters.
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 3), "шт");
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 4), "5");
    EXPECT_EQ(inv->Text1->Text(), "5");
}

// Stock goes from 10 to 7 on one side, and on the other a row is created with 3, as МАГАЗИН held
// none before. No money changes hands, so the cash book stays empty.
TEST_F(LinePosting, TransferMovesStockBetweenWarehousesWithoutCash)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 10});
    setMode("Перемещение", "СКЛАД", "МАГАЗИН");
    frmИнфтов* card = cardOn("Сапоги", "3", "7", "9");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().contains("Не введена цена продажи!")); // no price name: the line still goes
    EXPECT_EQ(count("Отчет"), 1);
    EXPECT_EQ(count("Касса"), 0);
    EXPECT_EQ(stock("Сапоги", "СКЛАД"), 7);
    EXPECT_EQ(stock("Сапоги", "МАГАЗИН"), 3);
    // A transfer books both directions in turn. Afterwards the shared state must describe the
    // giving side again, or the card would go on working with МАГАЗИН.
    EXPECT_FALSE(Shared.IsIncoming);
    EXPECT_EQ(Shared.CurrentWarehouse, "СКЛАД");

    // The same warehouse on both sides is refused.
    messages.clear();
    // The receiving side is changed in the invoice window after the card was opened, so posting
    // has to read the parties from there at the time of the press.
    invoice()->Combo2->setText("СКЛАД");
    typeQuantity(card, "1");
    card->Command7->Press();
    // This message stands alone although the price name is still missing: the parties are checked
    // before the price, and a refusal ends the posting.
    EXPECT_EQ(messages.prompts(), QStringList{"Нельзя перемещать товар на тот же склад!"});
    EXPECT_EQ(count("Отчет"), 1);
    EXPECT_EQ(stock("Сапоги", "СКЛАД"), 7);
}

// A sale is booked at the selling price, 4 × 12 = 48 under code Д, where a purchase is booked at
// the purchase price under К.
TEST_F(LinePosting, SaleTakesStockAndBooksTakings)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 10});
    setMode("Продажа", "СКЛАД", "ПОКУПАТЕЛЬ");
    frmИнфтов* card = cardOn("Сапоги", "4", "7", "12");
    card->Combo3->setText("Розница");
    card->Command7->Press();
    EXPECT_EQ(stock("Сапоги", "СКЛАД"), 6);
    EXPECT_EQ(db().scalar("SELECT \"Сумма\" FROM \"Касса\" WHERE \"КодОп\" = 'Д'").toMoney(), money("48"));
}

// The three texts exactly as typed, so that empty, non-numeric and oversized input can be given.
struct BadInput {
    const char* quantity;
    const char* purchase;
    const char* retail;
};
void PrintTo(const BadInput& b, std::ostream* os) { *os << '[' << b.quantity << '|' << b.purchase << '|' << b.retail << ']'; }

class LinePostingBadInput : public LinePosting, public ::testing::WithParamInterface<BadInput> {};

TEST_P(LinePostingBadInput, IsReportedAndWritesNothing)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 10});
    frmИнфтов* card = cardOn("Сапоги", GetParam().quantity, GetParam().purchase, GetParam().retail);
    // With a price name set, the report about a missing one cannot join the message under test.
    // The total is set to 3 by hand to show that a refused posting clears it too.
    card->Combo3->setText("Розница");
    Shared.GridQuantityTotal = 3;
    card->Command7->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Поля заполнены с ошибками!"});
    expectNothingWritten();
    EXPECT_EQ(stock("Сапоги", "СКЛАД"), 10);
    EXPECT_EQ(Shared.GridQuantityTotal, 0);
}

// 40000 is above the limit of 32767 for a quantity. In the last case each number is readable by
// itself, but the product is about 2.9 × 10^19, more than a signed 64-bit integer holds. It would
// also push the stock past its range, yet the field message is expected, so the amount is worked
// out before the stock is touched.
INSTANTIATE_TEST_SUITE_P(Cases, LinePostingBadInput,
                         ::testing::Values(BadInput{"", "10", "12"}, BadInput{"пять", "10", "12"},
                                           BadInput{"40000", "10", "12"}, BadInput{"5", "10", "Цена отсутствует"},
                                           BadInput{"5", "", "12"}, BadInput{"5", "10", ""},
                                           BadInput{"32767", "900000000000000", "12"}),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             const BadInput& b = info.param;
                             return support::caseName(
                                 {support::nameOf(b.quantity), support::nameOf(b.purchase), support::nameOf(b.retail)});
                         });

// Halves go to the even neighbour: 2,5 becomes 2, where rounding up would give 3. Goods with a
// size grid are treated differently: there a fraction is refused.
TEST_F(LinePosting, FractionalQuantityOfGoodsWithoutGridIsRoundedToEven)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 0});
    frmИнфтов* card = cardOn("Сапоги", "2,5", "10", "12");
    card->Combo3->setText("Розница");
    card->Command7->Press();
    EXPECT_EQ(db().scalar("SELECT \"Кво\" FROM \"Отчет\"").toInt64(), 2);
}

// The existing item lies in another warehouse, so the goods list on the card does not show it. The
// name is therefore compared with the whole group in all warehouses, and without regard to case.
TEST_F(LinePosting, NewItemWhoseNameTheGroupHoldsIsRefused)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "МАГАЗИН", .Кво = 1});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОБУВЬ");
    card->Check1->setValue(1);
    card->Text2->setText("САПОГИ");
    typeQuantity(card, "1");
    card->Text3->setText("1");
    card->Text4->setText("2");
    card->Command7->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Этот товар уже есть в базе! Введите другое название."});
    EXPECT_EQ(count("Отчет"), 0);
    EXPECT_EQ(count("Товары"), 1);
}

// The price of the same name is replaced, 6 by 120, not added as a second row. The new price also
// goes to the older line of invoice 9, which has the same item and parties, but not to the line
// whose giver is ДРУГОЙ.
TEST_F(LinePosting, SellingPriceReachesTheLinesBetweenTheSamePartiesOnly)
{
    support::addStockRow(db(), {.Мкод = "3", .Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 1});
    const int same = support::addJournalLine(db(), {.Номер = 9, .Наименование = "Сапоги", .Кво = 2, .ЦенаР = money("5"), .Группа = "ОБУВЬ"});
    const int other = support::addJournalLine(db(), {.Откого = "ДРУГОЙ", .Номер = 2, .Наименование = "Сапоги", .ЦенаР = money("5"), .Группа = "ОБУВЬ"});
    db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES ('3', 'Розница', ?)", {money("6")});
    frmИнфтов* card = cardOn("Сапоги", "1", "4", "120");
    card->Combo3->setText("Розница");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_EQ(count("Цены"), 1);
    EXPECT_EQ(db().scalar("SELECT \"Цена\" FROM \"Цены\"").toMoney(), money("120"));
    auto retailOf = [&](int key) {
        return db().scalar("SELECT \"ЦенаР\" FROM \"Отчет\" WHERE \"Код\" = ?", {key}).toMoney();
    };
    EXPECT_EQ(retailOf(same), money("120"));
    // The unit price alone is rewritten. The amount keeps 2 × 5 = 10, where 2 × 120 would make
    // 240.
    EXPECT_EQ(db().scalar("SELECT \"Сумма\" FROM \"Отчет\" WHERE \"Код\" = ?", {same}).toMoney(), money("10"));
    EXPECT_EQ(retailOf(other), money("5"));
    EXPECT_EQ(card->Combo3->Text(), "Розница");

    // A price name made of digits is refused; the line is posted all the same.
    messages.clear();
    typeQuantity(card, "1");
    card->Text4->setText("130");
    card->Combo3->setText("100");
    card->Command7->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Название цены не может быть числом."});
    // The two lines stored at the start and the two postings. A refused price name affects the
    // price list and not the line.
    EXPECT_EQ(count("Отчет"), 4);
    EXPECT_EQ(count("Цены"), 1);
}

// The trigger makes the database fail at the size history, which is written for goods with a size
// grid, hence the item with one. What the same posting wrote to other tables has to be rolled back
// with it.
TEST_F(LinePosting, AFailingStepLeavesNothingPostedAndSaysWhatFailed)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Ботинки", .Склад = "СКЛАД", .Кво = 0,
                                .Размерность = "I", .Сетка = "Обувная"});
    db().execute("CREATE TRIGGER full BEFORE INSERT ON \"ИсторияR\" BEGIN SELECT RAISE(ABORT, 'нет места'); END");
    frmИнфтов* card = cardOn("Ботинки", "", "10", "12");
    card->Combo3->setText("Розница");
    // The cell and the quantity agree on 2, so the posting passes the check of the sizes and gets
    // as far as the failing insert.
    typeCell(card, 1, 2, "2");
    leaveGrid(card);
    typeQuantity(card, "2");
    card->Command7->Press();
    ASSERT_EQ(messages.prompts().size(), 1);
    EXPECT_TRUE(messages.prompts()[0].startsWith("Строка не записана: ошибка базы данных.")) << messages.prompts()[0].toStdString();
    EXPECT_TRUE(messages.prompts()[0].contains("нет места"));
    expectNothingWritten();
    EXPECT_EQ(stock("Ботинки", "СКЛАД"), 0);
}

// 1000 is a valid quantity, but 32000 + 1000 = 33000 exceeds 32767. The user gets a message about
// the stock instead of the general one about badly filled fields.
TEST_F(LinePosting, AStockBeyondItsRangeIsRefusedAsSuchAndNothingIsPosted)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 32000});
    frmИнфтов* card = cardOn("Сапоги", "1000", "10", "12");
    card->Combo3->setText("Розница");
    card->Command7->Press();
    // Checked with ASSERT because the next line reads the first message, which has to exist.
    ASSERT_EQ(messages.prompts().size(), 1);
    EXPECT_TRUE(messages.prompts()[0].startsWith("Остаток товара")) << messages.prompts()[0].toStdString();
    expectNothingWritten();
    EXPECT_EQ(stock("Сапоги", "СКЛАД"), 32000);
}

// --- Quantities per size against the line ---------------------------------------------------

class SizedPosting : public LinePosting {
protected:
    // The mode has to be set before cardOn opens the card. The quantity is left empty so that each
    // test can type it after the cells.
    void SetUp() override
    {
        LinePosting::SetUp();
        support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Ботинки", .Склад = "СКЛАД", .Кво = 10,
                                    .Размерность = "I", .Сетка = "Обувная"});
        setMode("Продажа", "СКЛАД", "ПОКУПАТЕЛЬ");
        card = cardOn("Ботинки", "", "10", "12");
        card->Combo3->setText("Розница");
    }
    QStringList history()
    {
        QStringList rows;
        const db::Recordset rs = db().query("SELECT \"Номер\", \"Рост\", \"Размер\", \"Кво\" FROM \"ИсторияR\" ORDER BY \"Ключ\"");
        for (const auto& r : rs.rows())
            rows << QStringLiteral("%1:%2,%3=%4").arg(r[0].toInt64()).arg(r[1].toInt64()).arg(r[2].toInt64()).arg(r[3].toInt64());
        return rows;
    }
    // After a refusal the entry starts afresh, with cells and running total at zero, but the add
    // button stays enabled for another try. After a successful posting it is disabled.
    void expectRefused()
    {
        EXPECT_EQ(messages.prompts(), QStringList{"Запись не произведена! Либо не сброшен флаг просмотра остатков, "
                                                  "либо ошибки при вводе количества товара в размерной сетке."});
        EXPECT_EQ(count("Отчет"), 0);
        EXPECT_EQ(stock("Ботинки", "СКЛАД"), 10);
        EXPECT_TRUE(card->Command7->isEnabled());
        EXPECT_EQ(Shared.GridQuantityTotal, 0);
        EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(1, 1) + card->MSFРазмернаяСетка->TextMatrix(1, 3), "00");
    }
    frmИнфтов* card = nullptr;
};

// 1 + 3 matches the quantity of 4. The untouched second size gets no history row. Leaving the grid
// before the quantity is typed completes the last cell.
TEST_F(SizedPosting, CellsThatAddUpArePostedWithTheirHistory)
{
    typeCell(card, 1, 1, "1");
    typeCell(card, 1, 3, "3");
    leaveGrid(card);
    typeQuantity(card, "4");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_EQ(history(), (QStringList{"1:1,1=1", "1:1,3=3"}));
    EXPECT_EQ(stock("Ботинки", "СКЛАД"), 6);
    EXPECT_EQ(Shared.GridQuantityTotal, 0);
}

TEST_F(SizedPosting, CellsThatDoNotAddUpAreRefused)
{
    typeCell(card, 1, 1, "1");
    typeCell(card, 1, 3, "3");
    leaveGrid(card);
    typeQuantity(card, "5");
    card->Command7->Press();
    expectRefused();
}

TEST_F(SizedPosting, ACellTypedAnewCountsWithItsNewNumberOnly)
{
    // The running total reads 7 here while the cells hold 4.
    typeCell(card, 1, 1, "3");
    typeCell(card, 1, 2, "");
    typeCell(card, 1, 1, "4");
    leaveGrid(card);
    ASSERT_EQ(Shared.GridQuantityTotal, 7);
    // The 7 agrees with the running total of 3 + 4 but not with the cells. The refusal proves that
    // posting adds up the cells themselves.
    typeQuantity(card, "7");
    card->Command7->Press();
    expectRefused();

    messages.clear();
    // The refusal has zeroed the grid, so the number is typed again.
    typeCell(card, 1, 1, "4");
    leaveGrid(card);
    typeQuantity(card, "4");
    card->Command7->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    EXPECT_EQ(history(), QStringList{"1:1,1=4"});
}

// While the box is ticked the cells stand for stock and not for an entry, so posting is refused
// whatever they add up to.
TEST_F(SizedPosting, StockViewOrAFractionalQuantityIsRefused)
{
    card->Check2->setValue(1);
    // Written straight into the cell to match the quantity of 4, which leaves the ticked box as
    // the reason for the refusal.
    card->MSFРазмернаяСетка->setTextMatrix(1, 1, "4");
    typeQuantity(card, "4");
    card->Command7->Press();
    expectRefused();
    EXPECT_EQ(card->Check2->Value(), 1);

    card->Check2->setValue(0);
    messages.clear();
    typeCell(card, 1, 1, "2");
    leaveGrid(card);
    // 2,4 would round to 2 and then match the cell. With a size grid the fraction itself is the
    // reason to refuse, and no rounding is tried.
    typeQuantity(card, "2,4");
    card->Command7->Press();
    expectRefused();
}

} // namespace
