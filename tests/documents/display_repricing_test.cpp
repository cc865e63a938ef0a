// The invoice shown at another kind of price, chosen in the price-kind box of the invoice window.
#include "documents/invoice_window.h"

#include "platform/forms/flex_grid.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "support/builders.h"
#include "support/window_fixture.h"

#include <QTest>

namespace {

using forms::FormatCurrency;
using support::money;

class Repricing : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        registerInvoiceWindow();  // other tests may leave a stand-in under its name
    }

    // An existing sale invoice, opened as the invoice list opens it.
    void openSale(int number)
    {
        Shared.OperationMode = QStringLiteral("Продажа");
        Shared.OperationKind = QStringLiteral("Продажа");
        Shared.InvoiceKindWord = QStringLiteral("РАСХОДНАЯ");
        Shared.MenuSection = QStringLiteral("Сервис");
        Shared.DocumentNumber = number;
        forms::Registry& r = forms::Registry::instance();
        r.Unload(QStringLiteral("frmНакладные"));
        w = dynamic_cast<frmНакладные*>(r.Show(QStringLiteral("frmНакладные")));
        ASSERT_NE(w, nullptr);
    }
    void price(const char* code, const char* name, const char* value)
    {
        db().execute(QStringLiteral("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, ?, ?)"),
                     {QString::fromUtf8(code), QString::fromUtf8(name), money(value)});
    }
    // A choice from the list, as the user makes it.
    void choose(const QString& text)
    {
        const int i = w->Combo3->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        w->Combo3->setCurrentIndex(i);
        emit w->Combo3->activated(i);
    }
    QStringList column(int col) const
    {
        QStringList l;
        for (int r = 1; r < w->MSFНакладная->Rows(); ++r)
            l << w->MSFНакладная->TextMatrix(r, col);
        return l;
    }
    std::int64_t temporaryIndexes()
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                          "('Код', 'Мкод', 'Цена')")).toInt64();
    }

    frmНакладные* w = nullptr;
    forms::MessageScript messages;
};

TEST_F(Repricing, ANamedPriceShowsWhereTheGoodsHaveItAndNetElsewhere)
{
    // Boots have the wholesale price; the scarf only another one; the hat has no stock row.
    support::addStockRow(db(), {.Мкод = "1", .Наименование = "Сапоги"});
    support::addStockRow(db(), {.Мкод = "1", .Наименование = "Сапоги", .Склад = "ДРУГОЙ"});
    support::addStockRow(db(), {.Мкод = "2", .Наименование = "Шарф"});
    price("1", "Оптовая", "12,50");
    price("1", "Оптовая", "99");  // a later row of the same name is not the one shown
    price("2", "Розничная", "30");
    for (const char* item : {"Сапоги", "Шарф", "Шапка"})
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ", .Номер = 4,
                                       .Наименование = item, .Кво = 3, .Цена = money("8"), .ЦенаР = money("20")});
    // An index left behind is gone afterwards as well.
    db().execute(QStringLiteral("CREATE INDEX \"Код\" ON \"Отчет\" (\"Группа\", \"Наименование\")"));
    openSale(4);
    ASSERT_EQ(column(6), (QStringList{FormatCurrency(money("60")), FormatCurrency(money("60")),
                                      FormatCurrency(money("60")), ""}));
    const QString quantityTotal = w->Text1->Text();
    w->MSFНакладная->setRow(1);

    choose(QStringLiteral("Оптовая"));
    EXPECT_EQ(column(5), (QStringList{FormatCurrency(money("12,50")), "нет", "нет", ""}));
    EXPECT_EQ(column(6), (QStringList{FormatCurrency(money("37,50")), "нет", "нет", ""}));
    EXPECT_EQ(w->Text2->Text(), FormatCurrency(money("37,50")));
    EXPECT_EQ(Shared.Amount, money("37,50"));
    EXPECT_EQ(w->Text1->Text(), quantityTotal);
    EXPECT_EQ(w->MSFНакладная->ColAlignment(5), forms::flexAlignRightCenter);
    EXPECT_EQ(w->MSFНакладная->ColAlignment(6), forms::flexAlignRightCenter);
    EXPECT_EQ(w->MSFНакладная->Row(), 3);  // the last line that shows "нет"
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены!"));
    EXPECT_EQ(temporaryIndexes(), 0);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(forms::WaitCursor::depth(), 0);
    // Nothing stored.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT sum(\"ЦенаР\") FROM \"Отчет\"")).toMoney(), money("60"));

    // The next drawing shows the stored prices again.
    w->Check1->setValue(1);
    EXPECT_EQ(column(5), (QStringList{FormatCurrency(money("20")), FormatCurrency(money("20")),
                                      FormatCurrency(money("20")), ""}));
    EXPECT_EQ(w->Text2->Text(), FormatCurrency(money("180")));
}

TEST_F(Repricing, PurchasePriceInASaleInvoiceShowsThePurchaseValue)
{
    support::addJournalLine(db(), {.Вид = "Продажа", .Номер = 2, .Наименование = "Сапоги", .Кво = 2,
                                   .Цена = money("100"), .ЦенаР = money("150")});
    // A price of four decimals: the sum is shown to kopecks and counted as shown.
    support::addJournalLine(db(), {.Вид = "Продажа", .Номер = 2, .Наименование = "Гвозди", .Кво = 3,
                                   .Цена = money("0,3333"), .ЦенаР = money("1")});
    const int gone = support::addJournalLine(db(), {.Вид = "Продажа", .Номер = 2, .Наименование = "Шарф", .Кво = 4,
                                                    .Цена = money("5"), .ЦенаР = money("7")});
    price("1", "Оптовая", "1");
    openSale(2);
    // Deleted behind the window's back: the row keeps its shown price and is counted at it.
    db().execute(QStringLiteral("DELETE FROM \"Отчет\" WHERE \"Код\" = ?"), {gone});

    choose(QStringLiteral("Цена закупки"));
    EXPECT_EQ(column(5), (QStringList{FormatCurrency(money("100")), FormatCurrency(money("0,3333")),
                                      FormatCurrency(money("7")), ""}));
    EXPECT_EQ(column(6), (QStringList{FormatCurrency(money("200")), FormatCurrency(money("1")),
                                      FormatCurrency(money("28")), ""}));
    EXPECT_EQ(w->Text2->Text(), FormatCurrency(money("229")));
    EXPECT_EQ(Shared.Amount, money("229"));
    EXPECT_EQ(w->MSFНакладная->ColAlignment(5), forms::flexAlignGeneral);
}

TEST_F(Repricing, AnInvoiceWithoutLinesStaysAsItIs)
{
    price("1", "Оптовая", "1");
    openSale(9);
    ASSERT_EQ(w->MSFНакладная->Rows(), 2);
    forms::setStatusText(QString());
    w->Text2->setText(QStringLiteral("итог"));
    choose(QStringLiteral("Оптовая"));
    EXPECT_EQ(w->MSFНакладная->Rows(), 2);
    EXPECT_EQ(w->Text1->Text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text2->Text(), QStringLiteral("итог"));
    EXPECT_EQ(forms::statusText(), QString());
    EXPECT_EQ(forms::WaitCursor::depth(), 0);
}

} // namespace
