// The road of a line as a user walks it: an operation from the toolbar, the invoice window, its
// pop-up "Добавить строку", the goods card, typed values and "Добавить", with the database
// checked after each step.
#include "documents/goods_card.h"
#include "documents/invoice_window.h"
#include "e2e/card_fixture.h"
#include "platform/forms/formats.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shell/navigation.h"
#include "support/case_names.h"
#include "support/user_input.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using support::money;
using support::choose;
using support::click;
using support::type;

// Drives the real invoice window and goods card through simulated clicks and keys. A test calls
// toolbarItem first, since addLine works on the invoice window it stores in inv; the card addLine
// returns then goes to pickItem and typeIntoCell.
class PurchaseRoad : public support::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // Empties the registry first, so that loadedForm cannot find a window an earlier test left
        // open.
        forms::Registry::instance().UnloadAll();
        // Other tests may leave stand-ins under the windows' names.
        registerInvoiceWindow();
        forms::registerForm<frmИнфтов>();
        Shared.AccessFlag = codes::kAccessOn;
        frame.resize(1000, 700);
        forms::Registry::instance().setMainFrame(&frame);
    }
    void TearDown() override
    {
        // Windows go before the main frame is cleared, and the frame is cleared because it is a
        // member that dies with the fixture while the registry lives on.
        forms::Registry::instance().UnloadAll();
        forms::Registry::instance().setMainFrame(nullptr);
        CardTest::TearDown();
    }

    // A drop-down item of the toolbar: it sets the operation's context and opens the invoice.
    frmНакладные* toolbarItem(const QString& key)
    {
        shell::ToolbarButtonMenuClick(key);
        inv = forms::loadedForm<frmНакладные>();
        EXPECT_NE(inv, nullptr);
        // A card still loaded from the previous operation would be returned by addLine as if it
        // had just opened.
        EXPECT_EQ(forms::loadedForm<frmИнфтов>(), nullptr);
        return inv;
    }
    // Right click into the invoice grid and "Добавить строку"; the goods card, when it opened.
    frmИнфтов* addLine()
    {
        // The script stands in for the user's choice in the menu, so it has to exist before the
        // right click.
        forms::PopupScript menus;
        menus.choose(QStringLiteral("mnuДобавить"));
        const QRect cell = inv->MSFНакладная->cellRect(1, 2);
        QTest::mouseClick(inv->MSFНакладная->viewport(), Qt::RightButton, {}, cell.center());
        EXPECT_EQ(menus.shown().size(), 1u);
        // Null when the invoice window refuses to open the card, as for a transfer to the same
        // warehouse; callers check for it.
        return forms::loadedForm<frmИнфтов>();
    }
    // The fatal assertion leaves only this helper, not the calling test, which carries on without
    // a selected item.
    static void pickItem(frmИнфтов* card, const QString& item)
    {
        const int row = rowOf(card, item);
        ASSERT_GT(row, 0) << item.toStdString();
        QTest::mouseClick(card->MSFТовар->viewport(), Qt::LeftButton, {}, card->MSFТовар->cellRect(row, 1).center());
    }
    // The click makes the cell current in the grid's viewport; the keys then go to the grid
    // itself.
    static void typeIntoCell(frmИнфтов* card, int row, int col, const char* digits)
    {
        forms::FlexGrid* g = card->MSFРазмернаяСетка;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
        QTest::keyClicks(g, QString::fromUtf8(digits));
    }
    // Compares the whole list in order and then clears it, so each call covers only the messages
    // since the last one. An empty list demands that the step was silent.
    void expectMessages(const QStringList& prompts)
    {
        EXPECT_EQ(messages.prompts(), prompts);
        messages.clear();
    }
    // Adds up all entries of one operation code, as raw units so that the comparison with
    // money(...).raw() is exact.
    std::int64_t cash(const char* code)
    {
        return db().scalar("SELECT sum(\"Сумма\") FROM \"Касса\" WHERE \"КодОп\" = ?", {QString::fromUtf8(code)}).toMoney().raw();
    }

    QWidget frame;
    // Null until toolbarItem sets it, and set again at each operation.
    frmНакладные* inv = nullptr;
};

// Each stage builds on the stock left by the one before: 5 bought, 2 sold leaves 3, 1 transferred
// leaves 2 in СКЛАД and 1 in МАГАЗИН.
TEST_F(PurchaseRoad, PurchaseOfANewItemThenASaleAndATransferOfPartOfIt)
{
    // Purchase of a new item into СКЛАД.
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    // Noted before anything is posted, so the journal row and the invoice heading can both be
    // checked against it.
    const int purchaseNumber = Shared.DocumentNumber;
    frmИнфтов* card = addLine();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: СКЛАД");
    chooseOnCard(card->Combo1, "ОБУВЬ");
    click(card->Check1);
    ASSERT_EQ(card->Check1->Value(), 1);
    ASSERT_TRUE(Shared.IsNewGoods);
    type(card->Text2, "Валенки");
    type(card->Text8, "5");
    type(card->Text3, "10");
    type(card->Text4, "14");
    card->Combo3->setText("Розница");
    click(card->Command7);
    expectMessages({});
    EXPECT_EQ(count("Отчет"), 1);
    EXPECT_EQ(db().scalar("SELECT \"Номер\" FROM \"Отчет\"").toInt64(), purchaseNumber);
    // 5 pairs at the purchase price of 10 make 50; the sale price of 14 would give 70.
    EXPECT_EQ(cash("К"), money("50").raw());
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 5), forms::FormatCurrency(money("10")));
    EXPECT_EQ(inv->Text1->Text(), "5");
    EXPECT_EQ(inv->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № %1    от  ").arg(purchaseNumber));

    // A sale of 2 of them from СКЛАД.
    toolbarItem("Продажа");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "ПОКУПАТЕЛЬ");
    card = addLine();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Caption(), "Режим = Продажа со склада: СКЛАД");
    EXPECT_FALSE(card->Check1->Visible());
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pickItem(card, "Валенки");
    // Nothing was typed here: picking the item brings back the price and price type entered at its
    // purchase.
    EXPECT_EQ(card->Text4->Text(), "14");
    EXPECT_EQ(card->Combo3->Text(), "Розница");
    // The button stays disabled until a quantity is typed.
    EXPECT_FALSE(card->Command7->isEnabled());
    type(card->Text8, "2");
    ASSERT_TRUE(card->Command7->isEnabled());
    click(card->Command7);
    expectMessages({});
    EXPECT_EQ(count("Отчет"), 2);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    // 2 pairs at the sale price of 14.
    EXPECT_EQ(cash("Д"), money("28").raw());
    // One line gives three rows, as a grid without lines already has two.
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 6), forms::FormatCurrency(money("28")));

    // A transfer is refused to the same warehouse, then goes to МАГАЗИН.
    toolbarItem("Перемещение");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "СКЛАД");
    EXPECT_EQ(addLine(), nullptr);
    expectMessages({"Нельзя перемещать товар на тот же склад!"});
    choose(inv->Combo2, "МАГАЗИН");
    card = addLine();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Caption(), "Режим = Перемещение со склада: СКЛАД на склад: МАГАЗИН");
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pickItem(card, "Валенки");
    type(card->Text8, "1");
    click(card->Command7);
    expectMessages({});
    EXPECT_EQ(count("Отчет"), 3);
    // A transfer adds a journal line but no cash entry, so the purchase and the sale remain the
    // only two.
    EXPECT_EQ(count("Касса"), 2);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 2);
    EXPECT_EQ(stock("Валенки", "МАГАЗИН"), 1);
    // The card stays open after posting, and its goods list already shows the reduced stock.
    EXPECT_EQ(card->MSFТовар->TextMatrix(1, 2), "2");
}

TEST_F(PurchaseRoad, PurchaseOfAnItemWithAGridOfSizesAndHeights)
{
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    frmИнфтов* card = addLine();
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    click(card->Check1);
    type(card->Text2, "Костюм");
    chooseOnCard(card->Combo2, "Костюмы");
    EXPECT_EQ(card->Label1->Caption(), "Размерная сетка: КОСТЮМЫ");
    ASSERT_EQ(card->MSFРазмернаяСетка->Rows(), 3);
    // The two cells hold 2 and 3, which add up to the quantity of 5 typed below.
    typeIntoCell(card, 1, 2, "2");
    typeIntoCell(card, 2, 3, "3");
    type(card->Text8, "5");
    type(card->Text3, "100");
    type(card->Text4, "150");
    card->Combo3->setText("Розница");
    click(card->Command7);
    expectMessages({});

    const db::Recordset goods = db().query("SELECT \"Кво\", \"Размерность\", \"Сетка\" FROM \"Товары\" WHERE \"Наименование\" = 'Костюм'");
    ASSERT_EQ(goods.RecordCount(), 1);
    EXPECT_EQ(goods[0].toInt64(), 5);
    EXPECT_EQ(goods[1].toString(), "R");
    EXPECT_EQ(goods[2].toString(), "Костюмы");
    const int line = int(db().scalar("SELECT \"Строка\" FROM \"Отчет\"").toInt64());
    const db::Recordset history = db().query("SELECT \"Номер\", \"Рост\", \"Размер\", \"Кво\" FROM \"ИсторияR\" ORDER BY \"Ключ\"");
    ASSERT_EQ(history.RecordCount(), 2);
    // The size history points to the journal line by its Строка, not by the document number.
    EXPECT_EQ(history.rows()[0][0].toInt64(), line);
    // Packs height, size and quantity into one number, each being a single digit: height 1, size
    // 2, quantity 2 gives 122. The next row, 2, 3 and 3, gives 233.
    EXPECT_EQ(history.rows()[0][1].toInt64() * 100 + history.rows()[0][2].toInt64() * 10 + history.rows()[0][3].toInt64(), 122);
    EXPECT_EQ(history.rows()[1][1].toInt64() * 100 + history.rows()[1][2].toInt64() * 10 + history.rows()[1][3].toInt64(), 233);

    // The stock view of the posted item shows the cells.
    pickItem(card, "Костюм");
    click(card->Check2);
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(2, 3), "3");
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(1, 2), "2");
}

struct Wrong {
    const char* field;
    const char* text;
};
// GoogleTest finds this by name and shows field=text for a failing case instead of the struct's
// raw bytes.
void PrintTo(const Wrong& w, std::ostream* os) { *os << w.field << '=' << w.text; }

class PurchaseRoadBadInput : public PurchaseRoad, public ::testing::WithParamInterface<Wrong> {};

TEST_P(PurchaseRoadBadInput, GivesItsMessageAndWritesNothing)
{
    // An item already in stock, so the refused purchase can be seen to leave its quantity at 4
    // instead of raising it to 7.
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "СКЛАД", .Кво = 4});
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    frmИнфтов* card = addLine();
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    pickItem(card, "Сапоги");
    // All three boxes get good values first, so the one overwritten below is the only wrong field.
    type(card->Text8, "3");
    type(card->Text3, "10");
    type(card->Text4, "12");
    card->Combo3->setText("Розница");
    const QString field = GetParam().field;
    // Any name other than Text8 or Text3 selects Text4.
    forms::TextBox* box = field == "Text8" ? card->Text8 : field == "Text3" ? card->Text3 : card->Text4;
    box->setText(QString::fromUtf8(GetParam().text));
    click(card->Command7);
    expectMessages({"Поля заполнены с ошибками!"});
    EXPECT_EQ(count("Отчет"), 0);
    EXPECT_EQ(count("Касса"), 0);
    EXPECT_EQ(count("Цены"), 0);
    EXPECT_EQ(stock("Сапоги", "СКЛАД"), 4);
    // Two rows are a grid with no lines.
    EXPECT_EQ(inv->MSFНакладная->Rows(), 2);
}

// Covers empty, non-numeric and too large input; 40000 is a well-formed number and is refused all
// the same.
INSTANTIATE_TEST_SUITE_P(Cases, PurchaseRoadBadInput,
                         ::testing::Values(Wrong{"Text8", ""}, Wrong{"Text8", "три"}, Wrong{"Text8", "40000"},
                                           Wrong{"Text4", "Цена отсутствует"}, Wrong{"Text3", "десять"}),
                         [](const ::testing::TestParamInfo<Wrong>& info) {
                             // Text8 occurs three times, so the bad text is part of the name to
                             // keep the case names unique.
                             return support::caseName({info.param.field, support::nameOf(info.param.text)});
                         });

} // namespace
