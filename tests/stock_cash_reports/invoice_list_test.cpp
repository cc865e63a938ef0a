// The invoice list driven as a user drives it: opened from the service menu, a type chosen,
// a row pressed to open the invoice in the invoice window.
#include "stock_cash_reports/price_list_window.h"

#include "documents/invoice_window.h"
#include "platform/forms/grid_text.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <QTest>

namespace {

using support::money;

class InvoiceList : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Other tests may leave stand-ins under these names.
        forms::registerForm<frmПрайс>();
        registerInvoiceWindow();
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }

    // One line of every kind the list tells apart; numbers out of key order, invoice 3 paid in part.
    void journal()
    {
        auto line = [this](int number, const char* kind, const char* from, const char* to, int quantity,
                           const char* cost, const char* price, const char* form = "Ф",
                           QDate date = QDate(2004, 6, 3)) {
            support::addJournalLine(db(), {.Вид = QString::fromUtf8(kind), .Откого = QString::fromUtf8(from),
                                           .Кому = QString::fromUtf8(to), .Номер = number, .Дата = date,
                                           .ФормаОп = QString::fromUtf8(form), .Кво = quantity,
                                           .Цена = money(cost), .ЦенаР = money(price)});
        };
        line(8, "Закупка", "ПОСТАВЩИК", "СКЛАД", 1, "3", "5", "О");
        line(1, "Закупка", "ПОСТАВЩИК", "СКЛАД", 2, "10", "15");
        line(1, "Закупка", "ПОСТАВЩИК", "СКЛАД", 1, "5", "8");
        line(2, "Закупка", "ПОКУПАТЕЛЬ", "СКЛАД", 1, "4", "6");  // a customer's return
        line(3, "Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", 1, "10", "15");
        line(3, "Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", 2, "10", "15", "О", QDate(2004, 6, 5));
        line(4, "Продажа", "СКЛАД", "ПОСТАВЩИК", 1, "10", "10");  // a return to the supplier
        line(5, "Перемещение", "СКЛАД", "МАГАЗИН", 2, "8", "10");
        line(6, "Продажа", "Списание", "СКЛАД", 1, "7", "7");
        line(7, "Закупка", "Приход", "СКЛАД", 1, "9", "9");
    }

    // As the service menu opens it: the context, then unload, load and show by name.
    frmПрайс* open(const QString& mode = QStringLiteral("Накладные"))
    {
        Shared.MenuSection = QStringLiteral("Сервис");
        Shared.OperationMode = mode;
        forms::Registry& r = forms::Registry::instance();
        r.Unload(QStringLiteral("frmПрайс"));
        w = dynamic_cast<frmПрайс*>(r.Show(QStringLiteral("frmПрайс")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    void choose(const QString& type)
    {
        const int i = w->Combo1->findText(type);
        ASSERT_GE(i, 0) << type.toStdString();
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
    }
    QStringList listed(const QString& type)
    {
        choose(type);
        return forms_test::gridRows(*w->MSFlexGrid1).mid(1);
    }
    void press(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        forms::FlexGrid* g = w->MSFlexGrid1;
        const QRect cell = g->cellRect(row, 1);
        QTest::mouseClick(g->viewport(), button, {}, cell.isEmpty() ? QPoint(5, 5) : cell.center());
    }
    static frmНакладные* invoice() { return forms::loadedForm<frmНакладные>(); }
    // Row of the list that shows invoice `number`.
    int rowOf(int number) const
    {
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 1) == QString::number(number))
                return r;
        ADD_FAILURE() << "no row of invoice " << number;
        return 1;
    }

    frmПрайс* w = nullptr;
    forms::MessageScript messages;
};

TEST_F(InvoiceList, AnyModeButThePriceListOpensTheInvoiceList)
{
    Shared.ReportKind = QStringLiteral("Остатки по складам");
    open(QStringLiteral("Акт ревизии"));
    EXPECT_FALSE(w->isPriceListMode());
    EXPECT_EQ(Shared.OperationMode, QStringLiteral("Накладные"));
    EXPECT_EQ(Shared.ReportKind, QString());
    EXPECT_EQ(w->Caption(), QStringLiteral("Перечень накладных"));
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("Определите тип накладной"));
    EXPECT_EQ(w->Combo1->Text(), QStringLiteral("Тип накладной"));
    QStringList types;
    for (int i = 0; i < w->Combo1->ListCount(); ++i)
        types << w->Combo1->List(i);
    EXPECT_EQ(types, (QStringList{"Приходная", "Расходная", "Внутренняя", "По результатам ревизии", "Долги по оплате"}));
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 0);
    EXPECT_EQ(w->MSFlexGrid1->Cols(), 0);
    EXPECT_NEAR(w->MSFlexGrid1->Top(), 600, forms::kTwipsPerPixel);
    EXPECT_NEAR(w->MSFlexGrid1->Height(), w->Height() - 1000, forms::kTwipsPerPixel);
    EXPECT_FALSE(w->Combo2->Visible());
    EXPECT_FALSE(w->Command1->Visible());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(InvoiceList, EachTypeListsItsInvoicesWithTheirSums)
{
    journal();
    open();
    const struct {
        const char* type;
        const char* word;
        QStringList rows;
    } cases[] = {
        {"Приходная", "ПРИХОДНАЯ",
         {" | 1 | 03.06.2004 | ПОСТАВЩИК | СКЛАД | 25,00", " | 2 | 03.06.2004 | ПОКУПАТЕЛЬ | СКЛАД | 4,00",
          " | 8 | 03.06.2004 | ПОСТАВЩИК | СКЛАД | 3,00"}},
        {"Расходная", "РАСХОДНАЯ",
         {" | 3 | 03.06.2004 | СКЛАД | ПОКУПАТЕЛЬ | 45,00", " | 4 | 03.06.2004 | СКЛАД | ПОСТАВЩИК | 10,00"}},
        {"Внутренняя", "ВНУТРЕННЯЯ", {" | 5 | 03.06.2004 | СКЛАД | МАГАЗИН | 20,00"}},
        {"По результатам ревизии", "ПО РЕВИЗИИ",
         {" | 6 | 03.06.2004 | Списание | СКЛАД | 7,00", " | 7 | 03.06.2004 | Приход | СКЛАД | 9,00"}},
        // Unpaid lines only, with what is owed for them; the date of the first unpaid line.
        {"Долги по оплате", "ДОЛГИ ПО ОПЛАТЕ",
         {" | 3 | 05.06.2004 | СКЛАД | ПОКУПАТЕЛЬ | 30,00", " | 8 | 03.06.2004 | ПОСТАВЩИК | СКЛАД | 3,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        forms::setStatusText(QString());
        EXPECT_EQ(listed(QString::fromUtf8(c.type)), c.rows);
        EXPECT_EQ(Shared.InvoiceKindWord, QString::fromUtf8(c.word));
        EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
        EXPECT_EQ(forms_test::gridRows(*w->MSFlexGrid1).front(), QStringLiteral(" | Номер | Дата | Откого | Кому | Сумма"));
    }
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(0), 0);
    EXPECT_EQ(w->MSFlexGrid1->ColAlignment(3), forms::flexAlignLeftTop);
    EXPECT_TRUE(messages.shown().empty());

    // The list is read when the type is chosen: the same type again shows a new invoice.
    support::addJournalLine(db(), {.Вид = "Перемещение", .Откого = "МАГАЗИН", .Кому = "СКЛАД", .Номер = 9});
    EXPECT_EQ(listed(QStringLiteral("Внутренняя")).size(), 2);
}

TEST_F(InvoiceList, ADebtIsWhatIsOwedForTheLine)
{
    // One deferred line per invoice, one piece at cost 3 and price 5, posted as each operation posts it.
    const struct {
        int number;
        const char* kind;
        const char* info;
        const char* from;
        const char* debt;
    } cases[] = {
        {1, "Закупка", "Ничего", "ПОСТАВЩИК", "3,00"},
        {2, "Продажа", "Ничего", "СКЛАД", "5,00"},
        {3, "Закупка", "Возврат от покупателя", "ПОКУПАТЕЛЬ", "5,00"},
        {4, "Продажа", "Возврат поставщику", "СКЛАД", "3,00"},
        {5, "Перемещение", "Ничего", "СКЛАД", "5,00"},
        // Lines of goods hidden among the deleted ones keep their mark behind the former group.
        {6, "Закупка", "ОБУВЬ\x1e" "7\x1f" "Возврат от покупателя", "ПОКУПАТЕЛЬ", "5,00"},
        {7, "Продажа", "ОБУВЬ\x1e" "7\x1f" "Возврат поставщику", "СКЛАД", "3,00"},
    };
    QStringList expected;
    for (const auto& c : cases) {
        support::addJournalLine(db(), {.Инфо = QString::fromUtf8(c.info), .Вид = QString::fromUtf8(c.kind),
                                       .Откого = QString::fromUtf8(c.from), .Номер = c.number, .ФормаОп = "О",
                                       .Кво = 1, .Цена = money("3"), .ЦенаР = money("5")});
        expected << QStringLiteral(" | %1 | 03.06.2004 | %2 | СКЛАД | %3")
                        .arg(c.number).arg(QString::fromUtf8(c.from), QString::fromUtf8(c.debt));
    }
    // A paid purchase line beside a deferred one counts nothing.
    support::addJournalLine(db(), {.Номер = 1, .ФормаОп = "Ф", .Кво = 2, .Цена = money("7"), .ЦенаР = money("9")});
    open();
    EXPECT_EQ(listed(QStringLiteral("Долги по оплате")), expected);
}

TEST_F(InvoiceList, PressedRowOpensItsInvoiceInTheInvoiceWindow)
{
    journal();
    open();
    choose(QStringLiteral("Приходная"));
    press(rowOf(1));

    frmНакладные* inv = invoice();
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->isVisible());
    EXPECT_EQ(Shared.OperationMode, QStringLiteral("Закупка"));
    EXPECT_TRUE(Shared.IsIncoming);
    EXPECT_EQ(Shared.DocumentNumber, 1);
    EXPECT_EQ(inv->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 1   от "));
    EXPECT_EQ(inv->Combo1->Text(), QStringLiteral("ПОСТАВЩИК"));
    EXPECT_EQ(inv->Combo2->Text(), QStringLiteral("СКЛАД"));
    EXPECT_EQ(inv->DTPicker1->Value(), QDate(2004, 6, 3));
    EXPECT_TRUE(inv->Command1->isEnabled());
    EXPECT_TRUE(inv->Command2->isEnabled());
    EXPECT_EQ(inv->MSFНакладная->Rows(), 4);  // two lines and the blank row
    EXPECT_EQ(inv->Text1->Text(), QStringLiteral("3"));  // quantities 2 and 1
    EXPECT_TRUE(Shared.DocumentGrid.isNull() && Shared.FromControl.isNull() && Shared.SumTotalControl.isNull());
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    // ">>" hides the invoice and brings the list back; the list goes on as before.
    inv->Command1->Press();
    EXPECT_FALSE(inv->isVisible());
    ASSERT_TRUE(forms::IsLoaded<frmПрайс>());
    press(rowOf(2));
    EXPECT_TRUE(inv->isVisible());
    EXPECT_EQ(inv->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 2   от "));
    EXPECT_EQ(inv->Combo1->Text(), QStringLiteral("ПОКУПАТЕЛЬ"));
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
}

TEST_F(InvoiceList, StockTakingRowsOpenAsSaleOrPurchaseAndDebtsAsTheirLinesKind)
{
    journal();
    // A buyer's return not yet paid back.
    support::addJournalLine(db(), {.Инфо = "Возврат от покупателя", .Откого = "ПОКУПАТЕЛЬ", .Номер = 9,
                                   .ФормаОп = "О", .Наименование = "Сапоги"});
    open();
    const struct {
        const char* type;
        int number;
        bool incoming;
        const char* mode;
        const char* kind;
    } cases[] = {
        {"По результатам ревизии", 6, false, "Продажа", "Продажа"},
        {"По результатам ревизии", 7, true, "Закупка", "Закупка"},
        {"Расходная", 4, false, "Продажа", "Продажа"},
        {"Внутренняя", 5, false, "Перемещение", "Перемещение"},
        // Debts open as their own lines were posted, whatever the row before left.
        {"Долги по оплате", 8, true, "Закупка", "Закупка"},
        {"Долги по оплате", 9, true, "Возврат покупателя", "Закупка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        choose(QString::fromUtf8(c.type));
        press(rowOf(c.number));
        EXPECT_EQ(Shared.DocumentNumber, c.number);
        EXPECT_EQ(Shared.OperationMode, QString::fromUtf8(c.mode));
        EXPECT_EQ(Shared.IsIncoming, c.incoming);
        // The kind of a line entered again follows the operation.
        EXPECT_EQ(Shared.OperationKind, QString::fromUtf8(c.kind));
        ASSERT_NE(invoice(), nullptr);
        EXPECT_TRUE(invoice()->Label1->Caption().contains(QStringLiteral(" № %1 ").arg(c.number)));
        // What another window may leave before the next row is pressed.
        Shared.IsIncoming = false;
        Shared.OperationKind = Shared.OperationMode = QStringLiteral("Перемещение");
    }
    EXPECT_EQ(invoice()->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ДОЛГИ ПО ОПЛАТЕ  № 9   от "));
}

TEST_F(InvoiceList, PressOpensNothingOutsideTheServiceSectionOrWithoutAnInvoice)
{
    journal();
    open();
    press(0);  // before any type: the grid has no cells
    EXPECT_EQ(invoice(), nullptr);

    choose(QStringLiteral("Приходная"));
    Shared.MenuSection = QStringLiteral("Операции");
    press(rowOf(1));
    EXPECT_EQ(invoice(), nullptr);

    Shared.MenuSection = QStringLiteral("Сервис");
    press(0);  // the headings
    EXPECT_EQ(invoice(), nullptr);

    db().execute(QStringLiteral("DELETE FROM \"Отчет\" WHERE \"Вид\" = ?"), {QStringLiteral("Перемещение")});
    EXPECT_EQ(listed(QStringLiteral("Внутренняя")), (QStringList{" |  |  |  |  | "}));
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены"));
    press(1);  // the one empty row
    EXPECT_EQ(invoice(), nullptr);
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
}

TEST_F(InvoiceList, RightClickClosesTheListAndLeavesTheInvoiceOpen)
{
    journal();
    open();
    choose(QStringLiteral("Расходная"));
    press(rowOf(3));
    ASSERT_NE(invoice(), nullptr);
    press(rowOf(3), Qt::RightButton);
    EXPECT_FALSE(forms::IsLoaded<frmПрайс>());
    EXPECT_NE(invoice(), nullptr);
    EXPECT_EQ(Shared.DocumentNumber, 3);
}

} // namespace
