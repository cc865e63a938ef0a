// The stock-taking window: its parties, the counting grid and the posting of counted remains.
#include "platform/forms/grid_text.h"
#include "platform/forms/status_line.h"
#include "shell/help_window.h"
#include "shell/navigation.h"
#include "shell/window_catalogue.h"
#include "stock_taking_fixture.h"

#include <QTest>

namespace {

using namespace stocktest;
using support::money;

// The tests follow the window from loading through picking a party to typing a count and pressing
// Enter, then read the outcome back from the stock, the journal and the cash book. Goods and
// groups are stored before pick(), because picking fills the grid from the database. The
// difference between typed and stored remain decides the posting: zero or more makes a "Приход"
// line, less than zero a "Списание" line.
class StockTakingWindowTest : public StockTakingTest {};

TEST_F(StockTakingWindowTest, LoadListsThePartiesOfTheOpener)
{
    // The names are stored out of order to show that the list is sorted. ОБЩИЙ exists under two
    // types, and ПОСТАВЩИК has a type that none of the schemes lists.
    addParty("ЯСКЛАД", "Склад");
    addParty("АСКЛАД", "Склад");
    addParty("ОБЩИЙ", "Склад");
    addParty("ОБЩИЙ", "Контрагент");
    addParty("БКОНТР", "Контрагент");
    addParty("ПОСТАВЩИК", "Поставщик");
    struct Case {
        const char* scheme;
        QStringList parties;
    };
    // "Без схемы" puts the sorted warehouses before the sorted counterparties, so ОБЩИЙ appears
    // twice. "Контрагент" lists the counterparties alone, and an empty scheme the warehouses
    // alone.
    const Case cases[] = {
        {"Без схемы", {"АСКЛАД", "ОБЩИЙ", "ЯСКЛАД", "БКОНТР", "ОБЩИЙ"}},
        {"Контрагент", {"БКОНТР", "ОБЩИЙ"}},
        {"", {"АСКЛАД", "ОБЩИЙ", "ЯСКЛАД"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        // Set before open(), since the window chooses its parties while loading.
        Shared.ConsigneeScheme = c.scheme;
        // A text left by earlier work, so that the check for an empty status line proves that
        // loading clears it.
        forms::setStatusText("Данные загружены");
        open();
        QStringList listed;
        for (int i = 0; i < w->Combo1->ListCount(); ++i)
            listed << w->Combo1->List(i);
        EXPECT_EQ(listed, c.parties);
        EXPECT_EQ(w->Combo1->Text(), "Определите склад");
        EXPECT_EQ(w->Caption(), "ВВОД РЕЗУЛЬТАТОВ РЕВИЗИИ НА СКЛАДЕ:  ");
        EXPECT_EQ(w->DTPicker1->Value(), QDate::currentDate());
        EXPECT_EQ(forms::statusText(), "");
        EXPECT_EQ(Shared.LookupTable, "Товары");
        EXPECT_FALSE(w->MSFlexGrid2->Visible());
        EXPECT_FALSE(w->Frame2->Visible());
        EXPECT_FALSE(w->MSFПериод->Visible());
        EXPECT_EQ(forms_test::gridText(*w->MSFlexGrid1), "Код | Наименование | Новый остаток | Старый остаток\n |  |  | ");
        EXPECT_EQ(w->width(), forms::twipsToPixels(9250));
        // 8895 × 0.55 is 4892.25, and the fraction is dropped.
        EXPECT_EQ(w->MSFlexGrid1->ColWidth(1), 4892); // 0.55 of the grid's 8895 twips
    }
}

TEST_F(StockTakingWindowTest, TheToolbarAndTheSchemeOpenThisWindowAfresh)
{
    shell::registerProgramWindows();
    forms::registerForm<frmОстатки>(); // an earlier test may have left a stand-in under its name
    addParty("СКЛАД", "Склад");
    addParty("КОМИССИОНЕР", "Контрагент");
    Shared.AccessFlag = "T";
    shell::ToolbarButtonMenuClick("ВводОстатков");
    auto* opened = forms::loadedForm<frmОстатки>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->Combo1->ListCount(), 2);
    EXPECT_EQ(opened->Combo1->Text(), "Определите склад");
    // Marks this window. Finding the prompt text again after the scheme button shows that the
    // window was opened anew and not merely brought forward.
    opened->Combo1->setText("СКЛАД");

    shell::SchemeButtonClick("Command17");
    // Looked up again, because the earlier pointer belongs to the window that has been replaced.
    opened = forms::loadedForm<frmОстатки>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Combo1->List(0), "КОМИССИОНЕР");
    EXPECT_EQ(opened->Combo1->ListCount(), 1);
    EXPECT_EQ(opened->Combo1->Text(), "Определите склад");
    EXPECT_EQ(Shared.OperationMode, "Ввод остатков");
}

TEST_F(StockTakingWindowTest, ComingBackFromAnotherWindowSetsTheDateToToday)
{
    open();
    w->DTPicker1->setValue(kDay);
    // The activation goes to another form first, so that the second event reaches the window as a
    // return from elsewhere. Sent directly, the events don't depend on which window really has the
    // focus.
    forms::Form other;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&other, &activate);
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_EQ(w->DTPicker1->Value(), QDate::currentDate());
    // Stands for half-typed text in both grids. Unloading must empty it, or the next window would
    // start with it.
    Shared.RevisionCellText = "12";
    Shared.SizeCellText = "3";
    forms::Unload<frmОстатки>();
    EXPECT_EQ(Shared.RevisionCellText, "");
    EXPECT_EQ(Shared.SizeCellText, "");
}

TEST_F(StockTakingWindowTest, PickingAPartyListsItsGoodsUnderEveryGroup)
{
    addParty("СКЛАД", "Склад");
    addGroup("Обувь");
    addGroup("ПУСТАЯ");
    addGroup("ОДЕЖДА");
    // The goods get codes 1 to 5 in this order, but the grid follows the order of the groups and
    // sorts by name within a group: БОТИНКИ with code 3 comes before САПОГИ with code 2. Zero and
    // negative remains are listed too.
    support::addStockRow(db(), {.Группа = "ОДЕЖДА", .Наименование = "ШАПКА", .Кво = 0});
    support::addStockRow(db(), {.Группа = "Обувь", .Наименование = "САПОГИ", .Кво = 4});
    support::addStockRow(db(), {.Группа = "Обувь", .Наименование = "БОТИНКИ", .Кво = -2});
    // This item belongs to another warehouse, and the next one to a group that isn't in Группа, so
    // neither appears in the grid.
    support::addStockRow(db(), {.Группа = "Обувь", .Наименование = "ТУФЛИ", .Склад = "ДРУГОЙ", .Кво = 9});
    support::addStockRow(db(), {.Группа = "НЕТ В СПИСКЕ", .Наименование = "ЗОНТ", .Кво = 1});
    open();
    pick("СКЛАД");
    EXPECT_EQ(Shared.CurrentWarehouse, "СКЛАД");
    EXPECT_EQ(forms_test::gridRows(*w->MSFlexGrid1),
              (QStringList{"Код | Наименование | Новый остаток | Старый остаток", " | ОБУВЬ |  | ",
                           "3 | БОТИНКИ |  | -2", "2 | САПОГИ |  | 4", " | ПУСТАЯ |  | ", " | ОДЕЖДА |  | ",
                           "1 | ШАПКА |  | 0"}));
    forms::FlexGrid* g = w->MSFlexGrid1;
    EXPECT_EQ(g->CellForeColorAt(1, 1), forms::vbRed);
    // CellFontBold() reads the current cell, so row and column are set first.
    g->setRow(1);
    g->setCol(1);
    EXPECT_TRUE(g->CellFontBold());
    EXPECT_EQ(g->ColAlignment(3), forms::flexAlignRightCenter);
    EXPECT_FALSE(w->FillingGrid);
}

// One counted remain typed and entered: what lands in the journal, the cash book and the stock.
TEST_F(StockTakingWindowTest, EnterPostsTheDifferenceAsSurplusOrShortage)
{
    // One row of the table: the remain stored beforehand, the keys typed, the purchase price, and
    // then the expected stock, journal line and cash entry.
    struct Case {
        const char* name;
        int stored;
        QString typed;
        const char* price; // purchase price of the item's latest line; nullptr: no line at all
        int stock;
        QString line;
        QString cashEntry; // empty: none
    };
    // Surplus: 8 − 5 = 3 pieces, 3 × 15 = 45,00 at the sale price and 3 × 10 = 30,00 at the
    // purchase price; the cash entry takes the second sum. Below zero: 5 − (−3) = 8 pieces. An
    // empty cell counts as 0 and writes the whole stock off, and "12:5" counts as 12. An equal
    // count still writes a line with quantity 0. With a purchase sum of zero, as in "equal" and
    // "no price", there is no cash entry.
    const Case cases[] = {
        {"surplus", 5, "8", "10", 8, "Приход>СКЛАД Закупка №2 2004-06-03 ТОВАР 3 10,00 15,00 45,00 30,00 Ничего",
         "Д Доход от списания 30,00 ТОВАР 2 2004-06-03"},
        {"shortage", 5, "2", "10", 2, "Списание>СКЛАД Продажа №2 2004-06-03 ТОВАР 3 10,00 15,00 45,00 30,00 Ничего",
         "К Убыток от списания 30,00 ТОВАР 2 2004-06-03"},
        {"equal", 5, "5", "10", 5, "Приход>СКЛАД Закупка №2 2004-06-03 ТОВАР 0 10,00 15,00 0,00 0,00 Ничего", ""},
        {"empty cell", 4, "", "10", 0, "Списание>СКЛАД Продажа №2 2004-06-03 ТОВАР 4 10,00 15,00 60,00 40,00 Ничего",
         "К Убыток от списания 40,00 ТОВАР 2 2004-06-03"},
        {"below zero", -3, "5", "1", 5, "Приход>СКЛАД Закупка №2 2004-06-03 ТОВАР 8 1,00 15,00 120,00 8,00 Ничего",
         "Д Доход от списания 8,00 ТОВАР 2 2004-06-03"},
        {"no price", 1, "3", "0", 3, "Приход>СКЛАД Закупка №2 2004-06-03 ТОВАР 2 0,00 15,00 30,00 0,00 Ничего", ""},
        {"colon", 0, "12:5", "10", 12,
         "Приход>СКЛАД Закупка №2 2004-06-03 ТОВАР 12 10,00 15,00 180,00 120,00 Ничего",
         "Д Доход от списания 120,00 ТОВАР 2 2004-06-03"},
    };
    addParty("СКЛАД", "Склад");
    addGroup("ГРУППА");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the line added below is the first one again and the
        // posting gets №2 throughout.
        db().execute("DELETE FROM Отчет");
        db().execute("DELETE FROM Касса");
        db().execute("DELETE FROM Товары");
        const int code = support::addStockRow(db(), {.Кво = c.stored});
        // Supplies the prices that the posting takes over. It is also the first of the two journal
        // lines expected below, so the posted one is at index 1.
        support::addJournalLine(db(), {.Цена = money(c.price), .ЦенаР = money("15")});
        open();
        pick("СКЛАД");
        count("ТОВАР", c.typed);
        EXPECT_EQ(stockOf(code), c.stock);
        const QStringList lines = journal();
        // An assertion that stops the test, because the next line reads index 1.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], c.line);
        EXPECT_EQ(cash(), c.cashEntry.isEmpty() ? QStringList{} : QStringList{c.cashEntry});
        EXPECT_TRUE(messages.shown().empty());
        // The entered cell turns red; the stored remain shown stays as it was read.
        const int row = rowOf("ТОВАР");
        EXPECT_EQ(w->MSFlexGrid1->CellBackColorAt(row, 2), forms::vbRed);
        EXPECT_EQ(w->MSFlexGrid1->TextMatrix(row, 3), QString::number(c.stored));
    }
}

TEST_F(StockTakingWindowTest, OneDateGivesOneSurplusAndOneShortageDocument)
{
    addParty("СКЛАД", "Склад");
    addGroup("ГРУППА");
    // Document number 7 is taken, so the first surplus of the day opens 8 and the first shortage
    // 9. Later counts on the same date go back to the number of their kind.
    support::addJournalLine(db(), {.Номер = 7, .Цена = money("2")});
    support::addStockRow(db(), {.Кво = 1});
    const int a = support::addStockRow(db(), {.Наименование = "А", .Кво = 1});
    support::addStockRow(db(), {.Наименование = "Б", .Кво = 1});
    support::addStockRow(db(), {.Наименование = "В", .Кво = 5});
    open();
    pick("СКЛАД");
    // The count equals the stock, yet it is posted with quantity 0 and already opens surplus
    // document 8.
    count("ТОВАР", "1");
    count("А", "2");
    count("Б", "3");
    count("В", "1");
    count("А", "2"); // again: the stock already holds the count
    EXPECT_EQ(stockOf(a), 2);
    const QStringList lines = journal();
    // The line stored at the start and one for each of the five counts, the repeated one included.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].startsWith("Приход>СКЛАД Закупка №8 2004-06-03 ТОВАР 0 2,00 ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Приход>СКЛАД Закупка №8 2004-06-03 А 1 0,00 ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Приход>СКЛАД Закупка №8 2004-06-03 Б 2 0,00 ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("Списание>СКЛАД Продажа №9 2004-06-03 В 4 0,00 ")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("Приход>СКЛАД Закупка №8 2004-06-03 А 0 0,00 ")) << lines[5].toStdString();
    // Items without a line of their own are valued at 0, not at the price of the item before.
    EXPECT_EQ(cash(), QStringList{});
}

TEST_F(StockTakingWindowTest, KeysAndClicksOutsideACountedCellPostNothing)
{
    addParty("СКЛАД", "Склад");
    addGroup("ГРУППА");
    const int code = support::addStockRow(db(), {.Кво = 5});
    open();
    pick("СКЛАД");
    forms::FlexGrid* g = w->MSFlexGrid1;
    const int row = rowOf("ТОВАР");
    // Taken before any key is pressed, to show afterwards that none of the cells has changed.
    const QString before = forms_test::gridText(*g);

    click(g, row, 1); // the name
    typeKeys(g, "7");
    enter(g);
    click(g, row, 3); // the stored remain
    typeKeys(g, "7");
    enter(g);
    click(g, 1, 2); // the group heading's "Новый остаток" cell
    typeKeys(g, "7");
    enter(g);
    click(g, row, 2, Qt::RightButton);
    EXPECT_EQ(forms_test::gridText(*g), before);

    // Letters are not typed; the digits and the colon are, Backspace takes the last one back.
    click(g, row, 2);
    typeKeys(g, "1a2:");
    EXPECT_EQ(g->TextMatrix(row, 2), "12:");
    // The two presses remove the colon and then the 2, leaving "1".
    QTest::keyClick(g, Qt::Key_Backspace);
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_EQ(g->TextMatrix(row, 2), "1");
    EXPECT_EQ(g->CellBackColorAt(row, 2), forms::vbHighlight);
    EXPECT_EQ(g->CellForeColorAt(row, 2), forms::vbWhite);
    QTest::keyClick(g, Qt::Key_Left); // leaving the cell paints it back
    EXPECT_EQ(g->CellBackColorAt(row, 2), forms::vbWhite);
    EXPECT_EQ(g->CellForeColorAt(row, 2), 8u);

    // The "1" was typed but never confirmed with Enter, and leaving the cell doesn't post it.
    EXPECT_EQ(stockOf(code), 5);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(StockTakingWindowTest, AStockRowDeletedMeanwhileDoesNothing)
{
    addParty("СКЛАД", "Склад");
    addGroup("ГРУППА");
    const int code = support::addStockRow(db(), {.Кво = 5});
    open();
    pick("СКЛАД");
    // The grid still shows the item, so the count can be typed. Enter then finds no stock row
    // behind it and ends without a line or a message.
    db().execute("DELETE FROM Товары WHERE Код = ?", {code});
    count("ТОВАР", "3");
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(StockTakingWindowTest, PostingsStayRevisionPostingsOfThePartyShownWhateverAnotherWindowSet)
{
    addParty("СКЛАД", "Склад");
    addGroup("ГРУППА");
    support::addStockRow(db(), {.Кво = 1});
    support::addJournalLine(db(), {.Цена = money("10")});
    open();
    pick("СКЛАД");
    // Windows opened meanwhile set their own operation and warehouse.
    Shared.OperationMode = "Закупка";
    Shared.CurrentWarehouse = "ДРУГОЙ";
    count("ТОВАР", "2");
    // The count is one above the stock, so the entry is 1 × 10,00. Its article is still that of a
    // stock-taking surplus, although the shared mode now says "Закупка".
    EXPECT_EQ(cash(), QStringList{"Д Доход от списания 10,00 ТОВАР 2 2004-06-03"});
    EXPECT_TRUE(journal().value(1).startsWith("Приход>СКЛАД Закупка"));
    EXPECT_TRUE(journal().value(1).endsWith(" Ничего"));
    // The posting must leave the mode as the other window set it.
    EXPECT_EQ(Shared.OperationMode, "Закупка");
}

TEST_F(StockTakingWindowTest, RefusedCountsWriteNothing)
{
    addParty("СКЛАД", "Склад");
    addGroup("ГРУППА");
    // The negative stock lets a permitted count give a difference out of range: 32767 − (−5) =
    // 32772, above the limit of 32767.
    const int code = support::addStockRow(db(), {.Кво = -5});
    open();
    pick("СКЛАД");

    count("ТОВАР", "40000");
    // The record isn't cleared between the three attempts, so the sizes checked run 1, 2, 3.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].prompt, "Новый остаток 40000 вне допустимых пределов (от 0 до 32767). Остаток не записан.");
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);

    // Within range, but the difference is not: the stock row stays as it was.
    count("ТОВАР", "32767");
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].style, forms::vbCritical);
    EXPECT_EQ(stockOf(code), -5);

    // A full journal: the stock row is not changed without its line.
    support::addJournalLine(db(), {.Строка = 32767, .Наименование = "ДРУГОЙ"});
    // The count is in range and so is the difference, 3 − (−5) = 8. What stops it is the journal,
    // whose last line number is already 32767.
    count("ТОВАР", "3");
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(stockOf(code), -5);
    // The one line is the one added above; the refused count left none.
    EXPECT_EQ(journal().size(), 1);
    EXPECT_TRUE(cash().isEmpty());
}

TEST_F(StockTakingWindowTest, HelpButtonsShowThePeriodTopicAndTheOperationsTopic)
{
    forms::registerForm<frmСправка>();
    // The help texts are in a database of their own, which is read through this second connection.
    Shared.SecondConnection = db::Connection::open(files::assetPath(schema::kHelpFile));
    auto topicText = [](const char* topic) {
        return Shared.SecondConnection->scalar("SELECT Текст FROM Справка WHERE FL = ?", {topic}).toString();
    };
    // If the topic were missing, an empty help window would match an empty text and the comparison
    // below would prove nothing.
    ASSERT_FALSE(topicText("Новый период").isEmpty());
    open();
    w->Command2->Press();
    auto* help = forms::loadedForm<frmСправка>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Text1->Text(), topicText("Новый период"));
    // Pressed while the help window is open, the other button shows its own topic, whatever
    // mode another window has set since the window opened.
    Shared.OperationMode = "Накладные";
    w->Command3->Press();
    // Fetched again, since the second press may have put another window in place of the first.
    help = forms::loadedForm<frmСправка>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Shared.HelpTopic, "Ввод остатков");
    EXPECT_EQ(help->Text1->Text(), topicText("Ввод остатков"));
}

} // namespace
