// Windows open side by side write only to what they show: a value one window leaves in the shared
// context never redirects another window's payment, deletion or posting.
#include "e2e/trading_day_fixture.h"
#include "support/xlsx_reader.h"

namespace {

using support::money;
using support::choose;
using support::click;
using support::clickCell;
using support::type;

class WindowContext : public support::TradingDay {
protected:
    void SetUp() override
    {
        TradingDay::SetUp();
        support::addCounterparty(db(), {.Наименование = "ТОРГОВЕЦ", .Тип = "Поставщик", .Мкод = "5"});
    }

    std::int64_t scalar(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt64(); }
    std::int64_t linesOf(int number) { return scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {number}); }
    std::int64_t deferredOf(int number)
    {
        return scalar("SELECT count(*) FROM Отчет WHERE Номер = ? AND ФормаОп = 'О'", {number});
    }
    QString headlineNumber() const
    {
        const QString caption = inv->Label1->Caption();
        const int at = caption.indexOf(QStringLiteral("№ "));
        return caption.mid(at + 2).section(' ', 0, 0);
    }

    // Two deferred purchases, to two warehouses: invoice 1 of Валенки, invoice 2 of one Унты.
    void twoDeferredPurchases()
    {
        purchase("Валенки", "5", "10", "14", true);
        first = Shared.DocumentNumber;
        toolbarItem("Закупка");
        choose(inv->Combo2, "МАГАЗИН");
        click(inv->Check2);
        postOnCard(invoiceMenu(1, "mnuДобавить"), "Унты", "1", "30", "40");
        second = Shared.DocumentNumber;
        ASSERT_NE(first, second);
        forms::Registry::instance().UnloadAll();
    }

    // The catalogue card on Унты, its history, and invoice 2 opened from the history's number.
    frmИстория* secondInvoiceFromTheHistory()
    {
        frmИстория* history = historyOf("Унты", &catalogue);
        if (!history)
            return nullptr;
        clickCell(history->MSFИстория, 1, 1);
        inv = forms::loadedForm<frmНакладные>();
        EXPECT_NE(inv, nullptr);
        EXPECT_EQ(headlineNumber(), QString::number(second));
        return history;
    }

    void payWholeInvoice()
    {
        messages.answer(forms::vbOK);
        invoiceMenu(1, "mnuОплатитьНакладную");
        messages.clear();
    }

    int first = 0;
    int second = 0;
    frmИнфтов* catalogue = nullptr;
};

TEST_F(WindowContext, AClickBesideANumberInTheHistoryLeavesTheOpenInvoiceItsOwn)
{
    twoDeferredPurchases();
    frmИстория* history = secondInvoiceFromTheHistory();
    ASSERT_NE(history, nullptr);

    // The quantity cell "1": a message, and nothing handed to the invoice window.
    ASSERT_EQ(history->MSFИстория->TextMatrix(1, 3), "1");
    clickCell(history->MSFИстория, 1, 3);
    EXPECT_EQ(messages.prompts(), QStringList{"НЕ ВВЕДЕН НОМЕР НАКЛАДНОЙ!"});
    messages.clear();

    payWholeInvoice();
    EXPECT_EQ(deferredOf(second), 0);
    EXPECT_EQ(deferredOf(first), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM Касса WHERE ФормаОп = 'О'"), 1);

    // Deleting deletes the shown invoice's line; a second press finds only the blank row.
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить выделенную строку?"});
    messages.clear();
    EXPECT_EQ(linesOf(second), 0);
    EXPECT_EQ(inv->MSFНакладная->Rows(), 2);
    EXPECT_EQ(headlineNumber(), QString::number(second));
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить выделенную строку?", "Нельзя удалить пустую строку!"}));
    messages.clear();
    EXPECT_EQ(linesOf(first), 1);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
}

TEST_F(WindowContext, ASupplierChangedInTheCatalogueLeavesTheOpenInvoiceItsNumber)
{
    twoDeferredPurchases();
    ASSERT_NE(secondInvoiceFromTheHistory(), nullptr);

    // Валенки move to another supplier, under a number of their own.
    chooseOnCard(catalogue->Combo1, "ОБУВЬ");
    clickCell(catalogue->MSFТовар, rowOf(catalogue, "Валенки"), 1);
    ASSERT_EQ(catalogue->Combo6->Text(), "ПОСТАВЩИК");
    catalogue->Combo6->setText("ТОРГОВЕЦ");
    messages.answer(forms::vbOK);
    click(catalogue->Command7);
    messages.clear();
    const int moved = int(scalar("SELECT Номер FROM Отчет WHERE Наименование = 'Валенки'"));
    ASSERT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Откого = 'ТОРГОВЕЦ'"), 1);
    ASSERT_NE(moved, second);

    payWholeInvoice();
    EXPECT_EQ(deferredOf(second), 0);
    EXPECT_EQ(deferredOf(moved), 1);
    EXPECT_EQ(headlineNumber(), QString::number(second));
}

TEST_F(WindowContext, ACardLeftOpenWhileACounterpartyWasAddedPostsIntoTheInvoiceShownNow)
{
    purchase("Валенки", "5", "10", "14");
    const std::int64_t journal = scalar("SELECT count(*) FROM Отчет");
    const std::int64_t stockRows = scalar("SELECT count(*) FROM Товары");
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);

    // "+" beside ОТКОГО, a new supplier saved: the invoice window goes and comes back afresh.
    click(inv->Command3);
    auto* parties = forms::loadedForm<frmКонтрагенты>();
    ASSERT_NE(parties, nullptr);
    parties->Command5->Press();
    // A type chosen reloads the window.
    parties = forms::loadedForm<frmКонтрагенты>();
    parties->Combo2->setText("АРТЕЛЬ");
    parties->Command1->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    messages.clear();
    forms::loadedForm<frmКонтрагенты>()->Command4->Press();
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);

    // The card goes on with the invoice window loaded afresh, to the parties chosen there.
    choose(inv->Combo1, "АРТЕЛЬ");
    choose(inv->Combo2, "СКЛАД");
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "2");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет"), journal + 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Откого = 'АРТЕЛЬ' AND Кому = 'СКЛАД'"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM Товары"), stockRows);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 7);
}

TEST_F(WindowContext, ATypedPartyActsAsChosenWhenListedAndIsRefusedOtherwise)
{
    purchase("Валенки", "5", "10", "14");
    const int shown = Shared.DocumentNumber;

    // Typed, not chosen: a listed name renumbers the invoice, and the line goes between the two.
    inv->Combo1->setText("торговец");
    inv->Combo1->LostFocus.fire();
    EXPECT_EQ(inv->Combo1->Text(), "ТОРГОВЕЦ");
    EXPECT_NE(headlineNumber(), QString::number(shown));
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "2");
    const db::Recordset line = db().query("SELECT Откого, Кому, Номер FROM Отчет WHERE Кво = 2");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toString(), "ТОРГОВЕЦ");
    EXPECT_EQ(line[1].toString(), "СКЛАД");
    EXPECT_NE(line[2].toInt(), shown);
    EXPECT_EQ(linesOf(shown), 1);
    EXPECT_EQ(inv->Combo1->Text(), "ТОРГОВЕЦ");
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 4), "2");

    // A card left open, and a name or a prompt typed that no list holds: nothing is written.
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "3");
    const std::int64_t journal = scalar("SELECT count(*) FROM Отчет");
    const struct {
        forms::ComboBox* box;
        const char* text;
        const char* message;
    } refused[] = {
        {inv->Combo1, "НЕКТО", "Контрагента \"НЕКТО\" нет в списке ОТКОГО. Выберите его из списка или добавьте кнопкой \"+\"."},
        {inv->Combo2, "ПОСТАВЩИК", "Контрагента \"ПОСТАВЩИК\" нет в списке КОМУ. Выберите его из списка или добавьте кнопкой \"+\"."},
        {inv->Combo2, "Добавьте контрагента ->>>", "Определите Откого/Кому!"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        const QString before = r.box->Text();
        r.box->setText(QString::fromUtf8(r.text));
        r.box->LostFocus.fire();
        click(card->Command7);
        inv->Command2->Press();
        EXPECT_EQ(messages.prompts(), QStringList(2, QString::fromUtf8(r.message)));
        messages.clear();
        forms::PopupScript menus;
        menus.choose(QStringLiteral("mnuДобавить"));
        clickCell(inv->MSFНакладная, 1, 2, Qt::RightButton);
        EXPECT_EQ(messages.prompts(), QStringList{QString::fromUtf8(r.message)});
        messages.clear();
        EXPECT_EQ(scalar("SELECT count(*) FROM Отчет"), journal);
        EXPECT_EQ(scalar("SELECT count(*) FROM Товары WHERE Склад NOT IN ('СКЛАД', 'МАГАЗИН')"), 0);
        r.box->setText(before);
    }
}

TEST_F(WindowContext, AnItemPostedAfterAPrintKeepsItsOwnCode)
{
    excel::OpenScript opened;
    purchase("Валенки", "5", "10", "14");
    const QString code = db().scalar("SELECT Мкод FROM Товары WHERE Наименование = 'Валенки'").toString();
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "2");

    // The print looks up the parties' details, codes included.
    inv->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 1u);
    ASSERT_NE(Shared.ItemCode, code);
    click(card->Command7);
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT Кво FROM Товары WHERE Наименование = 'Валенки'"), 7);
    for (const char* table : {"Товары", "Цены"}) {
        const db::Recordset codes = db().query(QStringLiteral("SELECT DISTINCT Мкод FROM %1").arg(QString::fromUtf8(table)));
        ASSERT_EQ(codes.RecordCount(), 1) << table;
        EXPECT_EQ(codes[0].toString(), code) << table;
    }
}

TEST_F(WindowContext, ACountPassesOverTheNumberANewInvoiceShows)
{
    purchase("Валенки", "5", "10", "14");
    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    toolbarItem("Закупка");
    choose(inv->Combo2, "МАГАЗИН");
    const int shown = Shared.DocumentNumber;
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);

    // A count of 4 takes the next free number past the one the empty invoice shows.
    choose(st->Combo1, "СКЛАД");
    st->DTPicker1->setValue(QDate::currentDate());
    countRemain(st, "Валенки", "4");
    messages.clear();
    const int counted = int(scalar("SELECT Номер FROM Отчет WHERE Откого = 'Списание'"));
    EXPECT_EQ(counted, shown + 1);
    EXPECT_EQ(linesOf(shown), 0);

    postOnCard(card, "Унты", "2", "30", "40");
    const db::Recordset line = db().query("SELECT Номер, Откого, Кому FROM Отчет WHERE Кому = 'МАГАЗИН'");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toInt(), shown);
    EXPECT_EQ(line[1].toString(), "ПОСТАВЩИК");
    EXPECT_EQ(linesOf(shown), 1);
    EXPECT_EQ(linesOf(counted), 1);
    EXPECT_EQ(headlineNumber(), QString::number(shown));
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
}

TEST_F(WindowContext, AnOperationBetweenOnePartyOnBothSidesIsRefused)
{
    purchase("Валенки", "5", "10", "14");
    toolbarItem("Продажа");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "ПОКУПАТЕЛЬ");
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    choose(inv->Combo2, "СКЛАД");
    const QString message = QStringLiteral("ОТКОГО и КОМУ совпадают! Выберите другого контрагента.");

    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "1");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{message});
    messages.clear();
    invoiceMenu(1, "mnuДобавить");
    EXPECT_EQ(messages.prompts(), QStringList{message});
    messages.clear();

    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Вид = 'Продажа'"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM Касса WHERE Статья = 'Выручка'"), 0);
}

} // namespace

namespace {

// A trader's day that goes back and forth between the windows: each write lands on what the
// window that makes it shows.
class DayAcrossTheWindows : public WindowContext {
protected:
    QString bookTitle(int n)
    {
        const support::XlsxBook book = support::readXlsx(opened.opened().at(n));
        return book.sheets.at(book.activeSheet).text(QStringLiteral("A1"));
    }
    static QStringList items(const forms::ComboBox* box)
    {
        QStringList l;
        for (int i = 0; i < box->ListCount(); ++i)
            l << box->List(i);
        return l;
    }

    excel::OpenScript opened;
};

TEST_F(DayAcrossTheWindows, EachWindowWritesToWhatItShows)
{
    const QDate today = QDate::currentDate();
    const QString day = today.toString(Qt::ISODate);

    // Morning: boots bought on credit; then the count is opened and a second credit purchase, for
    // the shop, is begun beside it, its goods card left open for another line.
    purchase("Валенки", "5", "10", "14", true);
    const int boots = Shared.DocumentNumber;
    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    toolbarItem("Закупка");
    choose(inv->Combo2, "МАГАЗИН");
    click(inv->Check2);
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Унты", "1", "30", "40");
    const int shop = Shared.DocumentNumber;
    ASSERT_NE(shop, boots);
    const QString felt = db().scalar("SELECT Мкод FROM Товары WHERE Наименование = 'Унты'").toString();
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);

    // One pair of boots short in the warehouse: the write-off is paid on its day.
    choose(st->Combo1, "СКЛАД");
    st->DTPicker1->setValue(today);
    countRemain(st, "Валенки", "4");
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT ФормаОп || ' ' || ДатаОп FROM Отчет WHERE Откого = 'Списание'").toString(), "Ф " + day);
    EXPECT_EQ(cashRow("К").split(';').filter("Убыток от списания"), QStringList{day + "|Убыток от списания|10|Ф"});

    // The cash book: the statement looked at, its frame closed, an entry of a new group added.
    frmКасса* book = cashBook();
    ASSERT_NE(book, nullptr);
    book->Command9->Press();
    book->Command15->Press();
    EXPECT_EQ(book->MSFОтчет->TextMatrix(4, 1), "Капитал в товаре");
    book->Command17->Press();
    const QStringList expense = items(book->Combo2);
    book->Combo1->setText("Аванс");
    book->Text3->setText("3");
    book->Command1->Press();
    EXPECT_TRUE(items(book->Combo1).contains("Аванс")) << items(book->Combo1).join(',').toStdString();
    EXPECT_EQ(items(book->Combo2), expense);

    // The card left open posts the second line into its own deferred invoice, under the item's code.
    ASSERT_EQ(forms::loadedForm<frmИнфтов>(), card);
    postOnCard(card, "Унты", "2");
    const db::Recordset felts = db().query("SELECT Номер, ФормаОп, Откого, Кому FROM Отчет WHERE Наименование = 'Унты' ORDER BY Код");
    ASSERT_EQ(felts.RecordCount(), 2);
    EXPECT_EQ(felts.rows().back().at(0).toInt(), shop);
    EXPECT_EQ(felts.rows().back().at(1).toString(), "О");
    EXPECT_EQ(felts.rows().back().at(3).toString(), "МАГАЗИН");
    EXPECT_EQ(db().query("SELECT DISTINCT Мкод FROM Товары WHERE Наименование = 'Унты'").RecordCount(), 1);
    EXPECT_EQ(db().scalar("SELECT Мкод FROM Товары WHERE Наименование = 'Унты'").toString(), felt);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM ИсторияR").toInt(), 0);

    // The supplier's bank is entered from the invoice window's "+", then a change of the other
    // supplier, which has none: it stores none of the first one's.
    click(inv->Command3);
    auto* parties = forms::loadedForm<frmКонтрагенты>();
    ASSERT_NE(parties, nullptr);
    parties->Command5->Press();
    parties = forms::loadedForm<frmКонтрагенты>();
    ASSERT_EQ(parties->Combo2->Text(), "ПОСТАВЩИК");
    parties->Text9->setText("Тульский банк");
    parties->Command2->Press();
    parties = forms::loadedForm<frmКонтрагенты>();
    parties->Command5->Press();
    parties = forms::loadedForm<frmКонтрагенты>();
    parties->Combo2->setListIndex(1);
    emit parties->Combo2->activated(1);
    ASSERT_EQ(parties->Combo2->Text(), "ТОРГОВЕЦ");
    parties->Text7->setText("77-77");
    parties->Command2->Press();
    EXPECT_EQ(messages.prompts(), (QStringList(2, "Запись произведена! ")));
    messages.clear();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Реквизиты WHERE Банк = 'Тульский банк'").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT Факс FROM Контрагенты WHERE Наименование = 'ТОРГОВЕЦ'").toString(), "77-77");
    forms::loadedForm<frmКонтрагенты>()->Command4->Press();

    // The card whose invoice window was reloaded meanwhile goes on with the invoice shown now.
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    const std::int64_t journal = scalar("SELECT count(*) FROM Отчет");
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Унты"), 1);
    type(card->Text8, "1");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    messages.clear();
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет"), journal + 1);
    EXPECT_EQ(db().scalar("SELECT Откого || '>' || Кому FROM Отчет ORDER BY Код DESC LIMIT 1").toString(),
              inv->Combo1->Text() + ">" + inv->Combo2->Text());
    EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: " + inv->Combo2->Text());

    // The stock report for each warehouse, each exported under its own title.
    frmОтчет* report = this->report("Остатки", "СКЛАД");
    ASSERT_NE(report, nullptr);
    report->Command1->Press();
    report->Command2->Press();
    choose(report->Combo1, "МАГАЗИН");
    report->Command1->Press();
    EXPECT_EQ(report->Caption(), QStringLiteral("Остатки по складу: МАГАЗИН"));
    report->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 2u);
    EXPECT_TRUE(bookTitle(0).startsWith("Остатки товара на складе: СКЛАД")) << bookTitle(0).toStdString();
    EXPECT_TRUE(bookTitle(1).startsWith("Остатки товара на складе: МАГАЗИН")) << bookTitle(1).toStdString();

    // The shop's debt, opened from the invoice list, opens as the purchase it is.
    frmПрайс* list = invoiceList("Долги по оплате");
    ASSERT_NE(list, nullptr);
    const int row = listRowOf(*list, shop);
    ASSERT_GT(row, 0);
    clickCell(list->MSFlexGrid1, row, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->Caption(), QStringLiteral("НАКЛАДНЫЕ  Режим: Закупка"));
    EXPECT_EQ(headlineNumber(), QString::number(shop));

    // From the felt boots' history: their invoice, a click on a quantity, and the whole invoice paid.
    frmИстория* history = historyOf("Унты");
    ASSERT_NE(history, nullptr);
    clickCell(history->MSFИстория, 1, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    clickCell(history->MSFИстория, 1, 3);
    EXPECT_EQ(messages.prompts(), QStringList{"НЕ ВВЕДЕН НОМЕР НАКЛАДНОЙ!"});
    messages.clear();
    payWholeInvoice();
    EXPECT_EQ(deferredOf(shop), 0);
    EXPECT_EQ(deferredOf(boots), 1);

    // Evening: a sale to the warehouse it comes from is refused; to the buyer it goes.
    toolbarItem("Продажа");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "СКЛАД");
    invoiceMenu(1, "mnuДобавить");
    EXPECT_EQ(messages.prompts(), QStringList{"ОТКОГО и КОМУ совпадают! Выберите другого контрагента."});
    messages.clear();
    choose(inv->Combo2, "ПОКУПАТЕЛЬ");
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "1");
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Вид = 'Продажа' AND Кому = 'ПОКУПАТЕЛЬ'"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Откого = Кому"), 0);
}

} // namespace
