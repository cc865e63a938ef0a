// A window left open while another one posts writes what is true when it writes: a count by sizes
// goes by the stock per cell of that moment, and a line moved to another supplier goes into an
// invoice of its own day without taking the number an open invoice shows.
#include "e2e/trading_day_fixture.h"
#include "shared/size_grids.h"

namespace {

using support::choose;
using support::click;
using support::clickCell;
using support::type;

const QDate kToday = QDate::currentDate();

class PostingsMeanwhile : public support::TradingDay {
protected:
    void SetUp() override
    {
        TradingDay::SetUp();
        support::addCounterparty(db(), {.Наименование = "ОПТОВИК", .Тип = "Поставщик", .Мкод = "5"});
    }

    static void typeIntoCell(forms::FlexGrid* g, int row, int col, const char* digits)
    {
        clickCell(g, row, col);
        QTest::keyClicks(g, QString::fromUtf8(digits));
    }

    // The invoice window of the operation for these parties and this day, as the user sets it.
    void openInvoice(const char* key, const char* from, const char* to, const QDate& day)
    {
        toolbarItem(key);
        choose(inv->Combo1, from);
        choose(inv->Combo2, to);
        inv->DTPicker1->setValue(day);
        inv->DTPicker1->Change.fire();
    }
    // A line of the suit posted from the card into the open invoice: the cells (row, column,
    // quantity) of its grid Костюмы, the quantity, and for a purchase its prices.
    void postSuit(std::initializer_list<std::array<int, 3>> cells, const char* qty, bool purchase)
    {
        frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
        ASSERT_NE(card, nullptr);
        chooseOnCard(card->Combo1, "ОДЕЖДА");
        const int row = rowOf(card, "Костюм");
        if (row < 0) {
            click(card->Check1);
            type(card->Text2, "Костюм");
            chooseOnCard(card->Combo2, "Костюмы");
        } else {
            clickCell(card->MSFТовар, row, 1);
        }
        for (const auto& c : cells)
            typeIntoCell(card->MSFРазмернаяСетка, c[0], c[1], std::to_string(c[2]).c_str());
        type(card->Text8, QString::fromUtf8(qty));
        if (purchase) {
            type(card->Text3, "100");
            type(card->Text4, "150");
            card->Combo3->setText("Розница");
        }
        click(card->Command7);
        ASSERT_EQ(messages.prompts(), QStringList{});
        forms::Unload<frmИнфтов>();
    }
    void buySuit(const char* supplier, const QDate& day, std::initializer_list<std::array<int, 3>> cells, const char* qty)
    {
        openInvoice("Закупка", supplier, "СКЛАД", day);
        postSuit(cells, qty, true);
    }

    // The suit's stock per cell in СКЛАД as its journal lines and their size history give it,
    // rows joined by ';'.
    QString cellsInStock()
    {
        forms::FlexGrid grid;
        Shared.SizeGridName = "Костюмы";
        Shared.CurrentControl = &grid;
        BuildSizeGrid();
        Shared.GoodsGroup = "ОДЕЖДА";
        Shared.ItemName = "Костюм";
        Shared.CurrentWarehouse = "СКЛАД";
        Shared.CurrentControl = &grid;
        ComputeSizeGridStock();
        return forms_test::gridRows(grid).mid(1).join(';');
    }
    // Journal lines as "Номер Откого>Кому Дата Кво".
    QStringList journal()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Номер, Откого, Кому, Дата, Кво FROM Отчет ORDER BY Код");
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1 %2>%3 %4 %5").arg(r[0].toInt()).arg(r[1].toString(), r[2].toString(),
                                                        r[3].toString()).arg(r[4].toInt());
        return out;
    }
    QString prices()
    {
        const db::Recordset rs = db().query("SELECT Наименование, Цена FROM Цены ORDER BY Ключ");
        QStringList out;
        for (const auto& r : rs.rows())
            out << r[0].toString() + " " + r[1].toMoney().toPlainString();
        return out.join(';');
    }
    QString headlineNumber() const { return inv->Label1->Caption().section(QStringLiteral("№ "), 1).section(' ', 0, 0); }
    static QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
};

TEST_F(PostingsMeanwhile, ACountBySizesGoesByTheStockPerCellWhenItIsWritten)
{
    buySuit("ПОСТАВЩИК", kToday, {{1, 2, 2}, {2, 3, 3}}, "5");
    ASSERT_EQ(cellsInStock(), "164 | 0 | 2 | 0;170 | 0 | 0 | 3");
    const QString pricesBought = prices();

    // Counted 4: the grids open on the stock per cell of that moment.
    forms::Registry::instance().UnloadAll();
    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    const int row = countRowOf(st, "Костюм");
    ASSERT_GT(row, 0);
    st->MSFlexGrid1->setRow(row);
    st->MSFlexGrid1->setCol(2);
    QTest::keyClicks(st->MSFlexGrid1, "4");
    QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    ASSERT_TRUE(st->MSFlexGrid2->Visible());
    EXPECT_EQ(forms_test::gridRows(*st->MSFСтарыеРазмеры).mid(1).join(';'), "164 | 0 | 2 | 0;170 | 0 | 0 | 3");

    // Meanwhile one 170/52 is sold from the invoice window.
    openInvoice("Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", kToday);
    postSuit({{2, 3, 1}}, "1", false);
    ASSERT_EQ(stock("Костюм", "СКЛАД"), 4);
    ASSERT_EQ(cellsInStock(), "164 | 0 | 2 | 0;170 | 0 | 0 | 2");

    // 2 and 2 counted: they match the stock as it stands now, so no cell changes.
    typeIntoCell(st->MSFlexGrid2, 1, 2, "2");
    typeIntoCell(st->MSFlexGrid2, 2, 3, "2");
    QTest::keyClick(st->MSFlexGrid2, Qt::Key_Return);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_FALSE(st->MSFlexGrid2->Visible());
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 4);
    EXPECT_EQ(cellsInStock(), "164 | 0 | 2 | 0;170 | 0 | 0 | 2");
    const db::Recordset counted = db().query("SELECT Откого, Кво, Строка FROM Отчет ORDER BY Код DESC LIMIT 1");
    EXPECT_EQ(counted[0].toString(), "Приход");
    EXPECT_EQ(counted[1].toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ИсторияR WHERE Номер = ?", {counted[2]}).toInt64(), 0);
    EXPECT_EQ(prices(), pricesBought);

    // Counted 3 with 1 and 2: one 164/50 short, written against the stock of now.
    st->MSFlexGrid1->setRow(row);
    st->MSFlexGrid1->setCol(2);
    st->MSFlexGrid1->setTextMatrix(row, 2, QString());
    QTest::keyClicks(st->MSFlexGrid1, "3");
    QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    ASSERT_TRUE(st->MSFlexGrid2->Visible());
    EXPECT_EQ(forms_test::gridRows(*st->MSFСтарыеРазмеры).mid(1).join(';'), "164 | 0 | 2 | 0;170 | 0 | 0 | 2");
    typeIntoCell(st->MSFlexGrid2, 1, 2, "1");
    typeIntoCell(st->MSFlexGrid2, 2, 3, "2");
    QTest::keyClick(st->MSFlexGrid2, Qt::Key_Return);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 3);
    EXPECT_EQ(cellsInStock(), "164 | 0 | 1 | 0;170 | 0 | 0 | 2");
    EXPECT_EQ(prices(), pricesBought);
}

TEST_F(PostingsMeanwhile, ALineMovedToAnotherSupplierKeepsItsDayAndLeavesTheOpenInvoiceItsNumber)
{
    const QDate twoDaysAgo = kToday.addDays(-2), yesterday = kToday.addDays(-1);
    buySuit("ОПТОВИК", twoDaysAgo, {{1, 2, 2}}, "2");
    buySuit("ПОСТАВЩИК", yesterday, {{2, 3, 3}}, "3");
    forms::Registry::instance().UnloadAll();
    ASSERT_EQ(journal(), (QStringList{"1 ОПТОВИК>СКЛАД " + iso(twoDaysAgo) + " 2",
                                      "2 ПОСТАВЩИК>СКЛАД " + iso(yesterday) + " 3"}));
    const QString pricesBought = prices();

    // A purchase from ОПТОВИК for today: a new, empty invoice 3.
    openInvoice("Закупка", "ОПТОВИК", "СКЛАД", kToday);
    ASSERT_EQ(headlineNumber(), "3");
    ASSERT_EQ(inv->MSFНакладная->Rows(), 2);

    // "Информация о товаре": the suit's supplier ПОСТАВЩИК becomes ОПТОВИК.
    shell::SchemeButtonClick("Command14");
    frmИнфтов* catalogue = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(catalogue, nullptr);
    chooseOnCard(catalogue->Combo1, "ОДЕЖДА");
    clickCell(catalogue->MSFТовар, rowOf(catalogue, "Костюм"), 1);
    ASSERT_EQ(catalogue->Combo6->Text(), "ПОСТАВЩИК");
    choose(catalogue->Combo6, "ОПТОВИК");
    messages.answer(forms::vbOK);
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{"При смене Поставщика изменится информация о накладных! Продолжить?"});
    messages.clear();
    forms::Unload<frmИнфтов>();

    // Yesterday's line is ОПТОВИК's invoice of yesterday, under a number no window shows.
    EXPECT_EQ(journal(), (QStringList{"1 ОПТОВИК>СКЛАД " + iso(twoDaysAgo) + " 2",
                                      "4 ОПТОВИК>СКЛАД " + iso(yesterday) + " 3"}));
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 5);
    EXPECT_EQ(cellsInStock(), "164 | 0 | 2 | 0;170 | 0 | 0 | 3");
    EXPECT_EQ(prices(), pricesBought);

    // Today's line goes into the open invoice 3 alone.
    postSuit({{1, 1, 1}}, "1", true);
    EXPECT_EQ(journal(), (QStringList{"1 ОПТОВИК>СКЛАД " + iso(twoDaysAgo) + " 2",
                                      "4 ОПТОВИК>СКЛАД " + iso(yesterday) + " 3",
                                      "3 ОПТОВИК>СКЛАД " + iso(kToday) + " 1"}));
    EXPECT_EQ(headlineNumber(), "3");
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 4), "1");
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 6);
    EXPECT_EQ(cellsInStock(), "164 | 1 | 2 | 0;170 | 0 | 0 | 3");
}

TEST_F(PostingsMeanwhile, AnOpenInvoiceOfTheDayALineWasMovedToJoinsItsInvoiceAtItsPost)
{
    const QDate yesterday = kToday.addDays(-1);
    buySuit("ПОСТАВЩИК", yesterday, {{2, 3, 3}}, "3");
    forms::Registry::instance().UnloadAll();

    // A purchase from ОПТОВИК for yesterday, still empty, under number 2.
    openInvoice("Закупка", "ОПТОВИК", "СКЛАД", yesterday);
    ASSERT_EQ(headlineNumber(), "2");
    shell::SchemeButtonClick("Command14");
    frmИнфтов* catalogue = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(catalogue, nullptr);
    chooseOnCard(catalogue->Combo1, "ОДЕЖДА");
    clickCell(catalogue->MSFТовар, rowOf(catalogue, "Костюм"), 1);
    // ОПТОВИК never supplied the suit: the name is typed into the box.
    catalogue->Combo6->setText("ОПТОВИК");
    messages.answer(forms::vbOK);
    click(catalogue->Command7);
    messages.clear();
    forms::Unload<frmИнфтов>();
    EXPECT_EQ(journal(), QStringList{"3 ОПТОВИК>СКЛАД " + iso(yesterday) + " 3"});

    // Its line joins ОПТОВИК's invoice of yesterday, which the window then shows whole.
    postSuit({{1, 1, 1}}, "1", true);
    EXPECT_EQ(journal(), (QStringList{"3 ОПТОВИК>СКЛАД " + iso(yesterday) + " 3",
                                      "3 ОПТОВИК>СКЛАД " + iso(yesterday) + " 1"}));
    EXPECT_EQ(headlineNumber(), "3");
    EXPECT_EQ(inv->MSFНакладная->Rows(), 4);
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 4);
}

TEST_F(PostingsMeanwhile, AnOpenInvoiceWhoseNumberALineOfAnotherDayTookIsNumberedAnewAtItsPost)
{
    buySuit("ОПТОВИК", kToday.addDays(-1), {{1, 2, 2}}, "2");
    openInvoice("Закупка", "ОПТОВИК", "СКЛАД", kToday);
    ASSERT_EQ(headlineNumber(), "2");

    // A line of yesterday between the same parties filed under the number shown, by a way that
    // passes over the numbering.
    const int stray = support::addJournalLine(db(), {.Откого = "ОПТОВИК", .Кому = "СКЛАД", .Номер = 2,
                                                     .Дата = kToday.addDays(-1), .Наименование = "Костюм",
                                                     .Группа = "ОДЕЖДА"});
    postSuit({{1, 1, 1}}, "1", true);
    const int posted = db().scalar("SELECT Номер FROM Отчет WHERE Дата = ?", {kToday}).toInt();
    EXPECT_EQ(posted, 3);
    EXPECT_EQ(db().scalar("SELECT Номер FROM Отчет WHERE Код = ?", {stray}).toInt(), 2);
    EXPECT_EQ(headlineNumber(), "3");
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
}

} // namespace
