// The stock-taking window and the cash book's statement used while an invoice window and its goods
// card stay open beside them, all opened from the toolbar: what each posts is its own.
#include "documents/goods_card.h"
#include "documents/invoice_window.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shell/navigation.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/stock_taking_window.h"
#include "support/builders.h"
#include "support/user_input.h"
#include "support/window_fixture.h"

#include <QTest>

namespace {

using support::money;
using support::choose;
using support::click;
using support::type;
using support::clickCell;

const QDate kCountDay(2004, 6, 3);

class WindowsSideBySide : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        support::registerRealWindows();
        Shared.AccessFlag = codes::kAccessOn;
        db().execute("INSERT INTO Группа (Наименование) VALUES ('ОБУВЬ')");
        for (const char* unit : {"ШТ", "ПАРА"})
            db().execute("INSERT INTO ЕдИзмерений (Наименование) VALUES (?)", {QString::fromUtf8(unit)});
        for (const char* size : {"36", "37"})
            db().execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES ('Обувная', 'Размер', ?, 'I')",
                         {QString::fromUtf8(size)});
        support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "1"});
        support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "2"});
        // Boots without sizes at 10, bought on the 1st.
        support::addStockRow(db(), {.Мкод = "1", .Группа = "ОБУВЬ", .Наименование = "Валенки", .ЕдИзм = "ПАРА", .Кво = 5});
        support::addJournalLine(db(), {.Дата = QDate(2004, 6, 1), .Наименование = "Валенки", .Кво = 5,
                                       .Цена = money("10"), .ЦенаР = money("14"), .Группа = "ОБУВЬ"});
    }

    static int rowOf(const forms::FlexGrid* g, const QString& name)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == name)
                return r;
        return -1;
    }

    // A purchase invoice for the warehouse, from the toolbar.
    frmНакладные* purchase()
    {
        shell::ToolbarButtonMenuClick("Закупка");
        auto* inv = forms::loadedForm<frmНакладные>();
        EXPECT_NE(inv, nullptr);
        if (inv)
            choose(inv->Combo2, "СКЛАД");
        return inv;
    }
    // "Добавить строку" from the invoice grid's pop-up: the goods card, the item picked in it.
    frmИнфтов* cardWithItem(frmНакладные* inv, const QString& item)
    {
        forms::PopupScript menus;
        menus.choose("mnuДобавить");
        inv->MSFНакладная->setRow(1);
        clickCell(inv->MSFНакладная, 1, 2, Qt::RightButton);
        auto* card = forms::loadedForm<frmИнфтов>();
        EXPECT_NE(card, nullptr);
        if (!card)
            return nullptr;
        card->Combo1->setText("ОБУВЬ");
        card->Combo1->Click.fire();
        const int row = rowOf(card->MSFТовар, item);
        EXPECT_GT(row, 0) << item.toStdString();
        if (row > 0)
            clickCell(card->MSFТовар, row, 1);
        return card;
    }
    static void add(frmИнфтов* card, const char* qty, const char* cost, const char* price)
    {
        type(card->Text8, QString::fromUtf8(qty));
        type(card->Text3, QString::fromUtf8(cost));
        type(card->Text4, QString::fromUtf8(price));
        card->Combo3->setText("Розница");
        click(card->Command7);
    }

    // Stock rows as "Мкод|Наименование|Склад|Кво|Размерность", in key order.
    QStringList stockRows()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Мкод, Наименование, Склад, Кво, Размерность FROM Товары ORDER BY Код");
        for (const auto& r : rs.rows())
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()}.join('|');
        return out;
    }
    // Journal lines written since `mark()`, as "Откого>Кому Вид №Номер Наименование Кво ДатаОп ФормаОп".
    void mark() { lastLine_ = db().scalar("SELECT max(Код) FROM Отчет").toInt(); }
    QStringList newLines()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Откого, Кому, Вид, Номер, Наименование, Кво, ДатаОп, ФормаОп "
                                            "FROM Отчет WHERE Код > ? ORDER BY Код",
                                            {lastLine_});
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1>%2 %3 №%4 %5 %6 %7 %8")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                            r[5].toString(), r[6].toString(), r[7].toString());
        return out;
    }
    // Cash entries as "Дата КодОп Статья Сумма ФормаОп".
    QStringList cash()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Дата, КодОп, Статья, Сумма, ФормаОп FROM Касса ORDER BY Код");
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toMoney().formatFixed(),
                            r[4].toString());
        return out;
    }

    forms::MessageScript messages;

private:
    int lastLine_ = 0;
};

TEST_F(WindowsSideBySide, TheProfitAndLossStatementLeavesTheGoodsCardItsItem)
{
    // Shoes with a size grid: the last stock row the statement values.
    support::addStockRow(db(), {.Мкод = "2", .Группа = "ОБУВЬ", .Наименование = "Туфли", .ЕдИзм = "ПАРА", .Кво = 3,
                                .Размерность = "I", .Сетка = "Обувная"});
    support::addJournalLine(db(), {.Наименование = "Туфли", .Кво = 3, .Цена = money("20"), .ЦенаР = money("30"),
                                   .Группа = "ОБУВЬ"});
    shell::ToolbarButtonClick("Касса");
    auto* book = forms::loadedForm<frmКасса>();
    ASSERT_NE(book, nullptr);
    frmНакладные* inv = purchase();
    ASSERT_NE(inv, nullptr);
    frmИнфтов* card = cardWithItem(inv, "Валенки");
    ASSERT_NE(card, nullptr);

    // The statement is looked at in the cash book while the boots are picked on the card.
    book->Command9->Press();
    book->Command15->Press();
    EXPECT_EQ(book->MSFОтчет->TextMatrix(4, 1), "Капитал в товаре");
    EXPECT_EQ(book->MSFОтчет->TextMatrix(4, 2), forms::FormatCurrency(money("110")));

    mark();
    add(card, "4", "10", "14");
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    // The boots come in under their own code and without sizes; the shoes are untouched.
    EXPECT_EQ(stockRows(), (QStringList{"1|Валенки|СКЛАД|9|F", "2|Туфли|СКЛАД|3|I"}));
    ASSERT_EQ(newLines().size(), 1);
    EXPECT_TRUE(newLines().at(0).startsWith("ПОСТАВЩИК>СКЛАД Закупка №2 Валенки 4 ")) << newLines().at(0).toStdString();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ИсторияR").toInt(), 0);
}

TEST_F(WindowsSideBySide, ACountPostedBesideADeferredInvoiceIsPaidOnItsDayAndTheInvoiceStaysDeferred)
{
    // An earlier shortage of the counting day, to which the count's line belongs.
    support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "Списание", .Номер = 7, .Дата = kCountDay,
                                   .Наименование = "Унты", .Группа = "ОБУВЬ"});
    mark();
    shell::ToolbarButtonMenuClick("ВводОстатков");
    auto* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    frmНакладные* inv = purchase();
    ASSERT_NE(inv, nullptr);
    click(inv->Check2);
    ASSERT_EQ(inv->Check2->Value(), 1);
    ASSERT_EQ(Shared.DocumentNumber, 8);

    // Back in the stock-taking window: 3 pairs counted where 5 were stored.
    st->DTPicker1->setValue(kCountDay);
    const int row = rowOf(st->MSFlexGrid1, "Валенки");
    ASSERT_GT(row, 0);
    clickCell(st->MSFlexGrid1, row, 2);
    QTest::keyClicks(st->MSFlexGrid1, "3");
    QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    EXPECT_EQ(newLines(), QStringList{"Списание>СКЛАД Продажа №7 Валенки 2 2004-06-03 Ф"});
    EXPECT_EQ(cash(), QStringList{"2004-06-03 К Убыток от списания 20,00 Ф"});

    // The invoice goes on with its own document: a deferred purchase under its own number.
    frmИнфтов* card = cardWithItem(inv, "Валенки");
    ASSERT_NE(card, nullptr);
    add(card, "2", "10", "14");
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_EQ(newLines().size(), 2);
    EXPECT_EQ(newLines().at(1), QStringLiteral("ПОСТАВЩИК>СКЛАД Закупка №8 Валенки 2 %1 О").arg(today));
    EXPECT_EQ(cash().value(1), QStringLiteral("%1 К Закупка 20,00 О").arg(today));
    EXPECT_EQ(stockRows(), QStringList{"1|Валенки|СКЛАД|5|F"});
}

} // namespace
