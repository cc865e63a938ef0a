// A trader's day across the windows: purchases and sales entered through the toolbar, the invoice
// window and the goods card, then seen in the cash book, the reports, the stock-taking window, the
// invoice list and the goods history, and kept by the exit rebuild.
#include "e2e/trading_day_fixture.h"

namespace {

using support::TradingDay;
using support::cur;
using support::money;
using support::choose;
using support::click;
using support::clickCell;
using support::type;

// Two purchases go in through the same helper, one deferred and one paid at once, so both states
// of a cash entry exist side by side before the payment. The first half checks that the owed sum
// stays out of the cash book's total. The second half pays it under another date and reads the
// cash table, the journal, the invoice grid and the cash book again.
TEST_F(TradingDay, ADeferredPurchaseEntersTheCashBookOnlyWhenPaid)
{
    const QDate today = QDate::currentDate();
    purchase("Валенки", "5", "10", "14", true);
    purchase("Унты", "1", "30", "40", false);
    // Both lines stand on one invoice; only the first is owed.
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    click(inv->Check2);
    // Four rows are the heading, the two goods lines and the blank row that closes the invoice
    // grid. An invoice with one line gives 3 by the same count, and an emptied one gives 2.
    ASSERT_EQ(inv->MSFНакладная->Rows(), 4);
    // cashRow joins date, article, sum and payment form in order of the key Код, with ';' between
    // entries. Here 5 pairs at 10 give 50 with the form О (owed), and 1 at 30 gives 30 with Ф
    // (paid).
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|О;%1|Закупка|30|Ф").arg(today.toString(Qt::ISODate)));

    frmКасса* book = cashBook();
    ASSERT_NE(book, nullptr);
    // The table holds 80 on the expense side, but the owed 50 is left out, so the label shows 30.
    EXPECT_EQ(book->Label2->Caption(), "Расход= " + cur("30"));
    EXPECT_EQ(rowsWith(*book->MSFlexGrid2, "Закупка"), QStringList{"1 | Закупка | " + cur("30")});

    // Paid in the invoice window a week later: the line turns paid and its cash entry moves there.
    const QDate paid = today.addDays(7);
    // The date has to be set before the payment, because the confirmation quotes it and the cash
    // entry takes it.
    inv->DTPicker2->setValue(paid);
    // The test doesn't rely on the order of the two lines: it looks at the name in row 1 and
    // otherwise takes row 2.
    const int row = inv->MSFНакладная->TextMatrix(1, 2) == "Валенки" ? 1 : 2;
    clickCell(inv->MSFНакладная, row, 2);
    // The answer is queued before the menu item is chosen, since the question is asked and
    // answered inside that call.
    messages.answer(forms::vbOK);
    invoiceMenu(row, "mnuОплатить");
    EXPECT_EQ(messages.prompts(),
              QStringList{"Дата оплаты = " + forms::FormatShortDate(paid) + ". Оплатить Валенки ?"});
    // Prompts pile up in the script until cleared, and postOnCard expects an empty list, so each
    // expected question is cleared once it has been checked.
    messages.clear();
    // The entry is changed in place: it still comes first by key, although its date is now a week
    // later than that of the second one. No second entry of 50 appears.
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%2|Закупка|30|Ф")
                                .arg(paid.toString(Qt::ISODate), today.toString(Qt::ISODate)));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE ФормаОп = 'О'").toInt(), 0);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(row, 7), "Да");

    book = cashBook();
    // Now both entries count, 50 + 30 = 80, even though one is dated a week ahead. With no income
    // the balance in Text1 is 0 - 80 = -80.
    EXPECT_EQ(book->Label2->Caption(), "Расход= " + cur("80"));
    EXPECT_EQ(book->Text1->Text(), cur("-80"));
}

// One purchase and one part sale are read back from three places: the stock figure, the two
// reports and the journal table. The figures are small enough to follow by hand: 5 bought at 10,
// priced 14, 2 sold, 3 left.
TEST_F(TradingDay, ASaleOfPartAgreesInTheStockReportTheSalesReportAndTheJournal)
{
    purchase("Валенки", "5", "10", "14");
    sale("Валенки", "2");
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);

    frmОтчет* w = report("Остатки", "СКЛАД");
    ASSERT_NE(w, nullptr);
    // Choosing the party does not fill the grid by itself in this flow; the report is built by
    // this button, so the dates and the party must be set before it.
    w->Command1->Press();
    // The remaining 3 pairs are valued twice: 3 x 14 = 42 at the selling price and 3 x 10 = 30 at
    // the purchase price. The first cell is empty, which is why the text starts with a separator.
    EXPECT_EQ(rowsWith(*w->MSFОтчет, "Валенки"), QStringList{" | Валенки | 3 | 14,00 | 42,00 | 10,00 | 30,00"})
        << forms_test::gridRows(*w->MSFОтчет).join('\n').toStdString();
    EXPECT_EQ(rowsWith(*w->MSFОтчет, "ИТОГО ПО СКЛАДУ"), QStringList{" | ИТОГО ПО СКЛАДУ: СКЛАД |  |  | 42,00 |  | 30,00"});

    w = report("Реализация", "СКЛАД");
    ASSERT_NE(w, nullptr);
    // The period starts yesterday and ends today, so that today's sale falls inside it.
    w->DTPicker1->setValue(QDate::currentDate().addDays(-1));
    w->DTPicker2->setValue(QDate::currentDate());
    w->Command1->Press();
    // Sold 2 at 14: 28 of revenue, 20 of cost, as the journal holds them.
    const db::Recordset sold = db().query("SELECT sum(Кво), sum(Сумма), sum(СуммаЗ) FROM Отчет WHERE Вид = 'Продажа'");
    // The journal is asserted first: if it were wrong, a mismatch in the report below would say
    // nothing about the report.
    ASSERT_EQ(sold[0].toInt64(), 2);
    ASSERT_EQ(sold[1].toMoney(), money("28"));
    EXPECT_EQ(rowsWith(*w->MSFОтчет, "Валенки").size(), 1);
    // value(0) gives an empty string when no row matches, and splitting that gives one cell, so
    // the size check below stops the test before row[2] is read. The leading empty cell makes
    // index 1 the name, 2 the quantity and 3 the revenue.
    const QStringList row = rowsWith(*w->MSFОтчет, "Валенки").value(0).split(" | ");
    ASSERT_GE(row.size(), 4) << forms_test::gridRows(*w->MSFОтчет).join('\n').toStdString();
    EXPECT_EQ(row[2], "2");
    EXPECT_EQ(row[3], "28,00");
}

// The count is entered once and then followed through stock, the cash table, the revision act and
// the profit and loss statement. All of them rest on the same shortage: 5 on the books, 3 counted,
// 2 short at a cost of 10, so 20 lost.
TEST_F(TradingDay, AShortageCountedShowsInTheRevisionActAndTheProfitAndLoss)
{
    purchase("Валенки", "5", "10", "14");
    const QDate today = QDate::currentDate();

    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    st->DTPicker1->setValue(today);
    countRemain(st, "Валенки", "3");
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    // The shortage is booked at the purchase price, 2 x 10 = 20, not at the selling price, which
    // would give 28. It is a separate entry after the purchase, already in the paid form.
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%1|Убыток от списания|20|Ф")
                                .arg(today.toString(Qt::ISODate)));

    frmОтчет* w = report("Ревизия", "СКЛАД");
    ASSERT_NE(w, nullptr);
    w->DTPicker1->setValue(today.addDays(-1));
    w->DTPicker2->setValue(today);
    w->Command1->Press();
    // The act may first offer a grid of periods to choose from. Its last row is taken then; when
    // the grid stays hidden the report is already filled.
    if (w->MSFПериод->Visible()) {
        const int last = w->MSFПериод->Rows() - 1;
        clickCell(w->MSFПериод, last, 1);
    }
    // Received 5, counted 2 short: 3 left.
    const QStringList act = rowsWith(*w->MSFОтчет, "Валенки");
    ASSERT_EQ(act.size(), 1) << forms_test::gridRows(*w->MSFОтчет).join('\n').toStdString();
    const QStringList cells = act[0].split(" | ");
    // Cell 5 is read next, so at least six cells are needed. The cells run: empty, name, opening
    // remain, received, issued, left.
    ASSERT_GE(cells.size(), 6);
    EXPECT_EQ(cells[5], "3") << act[0].toStdString();

    frmКасса* book = cashBook();
    ASSERT_NE(book, nullptr);
    // The write-off loss is listed but kept out of the expense total; the statement reports it.
    EXPECT_EQ(rowsWith(*book->MSFlexGrid2, "Убыток от списания").size(), 1);
    EXPECT_EQ(book->Label2->Caption(), "Расход= " + cur("50"));
    // The statement grid is read only after these four presses in this order; the empty prompt
    // list that follows shows that none of them ended in a message.
    book->Command9->Press();
    book->Command11->Press();
    book->Command18->Press();
    book->Command15->Press();
    EXPECT_EQ(messages.prompts(), QStringList{});
    const QStringList statement = forms_test::gridRows(*book->MSFОтчет);
    // mid(1) drops the heading row. Expenses are 50 + 20 = 70 because the statement does count the
    // write-off, the profit is 0 - 70 = -70, the stock is worth 3 x 10 = 30, and together they
    // make 30 - 70 = -40.
    EXPECT_EQ(statement.mid(1), (QStringList{
        " | Доходы | " + cur("0"),
        " | Расходы | " + cur("70"),
        " | Прибыль | " + cur("-70"),
        " | Капитал в товаре | " + cur("30"),
        " | Общий капитал (товар + деньги) | " + cur("-40"),
        " | Убытки по ревизии составили | " + cur("20"),
        " | Доходы по ревизии составили | " + cur("0"),
    })) << statement.join('\n').toStdString();
}

// The sale invoice is built from two lines, closed, and reopened through the invoice list rather
// than the toolbar. One line is deleted and the other changed, with stock, journal and cash
// checked after each step, so an error can be tied to the step that caused it.
TEST_F(TradingDay, AnInvoiceOpenedFromTheInvoiceListHasALineDeletedAndAnotherChanged)
{
    purchase("Валенки", "5", "10", "14");
    sale("Валенки", "2");
    sale("Валенки", "1");  // onto the same sale invoice
    // The number is kept now because the shared document number follows the operation in hand; it
    // is needed later to find the invoice in the list and to prove that the changed line stayed on
    // it.
    const int saleNumber = Shared.DocumentNumber;
    ASSERT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {saleNumber}).toInt(), 2);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 2);
    // Closing everything makes the list and the invoice window load from the database instead of
    // showing what the sale left on screen. It also makes `inv` stale until it is fetched again
    // below.
    forms::Registry::instance().UnloadAll();

    frmПрайс* list = invoiceList("Расходная");
    ASSERT_NE(list, nullptr);
    const int listRow = listRowOf(*list, saleNumber);
    // Row 0 is the heading and -1 means not found, so a usable row is greater than 0.
    ASSERT_GT(listRow, 0) << forms_test::gridRows(*list->MSFlexGrid1).join('\n').toStdString();
    clickCell(list->MSFlexGrid1, listRow, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    ASSERT_TRUE(inv->isVisible());
    ASSERT_EQ(inv->MSFНакладная->Rows(), 4);
    // This pins down which line stands in row 2. If the order changed, the deletion below would
    // take the line of 2 and the later figures would mislead.
    ASSERT_EQ(inv->MSFНакладная->TextMatrix(2, 4), "1");

    // The line of 1 goes: its stock comes back, its revenue leaves the cash book.
    clickCell(inv->MSFНакладная, 2, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(2, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить выделенную строку?"});
    messages.clear();
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
    // Revenue was 2 x 14 + 1 x 14 = 42, and removing the line of 1 leaves 28.
    EXPECT_EQ(cashRow("Д"), QStringLiteral("%1|Выручка|28|Ф").arg(QDate::currentDate().toString(Qt::ISODate)));

    // The line of 2 is changed to 4: taken out, then entered again on the card.
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    frmИнфтов* card = invoiceMenu(1, "mnuИзменить");
    // The confirmation has to be cleared before postOnCard, which fails on any prompt left in the
    // script.
    messages.clear();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Text2->Text(), "Валенки");
    // The old line is taken out as soon as the change is confirmed, so all 3 + 2 = 5 pairs are
    // back in stock before the new quantity is typed.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    // No cost or price is passed: the new line is valued at 14 as before, so 4 pairs come to 56.
    postOnCard(card, "Валенки", "4");
    // One record with the old number proves that the change replaced the line and did not add a
    // second one or open a new invoice. Stock then follows as 5 - 4 = 1.
    const db::Recordset line = db().query("SELECT Номер, Кво, Сумма FROM Отчет WHERE Вид = 'Продажа'");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toInt(), saleNumber);
    EXPECT_EQ(line[1].toInt(), 4);
    EXPECT_EQ(line[2].toMoney(), money("56"));
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 1);
    EXPECT_EQ(cashRow("Д"), QStringLiteral("%1|Выручка|56|Ф").arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 4), "4");
}

// The same invoice window behaves differently when it is reached from the goods history: changing
// is refused and must leave journal and stock as they were, while deleting must still undo stock
// and cash.
TEST_F(TradingDay, AnInvoiceOpenedFromTheGoodsHistoryHasItsLineDeletedButNotChanged)
{
    purchase("Валенки", "5", "10", "14");
    sale("Валенки", "2");
    const int saleNumber = Shared.DocumentNumber;
    forms::Registry::instance().UnloadAll();

    frmИстория* history = historyOf("Валенки");
    ASSERT_NE(history, nullptr);
    forms::FlexGrid* hg = history->MSFИстория;
    // The sale, entered last, is expected in row 1 of the history, with its invoice number in
    // column 4. The click below depends on that position.
    ASSERT_EQ(hg->TextMatrix(1, 4), QString::number(saleNumber)) << forms_test::gridRows(*hg).join('\n').toStdString();
    // Column 4 is scrolled to the left edge before the mouse click that is aimed at it.
    hg->setLeftCol(4);
    clickCell(hg, 1, 4);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    ASSERT_TRUE(inv->isVisible());
    ASSERT_EQ(inv->MSFНакладная->Rows(), 3);
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");

    // The card opened from here keeps the catalogue and could not enter the line again.
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuИзменить");
    EXPECT_EQ(messages.prompts(),
              QStringList{"Эту строку здесь изменить нельзя: удалите её и введите заново в окне операции."});
    messages.clear();
    // The refusal came before anything was removed: the line is still there and stock is still 5 -
    // 2 = 3.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {saleNumber}).toInt(), 1);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);

    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить выделенную строку?"});
    messages.clear();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {saleNumber}).toInt(), 0);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    // With no entries on the income side cashRow joins an empty list, and Qt treats the resulting
    // empty string as equal to QString().
    EXPECT_EQ(cashRow("Д"), QString());
    EXPECT_EQ(inv->MSFНакладная->Rows(), 2);
}

// Deleting an item empties the journal but leaves its cash entry without a line. The test then
// adds a new line with its own entry, and checks that paying and deleting it act on that entry
// alone.
TEST_F(TradingDay, AnItemDeletedForGoodKeepsItsCashWhenTheNextLineIsPaidAndDeleted)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    purchase("Валенки", "5", "10", "14");
    forms::Registry::instance().UnloadAll();

    // Deleted for good in the catalogue: its cash entry stays in the book.
    shell::ToolbarButtonMenuClick("Товар");
    frmИнфтов* card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    messages.answer(forms::vbOK);
    // This is the catalogue's own deletion, not the invoice menu's: the journal lines go, and the
    // paid 50 stays in the cash table.
    card->Command5->Press();
    messages.clear();
    ASSERT_EQ(count("Отчет"), 0);
    ASSERT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф").arg(today));
    forms::Registry::instance().UnloadAll();

    // The next purchase, owed, then paid and deleted: the old entry is not touched.
    purchase("Унты", "1", "30", "40", true);
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%1|Закупка|30|О").arg(today));
    const QDate paid = QDate::currentDate().addDays(3);
    inv->DTPicker2->setValue(paid);
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuОплатить");
    messages.clear();
    // Both entries carry the article Закупка, so a payment matched by article alone would move the
    // 50 as well. Only the 30 gets the later date and the paid form.
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%2|Закупка|30|Ф").arg(today, paid.toString(Qt::ISODate)));
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    messages.clear();
    EXPECT_EQ(count("Отчет"), 0);
    // Deleting the paid line removes its 30 from the cash table; the 50 that has had no line since
    // the catalogue deletion is still there.
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф").arg(today));
}

// The day is made of different kinds of rows: an owed purchase, a sale, a cash entry typed by hand
// and a count. Every table is written down as text, the database is closed, compacted and started
// again, and the two pictures are compared table by table.
TEST_F(TradingDay, TheExitRebuildKeepsEveryRowOfTheDay)
{
    purchase("Валенки", "5", "10", "14", true);
    sale("Валенки", "2");
    frmКасса* book = cashBook();
    ASSERT_NE(book, nullptr);
    book->Combo1->setText("Подарок");
    type(book->Text2, "От тёти");
    type(book->Text3, "100");
    click(book->Command1);
    EXPECT_EQ(messages.prompts(), QStringList{});
    forms::Registry::instance().UnloadAll();
    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    st->DTPicker1->setValue(QDate::currentDate());
    // The count is typed into a fixed row, so the test first makes sure that row 2 is the item.
    // The books hold 5 - 2 = 3 pairs, and typing 2 creates a write-off of 1.
    ASSERT_EQ(st->MSFlexGrid1->TextMatrix(2, 1), "Валенки");
    clickCell(st->MSFlexGrid1, 2, 2);
    QTest::keyClicks(st->MSFlexGrid1, "2");
    QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    EXPECT_EQ(messages.prompts(), QStringList{});
    forms::Registry::instance().UnloadAll();

    std::map<QString, QStringList> before;
    for (const QString& table : schema::tables()) {
        // Column 1 is the key. Sorting by it keeps the rows in order of entry, so the lists can be
        // compared position by position even after the keys get new values.
        const db::Recordset rs = db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        for (const auto& r : rs.rows()) {
            QStringList cells;
            for (std::size_t i = 1; i < r.size(); ++i)  // keys are renumbered
                cells << (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString());
            before[table] << cells.join('|');
        }
    }
    // The three lines are the purchase, the sale and the write-off from the count. The check keeps
    // the comparison below from passing on an empty journal.
    ASSERT_EQ(before["Отчет"].size(), 3);

    // The test's own connection is released first, because the rebuild works on the closed
    // database; StartDatabase opens it again for the queries that follow.
    Shared.MainConnection.reset();
    ASSERT_TRUE(lifecycle::CloseAndCompactDatabase());
    ASSERT_TRUE(lifecycle::StartDatabase());
    EXPECT_EQ(messages.prompts(), QStringList{});
    for (const QString& table : schema::tables()) {
        const db::Recordset rs = db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        QStringList after;
        for (const auto& r : rs.rows()) {
            QStringList cells;
            // The loop must mirror the first one: the key is skipped and NULL is written as a
            // marker, so a NULL that came back as an empty string would be seen as a difference.
            for (std::size_t i = 1; i < r.size(); ++i)
                cells << (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString());
            after << cells.join('|');
        }
        // For a table that had no rows before[table] creates an empty list, so such a table must
        // still be empty after the rebuild.
        EXPECT_EQ(after, before[table]) << table.toStdString();
    }
}

// The windows are reached through the buttons of the scheme instead of the toolbar. A new party is
// created, receives 3 of 5 pairs, is counted at 1, and its stock report, count and revision act
// must tell the same story.
TEST_F(TradingDay, AConsigneeAddedFromTheSchemeTakesGoodsThatItsReportsAndItsCountAgreeOn)
{
    forms::registerForm<frmКонтрагенты>();
    forms::registerForm<frmСхема2>();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    purchase("Валенки", "5", "10", "14");
    forms::Registry::instance().UnloadAll();

    shell::SchemeButtonClick("Command12");
    ASSERT_NE(forms::loadedForm<frmКонтрагенты>(), nullptr);
    forms::loadedForm<frmКонтрагенты>()->Command9->Press();  // the type button loads the window anew
    // The window has just been loaded anew, so the pointer is fetched again; one taken before the
    // press would refer to the replaced window.
    frmКонтрагенты* parties = forms::loadedForm<frmКонтрагенты>();
    parties->Combo2->setText("ТОЧКА");
    parties->Command1->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    messages.clear();
    forms::loadedForm<frmКонтрагенты>()->Command4->Press();

    // Goods handed over to it: the consignee is listed as the receiving party.
    shell::SchemeButtonClick("Command10");
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "ТОЧКА");
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "3");
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 2);
    EXPECT_EQ(stock("Валенки", "ТОЧКА"), 3);
    // Handing goods to the consignee moves stock, 5 - 3 = 2 here and 3 there, but brings in no
    // revenue.
    EXPECT_EQ(cashRow("Д"), QString());
    forms::Registry::instance().UnloadAll();

    shell::SchemeButtonClick("Command25");
    frmОтчет* w = forms::loadedForm<frmОтчет>();
    ASSERT_NE(w, nullptr);
    choose(w->Combo1, "ТОЧКА");
    w->Command1->Press();
    EXPECT_EQ(rowsWith(*w->MSFОтчет, "Валенки"), QStringList{" | Валенки | 3 | 14,00 | 42,00 | 10,00 | 30,00"});

    // Counted 1 there: 2 written off at the purchase price.
    shell::SchemeButtonClick("Command17");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "ТОЧКА");
    st->DTPicker1->setValue(QDate::currentDate());
    const int row = countRowOf(st, "Валенки");
    ASSERT_GT(row, 0);
    // Column 3 holds the remain on the books, and column 2, where countRemain types, the counted
    // one.
    EXPECT_EQ(st->MSFlexGrid1->TextMatrix(row, 3), "3");
    countRemain(st, "Валенки", "1");
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Валенки", "ТОЧКА"), 1);
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%1|Убыток от списания|20|Ф").arg(today));

    shell::SchemeButtonClick("Command27");
    w = forms::loadedForm<frmОтчет>();
    ASSERT_NE(w, nullptr);
    choose(w->Combo1, "ТОЧКА");
    w->DTPicker1->setValue(QDate::currentDate().addDays(-1));
    w->DTPicker2->setValue(QDate::currentDate());
    // The act built here values the shortage at the selling price, 2 x 14 = 28, while the cash
    // entry above holds 2 x 10 = 20. The two figures differ on purpose of the price used, not of
    // the quantity.
    w->Command1->Press();
    if (w->MSFПериод->Visible())
        clickCell(w->MSFПериод, w->MSFПериод->Rows() - 1, 1);
    // Received 3, none issued, 2 short: 1 left and 2 below the books.
    EXPECT_EQ(rowsWith(*w->MSFОтчет, "Валенки"), QStringList{" | Валенки | 0 | 3 | 0 | 1 | -2 | 14,00 | -28,00"})
        << forms_test::gridRows(*w->MSFОтчет).join('\n').toStdString();
}

// Sized goods carry a grid of heights by sizes next to the plain quantity. The test checks that
// both agree after a purchase, two sales, a deletion and a count. Row 1 is height 164 and row 2 is
// 170; columns 1 to 3 are the sizes 48, 50 and 52.
TEST_F(TradingDay, SizedGoodsKeepTheirCellsThroughASaleADeletionAndACount)
{
    auto typeIntoCell = [](forms::FlexGrid* g, int row, int col, const char* digits) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
        QTest::keyClicks(g, QString::fromUtf8(digits));
    };
    // Check2 is switched on to show the stored cells and off again after reading, so the card is
    // left in the mode it was in. The heading row is dropped, giving text such as "164 | 0 | 2 |
    // 0".
    auto stockCells = [this](frmИнфтов* card) {
        clickCell(card->MSFТовар, rowOf(card, "Костюм"), 1);
        click(card->Check2);
        const QString cells = forms_test::gridRows(*card->MSFРазмернаяСетка).mid(1).join(';');
        click(card->Check2);
        return cells;
    };
    frmИнфтов* card = cardOverPurchaseInto("СКЛАД");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    click(card->Check1);
    type(card->Text2, "Костюм");
    chooseOnCard(card->Combo2, "Костюмы");
    // The cells must add up to the quantity typed below: 2 of 164/50 and 3 of 170/52 make 5.
    typeIntoCell(card->MSFРазмернаяСетка, 1, 2, "2");
    typeIntoCell(card->MSFРазмернаяСетка, 2, 3, "3");
    type(card->Text8, "5");
    type(card->Text3, "100");
    type(card->Text4, "150");
    card->Combo3->setText("Розница");
    click(card->Command7);
    ASSERT_EQ(messages.prompts(), QStringList{});

    // Two sales of one each from the height 170, size 52; the second is deleted again.
    for (int i = 0; i < 2; ++i) {
        toolbarItem("Продажа");
        choose(inv->Combo1, "СКЛАД");
        choose(inv->Combo2, "ПОКУПАТЕЛЬ");
        card = invoiceMenu(1, "mnuДобавить");
        ASSERT_NE(card, nullptr);
        chooseOnCard(card->Combo1, "ОДЕЖДА");
        clickCell(card->MSFТовар, rowOf(card, "Костюм"), 1);
        typeIntoCell(card->MSFРазмернаяСетка, 2, 3, "1");
        type(card->Text8, "1");
        click(card->Command7);
        ASSERT_EQ(messages.prompts(), QStringList{});
    }
    // Of the 3 pieces at 170/52 two are sold, leaving 1, and the cell 164/50 keeps its 2.
    EXPECT_EQ(stockCells(card), "164 | 0 | 2 | 0;170 | 0 | 0 | 1");
    ASSERT_EQ(inv->MSFНакладная->Rows(), 4);
    clickCell(inv->MSFНакладная, 2, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(2, "mnuУдалить");
    messages.clear();
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 4);
    // The deleted line gives its piece back to the cell it came from, so 170/52 is 2 again and the
    // total is 2 + 2 = 4.
    EXPECT_EQ(stockCells(card), "164 | 0 | 2 | 0;170 | 0 | 0 | 2");
    forms::Registry::instance().UnloadAll();

    // Counted 3: one of 164/50 is missing and one of 170/52 is found at 170/48.
    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    st->DTPicker1->setValue(QDate::currentDate());
    const int row = countRowOf(st, "Костюм");
    ASSERT_GT(row, 0);
    st->MSFlexGrid1->setRow(row);
    st->MSFlexGrid1->setCol(2);
    QTest::keyClicks(st->MSFlexGrid1, "3");
    // For sized goods Return does not finish the count: it opens the grid of sizes, which the next
    // check expects, next to the old cells for comparison.
    QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    ASSERT_TRUE(st->MSFlexGrid2->Visible());
    EXPECT_EQ(forms_test::gridRows(*st->MSFСтарыеРазмеры).mid(1).join(';'), "164 | 0 | 2 | 0;170 | 0 | 0 | 2");
    // The three cells add up to the 3 typed as the total. Against the books 164/50 goes from 2 to
    // 1, 170/52 from 2 to 1 and 170/48 from 0 to 1, so the net change of -1 hides three separate
    // ones.
    typeIntoCell(st->MSFlexGrid2, 1, 2, "1");
    typeIntoCell(st->MSFlexGrid2, 2, 1, "1");
    typeIntoCell(st->MSFlexGrid2, 2, 3, "1");
    QTest::keyClick(st->MSFlexGrid2, Qt::Key_Return);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 3);
    forms::Registry::instance().UnloadAll();

    shell::ToolbarButtonMenuClick("Товар");
    card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    chooseOnCard(card->Combo5, "СКЛАД");
    EXPECT_EQ(stockCells(card), "164 | 0 | 1 | 0;170 | 1 | 0 | 1");
}

// A shortage and a surplus are counted on one purchase invoice with a debt. Both counts are then
// undone from the invoice list, and the debt is paid from there too, which must restore the stock
// and leave just the purchases in the cash table.
TEST_F(TradingDay, CountedDifferencesAndDebtsAreUndoneAndPaidFromTheInvoiceList)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    purchase("Валенки", "5", "10", "14");
    purchase("Унты", "2", "30", "45", true);
    forms::Registry::instance().UnloadAll();
    shell::ToolbarButtonMenuClick("ВводОстатков");
    frmОстатки* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    st->DTPicker1->setValue(QDate::currentDate());
    for (const auto& [name, counted] : {std::pair{"Валенки", "3"}, std::pair{"Унты", "4"}})
        countRemain(st, QString::fromUtf8(name), counted);
    ASSERT_EQ(messages.prompts(), QStringList{});
    // Унты are counted at 4 against 2, and the surplus is booked as income at the purchase price:
    // 2 x 30 = 60.
    ASSERT_EQ(cashRow("Д"), QStringLiteral("%1|Доход от списания|60|Ф").arg(today));
    forms::Registry::instance().UnloadAll();

    frmПрайс* list = invoiceList("По результатам ревизии");
    ASSERT_NE(list, nullptr);
    // Both purchases share invoice 1, so the counts get numbers 2 and 3. The list shows them at
    // the selling price: 2 x 14 = 28 and 2 x 45 = 90.
    ASSERT_EQ(forms_test::gridRows(*list->MSFlexGrid1).mid(1),
              (QStringList{" | 2 | " + forms::FormatShortDate(QDate::currentDate()) + " | Списание | СКЛАД | 28,00",
                           " | 3 | " + forms::FormatShortDate(QDate::currentDate()) + " | Приход | СКЛАД | 90,00"}));

    // A counted line cannot be changed, only deleted: the count is undone with its cash entry.
    for (int listRow : {1, 2}) {
        // The loop relies on the list keeping both rows after the first count is deleted, so that
        // row 2 still opens the second one.
        clickCell(list->MSFlexGrid1, listRow, 1);
        inv = forms::loadedForm<frmНакладные>();
        ASSERT_NE(inv, nullptr);
        ASSERT_EQ(inv->MSFНакладная->Rows(), 3);
        clickCell(inv->MSFНакладная, 1, 2);
        invoiceMenu(1, "mnuИзменить");
        EXPECT_EQ(messages.prompts(), QStringList{"В эти накладные нельзя вносить изменений! Можно только удалить "
                                                  "строку накладной и ввести остатки заново."});
        messages.clear();
        messages.answer(forms::vbOK);
        invoiceMenu(1, "mnuУдалить");
        messages.clear();
        inv->Command1->Press();
    }
    // Undoing gives back the 2 missing pairs, 3 + 2 = 5, and takes away the 2 found ones, 4 - 2 =
    // 2.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    EXPECT_EQ(stock("Унты", "СКЛАД"), 2);
    EXPECT_EQ(cashRow("Д"), QString());
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%1|Закупка|60|О").arg(today));

    // The debt is listed, at what is owed for the purchase, until the invoice is paid.
    choose(list->Combo1, "Долги по оплате");
    ASSERT_EQ(list->MSFlexGrid1->TextMatrix(1, 5), "60,00");
    clickCell(list->MSFlexGrid1, 1, 1);
    // The debt opens the whole invoice, so the paid line of Валенки is shown together with the
    // owed one.
    ASSERT_EQ(inv->MSFНакладная->Rows(), 4);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuОплатитьНакладную");
    messages.clear();
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%1|Закупка|60|Ф").arg(today));
    inv->Command1->Press();
    // Choosing the type again reloads the list; with no debts left it keeps one blank row.
    choose(list->Combo1, "Долги по оплате");
    EXPECT_EQ(forms_test::gridRows(*list->MSFlexGrid1).mid(1), QStringList{" |  |  |  |  | "});
}

// The close and start after the purchase set the state that the backup returns to. A sale made
// later is lost on the switch, and the test checks that a window still showing it does no harm and
// that new sales work.
TEST_F(TradingDay, SwitchingToTheBackupDropsTheRunsWorkAndTheDayGoesOn)
{
    purchase("Валенки", "5", "10", "14");
    forms::Registry::instance().UnloadAll();
    Shared.MainConnection.reset();
    ASSERT_TRUE(lifecycle::CloseAndCompactDatabase());
    ASSERT_TRUE(lifecycle::StartDatabase());

    sale("Валенки", "2");
    ASSERT_EQ(stock("Валенки", "СКЛАД"), 3);
    messages.answer(forms::vbOK);
    shell::ToolbarButtonMenuClick("Резерв");
    EXPECT_EQ(messages.prompts(), QStringList{"Перейти к резервной базе данных?"});
    messages.clear();
    // Just the purchase is left in the journal, so stock is back from 3 to 5 and the revenue is
    // gone.
    EXPECT_EQ(count("Отчет"), 1);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    EXPECT_EQ(cashRow("Д"), QString());

    // The sale shown before the switch is gone: deleting it takes nothing out of stock again.
    ASSERT_NE(inv, nullptr);
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить выделенную строку?", "Этой строки уже нет в накладной."}));
    messages.clear();
    // Had the vanished line been undone once more, its 2 pairs would have been added again and
    // stock would read 7.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);

    sale("Валенки", "1");
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 4);
    EXPECT_EQ(count("Отчет"), 2);
    EXPECT_EQ(cashRow("Д"), QStringLiteral("%1|Выручка|14|Ф").arg(QDate::currentDate().toString(Qt::ISODate)));
}

// A purchase entered after the transfer leaves the shared context on another kind of operation.
// The changed transfer must still be undone and entered again with its own two warehouses and
// number.
TEST_F(TradingDay, ATransferOpenedFromTheListAfterAPurchaseIsChangedOnBothWarehouses)
{
    purchase("Валенки", "5", "10", "14");
    toolbarItem("Перемещение");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "МАГАЗИН");
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "2");
    // The number is saved before the next purchase moves the shared one on.
    const int transferNumber = Shared.DocumentNumber;
    purchase("Унты", "1", "30", "40");  // the context is a purchase again
    forms::Registry::instance().UnloadAll();

    frmПрайс* list = invoiceList("Внутренняя");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->MSFlexGrid1->TextMatrix(1, 1), QString::number(transferNumber));
    clickCell(list->MSFlexGrid1, 1, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    frmИнфтов* card = invoiceMenu(1, "mnuИзменить");
    EXPECT_EQ(messages.prompts(), QStringList{"После удаления выделенной строки из накладной введите информацию заново. Продолжить?"});
    messages.clear();
    ASSERT_NE(card, nullptr);
    // Taking the line out reverses both ends: 3 + 2 = 5 at the sender and 2 - 2 = 0 at the
    // receiver.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
    EXPECT_EQ(stock("Валенки", "МАГАЗИН"), 0);
    postOnCard(card, "Валенки", "3");
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 2);
    EXPECT_EQ(stock("Валенки", "МАГАЗИН"), 3);
    const db::Recordset line = db().query("SELECT Откого, Кому, Номер, Кво FROM Отчет WHERE Вид = 'Перемещение'");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toString(), "СКЛАД");
    EXPECT_EQ(line[1].toString(), "МАГАЗИН");
    EXPECT_EQ(line[2].toInt(), transferNumber);
    EXPECT_EQ(line[3].toInt(), 3);
    // The two entries are the two purchases; neither the transfer nor its change touches the cash
    // table.
    EXPECT_EQ(count("Касса"), 2);
}

// The debts list can hold purchases and sales alike, so the kind of operation must come from the
// opened invoice and not from the one looked at before. A sale is opened first to leave the wrong
// context behind.
TEST_F(TradingDay, ADebtOpenedAfterASaleOpensAsThePurchaseItIs)
{
    purchase("Валенки", "5", "10", "14", true);
    sale("Валенки", "1");
    forms::Registry::instance().UnloadAll();
    // A sale looked at first leaves its operation in the shared context.
    frmПрайс* list = invoiceList("Расходная");
    ASSERT_NE(list, nullptr);
    clickCell(list->MSFlexGrid1, 1, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    inv->Command1->Press();
    choose(list->Combo1, "Долги по оплате");
    clickCell(list->MSFlexGrid1, 1, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    ASSERT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
    EXPECT_EQ(inv->Caption(), QStringLiteral("НАКЛАДНЫЕ  Режим: Закупка"));
    // The caption alone could be right while the shared flag still said sale, so both are checked.
    EXPECT_TRUE(Shared.IsIncoming);

    // Changed, the line is entered again as the purchase it is, into the same invoice.
    const int debtNumber = db().scalar("SELECT Номер FROM Отчет WHERE Вид = 'Закупка'").toInt();
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    frmИнфтов* card = invoiceMenu(1, "mnuИзменить");
    EXPECT_EQ(messages.prompts(),
              QStringList{"После удаления выделенной строки из накладной введите информацию заново. Продолжить?"});
    messages.clear();
    ASSERT_NE(card, nullptr);
    postOnCard(card, "Валенки", "6", "10", "14");
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    const db::Recordset line = db().query("SELECT Вид, Номер, Кво, Откого, Кому FROM Отчет WHERE Вид <> 'Продажа'");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toString(), "Закупка");
    EXPECT_EQ(line[1].toInt(), debtNumber);
    EXPECT_EQ(line[2].toInt(), 6);
    EXPECT_EQ(line[3].toString(), "ПОСТАВЩИК");
    EXPECT_EQ(line[4].toString(), "СКЛАД");
    // The 5 pairs are replaced by 6 and the sold one stays sold: 4 - 5 + 6 = 5.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
}

// A buyer's return is listed with the purchases and booked under the same article, yet it is
// another operation. Changing it from the list must be refused with nothing altered, and deleting
// it must undo exactly the return.
TEST_F(TradingDay, ABuyersReturnOpenedWithThePurchasesIsNotEnteredAgainAsAPurchase)
{
    purchase("Валенки", "5", "10", "14");
    sale("Валенки", "2");
    toolbarItem("Возврат покупателя");
    choose(inv->Combo1, "ПОКУПАТЕЛЬ");
    choose(inv->Combo2, "СКЛАД");
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "1");
    const int returnNumber = Shared.DocumentNumber;
    // The returned pair is paid back at the selling price, 1 x 14, as an expense next to the
    // purchase of 50.
    ASSERT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф;%1|Закупка|14|Ф").arg(QDate::currentDate().toString(Qt::ISODate)));
    forms::Registry::instance().UnloadAll();

    frmПрайс* list = invoiceList("Приходная");
    ASSERT_NE(list, nullptr);
    // The list holds the purchase as well, so the return is looked up by its number instead of by
    // position.
    const int listRow = listRowOf(*list, returnNumber);
    ASSERT_GT(listRow, 0);
    clickCell(list->MSFlexGrid1, listRow, 1);
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuИзменить");
    EXPECT_EQ(messages.prompts(),
              QStringList{"Эту строку здесь изменить нельзя: удалите её и введите заново в окне операции."});
    messages.clear();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Инфо = 'Возврат от покупателя'").toInt(), 1);
    // The return is still in place: 5 - 2 + 1 = 4. Deleting it below brings stock to 3.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 4);

    // Deleting it is the way back: stock and cash follow the return itself.
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    messages.clear();
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    EXPECT_EQ(cashRow("К"), QStringLiteral("%1|Закупка|50|Ф").arg(QDate::currentDate().toString(Qt::ISODate)));
}

} // namespace

namespace {

using support::TradingDay;
using support::choose;
using support::click;
using support::clickCell;

// A deferred sale and a deferred purchase whose cash group was deleted in the cash book (its
// unpaid entries with it), paid from the invoice list's debts: the money reaches the cash book.
TEST_F(TradingDay, ADebtWhoseCashGroupWasDeletedIsBookedWhenPaidFromTheDebtsList)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    struct Step {
        const char* name;
        const char* group;
        const char* side;
        const char* payment;
    };
    // Both rounds run over one database, so the second starts with the goods, the sale and the
    // paid purchase of the first. They cover both sides of the cash book and both ways to pay, by
    // invoice and by line.
    for (const Step& s : {Step{"sale paid whole", "Выручка", "Д", "mnuОплатитьНакладную"},
                          Step{"purchase paid by line", "Закупка", "К", "mnuОплатить"}}) {
        SCOPED_TRACE(s.name);
        const bool sold = QString::fromUtf8(s.side) == "Д";
        // The purchase is deferred only in the round that pays a purchase; in the sale's round it
        // is paid at once, so each round has a single debt.
        purchase("Валенки", "5", "100", "150", !sold);
        if (sold) {
            toolbarItem("Продажа");
            choose(inv->Combo1, "СКЛАД");
            choose(inv->Combo2, "ПОКУПАТЕЛЬ");
            click(inv->Check2);
            postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "2");
        }
        // A sale of 2 at 150 owes 300, and a purchase of 5 at 100 owes 500.
        const QString owed = sold ? "300" : "500";
        ASSERT_EQ(db().scalar("SELECT count(*) FROM Касса WHERE ФормаОп = 'О' AND КодОп = ?",
                              {QString::fromUtf8(s.side)}).toInt(), 1);
        forms::Registry::instance().UnloadAll();

        // The group deleted in the cash book, answered OK: the unpaid entry goes with it.
        frmКасса* book = cashBook();
        ASSERT_NE(book, nullptr);
        (sold ? book->Combo1 : book->Combo2)->setText(QString::fromUtf8(s.group));
        messages.answer(forms::vbOK);
        (sold ? book->Command6 : book->Command8)->Press();
        messages.clear();
        // The whole side must be empty. In the second round that includes the paid 500 left by the
        // first, so the later check can expect exactly one entry.
        ASSERT_EQ(cashRow(s.side), QString());
        forms::Registry::instance().UnloadAll();

        frmПрайс* list = invoiceList("Долги по оплате");
        ASSERT_NE(list, nullptr);
        clickCell(list->MSFlexGrid1, 1, 1);
        inv = forms::loadedForm<frmНакладные>();
        ASSERT_NE(inv, nullptr);
        // The owed line (the purchase invoice holds the paid line of the first round too).
        int row = 1;
        // The bound stops the search at the blank last row. In the second round row 1 is already
        // marked "Да", so the owed line is found in row 2.
        while (row < inv->MSFНакладная->Rows() - 1 && inv->MSFНакладная->TextMatrix(row, 7) == "Да")
            ++row;
        clickCell(inv->MSFНакладная, row, 2);
        messages.answer(forms::vbOK);
        invoiceMenu(row, QString::fromUtf8(s.payment));
        // One message is the confirmation itself; a second would mean that the payment reported a
        // problem.
        EXPECT_EQ(messages.shown().size(), 1u) << messages.prompts().join('|').toStdString();
        messages.clear();
        EXPECT_EQ(inv->MSFНакладная->TextMatrix(row, 7), "Да");
        // The entry had been deleted, so the payment has to create it again under its old group,
        // with the full sum and the paid form.
        EXPECT_EQ(cashRow(s.side), QStringLiteral("%1|%2|%3|Ф").arg(today, QString::fromUtf8(s.group), owed));
        inv->Command1->Press();
        choose(list->Combo1, "Долги по оплате");
        EXPECT_EQ(forms_test::gridRows(*list->MSFlexGrid1).mid(1), QStringList{" |  |  |  |  | "});

        // The cash book shows the money under its group.
        forms::Registry::instance().UnloadAll();
        book = cashBook();
        ASSERT_NE(book, nullptr);
        // Income is listed in the first grid and expenses in the second, so the side of the round
        // decides which one is searched.
        EXPECT_EQ(rowsWith(sold ? *book->MSFlexGrid1 : *book->MSFlexGrid2, s.group).size(), 1u);
        forms::Registry::instance().UnloadAll();
    }
}

} // namespace
