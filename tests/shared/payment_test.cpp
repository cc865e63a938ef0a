// A purchase posted with deferred payment, paid from the invoice window's pop-up menu: one line,
// then the whole invoice.
#include "shared/payment.h"

#include "documents/goods_card.h"
#include "documents/invoice_window.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "stock_cash_reports/cash_book_window.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <QTest>

namespace {

// Each row of the query as its fields joined by blanks; a Null shows as `nullText`.
QStringList rowsOf(db::Connection& c, const char* sql, const QString& nullText = QString())
{
    // The SQL text is UTF-8 because table and column names are Cyrillic. With the default argument
    // a Null and an empty text look the same; a caller that must tell them apart passes its own
    // mark.
    QStringList l;
    const db::Recordset rs = c.query(QString::fromUtf8(sql));
    for (const auto& r : rs.rows()) {
        QStringList fields;
        for (const db::Value& v : r)
            fields << (v.isNull() ? nullText : v.toString());
        l << fields.join(' ');
    }
    return l;
}

using support::money;

const QDate kJune3(2004, 6, 3);
const QDate kJune10(2004, 6, 10);

// Opens the invoice window on invoice 1 and works it with mouse clicks. Invoice 2 is seeded as a
// control: it is deferred as well, and no payment of invoice 1 may touch it. The answers for the
// menu and the message box are scripted before the click, since both open while the click is being
// handled.
class Payment : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        registerInvoiceWindow();  // other tests may leave a stand-in under its name
        // Invoice 1: two deferred lines with their cash entries and a line without one.
        for (const char* name : {"Сапоги", "Ремень"}) {
            // The number goes into both Строка and the Ключ of the cash entry, which is how a
            // payment finds the money of a line: 2 × 10 = 20.
            const int line = nextLine++;
            keys << support::addJournalLine(db(), {.Строка = line, .Откого = "Альфа", .Кому = "Склад", .Номер = 1,
                                                   .Дата = kJune3, .ФормаОп = "О", .Наименование = name, .Кво = 2,
                                                   .Цена = money("10")});
            support::addCashEntry(db(), {.Дата = kJune3, .КодОп = "К", .Статья = "Закупка", .Сумма = money("20"),
                                         .ФормаОп = "О", .Ключ = line});
        }
        keys << support::addJournalLine(db(), {.Строка = nextLine++, .Откого = "Альфа", .Кому = "Склад", .Номер = 1,
                                               .Дата = kJune3, .ФормаОп = "О", .Наименование = "Шапка"});
        // Invoice 2, deferred too, stays as it is.
        support::addJournalLine(db(), {.Строка = nextLine, .Номер = 2, .ФормаОп = "О", .Наименование = "Шарф"});
        support::addCashEntry(db(), {.ФормаОп = "О", .Ключ = nextLine});

        // The window reads these fields when it opens, so they are set before Show.
        Shared.OperationMode = codes::kKindPurchase;
        Shared.OperationKind = codes::kKindPurchase;
        Shared.InvoiceKindWord = QStringLiteral("ПРИХОДНАЯ");
        Shared.MenuSection = QStringLiteral("Сервис");  // opened for invoice 1, not renumbered
        Shared.DocumentNumber = 1;
        w = forms::Show<frmНакладные>();
        // This picker holds the payment date, the other one the date of the invoice.
        w->DTPicker2->setValue(kJune10);
    }
    void TearDown() override
    {
        // Windows go before the base fixture cleans up, the reverse of the order in SetUp.
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }

    // The event is sent to the viewport because cellRect gives its coordinates; column 2 is just a
    // cell within the row.
    void click(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w->MSFНакладная->viewport(), button, {}, w->MSFНакладная->cellRect(row, 2).center());
    }
    // Both answers must be in place before the right click. It lands on the current row, so the
    // line selected by an earlier left click stays selected.
    void menu(const char* item, int answer)
    {
        menus.choose(QString::fromUtf8(item));
        messages.answer(answer);
        click(w->MSFНакладная->Row(), Qt::RightButton);
    }
    // Payment state of the journal lines and the cash entries, by line number.
    QStringList journal()
    {
        QStringList l;
        const db::Recordset rs = db().query(
            QStringLiteral("SELECT \"Строка\", \"ФормаОп\", \"ДатаОп\" FROM \"Отчет\" ORDER BY \"Строка\""));
        // A line without a payment date ends in a blank, as in "1 О ".
        for (const auto& r : rs.rows())
            l << r[0].toString() + ' ' + r[1].toString() + ' ' + r[2].toString();
        return l;
    }
    QStringList cash()
    {
        QStringList l;
        const db::Recordset rs =
            db().query(QStringLiteral("SELECT \"Ключ\", \"ФормаОп\", \"Дата\" FROM \"Касса\" ORDER BY \"Ключ\""));
        for (const auto& r : rs.rows())
            l << r[0].toString() + ' ' + r[1].toString() + ' ' + r[2].toString();
        return l;
    }
    // Starts below the heading. The grid ends with a blank row, so three invoice lines give four
    // texts, the last one empty.
    QStringList paidColumn() const
    {
        QStringList l;
        for (int r = 1; r < w->MSFНакладная->Rows(); ++r)
            l << w->MSFНакладная->TextMatrix(r, 7);
        return l;
    }

    // Stands at 4 once SetUp is done, the line of invoice 2.
    int nextLine = 1;
    QList<int> keys;
    // Points to the window opened in SetUp; TearDown unloads it through the registry, so the
    // fixture must not delete it.
    frmНакладные* w = nullptr;
    forms::MessageScript messages;
    forms::PopupScript menus;
};

TEST_F(Payment, TheSelectedLineIsPaidOnThePaymentDateAndTheInvoiceRedrawn)
{
    ASSERT_EQ(paidColumn(), (QStringList{"Нет", "Нет", "Нет", ""}));
    click(2);
    // The click stores the record key, while the payment below leaves the line number "2" in
    // JournalLineKey. The two are easily confused.
    ASSERT_EQ(Shared.SelectedLineCode, keys[1]);
    menu("mnuОплатить", forms::vbOK);

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].prompt, QStringLiteral("Дата оплаты = 10.06.2004. Оплатить Ремень ?"));
    EXPECT_EQ(messages.shown()[0].style, forms::vbQuestion + forms::vbOKCancel);
    EXPECT_EQ(Shared.MsgAnswer, forms::vbOK);
    EXPECT_EQ(Shared.PaymentDate, kJune10);
    EXPECT_EQ(Shared.JournalLineKey, QStringLiteral("2"));
    EXPECT_EQ(journal(), (QStringList{"1 О ", "2 Ф 2004-06-10", "3 О ", "4 О "}));
    // The cash entry moves from 3 June to 10 June, so the money counts on the day it was paid.
    EXPECT_EQ(cash(), (QStringList{"1 О 2004-06-03", "2 Ф 2004-06-10", "4 О 2004-06-03"}));
    EXPECT_EQ(paidColumn(), (QStringList{"Нет", "Да", "Нет", ""}));
    // The redraw after the payment must stay on invoice 1 and not give it a new number.
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 1    от  "));
    // The redraw borrows these shared slots for its controls and has to empty them again.
    EXPECT_TRUE(Shared.DocumentGrid.isNull() && Shared.TotalControl.isNull());

    // A line without a cash entry is paid in the journal alone.
    messages.clear();
    // No entry has the key 3, and none is added. Compare PaymentOfALostEntry, where a line with
    // quantity and price has its entry booked anew.
    click(3);
    menu("mnuОплатить", forms::vbOK);
    EXPECT_EQ(journal(), (QStringList{"1 О ", "2 Ф 2004-06-10", "3 Ф 2004-06-10", "4 О "}));
    EXPECT_EQ(cash(), (QStringList{"1 О 2004-06-03", "2 Ф 2004-06-10", "4 О 2004-06-03"}));
    EXPECT_EQ(paidColumn(), (QStringList{"Нет", "Да", "Да", ""}));
}

TEST_F(Payment, TheWholeInvoicePaysOnlyWhatIsNotPaidYet)
{
    // Each line's state before the payment on 10 June, and after it: a day paid before stays closed.
    struct Case { int line; const char* journalBefore; const char* cashBefore; const char* journalAfter; const char* cashAfter; };
    // A null cash state means that the line has no entry, before or after.
    const Case cases[] = {
        {1, "Ф 2004-06-03", "Ф 2004-06-03", "Ф 2004-06-03", "Ф 2004-06-03"},  // paid on 3 June
        {2, "О ", "О 2004-06-03", "Ф 2004-06-10", "Ф 2004-06-10"},            // deferred
        {3, "О ", nullptr, "Ф 2004-06-10", nullptr},                          // no cash entry
        {4, "О ", "О 2004-06-03", "О ", "О 2004-06-03"},                      // another invoice
    };
    // The entry already carries 3 June from SetUp, so the form is all that changes. Both updates
    // go straight to the database after the window was drawn; the column of Да checked at the end
    // therefore also proves that the grid was read again.
    db().execute(QStringLiteral("UPDATE \"Касса\" SET \"ФормаОп\" = 'Ф' WHERE \"Ключ\" = 1"));
    db().execute(QStringLiteral("UPDATE \"Отчет\" SET \"ФормаОп\" = 'Ф', \"ДатаОп\" = '2004-06-03' WHERE \"Строка\" = 1"));
    auto expected = [&](bool after, bool ofCash) {
        QStringList l;
        for (const Case& c : cases)
            if (const char* state = ofCash ? (after ? c.cashAfter : c.cashBefore)
                                           : (after ? c.journalAfter : c.journalBefore))
                l << QString::number(c.line) + ' ' + QString::fromUtf8(state);
        return l;
    };
    // Checks the seeded state first, so that a slip in the setup is not mistaken for a fault of
    // the payment.
    ASSERT_EQ(journal(), expected(false, false));
    ASSERT_EQ(cash(), expected(false, true));

    // No line is clicked beforehand: paying the whole invoice needs no selection.
    menu("mnuОплатитьНакладную", forms::vbOK);

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].prompt, QStringLiteral("Дата оплаты = 10.06.2004. Оплатить?"));
    EXPECT_EQ(messages.shown()[0].style, forms::vbQuestion + forms::vbOKCancel);
    EXPECT_EQ(journal(), expected(true, false));
    EXPECT_EQ(cash(), expected(true, true));
    EXPECT_EQ(paidColumn(), (QStringList{"Да", "Да", "Да", ""}));
    EXPECT_EQ(Shared.JournalLineKey, QStringLiteral("3"));
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 1    от  "));
}

TEST_F(Payment, CancelLeavesEveryRowAndTheWindowAsTheyWere)
{
    const QStringList journalBefore = journal(), cashBefore = cash();
    // A line has to be selected, or paying a single line would end in an error message instead of
    // the question.
    click(1);
    const QString headline = w->Label1->Caption();
    for (const char* item : {"mnuОплатить", "mnuОплатитьНакладную"}) {
        SCOPED_TRACE(item);
        // Emptied so that the check below shows the date being written before the question, even
        // when the answer is Cancel.
        Shared.PaymentDate = QDate();
        menu(item, forms::vbCancel);
        EXPECT_EQ(Shared.MsgAnswer, forms::vbCancel);
        EXPECT_EQ(Shared.PaymentDate, kJune10);
        EXPECT_EQ(journal(), journalBefore);
        EXPECT_EQ(cash(), cashBefore);
        EXPECT_EQ(paidColumn(), (QStringList{"Нет", "Нет", "Нет", ""}));
        EXPECT_EQ(w->Label1->Caption(), headline);
    }
}

TEST_F(Payment, ALineClickedInAnotherInvoiceIsNotPaid)
{
    click(1);
    ASSERT_EQ(Shared.SelectedLineCode, keys[0]);
    w->DTPicker1->setDate(kJune10);  // now a new, empty invoice is shown
    ASSERT_NE(Shared.DocumentNumber, 1);
    const QStringList journalBefore = journal(), cashBefore = cash();
    menu("mnuОплатить", forms::vbOK);
    // A single message: the refusal takes the place of the question, so the scripted OK merely
    // closes it.
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран тоывар! Оплата не произведена."});
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_EQ(journal(), journalBefore);
    EXPECT_EQ(cash(), cashBefore);
}

TEST_F(Payment, AFailingUpdateOfTheJournalKeepsTheCashEntriesUnpaid)
{
    // The trigger makes any update of the journal fail with a known text, while the cash table
    // stays writable. That exposes a payment that would change the cash entries and keep them
    // although the journal refused.
    db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON \"Отчет\" BEGIN "
                                "SELECT RAISE(ABORT, 'journal locked'); END"));
    const QStringList journalBefore = journal(), cashBefore = cash();
    for (const char* item : {"mnuОплатить", "mnuОплатитьНакладную"}) {
        SCOPED_TRACE(item);
        messages.clear();
        // Selects the line again for each menu item, so the second pass does not depend on what
        // the failed first one left.
        click(1);
        menu(item, forms::vbOK);
        EXPECT_EQ(journal(), journalBefore);
        EXPECT_EQ(cash(), cashBefore);
        ASSERT_EQ(messages.shown().size(), 2u);  // the question, then the failure
        EXPECT_TRUE(messages.shown()[1].prompt.contains(QStringLiteral("journal locked")))
            << messages.shown()[1].prompt.toStdString();
        // A transaction left open would swallow the work of the next pass, so the failure has to
        // close it.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// The whole road: the window ticked for deferred payment, two new items posted through the goods
// card, then one line paid and then the invoice.
class DeferredPurchase : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        registerInvoiceWindow();
        // The goods card needs a group to choose, and the invoice a supplier and a warehouse,
        // before anything can be posted.
        db().execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')"));
        support::addCounterparty(db(), {.Наименование = "Альфа", .Тип = "Поставщик", .Мкод = "1"});
        support::addCounterparty(db(), {.Наименование = "Склад", .Тип = "Склад", .Мкод = "2"});
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }
    // Scripts the menu alone; a caller that expects a question adds its own answer. The click
    // lands on row 1 whatever line is selected, and the payment of Унты in row 2 relies on the
    // right click leaving that selection alone.
    void rightClickMenu(frmНакладные* w, const char* item)
    {
        menus.choose(QString::fromUtf8(item));
        QTest::mouseClick(w->MSFНакладная->viewport(), Qt::RightButton, {}, w->MSFНакладная->cellRect(1, 2).center());
    }
    // Fills the card in the order a user would. The group and its Click come before the name, and
    // the Click of Text8 comes before the quantity is typed. One price goes into both price
    // fields. The last press posts the item and leaves the card usable, as the test posts two
    // items through one card.
    void postNewItem(frmИнфтов* card, const QString& name, const QString& quantity, const QString& price)
    {
        card->Combo1->setText(QStringLiteral("ОБУВЬ"));
        card->Combo1->Click.fire();
        card->Check1->setValue(1);
        card->Text2->setText(name);
        card->Text8->Click.fire();
        card->Text8->setText(quantity);
        card->Text3->setText(price);
        card->Text4->setText(price);
        card->Combo3->setText(QStringLiteral("Розница"));
        card->Command7->Press();
    }
    QStringList rows(const char* sql) { return rowsOf(db(), sql); }

    forms::MessageScript messages;
    forms::PopupScript menus;
};

TEST_F(DeferredPurchase, PostedThroughTheGoodsCardAndPaidLineByLineThenWhole)
{
    Shared.OperationMode = Shared.OperationKind = codes::kKindPurchase;
    Shared.IsIncoming = true;
    Shared.InvoiceKindWord = QStringLiteral("ПРИХОДНАЯ");
    Shared.MenuSection = QStringLiteral("Операции");
    frmНакладные* w = forms::Show<frmНакладные>();
    w->DTPicker1->setDate(kJune3);
    w->DTPicker2->setValue(kJune3);
    w->Check2->setValue(1);
    // Everything below depends on the tick having switched to deferred payment.
    ASSERT_EQ(Shared.PaymentForm, codes::kDeferred);

    rightClickMenu(w, "mnuДобавить");
    frmИнфтов* card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    postNewItem(card, QStringLiteral("Валенки"), QStringLiteral("2"), QStringLiteral("100"));
    postNewItem(card, QStringLiteral("Унты"), QStringLiteral("1"), QStringLiteral("300"));
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('|').toStdString();
    EXPECT_EQ(rows("SELECT Строка, Наименование, ФормаОп, Номер FROM Отчет ORDER BY Строка"),
              (QStringList{"1 Валенки О 1", "2 Унты О 1"}));
    // Сумма is read as stored, in ten-thousandths: 2 × 100 = 200 gives 2000000 and 1 × 300 gives
    // 3000000.
    EXPECT_EQ(rows("SELECT Ключ, ФормаОп, Сумма FROM Касса ORDER BY Ключ"),
              (QStringList{"1 О 2000000", "2 О 3000000"}));
    // The heading, two lines and the blank last row.
    ASSERT_EQ(w->MSFНакладная->Rows(), 4);
    EXPECT_EQ(w->MSFНакладная->TextMatrix(2, 7), QStringLiteral("Нет"));

    // The second line, paid on 10 June.
    w->DTPicker2->setValue(kJune10);
    // Selects Унты, the item the question must name.
    QTest::mouseClick(w->MSFНакладная->viewport(), Qt::LeftButton, {}, w->MSFНакладная->cellRect(2, 2).center());
    messages.answer(forms::vbOK);
    rightClickMenu(w, "mnuОплатить");
    EXPECT_EQ(messages.prompts(), QStringList{"Дата оплаты = 10.06.2004. Оплатить Унты ?"});
    EXPECT_EQ(rows("SELECT Строка, ФормаОп, ДатаОп FROM Отчет ORDER BY Строка"),
              (QStringList{"1 О 2004-06-03", "2 Ф 2004-06-10"}));
    EXPECT_EQ(rows("SELECT Ключ, ФормаОп, Дата FROM Касса ORDER BY Ключ"),
              (QStringList{"1 О 2004-06-03", "2 Ф 2004-06-10"}));

    // The rest on 12 June: the line paid on 10 June keeps that day.
    messages.clear();
    w->DTPicker2->setValue(kJune10.addDays(2));
    messages.answer(forms::vbOK);
    rightClickMenu(w, "mnuОплатитьНакладную");
    EXPECT_EQ(messages.prompts(), QStringList{"Дата оплаты = 12.06.2004. Оплатить?"});
    EXPECT_EQ(rows("SELECT Строка, ФормаОп, ДатаОп FROM Отчет ORDER BY Строка"),
              (QStringList{"1 Ф 2004-06-12", "2 Ф 2004-06-10"}));
    EXPECT_EQ(rows("SELECT Ключ, ФормаОп, Дата FROM Касса ORDER BY Ключ"),
              (QStringList{"1 Ф 2004-06-12", "2 Ф 2004-06-10"}));
    EXPECT_EQ(w->MSFНакладная->TextMatrix(1, 7), QStringLiteral("Да"));
    EXPECT_EQ(w->MSFНакладная->TextMatrix(2, 7), QStringLiteral("Да"));
}

// A debt whose cash group was deleted in the cash book ("its unpaid entries go with it"): paying it
// books the money anew, under the group its posting gave it, on the payment day.
class PaymentOfALostEntry : public support::DbTest {
protected:
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }
    // Null is shown as a dash, so a field left unset in a newly booked entry would show up in the
    // comparison.
    QStringList rows(const char* sql) { return rowsOf(db(), sql, QStringLiteral("-")); }

    forms::MessageScript messages;
    forms::PopupScript menus;
};

TEST_F(PaymentOfALostEntry, IsBookedAnewUnderItsGroupOnThePaymentDay)
{
    struct Case {
        const char* name;
        const char* kind;  // Отчет.Вид
        const char* info;  // Отчет.Инфо
        const char* side;
        const char* group;
        const char* menuItem;
        const char* sum;   // the money of the line, as its posting booked it
    };
    // Side and group follow the kind: a sale is Д under Выручка, a purchase К under Закупка. The
    // sum also depends on Инфо. A plain sale counts the retail price, 2 × 150 = 300, and a plain
    // purchase 2 × 100 = 200. Returns swap the two: goods sent back to the supplier are a sale
    // worth 200, goods from a buyer a purchase worth 300.
    const Case cases[] = {
        {"sale paid whole", "Продажа", "Ничего", "Д", "Выручка", "mnuОплатитьНакладную", "300"},
        {"sale paid by line", "Продажа", "Ничего", "Д", "Выручка", "mnuОплатить", "300"},
        {"purchase paid whole", "Закупка", "Ничего", "К", "Закупка", "mnuОплатитьНакладную", "200"},
        {"return to the supplier", "Продажа", "Возврат поставщику", "Д", "Выручка", "mnuОплатить", "200"},
        {"return from a buyer", "Закупка", "Возврат от покупателя", "К", "Закупка", "mnuОплатить", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Windows of the previous case are closed before the rows they show are deleted.
        forms::Registry::instance().UnloadAll();
        for (const char* table : {"Отчет", "Касса", "Товары"})
            db().execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        messages.clear();
        // 2 × 150 sold (or 2 × 100 bought) with deferred payment, on 3 June.
        support::addJournalLine(db(), {.Строка = 1, .Инфо = c.info, .Вид = c.kind, .Откого = "Склад",
                                       .Кому = "Бета", .Номер = 1, .Дата = kJune3, .ФормаОп = "О",
                                       .Наименование = "Сапоги", .Кво = 2, .Цена = money("100"),
                                       .ЦенаР = money("150")});
        // Ключ 1 ties the entry to the journal line, as a posting would leave it.
        support::addCashEntry(db(), {.Дата = kJune3, .КодОп = c.side, .Статья = c.group, .Сумма = money(c.sum),
                                     .ФормаОп = "О", .Предмет = "Сапоги", .Ключ = 1});
        // The quantity is compared again after the payment: paying moves money, not goods.
        const int stock = support::addStockRow(db(), {.Наименование = "Сапоги", .Склад = "Склад", .Кво = 5});

        // The group deleted in the cash book.
        frmКасса* book = forms::Show<frmКасса>();
        (QString::fromUtf8(c.side) == "Д" ? book->Combo1 : book->Combo2)->setText(QString::fromUtf8(c.group));
        // Confirms the deletion; this is the first of the two messages counted below.
        messages.answer(forms::vbOK);
        (QString::fromUtf8(c.side) == "Д" ? book->Command6 : book->Command8)->Press();
        // Unless the entry is really gone, the payment would update it and the case would prove
        // nothing.
        ASSERT_TRUE(rows("SELECT * FROM Касса").isEmpty());

        // The debt paid on 10 June from the invoice window.
        registerInvoiceWindow();
        Shared.OperationMode = Shared.OperationKind = QString::fromUtf8(c.kind);
        Shared.InvoiceKindWord = QStringLiteral("РАСХОДНАЯ");
        Shared.MenuSection = QStringLiteral("Сервис");
        Shared.DocumentNumber = 1;
        auto* invoice = forms::Show<frmНакладные>();
        invoice->DTPicker2->setValue(kJune10);
        // Paying by line needs this selection; for the whole invoice it makes no difference, so
        // all cases share it.
        QTest::mouseClick(invoice->MSFНакладная->viewport(), Qt::LeftButton, {},
                          invoice->MSFНакладная->cellRect(1, 2).center());
        menus.choose(QString::fromUtf8(c.menuItem));
        messages.answer(forms::vbOK);
        QTest::mouseClick(invoice->MSFНакладная->viewport(), Qt::RightButton, {},
                          invoice->MSFНакладная->cellRect(1, 2).center());

        EXPECT_EQ(rows("SELECT Строка, ФормаОп, ДатаОп FROM Отчет"), QStringList{"1 Ф 2004-06-10"});
        // The new entry must match the deleted one in side, group, sum, item and key, and differ
        // in its date and form. The sum is compared raw: 300 appears as 3000000.
        EXPECT_EQ(rows("SELECT Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ FROM Касса"),
                  QStringList{QStringLiteral("2004-06-10 %1 %2 %3 Ф Сапоги 1")
                                  .arg(QString::fromUtf8(c.side), QString::fromUtf8(c.group))
                                  .arg(money(c.sum).raw())});
        EXPECT_EQ(db().scalar("SELECT Кво FROM Товары WHERE Код = ?", {stock}).toInt(), 5);
        EXPECT_EQ(invoice->MSFНакладная->TextMatrix(1, 7), QStringLiteral("Да"));
        // The deletion and the payment question; an error message would make it three.
        EXPECT_EQ(messages.shown().size(), 2u) << messages.prompts().join('|').toStdString();

        // Paid again, the line books nothing twice; the book shows the money on that day.
        messages.answer(forms::vbOK);
        menus.choose(QStringLiteral("mnuОплатить"));
        QTest::mouseClick(invoice->MSFНакладная->viewport(), Qt::RightButton, {},
                          invoice->MSFНакладная->cellRect(1, 2).center());
        // A second entry would count the same money twice in the cash book.
        EXPECT_EQ(rows("SELECT count(*) FROM Касса"), QStringList{"1"});
        book = forms::Show<frmКасса>();
        // Д entries are listed in the first grid and К entries in the second.
        forms::FlexGrid* grid = QString::fromUtf8(c.side) == "Д" ? book->MSFlexGrid1 : book->MSFlexGrid2;
        book->Command3->Press();  // today's period: the money is not in it
        EXPECT_EQ(grid->TextMatrix(1, 1), "");
        // Both ends of the period are set to the payment day, so the group can appear only if the
        // entry was booked on 10 June.
        book->DTPicker1->setValue(kJune10);
        book->DTPicker2->setValue(kJune10);
        book->Command3->Press();
        EXPECT_EQ(grid->TextMatrix(1, 1), QString::fromUtf8(c.group));
        EXPECT_EQ(grid->TextMatrix(1, 2), forms::FormatCurrency(money(c.sum)));
    }
}

} // namespace
