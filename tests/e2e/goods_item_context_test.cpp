// Windows open side by side write only to the goods item they show: a pick, a count, a deletion
// or a print in another window never redirects the catalogue's edit, the card's price or the
// invoice's payment to another item.
#include "e2e/trading_day_fixture.h"
#include "shared/goods_removal.h"
#include "shared/stock_capital.h"

namespace {

using support::choose;
using support::click;
using support::clickCell;
using support::money;
using support::type;

// Fixture for tests that keep several goods windows open at once. It adds to the trading day
// helpers that drive the windows and helpers that read the database directly, so a test compares
// what a window shows with what was written. `catalogue` is null until catalogueWithInvoice or
// openCatalogueOn fills it, so a test must call one of them before using it.
class ItemOnScreen : public support::TradingDay {
protected:
    void SetUp() override
    {
        // The base sets up the day first, and only then is the extra form registered. The
        // counterparties state is reset on the class, not on a window, so it can outlive one test;
        // clearing it both here and in TearDown keeps a choice from one test out of the next.
        TradingDay::SetUp();
        forms::registerForm<frmСхема2>();
        frmКонтрагенты::resetState();
    }
    void TearDown() override
    {
        // Mirrors SetUp in reverse: this fixture's own state is cleared while the base's day still
        // stands, and the base is torn down last.
        frmКонтрагенты::resetState();
        TradingDay::TearDown();
    }
    std::int64_t scalar(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt64(); }
    QString text(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toString(); }
    // Cost and selling price of the item's latest journal line.
    QString lastPrices(const QString& item)
    {
        // Looks the line up by name alone, whatever its group, so the lines of an item moved to
        // "УДАЛЕННЫЕ" are still found. Two groups with the same item name would be mixed here;
        // tests with namesakes read by group instead.
        const db::Recordset rs = db().query(
            "SELECT Цена, ЦенаР FROM Отчет WHERE Наименование = ? ORDER BY Код DESC LIMIT 1", {item});
        // A cost of 11 and a price of 14 read as "11/14". An item without journal lines gives an
        // empty string, so a comparison fails plainly instead of reading a row that does not
        // exist.
        return rs.RecordCount() ? rs[0].toMoney().toPlainString() + "/" + rs[1].toMoney().toPlainString() : QString();
    }
    QString codeOf(const QString& item, const QString& group = QStringLiteral("ОБУВЬ"))
    {
        // Name and group together pick the item, since the same name may stand in two groups. For
        // an item that has been hidden the group to pass is "УДАЛЕННЫЕ", because its row no longer
        // carries the old one.
        return text("SELECT Мкод FROM Товары WHERE Группа = ? AND Наименование = ?", {group, item});
    }
    // The item's named prices, "name=value" in key order.
    QStringList pricesOf(const QString& item, const QString& group = QStringLiteral("ОБУВЬ"))
    {
        QStringList out;
        // Prices hang on the item's code, not on its name, so this goes through codeOf. Two items
        // sharing a code would therefore show the same prices, which is how a price written to the
        // wrong item comes to light.
        const db::Recordset rs = db().query("SELECT Наименование, Цена FROM Цены WHERE Мкод = ? ORDER BY Ключ",
                                            {codeOf(item, group)});
        for (const auto& r : rs.rows())
            out << r[0].toString() + "=" + r[1].toMoney().toPlainString();
        return out;
    }

    // The goods card filled for an item of a group, as a user types it, and "Добавить".
    void postIn(frmИнфтов* card, const QString& group, const QString& item, const char* qty, const char* cost,
                const char* price)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers of such
        // void helpers that cannot go on without the result wrap the call in
        // ASSERT_NO_FATAL_FAILURE or check again themselves.
        ASSERT_NE(card, nullptr);
        chooseOnCard(card->Combo1, group);
        // The group has to be chosen first, because rowOf searches the list the card shows for
        // that group. A negative row means the item is not there yet, so it is entered as new
        // through the check box and its name; otherwise its row is clicked.
        if (rowOf(card, item) < 0) {
            click(card->Check1);
            type(card->Text2, item);
        } else {
            clickCell(card->MSFТовар, rowOf(card, item), 1);
        }
        type(card->Text8, QString::fromUtf8(qty));
        type(card->Text3, QString::fromUtf8(cost));
        type(card->Text4, QString::fromUtf8(price));
        card->Combo3->setText("Розница");
        click(card->Command7);
        // Posting must raise no message. The list is then cleared so that the caller's later
        // comparison of prompts holds only what its own steps raised.
        EXPECT_EQ(messages.prompts(), QStringList{});
        messages.clear();
    }

    // One purchase invoice of Валенки (cost 10, price 14) and Унты (30, 40), with `moreFelt`
    // further lines of Унты; the invoice window stays on it.
    void bootsInvoice(bool deferred = false, int moreFelt = 0)
    {
        purchase("Валенки", "5", "10", "14", deferred);
        number = Shared.DocumentNumber;
        postOnCard(invoiceMenu(1, "mnuДобавить"), "Унты", "3", "30", "40");
        // The further lines give a quantity only. With `moreFelt` = 1 the stock of Унты is 3 + 2 =
        // 5 in two lines, so one line can be deleted and the item still has another.
        for (int i = 0; i < moreFelt; ++i)
            postOnCard(invoiceMenu(1, "mnuДобавить"), "Унты", "2");
        // Four rows are the heading, the two lines and a closing row that holds no item: 1 + 2 +
        // 1. Each further line adds one.
        ASSERT_EQ(inv->MSFНакладная->Rows(), 4 + moreFelt);
    }

    // The invoice row of the item's line, of that group when one is given; -1 when none.
    int lineRow(const QString& item, const QString& group = {})
    {
        // Row 0 is the heading and the last row is not a goods line, so both are left out. With 4
        // rows the loop visits 1 and 2. The first match wins, so for an item with several lines
        // this is the one posted earliest.
        for (int r = 1; r + 1 < inv->MSFНакладная->Rows(); ++r) {
            if (inv->MSFНакладная->TextMatrix(r, 2) != item)
                continue;
            // The grid shows the name but not the group, so the group is read from the journal by
            // the line's key in column 0. That is what tells two items with the same name apart.
            const QString lineGroup = text("SELECT Группа FROM Отчет WHERE Код = ?",
                                           {inv->MSFНакладная->TextMatrix(r, 0).toLongLong()});
            if (group.isEmpty() || lineGroup == group)
                return r;
        }
        return -1;
    }
    void clickLine(const QString& item, const QString& group = {})
    {
        const int row = lineRow(item, group);
        // Stops at -1, before a click could be sent to a row that does not exist, and names the
        // item that was looked for.
        ASSERT_GT(row, 0) << item.toStdString();
        clickCell(inv->MSFНакладная, row, 2);
    }

    // The catalogue on the item of ОБУВЬ, its history, and the invoice opened from the history.
    void catalogueWithInvoice(const QString& item)
    {
        // historyOf also hands back the catalogue window through its second argument. The order
        // matters: the history opens from the catalogue, and the click on its first row opens the
        // invoice.
        frmИстория* history = historyOf(item, &catalogue);
        ASSERT_NE(history, nullptr);
        clickCell(history->MSFИстория, 1, 1);
        // `inv` is pointed at the invoice the history opened, so lineRow, clickLine and
        // invoiceMenu work on that window from here on.
        inv = forms::loadedForm<frmНакладные>();
        ASSERT_NE(inv, nullptr);
        // Opening the invoice must leave the same catalogue window loaded. If another instance had
        // taken its place, later checks through `catalogue` would look at the wrong window.
        ASSERT_EQ(forms::loadedForm<frmИнфтов>(), catalogue);
    }

    frmОстатки* stockTaking()
    {
        shell::ToolbarButtonMenuClick("ВводОстатков");
        frmОстатки* st = forms::loadedForm<frmОстатки>();
        // ASSERT macros return without a value and so cannot stand in a function that returns a
        // pointer. EXPECT reports the missing window, the `if` keeps null from being used, and
        // callers assert on the result.
        EXPECT_NE(st, nullptr);
        if (st) {
            choose(st->Combo1, "СКЛАД");
            st->DTPicker1->setValue(QDate::currentDate());
        }
        return st;
    }

    // The goods list as the card shows it, "name=total" in name order, and the same as stored for
    // the group in one warehouse (all warehouses when none is given).
    static QStringList listed(frmИнфтов* card)
    {
        QStringList out;
        // A list without goods still has one blank row under the heading, so rows without a name
        // are skipped and an empty list gives an empty result, not "=".
        for (int r = 1; r < card->MSFТовар->Rows(); ++r)
            if (!card->MSFТовар->TextMatrix(r, 1).isEmpty())
                out << card->MSFТовар->TextMatrix(r, 1) + "=" + card->MSFТовар->TextMatrix(r, 2);
        // Sorted here and again in storedList by the same string comparison, so a different order
        // in the grid or in SQL cannot make equal lists differ.
        out.sort();
        return out;
    }
    QStringList storedList(const QString& group, const QString& warehouse = {})
    {
        // An item may have a stock row per warehouse, so the quantities are summed: 2 in СКЛАД and
        // 3 in МАГАЗИН give 5 without a filter. The numbered placeholders let the warehouse be
        // bound once though it is used twice.
        const db::Recordset rs = db().query(
            "SELECT Наименование, sum(Кво) FROM Товары WHERE Группа = ?1 AND (?2 = '' OR Склад = ?2) "
            "GROUP BY Наименование ORDER BY Наименование",
            {group, warehouse});
        QStringList out;
        for (const auto& r : rs.rows())
            out << r[0].toString() + "=" + r[1].toString();
        out.sort();
        return out;
    }
    // The user comes back to a window from another one.
    static void comeBackTo(forms::Form* window)
    {
        // sendEvent runs the handlers before it returns, so the window's reaction can be checked
        // on the next line. It also leaves the event with the caller, which is why one on the
        // stack will do.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activate);
    }

    // A new item begun on the card in a group, its name typed.
    static void beginNewItem(frmИнфтов* card, const QString& group, const QString& name)
    {
        // The group comes first because choosing a group empties the card's name box; a name typed
        // earlier would be lost.
        chooseOnCard(card->Combo1, group);
        click(card->Check1);
        type(card->Text2, name);
    }
    // Quantity, cost and the "Розница" price of the line, typed.
    static void typeLine(frmИнфтов* card, const char* qty, const char* cost, const char* price)
    {
        type(card->Text8, QString::fromUtf8(qty));
        type(card->Text3, QString::fromUtf8(cost));
        type(card->Text4, QString::fromUtf8(price));
        card->Combo3->setText("Розница");
    }
    // The stored size kind and grid of an item, "kind|grid", and its history rows
    // "height,size=quantity" in key order.
    QString gridOf(const QString& item)
    {
        // coalesce is needed because joining text with NULL gives NULL, which group_concat skips:
        // an item without a grid reads "F|" instead of vanishing. Each stock row of the item adds
        // a part after ";", so a comparison with a single "R|Костюмы" also proves there is just
        // one row.
        return text("SELECT group_concat(Размерность || '|' || coalesce(Сетка, ''), ';') FROM Товары WHERE Наименование = ?",
                    {item});
    }
    QStringList sizesPosted(const QString& item)
    {
        // Size rows carry no item name; they belong to a journal line through its Строка, so the
        // join leads from the name to its sizes. Height 1, size 2 and quantity 3 read as "1,2=3",
        // and a line without sizes adds nothing.
        const db::Recordset rs = db().query(
            "SELECT h.Рост, h.Размер, h.Кво FROM ИсторияR h JOIN Отчет o ON o.Строка = h.Номер "
            "WHERE o.Наименование = ? ORDER BY h.Ключ",
            {item});
        QStringList out;
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1,%2=%3").arg(r[0].toInt64()).arg(r[1].toInt64()).arg(r[2].toInt64());
        return out;
    }

    // Every table a write of the card reaches, row by row.
    QStringList stored()
    {
        // Used as a snapshot: taken before and after an action, two equal lists prove that no row
        // of these tables was added, removed or changed. The table name opens each entry, so a row
        // cannot be matched with one of another table. A table that a card write newly reaches has
        // to be added to the list.
        QStringList out;
        for (const char* table : {"Отчет", "Товары", "Цены", "ИсторияR", "Касса", "ЕдИзмерений", "Сетка"}) {
            // A table name cannot be bound as a parameter, so it goes into the SQL text; it comes
            // only from the fixed list above. Sorting by the first column gives both snapshots the
            // same order.
            const db::Recordset rs = db().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromUtf8(table)));
            for (const auto& r : rs.rows()) {
                QStringList cells{QString::fromUtf8(table)};
                for (const db::Value& v : r)
                    cells << v.toString();
                out << cells.join('|');
            }
        }
        return out;
    }

    // The catalogue opened from the toolbar with the item picked in its group.
    void openCatalogueOn(const char* group, const char* item)
    {
        // The window is looked up after the toolbar opens it, and the group is chosen before
        // rowOf, which searches the list as shown. Callers check for a fatal failure, since an
        // ASSERT here ends only this helper.
        shell::ToolbarButtonMenuClick("Товар");
        catalogue = forms::loadedForm<frmИнфтов>();
        ASSERT_NE(catalogue, nullptr);
        chooseOnCard(catalogue->Combo1, group);
        clickCell(catalogue->MSFТовар, rowOf(catalogue, item), 1);
    }

    int number = 0;
    frmИнфтов* catalogue = nullptr;
};

// The card shows no item once another group is chosen: each of its writes is refused and
// changes nothing, over an invoice as in the catalogue.
TEST_F(ItemOnScreen, AfterAnotherGroupIsChosenTheCardWritesNothing)
{
    purchase("Валенки", "5", "10", "14");
    const QString noItem = QStringLiteral("Не выбран товар! Операция не выполнена.");
    // One way to write from the card: a label for the trace, the presses that attempt it, the
    // exact messages expected, and whether it makes sense only in the catalogue.
    struct Write {
        const char* what;
        std::function<void(frmИнфтов*)> act;
        QStringList prompts;
        bool catalogueOnly;
    };
    // Two entries expect a message other than "no item": renaming a price name or a unit is
    // refused because the name in the box is not known. "Добавить" and "Изменить" press the same
    // Command7, which posts a line over an invoice and changes the item in the catalogue.
    const Write writes[] = {
        {"price save", [](frmИнфтов* c) {
             c->Combo3->setText("Розница");
             type(c->Text4, "99");
             click(c->Command6);
         }, {noItem}, false},
        {"price-name rename", [](frmИнфтов* c) {
             c->Combo3->setText("Опт");
             click(c->Command13);
         }, {"Такой цены нет! Операция не выполнена."}, false},
        {"unit rename", [](frmИнфтов* c) {
             c->Combo4->setText("КОР");
             click(c->Command8);
         }, {"Такой единицы измерения нет! Операция не выполнена."}, false},
        {"Добавить", [](frmИнфтов* c) {
             type(c->Text2, "Валенки");
             type(c->Text8, "1");
             type(c->Text3, "10");
             type(c->Text4, "14");
             click(c->Command7);
         }, {noItem}, false},
        {"Изменить", [](frmИнфтов* c) {
             type(c->Text2, "Пимы");
             type(c->Text3, "11");
             click(c->Command7);
         }, {noItem}, true},
        {"hide", [](frmИнфтов* c) { click(c->Command4); }, {noItem}, true},
        {"delete", [](frmИнфтов* c) { click(c->Command5); }, {noItem}, true},
    };
    // Over the invoice the four entries not marked catalogueOnly are run, in the catalogue all
    // seven, so the body runs 11 times. Each round opens its own card, and no state of the card is
    // relied on from the round before.
    for (const bool inCatalogue : {false, true}) {
        for (const Write& w : writes) {
            if (w.catalogueOnly && !inCatalogue)
                continue;
            SCOPED_TRACE(std::string(inCatalogue ? "catalogue: " : "card: ") + w.what);
            frmИнфтов* card = nullptr;
            if (inCatalogue) {
                shell::ToolbarButtonMenuClick("Товар");
                card = forms::loadedForm<frmИнфтов>();
            } else {
                toolbarItem("Закупка");
                choose(inv->Combo2, "СКЛАД");
                card = invoiceMenu(1, "mnuДобавить");
            }
            ASSERT_NE(card, nullptr);
            chooseOnCard(card->Combo1, "ОБУВЬ");
            // Валенки are really picked before the group changes. Without that there would be no
            // earlier item for a write to fall back on, and the refusals would prove little.
            clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
            ASSERT_EQ(card->Text2->Text(), "Валенки");
            chooseOnCard(card->Combo1, "ОДЕЖДА");
            EXPECT_EQ(card->Text2->Text(), "");
            EXPECT_EQ(card->Text4->Text(), "");
            // Two rows are the heading and one blank row: ОДЕЖДА has no goods yet.
            EXPECT_EQ(card->MSFТовар->Rows(), 2);
            EXPECT_EQ(card->MSFТовар->TextMatrix(1, 1), "");

            // Taken after the group change and just before the action, so a difference can come
            // only from the action itself. An OK is queued too: a write that did ask for
            // confirmation would go ahead and show up in the comparison.
            const QStringList before = stored();
            messages.clear();
            messages.answer(forms::vbOK);
            w.act(card);
            EXPECT_EQ(messages.prompts(), w.prompts);
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(pricesOf("Валенки"), QStringList{"Розница=14"});
            messages.clear();
        }
    }

    // A new item begun and let go by another group: a size grid made then is not stored.
    frmИнфтов* card = cardOverPurchaseInto("СКЛАД");
    ASSERT_NE(card, nullptr);
    // The name typed for Унты is dropped by the second choice of group, so the grid made next
    // belongs to no item. A single message is expected for the whole sequence of presses, and the
    // Сетка table is part of the snapshot.
    beginNewItem(card, "ОБУВЬ", "Унты");
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    const QStringList before = stored();
    click(card->Command1);
    type(card->Text7, "Детская");
    type(card->Text5, "30");
    click(card->Command9);
    click(card->Command11);
    EXPECT_EQ(messages.prompts(), QStringList{noItem});
    EXPECT_EQ(stored(), before);
}

// The catalogue shows Валенки while the last click anywhere falls on Унты in the invoice. The
// change must follow the window whose button is pressed, not the latest pick.
TEST_F(ItemOnScreen, TheCataloguesChangeGoesToItsOwnItemAfterALineIsClickedInTheInvoice)
{
    bootsInvoice();
    catalogueWithInvoice("Валенки");
    clickLine("Унты");
    type(catalogue->Text3, "11");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});

    EXPECT_EQ(lastPrices("Валенки"), "11/14");
    EXPECT_EQ(lastPrices("Унты"), "30/40");
    // The total is read from shared state, so it is zeroed first and an earlier value cannot pass
    // for this one. Had the cost gone to Унты, the sum would be 5 × 10 + 3 × 11 = 83 instead of
    // 145.
    Shared.Amount = db::Money();
    ComputeStockCapitalKeepingGoods();
    EXPECT_EQ(Shared.Amount, money("145"));  // 5 × 11 + 3 × 30
}

TEST_F(ItemOnScreen, TheCataloguesRenameGoesToItsOwnItemAfterALineIsDeletedInTheInvoice)
{
    // The extra line leaves Унты in the journal after one deletion. Their lines of 3 and 2 make 5;
    // the first is deleted, which leaves one line and a stock of 2.
    bootsInvoice(false, 1);
    catalogueWithInvoice("Валенки");
    messages.answer(forms::vbOK);
    const int felt = lineRow("Унты");
    clickCell(inv->MSFНакладная, felt, 2);
    invoiceMenu(felt, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить выделенную строку?"});
    messages.clear();

    type(catalogue->Text2, "Пимы");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    // The rename has to reach the journal and the stock table alike. One row of Пимы, one of Унты
    // and none of Валенки in both shows that the name moved once and touched nothing else.
    for (const char* table : {"Отчет", "Товары"}) {
        SCOPED_TRACE(table);
        const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE Наименование = ?").arg(QString::fromUtf8(table));
        EXPECT_EQ(scalar(sql, {"Пимы"}), 1);
        EXPECT_EQ(scalar(sql, {"Унты"}), 1);
        EXPECT_EQ(scalar(sql, {"Валенки"}), 0);
    }
    EXPECT_EQ(stock("Пимы", "СКЛАД"), 5);
    EXPECT_EQ(stock("Унты", "СКЛАД"), 2);
}

// One destructive catalogue button and what it should say and leave behind. The button is a
// pointer to a member of the form, so one test body can press either of them on whichever window
// is open.
struct NamesakeCase {
    const char* name;
    forms::CommandButton* frmИнфтов::*button;
    const char* question;
    const char* done;
    std::int64_t hiddenRows;  // rows of the catalogue's item in "УДАЛЕННЫЕ" afterwards
};

// GoogleTest finds this overload by the parameter's type and prints the case name in its messages;
// otherwise it would print the bytes of the struct.
void PrintTo(const NamesakeCase& c, std::ostream* os) { *os << c.name; }

class NamesakeOperation : public ItemOnScreen, public ::testing::WithParamInterface<NamesakeCase> {};

// Two items named Сапоги stand in different groups on one invoice. The catalogue shows the one in
// ОБУВЬ while the line clicked last is the one in ОДЕЖДА, so an action that went by name alone or
// by the latest pick would hit the wrong one.
TEST_P(NamesakeOperation, ActsOnTheCataloguesItemAndNamesItsGroup)
{
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    postIn(invoiceMenu(1, "mnuДобавить"), "ОБУВЬ", "Сапоги", "5", "10", "14");
    postIn(invoiceMenu(1, "mnuДобавить"), "ОДЕЖДА", "Сапоги", "2", "20", "25");
    // Kept from before the action, to show at the end that the namesake's code was neither dropped
    // nor replaced.
    const QString clothes = codeOf("Сапоги", "ОДЕЖДА");
    catalogueWithInvoice("Сапоги");
    clickLine("Сапоги", "ОДЕЖДА");

    messages.answer(forms::vbOK);
    // Member access binds tighter than the pointer-to-member operator, so this takes `button` from
    // the parameter first and then applies it to the catalogue.
    click(catalogue->*GetParam().button);
    EXPECT_EQ(messages.prompts(), (QStringList{QString::fromUtf8(GetParam().question), QString::fromUtf8(GetParam().done)}));

    // Adds the item's journal lines and stock rows in one group. The untouched namesake gives 1 +
    // 1 = 2, ОБУВЬ gives 0 after either action, and "УДАЛЕННЫЕ" gives 2 after hiding and 0 after
    // deleting.
    const QString ofGroup = "SELECT (SELECT count(*) FROM Отчет WHERE Группа = ?1 AND Наименование = 'Сапоги') + "
                            "(SELECT count(*) FROM Товары WHERE Группа = ?1 AND Наименование = 'Сапоги')";
    EXPECT_EQ(scalar(ofGroup, {"ОДЕЖДА"}), 2);
    EXPECT_EQ(scalar(ofGroup, {"ОБУВЬ"}), 0);
    EXPECT_EQ(scalar(ofGroup, {"УДАЛЕННЫЕ"}), GetParam().hiddenRows);
    EXPECT_EQ(scalar("SELECT Кво FROM Товары WHERE Группа = 'ОДЕЖДА' AND Наименование = 'Сапоги'"), 2);
    EXPECT_EQ(pricesOf("Сапоги", "ОДЕЖДА"), QStringList{"Розница=25"});
    EXPECT_EQ(codeOf("Сапоги", "ОДЕЖДА"), clothes);
}

// The last argument turns the case name into the test's suffix. Such names must be unique and hold
// only letters, digits or underscores, so a new case needs a `name` of that form.
INSTANTIATE_TEST_SUITE_P(
    HideAndDelete, NamesakeOperation,
    ::testing::Values(NamesakeCase{"Hide", &frmИнфтов::Command4, "Решили переместить Сапоги (ОБУВЬ) в удаленные?",
                                   "Товар перемещен", 2},
                      NamesakeCase{"Delete", &frmИнфтов::Command5, "Решили удалить Сапоги (ОБУВЬ)?", "Товар удален", 0}),
    [](const ::testing::TestParamInfo<NamesakeCase>& info) { return std::string(info.param.name); });

TEST_F(ItemOnScreen, TheCardsPriceGoesToItsOwnItemWhateverAnotherWindowPickedOrPrinted)
{
    bootsInvoice();
    frmОстатки* st = stockTaking();
    ASSERT_NE(st, nullptr);
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    // Choosing purchase and the warehouse again brings back the invoice posted above, with lines
    // in the order of posting: Валенки in row 1, Унты in row 2.
    ASSERT_EQ(lineRow("Унты"), 2);
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    const QString felt = codeOf("Унты");

    // Collects what gets opened while it lives, so it must exist before the steps run. One of them
    // prints the invoice, and the end of the test expects exactly one opening.
    excel::OpenScript opened;
    // Things a user may do in other windows between picking the item on the card and saving its
    // price. They are stored as functions and run one at a time in the loop, with the same card
    // left open throughout.
    const std::pair<const char*, std::function<void()>> meanwhile[] = {
        {"a line clicked in the invoice", [&] { clickLine("Унты"); }},
        {"the other item counted beside the card", [&] { countRemain(st, "Унты", "3"); }},
        {"the invoice printed", [&] { inv->Command2->Press(); }},
        {"a counterparty picked", [&] {
             shell::SchemeButtonClick("Command12");
             forms::loadedForm<frmКонтрагенты>()->Command6->Press();
             // The window is looked up again after Command6, since a press may load it afresh and
             // a pointer taken earlier would then be stale.
             frmКонтрагенты* parties = forms::loadedForm<frmКонтрагенты>();
             choose(parties->Combo2, "ПОКУПАТЕЛЬ");
             parties->Command4->Press();
         }},
    };
    // The price rises by one per step, from 15 to 18. The box must show the price saved in the
    // round before, starting with 14 from the purchase, so a save that was lost or went elsewhere
    // also shows in the next round.
    int price = 15;
    for (const auto& [what, step] : meanwhile) {
        SCOPED_TRACE(what);
        step();
        messages.clear();
        // Checks the premise: the step has left the shared item code on something other than
        // Валенки. If it still matched, a save that used the shared code would pass unnoticed.
        ASSERT_NE(Shared.ItemCode, codeOf("Валенки"));
        // The price looked up for the name is the card's item's.
        chooseOnCard(card->Combo3, "Розница");
        EXPECT_EQ(card->Text4->Text(), QString::number(price - 1));
        type(card->Text4, QString::number(price));
        click(card->Command6);
        EXPECT_EQ(messages.prompts(), QStringList{});
        EXPECT_EQ(pricesOf("Валенки"), QStringList{"Розница=" + QString::number(price)});
        // Read as raw text, the money column holds ten-thousandths, so a price of 15 is stored as
        // 150000. The journal line has to follow the price list, not only Цены.
        EXPECT_EQ(text("SELECT ЦенаР FROM Отчет WHERE Наименование = 'Валенки'"), QString::number(price * 10000));
        EXPECT_EQ(pricesOf("Унты"), QStringList{"Розница=40"});
        EXPECT_EQ(lastPrices("Унты"), "30/40");
        EXPECT_EQ(codeOf("Унты"), felt);
        ++price;
    }
    EXPECT_EQ(opened.opened().size(), 1u);
}

// The two windows are picked in opposite ways: Валенки in the invoice, then Унты on the card.
// Payment belongs to the invoice, so its question and its write must name Валенки though Унты were
// picked last.
TEST_F(ItemOnScreen, PayingThePickedLineNamesItsOwnItemAfterAPickOnTheCard)
{
    bootsInvoice(true);
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    clickLine("Валенки");
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Унты"), 1);

    messages.answer(forms::vbOK);
    invoiceMenu(lineRow("Валенки"), "mnuОплатить");
    EXPECT_EQ(messages.prompts(), QStringList{"Дата оплаты = " + forms::FormatShortDate(inv->DTPicker2->Value()) +
                                              ". Оплатить Валенки ?"});
    // Joins the journal line with its cash row and glues the two payment marks together. "ФФ"
    // therefore means both tables were marked as paid, "ОО" that neither was; a mixed pair would
    // mean that only one was updated.
    const QString paid = "SELECT o.ФормаОп || k.ФормаОп FROM Отчет o JOIN Касса k ON k.Ключ = o.Строка "
                         "WHERE o.Наименование = ?";
    EXPECT_EQ(text(paid, {"Валенки"}), "ФФ");
    EXPECT_EQ(text(paid, {"Унты"}), "ОО");
}

TEST_F(ItemOnScreen, ARenameOfThePriceNameRightAfterASaveRenamesTheNameShown)
{
    purchase("Валенки", "5", "10", "14");
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    card->Combo3->setText("Опт");
    type(card->Text4, "12");
    click(card->Command6);
    // After the save the box shows "Опт" while the first entry of its list is "Розница". A rename
    // that took the first entry as the old name would turn out differently: "Оптовая=14" and
    // "Опт=12".
    ASSERT_EQ(card->Combo3->Text(), "Опт");
    ASSERT_EQ(card->Combo3->List(0), "Розница");

    // The new name is typed over the one shown, so the rename has to know which name stood there
    // before. Key order in the result also shows that the row was renamed in place, not deleted
    // and added.
    card->Combo3->setText("Оптовая");
    click(card->Command13);
    EXPECT_EQ(messages.prompts(), QStringList{"Изменения внесены!"});
    EXPECT_EQ(pricesOf("Валенки"), (QStringList{"Розница=14", "Оптовая=12"}));
}

TEST_F(ItemOnScreen, AnItemKeepsItsUnitThroughASaleAndACatalogueChange)
{
    frmИнфтов* card = cardOverPurchaseInto("СКЛАД");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    click(card->Check1);
    type(card->Text2, "Сапоги");
    // "ШТ" is the first entry of the list, so the item is given another unit on purpose. A box
    // that fell back to its first entry during a later write would show up as "ШТ".
    ASSERT_EQ(card->Combo4->List(0), "ШТ");
    chooseOnCard(card->Combo4, "ПАРА");
    type(card->Text8, "5");
    type(card->Text3, "10");
    type(card->Text4, "14");
    card->Combo3->setText("Розница");
    click(card->Command7);
    ASSERT_EQ(messages.prompts(), QStringList{});
    // Collects the unit of every stock row of the item, so a plain "ПАРА" means one row with the
    // right unit. The same query is asked after posting, after the sale and after the catalogue's
    // change.
    const QString unit = "SELECT group_concat(ЕдИзм) FROM Товары WHERE Наименование = 'Сапоги'";
    ASSERT_EQ(text(unit), "ПАРА");

    sale("Сапоги", "1");
    EXPECT_EQ(text(unit), "ПАРА");
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 3), "пара");

    ASSERT_NO_FATAL_FAILURE(openCatalogueOn("ОБУВЬ", "Сапоги"));
    EXPECT_EQ(catalogue->Combo4->Text(), "ПАРА");
    type(catalogue->Text3, "11");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(text(unit), "ПАРА");
    EXPECT_EQ(lastPrices("Сапоги"), "11/14");
}

// Two deletions or moves that cannot be carried out, each ending in a message that says why. In
// the first the item has a stock row but no journal lines; in the second it is no longer in the
// group the card shows.
TEST_F(ItemOnScreen, AnItemWithoutLinesIsNotHiddenAndANoOpDeletionSaysSo)
{
    purchase("Валенки", "5", "10", "14");
    purchase("Унты", "3", "30", "40");
    // Валенки lose their only line: the stock row stays at 0.
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    clickLine("Валенки");
    messages.answer(forms::vbOK);
    invoiceMenu(lineRow("Валенки"), "mnuУдалить");
    messages.clear();
    // The premise of the first half: no journal line is left, yet the stock row remains with a
    // quantity of 0, so the item can still be picked in the catalogue.
    ASSERT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Валенки'"), 0);
    ASSERT_EQ(stock("Валенки", "СКЛАД"), 0);

    ASSERT_NO_FATAL_FAILURE(openCatalogueOn("ОБУВЬ", "Валенки"));
    messages.answer(forms::vbOK);
    click(catalogue->Command4);
    EXPECT_EQ(messages.prompts(),
              (QStringList{"Решили переместить Валенки (ОБУВЬ) в удаленные?",
                           "Этот товар не встречается в накладных, и вернуть его из удаленных будет нельзя! "
                           "Операция не выполнена."}));
    EXPECT_EQ(text("SELECT Группа FROM Товары WHERE Наименование = 'Валенки'"), "ОБУВЬ");
    EXPECT_GT(rowOf(catalogue, "Валенки"), 0);
    messages.clear();

    // Унты hidden behind the card's back, and "Удалить полностью" pressed on the card that still
    // shows them in ОБУВЬ.
    clickCell(catalogue->MSFТовар, rowOf(catalogue, "Унты"), 1);
    // Called directly, not through the card's button, so the card is not told and still shows Унты
    // in ОБУВЬ.
    ASSERT_EQ(MoveGoodsToDeleted("ОБУВЬ", "Унты"), HideResult::Hidden);
    ASSERT_EQ(text("SELECT Группа FROM Товары WHERE Наименование = 'Унты'"), "УДАЛЕННЫЕ");
    messages.answer(forms::vbOK);
    click(catalogue->Command5);
    EXPECT_EQ(messages.prompts(), (QStringList{"Решили удалить Унты (ОБУВЬ)?", "Такого товара нет! Операция не выполнена."}));
    // The deletion looked in ОБУВЬ and found nothing there. The hidden item of the same name keeps
    // its journal line and its price, which a deletion by name alone would have taken.
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Унты' AND Группа = 'УДАЛЕННЫЕ'"), 1);
    EXPECT_EQ(pricesOf("Унты", "УДАЛЕННЫЕ"), QStringList{"Розница=40"});
}

// After a deletion the boxes must hold the item that became current. If they kept the deleted one,
// the next change typed into them would be aimed at an item that no longer exists.
TEST_F(ItemOnScreen, AfterADeletionTheCatalogueShowsTheItemItGoesOnWith)
{
    purchase("Валенки", "5", "10", "14");
    purchase("Сапоги", "3", "30", "40");
    ASSERT_NO_FATAL_FAILURE(openCatalogueOn("ОБУВЬ", "Сапоги"));
    messages.answer(forms::vbOK);
    click(catalogue->Command5);
    ASSERT_EQ(messages.prompts(), (QStringList{"Решили удалить Сапоги (ОБУВЬ)?", "Товар удален"}));
    messages.clear();

    // The list's current row goes on: its item, not the deleted one, fills the boxes a change is typed into.
    EXPECT_EQ(catalogue->Text2->Text(), "Валенки");
    EXPECT_EQ(catalogue->Text3->Text(), "10");
    type(catalogue->Text3, "11");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(lastPrices("Валенки"), "11/14");
    // Only Валенки may be left in the stock table: the change neither brought the deleted item
    // back nor made another.
    EXPECT_EQ(scalar("SELECT count(*) FROM Товары WHERE Наименование <> 'Валенки'"), 0);

    // The last item deleted: the boxes are empty and a change is refused.
    messages.answer(forms::vbOK);
    click(catalogue->Command5);
    messages.clear();
    EXPECT_EQ(catalogue->Text2->Text(), "");
    type(catalogue->Text2, "Валенки");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран товар! Операция не выполнена."});
    // Counts cannot be negative, so a sum of 0 means that both tables are empty and the refused
    // change created nothing.
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет") + scalar("SELECT count(*) FROM Товары"), 0);
}

TEST_F(ItemOnScreen, AfterAHideTheCatalogueShowsTheItemItGoesOnWith)
{
    purchase("Валенки", "5", "10", "14");
    purchase("Унты", "3", "30", "40");
    ASSERT_NO_FATAL_FAILURE(openCatalogueOn("ОБУВЬ", "Валенки"));
    // Hiding raises two messages, the question and the notice that it was done, and an answer is
    // queued for each.
    messages.answer(forms::vbOK);
    messages.answer(forms::vbOK);
    click(catalogue->Command4);
    ASSERT_EQ(messages.prompts(), (QStringList{"Решили переместить Валенки (ОБУВЬ) в удаленные?", "Товар перемещен"}));
    messages.clear();

    // The list, the group box and the card all show the item that is left.
    EXPECT_EQ(rowOf(catalogue, "Валенки"), -1);
    EXPECT_EQ(catalogue->Combo1->Text(), "ОБУВЬ");
    EXPECT_EQ(catalogue->Text2->Text(), "Унты");
    EXPECT_EQ(catalogue->Text3->Text(), "30");
    type(catalogue->Text3, "31");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(lastPrices("Унты"), "31/40");
    // Hidden items keep their lines. lastPrices goes by name, so it still finds this one, and the
    // unchanged cost of 10 shows that the 31 went to Унты alone.
    EXPECT_EQ(lastPrices("Валенки"), "10/14");
    EXPECT_EQ(text("SELECT Группа FROM Товары WHERE Наименование = 'Валенки'"), "УДАЛЕННЫЕ");

    // The last item hidden: the card shows none and a change is refused.
    messages.answer(forms::vbOK);
    click(catalogue->Command4);
    messages.clear();
    EXPECT_EQ(catalogue->Text2->Text(), "");
    EXPECT_EQ(catalogue->MSFТовар->TextMatrix(1, 1), "");
    // Taken after the last item was hidden, so it already holds both items in "УДАЛЕННЫЕ". The
    // refused change must not reach them even though the name typed is that of one of them.
    const QStringList before = stored();
    type(catalogue->Text2, "Унты");
    type(catalogue->Text3, "32");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран товар! Операция не выполнена."});
    EXPECT_EQ(stored(), before);
}

TEST_F(ItemOnScreen, AChangeOfAnItemGoneFromItsGroupSaysSoAndWritesNothing)
{
    purchase("Валенки", "5", "10", "14");
    ASSERT_NO_FATAL_FAILURE(openCatalogueOn("ОБУВЬ", "Валенки"));
    // Hidden behind the card's back.
    ASSERT_EQ(MoveGoodsToDeleted("ОБУВЬ", "Валенки"), HideResult::Hidden);
    // The hide itself writes, so the snapshot follows it and covers only the change pressed on the
    // stale card. The message names the group that was searched.
    const QStringList before = stored();
    type(catalogue->Text2, "Пимы");
    type(catalogue->Text3, "11");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{"Такого товара нет в группе ОБУВЬ! Изменения не внесены."});
    EXPECT_EQ(stored(), before);
}

// One kind of invoice: its toolbar mode, its two parties, the side that holds the stock, and what
// the card and the journal should show. `caption` keeps a %1 that is filled with the warehouse
// before and after the move.
struct FollowCase {
    const char* mode;
    const char* from;
    const char* to;
    bool toSide;  // the invoice's party that holds the stock is its КОМУ
    const char* caption;
    const char* posted;  // the parties of the line posted after the move
    const char* name;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.mode; }

// Keeps the helpers of ItemOnScreen and adds the case as a parameter, so the same walk is run for
// each kind of invoice.
class CardFollowsItsInvoice : public ItemOnScreen, public ::testing::WithParamInterface<FollowCase> {};

// The invoice moves to another warehouse while the card is open: the card's caption and list
// name that warehouse, before and after the line is posted there.
TEST_P(CardFollowsItsInvoice, ToTheWarehouseItsLineGoesTo)
{
    const FollowCase& c = GetParam();
    // Five bought into СКЛАД and three moved to МАГАЗИН leave 2 and 3. The two warehouses hold
    // different quantities, so the figure in the card's list tells which of them it shows.
    purchase("Валенки", "5", "10", "14");
    toolbarItem("Перемещение");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "МАГАЗИН");
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "3");

    toolbarItem(QString::fromUtf8(c.mode));
    choose(inv->Combo1, QString::fromUtf8(c.from));
    choose(inv->Combo2, QString::fromUtf8(c.to));
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Caption(), QString::fromUtf8(c.caption).arg("СКЛАД"));
    chooseOnCard(card->Combo1, "ОБУВЬ");
    EXPECT_EQ(listed(card), QStringList{"Валенки=2"});
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);

    // The invoice's warehouse becomes МАГАЗИН: another invoice.
    choose(c.toSide ? inv->Combo2 : inv->Combo1, "МАГАЗИН");
    // Both the caption and the list must change without a touch on the card, while the picked item
    // stays, so the line can be posted without picking it again.
    EXPECT_EQ(card->Caption(), QString::fromUtf8(c.caption).arg("МАГАЗИН"));
    EXPECT_EQ(listed(card), QStringList{"Валенки=3"});
    EXPECT_EQ(card->Text2->Text(), "Валенки");

    type(card->Text8, "1");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 2);
    // A purchase or a buyer's return brings goods in, 3 + 1 = 4; a sale or a return to the
    // supplier takes them out, 3 - 1 = 2. СКЛАД stays at 2 in either case, since the line was
    // posted after the move.
    EXPECT_EQ(stock("Валенки", "МАГАЗИН"), c.toSide ? 4 : 2);
    EXPECT_EQ(text("SELECT Откого || '>' || Кому FROM Отчет ORDER BY Код DESC LIMIT 1"), QString::fromUtf8(c.posted));
    EXPECT_EQ(card->Caption(), QString::fromUtf8(c.caption).arg("МАГАЗИН"));
    EXPECT_EQ(listed(card), storedList("ОБУВЬ", "МАГАЗИН"));
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
}

// Covers both directions: in two modes the warehouse is the receiving party, in the other two the
// giving one. That is what `toSide` separates, both in the box to change and in the stock
// expected.
INSTANTIATE_TEST_SUITE_P(
    Modes, CardFollowsItsInvoice,
    ::testing::Values(
        FollowCase{"Закупка", "ПОСТАВЩИК", "СКЛАД", true, "Режим = Закупка на склад: %1", "ПОСТАВЩИК>МАГАЗИН", "Purchase"},
        FollowCase{"Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", false, "Режим = Продажа со склада: %1", "МАГАЗИН>ПОКУПАТЕЛЬ", "Sale"},
        FollowCase{"Возврат покупателя", "ПОКУПАТЕЛЬ", "СКЛАД", true, "Режим = Возврат покупателя на склад: %1",
                   "ПОКУПАТЕЛЬ>МАГАЗИН", "ReturnFromBuyer"},
        FollowCase{"Возврат поставщику", "СКЛАД", "ПОСТАВЩИК", false, "Режим = Возврат поставщику со склада: %1",
                   "МАГАЗИН>ПОСТАВЩИК", "ReturnToSupplier"}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

// The sale of 3 out of 4 leaves 1; deleting its line brings the stock back to 4. The card must
// show this at once, yet the quantity 1 and cost 12 already typed for the next line belong to the
// user and must survive the refresh.
TEST_F(ItemOnScreen, TheCardListsTheStockAfterALineIsDeletedInTheInvoiceAndKeepsWhatIsTyped)
{
    purchase("Валенки", "4", "10", "14");
    toolbarItem("Продажа");
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "ПОКУПАТЕЛЬ");
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    postOnCard(card, "Валенки", "3");
    ASSERT_EQ(listed(card), QStringList{"Валенки=1"});
    // The next line begun on the card.
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "1");
    type(card->Text3, "12");

    clickLine("Валенки");
    messages.answer(forms::vbOK);
    invoiceMenu(lineRow("Валенки"), "mnuУдалить");
    ASSERT_EQ(messages.prompts(), QStringList{"Удалить выделенную строку?"});
    messages.clear();
    ASSERT_EQ(stock("Валенки", "СКЛАД"), 4);
    EXPECT_EQ(listed(card), QStringList{"Валенки=4"});
    // Refilling the list must also leave its current row on the picked item, so that the row and
    // the boxes beside it keep speaking of the same goods.
    EXPECT_EQ(card->MSFТовар->TextMatrix(card->MSFТовар->Row(), 1), "Валенки");
    EXPECT_EQ(card->Text2->Text(), "Валенки");
    EXPECT_EQ(card->Text8->Text(), "1");
    EXPECT_EQ(card->Text3->Text(), "12");

    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    // The line begun before the deletion is now posted against the refreshed stock: 4 - 1 = 3.
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    EXPECT_EQ(listed(card), QStringList{"Валенки=3"});
}

TEST_F(ItemOnScreen, TheCatalogueListsTheStockAfterADeletionACountAndWhenTheUserComesBack)
{
    bootsInvoice(false, 1);
    catalogueWithInvoice("Валенки");
    ASSERT_EQ(listed(catalogue), (QStringList{"Валенки=5", "Унты=5"}));
    // Typed but not saved, and left in the box through the refreshes that follow. The save at the
    // end shows that none of them put the old cost of 10 back.
    type(catalogue->Text3, "11");

    // A purchase line of Унты deleted in the invoice opened from the history.
    const int felt = lineRow("Унты");
    clickCell(inv->MSFНакладная, felt, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(felt, "mnuУдалить");
    messages.clear();
    EXPECT_EQ(listed(catalogue), storedList("ОБУВЬ"));
    // The deleted line is the first one, of 3 pieces, so 5 - 3 = 2 remain. The fixed figures stand
    // beside the comparison with storedList to show that the store itself is right, not only equal
    // to the list.
    EXPECT_EQ(listed(catalogue), (QStringList{"Валенки=5", "Унты=2"}));

    // Унты counted beside the catalogue.
    frmОстатки* st = stockTaking();
    ASSERT_NE(st, nullptr);
    countRemain(st, "Унты", "1");
    messages.clear();
    EXPECT_EQ(listed(catalogue), (QStringList{"Валенки=5", "Унты=1"}));

    // Stock changed where nothing tells: the list is right when the user comes back to it.
    db().execute("UPDATE Товары SET Кво = 7 WHERE Наименование = 'Валенки'");
    // A direct update tells no window, so only the return to the window can prompt a new read of
    // the list.
    comeBackTo(catalogue);
    EXPECT_EQ(listed(catalogue), (QStringList{"Валенки=7", "Унты=1"}));
    EXPECT_EQ(catalogue->Text2->Text(), "Валенки");
    EXPECT_EQ(catalogue->Text3->Text(), "11");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(lastPrices("Валенки"), "11/14");
}

// A day with the card over an invoice, the stock-taking window and later the catalogue over an
// invoice from the history: after each step every caption and goods list shows what is stored.
TEST_F(ItemOnScreen, ADayWhereEveryGoodsListAndCaptionShowsWhatIsStored)
{
    purchase("Валенки", "5", "10", "14");
    frmОстатки* st = stockTaking();
    ASSERT_NE(st, nullptr);
    frmИнфтов* card = cardOverPurchaseInto("СКЛАД");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    // The list is compared with a fresh query, not with fixed figures, so the same check serves
    // after any step. Only the warehouse that the invoice now points to has to be named.
    auto shows = [&](const char* warehouse) {
        EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: " + QString::fromUtf8(warehouse));
        EXPECT_EQ(listed(card), storedList("ОБУВЬ", QString::fromUtf8(warehouse)));
    };
    shows("СКЛАД");

    // Traces in one scope add up: a failure further down prints this text along with those of the
    // later steps, so the latest text tells where the test had got to.
    SCOPED_TRACE("a line into another warehouse");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    choose(inv->Combo2, "МАГАЗИН");
    shows("МАГАЗИН");
    type(card->Text8, "2");
    click(card->Command7);
    ASSERT_EQ(messages.prompts(), QStringList{});
    shows("МАГАЗИН");
    ASSERT_EQ(stock("Валенки", "МАГАЗИН"), 2);

    SCOPED_TRACE("a count beside the card, and back to the first warehouse");
    // The count corrects СКЛАД from 5 to 4 while the card stands on МАГАЗИН, whose list must stay
    // as it was. The new figure shows only after the invoice goes back to СКЛАД.
    countRemain(st, "Валенки", "4");
    messages.clear();
    shows("МАГАЗИН");
    choose(inv->Combo2, "СКЛАД");
    shows("СКЛАД");
    EXPECT_EQ(listed(card), QStringList{"Валенки=4"});

    SCOPED_TRACE("the first invoice's line deleted");
    choose(inv->Combo2, "СКЛАД");
    clickLine("Валенки");
    messages.answer(forms::vbOK);
    invoiceMenu(lineRow("Валенки"), "mnuУдалить");
    messages.clear();
    shows("СКЛАД");
    // The count wrote off one piece of the five, and deleting the purchase then takes all five
    // away: 5 - 1 - 5 = -1. A negative remain is shown as stored.
    EXPECT_EQ(listed(card), QStringList{"Валенки=-1"});

    SCOPED_TRACE("the catalogue over the invoice of the shop's line");
    catalogueWithInvoice("Валенки");
    // The catalogue belongs to no invoice, so its caption is fixed and its list is the sum over
    // the warehouses.
    auto all = [&] {
        EXPECT_EQ(catalogue->Caption(), "Информация о товаре");
        EXPECT_EQ(listed(catalogue), storedList("ОБУВЬ"));
    };
    all();
    countRemain(st, "Валенки", "0");
    messages.clear();
    all();
    ASSERT_GT(inv->MSFНакладная->Rows(), 2);
    const std::int64_t lines = count("Отчет");
    clickCell(inv->MSFНакладная, 1, 2);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuУдалить");
    messages.clear();
    EXPECT_EQ(count("Отчет"), lines - 1);
    all();
}

// The stock-taking list beside the invoice: a sale, a new item and a deleted line show in its
// "Старый остаток" as stored, while the counts typed and entered, the cell and the warehouse stay.
TEST_F(ItemOnScreen, TheStockTakingListShowsTheStockAsStoredAndKeepsWhatIsTyped)
{
    bootsInvoice();
    frmОстатки* st = stockTaking();
    ASSERT_NE(st, nullptr);
    // Column 3 holds the old remain and column 2 the count. A "-" stands for an item without a
    // row, which keeps it apart from a cell that exists but is empty. The row is looked up anew at
    // each call, because a refresh may move it.
    auto oldRemain = [&](const QString& item) {
        const int row = countRowOf(st, item);
        return row > 0 ? st->MSFlexGrid1->TextMatrix(row, 3) : QStringLiteral("-");
    };
    auto counted = [&](const QString& item) {
        const int row = countRowOf(st, item);
        return row > 0 ? st->MSFlexGrid1->TextMatrix(row, 2) : QStringLiteral("-");
    };
    ASSERT_EQ(oldRemain("Валенки"), "5");
    countRemain(st, "Унты", "2");
    ASSERT_EQ(messages.prompts(), QStringList{});
    // The count of 2 is already entered, yet the old remain still reads 3, as it was when the list
    // was read. The sale below makes the list read again, and from then on it shows 2.
    ASSERT_EQ(oldRemain("Унты"), "3");
    // Валенки's count typed, not entered yet.
    clickCell(st->MSFlexGrid1, countRowOf(st, "Валенки"), 2);
    // Keys go to the cell without Return, so the count exists only in the grid. This is the state
    // a refresh could most easily destroy.
    QTest::keyClicks(st->MSFlexGrid1, "3");

    sale("Валенки", "1");
    EXPECT_EQ(oldRemain("Валенки"), "4");
    EXPECT_EQ(oldRemain("Унты"), "2");
    EXPECT_EQ(counted("Валенки"), "3");
    EXPECT_EQ(counted("Унты"), "2");
    EXPECT_EQ(st->Combo1->Text(), "СКЛАД");

    // A new item in the counted warehouse gets its row; the others keep theirs.
    purchase("Бурки", "6", "20", "25");
    EXPECT_EQ(oldRemain("Бурки"), "6");
    EXPECT_EQ(counted("Валенки"), "3");
    EXPECT_EQ(counted("Унты"), "2");
    // Stock of another warehouse changes nothing here.
    toolbarItem("Закупка");
    choose(inv->Combo2, "МАГАЗИН");
    // Goods bought into МАГАЗИН must not add a row here, since the window counts СКЛАД.
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Пимы", "7", "5", "6");
    EXPECT_EQ(oldRemain("Пимы"), "-");
    EXPECT_EQ(oldRemain("Валенки"), "4");

    // The count typed goes on where it was and is entered against the stock as stored.
    ASSERT_EQ(st->MSFlexGrid1->Row(), countRowOf(st, "Валенки"));
    // Row and column are both checked before Return is pressed, because the key acts on the
    // current cell: had a refresh moved it, the count would be entered for another item.
    ASSERT_EQ(st->MSFlexGrid1->Col(), 2);
    QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 3);
    // The count of 3 is set against the stored 4, so one piece is written off. Against the 5 first
    // read it would have been two.
    EXPECT_EQ(scalar("SELECT Кво FROM Отчет WHERE Откого = 'Списание' AND Наименование = 'Валенки'"), 1);
    // The window's own count leaves the remain shown as it was read.
    EXPECT_EQ(oldRemain("Валенки"), "4");
    EXPECT_EQ(counted("Валенки"), "3");
}

// A supplier added from the invoice loads the invoice window afresh: the open card goes on with
// it, its caption and list follow the invoice shown, and its line goes into that invoice.
TEST_F(ItemOnScreen, TheCardGoesOnWithTheInvoiceWindowLoadedAfreshForANewSupplier)
{
    purchase("Валенки", "5", "10", "14");
    frmИнфтов* card = cardOverPurchaseInto("МАГАЗИН");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");

    click(inv->Command3);
    frmКонтрагенты* parties = forms::loadedForm<frmКонтрагенты>();
    ASSERT_NE(parties, nullptr);
    parties->Command5->Press();
    // Looked up again after the press, as the window may have been loaded afresh. The same is done
    // for `inv` once the supplier has been added.
    parties = forms::loadedForm<frmКонтрагенты>();
    parties->Combo2->setText("ПОСТАВЩИК 2");
    parties->Command1->Press();
    ASSERT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    messages.clear();
    forms::loadedForm<frmКонтрагенты>()->Command4->Press();
    // The earlier pointer belongs to the window that was replaced, so it must be renewed before
    // inv is used again. The card, in contrast, is the same object throughout.
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    choose(inv->Combo1, "ПОСТАВЩИК 2");
    choose(inv->Combo2, "СКЛАД");
    EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: СКЛАД");
    EXPECT_EQ(listed(card), QStringList{"Валенки=5"});

    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "2");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 7);
    const db::Recordset line = db().query("SELECT Откого, Кому, Номер FROM Отчет ORDER BY Код DESC LIMIT 1");
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line[0].toString() + ">" + line[1].toString(), "ПОСТАВЩИК 2>СКЛАД");
    // The number is matched with a space after it, so that a line of invoice 1 is not taken for
    // one of invoice 12.
    EXPECT_TRUE(inv->Label1->Caption().contains("№ " + QString::number(line[2].toInt64()) + " "))
        << inv->Label1->Caption().toStdString();
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
    // Three rows are the heading, the one new line and the closing row. The invoice of the first
    // supplier, with its own line of Валенки, has not been mixed in.
    EXPECT_EQ(inv->MSFНакладная->Rows(), 3);
    EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: СКЛАД");
    EXPECT_EQ(listed(card), QStringList{"Валенки=7"});

    // Closed, the invoice takes no line, and the card says why.
    forms::Unload<frmНакладные>();
    // The window is gone, so the pointer is cleared to keep a later helper from reaching into it.
    inv = nullptr;
    type(card->Text8, "1");
    const QStringList before = stored();
    click(card->Command7);
    ASSERT_EQ(messages.prompts().size(), 1);
    EXPECT_TRUE(messages.prompts().front().startsWith("Строка не записана: накладная")) << messages.prompts().front().toStdString();
    EXPECT_EQ(stored(), before);
}

// The card holds an unposted new item with its grid and sizes while the invoice looks at a line
// with a different grid or none. The line posted must take its grid from the card; both directions
// are tried, sized after plain and plain after sized.
TEST_F(ItemOnScreen, ANewItemIsPostedWithTheGridChosenOnItsCardWhateverLineWasLookedAt)
{
    purchase("Валенки", "5", "10", "14");
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    beginNewItem(card, "ОДЕЖДА", "Костюм");
    chooseOnCard(card->Combo2, "Костюмы");
    // The quantities by size, 2 and 3, add up to the 5 typed as the line's quantity.
    typeCell(card, 1, 1, "2");
    typeCell(card, 2, 2, "3");
    leaveGrid(card);
    typeLine(card, "5", "100", "150");
    clickLine("Валенки");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(gridOf("Костюм"), "R|Костюмы");
    EXPECT_EQ(sizesPosted("Костюм"), (QStringList{"1,1=2", "2,2=3"}));
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 5);
    EXPECT_EQ(pricesOf("Костюм", "ОДЕЖДА"), QStringList{"Розница=150"});
    EXPECT_NE(codeOf("Костюм", "ОДЕЖДА"), codeOf("Валенки"));
    // The invoice shows the line with its sizes.
    clickLine("Костюм");
    ASSERT_TRUE(inv->MSFСетка->isVisible());
    // The two cells are joined into one string, so "23" checks both the 2 at height 1, size 1 and
    // the 3 at height 2, size 2.
    EXPECT_EQ(inv->MSFСетка->TextMatrix(1, 1) + inv->MSFСетка->TextMatrix(2, 2), "23");

    // The other way round: a new item without a grid after the sized line was looked at.
    beginNewItem(card, "ОДЕЖДА", "Шапка");
    typeLine(card, "2", "20", "30");
    clickLine("Костюм");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    // No grid and no size rows: the new item has taken nothing from Костюм, whose line was the
    // last one looked at.
    EXPECT_EQ(gridOf("Шапка"), "F|");
    EXPECT_EQ(stock("Шапка", "СКЛАД"), 2);
    EXPECT_EQ(sizesPosted("Шапка"), QStringList{});
    EXPECT_EQ(lineRow("Шапка"), 3);
}

TEST_F(ItemOnScreen, ANameTypedOverAPickedItemIsNotPostedUnderItsCode)
{
    purchase("Валенки", "5", "10", "14");
    frmИнфтов* card = cardOverPurchaseInto("СКЛАД");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    // The card now shows a new name over the code of the picked item. Posting it as it stands
    // could put Унты under the code of Валенки, so the press must be refused and store nothing.
    type(card->Text2, "Унты");
    typeLine(card, "1", "30", "40");
    const QStringList before = stored();
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись не произведена! Товара \"Унты\" нет в группе ОБУВЬ: выберите его "
                                              "в списке или отметьте \"Товар новый?\"."});
    EXPECT_EQ(stored(), before);
    messages.clear();

    // As a new item it gets a code and a price of its own.
    beginNewItem(card, "ОБУВЬ", "Унты");
    typeLine(card, "1", "30", "40");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    // Separate codes are what keep the prices apart, since pricesOf reads by code. Валенки must
    // come through with their price, their last line and their stock of 5 unchanged.
    EXPECT_NE(codeOf("Унты"), codeOf("Валенки"));
    EXPECT_EQ(pricesOf("Валенки"), QStringList{"Розница=14"});
    EXPECT_EQ(pricesOf("Унты"), QStringList{"Розница=40"});
    EXPECT_EQ(lastPrices("Валенки"), "10/14");
    EXPECT_EQ(stock("Унты", "СКЛАД"), 1);
    EXPECT_EQ(stock("Валенки", "СКЛАД"), 5);
}

// Two independent choices, how the grid came to the card and which other button is pressed before
// posting; together they give the four cases below.
struct KeptGridCase {
    const char* name;
    bool defineGrid;   // made with "Создать сетку" … "Готово", else chosen from the box
    bool unitPlus;     // the unit "+" pressed in between, else the price save
};

void PrintTo(const KeptGridCase& c, std::ostream* os) { *os << c.name; }

class NewItemKeepsItsGrid : public ItemOnScreen, public ::testing::WithParamInterface<KeptGridCase> {};

TEST_P(NewItemKeepsItsGrid, ThroughAPriceSaveOrANewUnit)
{
    const KeptGridCase& c = GetParam();
    frmИнфтов* card = cardOverPurchaseInto("СКЛАД");
    ASSERT_NE(card, nullptr);
    beginNewItem(card, "ОДЕЖДА", "Костюм");
    QString grid = "Костюмы";
    if (c.defineGrid) {
        grid = "Тройка";
        click(card->Command1);
        type(card->Text7, grid);
        // The grid made here has two sizes and a single height, so its cells are (1,1) and (1,2).
        // The test later types into just those two, which exist in both the made and the chosen
        // grid.
        for (const char* size : {"46", "48"}) {
            type(card->Text5, QString::fromUtf8(size));
            click(card->Command9);
        }
        type(card->Text6, "170");
        click(card->Command10);
        click(card->Command11);
        ASSERT_EQ(messages.prompts(), QStringList{});
    } else {
        chooseOnCard(card->Combo2, grid);
    }
    // The caption shows the grid's name in capitals, while the stored name, checked further down,
    // keeps the case it was typed in.
    ASSERT_EQ(card->Label1->Caption(), "Размерная сетка: " + grid.toUpper());

    if (c.unitPlus) {
        card->Combo4->setText("КОМПЛ");
        click(card->Command14);
        EXPECT_EQ(messages.prompts(), QStringList{"Новая единица измерения добавлена!"});
    } else {
        // A price is saved for an item that is not posted yet. The save must pass without a
        // message and leave the grid on the card, and the item must end up with one price, not
        // two.
        card->Combo3->setText("Розница");
        type(card->Text4, "150");
        click(card->Command6);
        EXPECT_EQ(messages.prompts(), QStringList{});
    }
    messages.clear();

    typeCell(card, 1, 1, "2");
    typeCell(card, 1, 2, "3");
    leaveGrid(card);
    typeLine(card, "5", "100", "150");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(gridOf("Костюм"), "R|" + grid);
    EXPECT_EQ(sizesPosted("Костюм"), (QStringList{"1,1=2", "1,2=3"}));
    EXPECT_EQ(stock("Костюм", "СКЛАД"), 5);
    EXPECT_EQ(pricesOf("Костюм", "ОДЕЖДА"), QStringList{"Розница=150"});

    // Picked again, the item shows its grid, ready for the sizes of its next line.
    clickCell(card->MSFТовар, rowOf(card, "Костюм"), 1);
    EXPECT_EQ(card->Label1->Caption(), "Размерная сетка: " + grid.toUpper());
    // Column 2 of the heading is the grid's second size: 48 for the one made above, 50 for
    // "Костюмы". It proves that the grid itself was loaded, not only its name.
    EXPECT_EQ(card->MSFРазмернаяСетка->TextMatrix(0, 2), c.defineGrid ? "48" : "50");
    clickLine("Костюм");
    EXPECT_EQ(inv->MSFСетка->TextMatrix(1, 1) + inv->MSFСетка->TextMatrix(1, 2), "23");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, NewItemKeepsItsGrid,
    ::testing::Values(KeptGridCase{"ChosenThenPriceSave", false, false}, KeptGridCase{"ChosenThenUnit", false, true},
                      KeptGridCase{"DefinedThenPriceSave", true, false}, KeptGridCase{"DefinedThenUnit", true, true}),
    [](const ::testing::TestParamInfo<KeptGridCase>& info) { return std::string(info.param.name); });

// A day with the catalogue, the goods history, an invoice and the stock-taking window open
// together, and later the card over the invoice: each write lands on the item its window shows.
TEST_F(ItemOnScreen, ADayWithEveryGoodsWindowOpen)
{
    // Posted as deferred, so both lines start unpaid and the payment later in the day has
    // something to change.
    bootsInvoice(true);
    frmОстатки* st = stockTaking();
    ASSERT_NE(st, nullptr);
    catalogueWithInvoice("Валенки");
    ASSERT_NE(forms::loadedForm<frmИстория>(), nullptr);
    ASSERT_EQ(forms::loadedForm<frmОстатки>(), st);

    // One pair of felt boots short; the felt boots' line looked at; the boots' cost corrected.
    countRemain(st, "Унты", "2");
    messages.clear();
    clickLine("Унты");
    type(catalogue->Text3, "11");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(lastPrices("Валенки"), "11/14");
    // Counting 2 against 3 added a write-off line for Унты, so the purchase line is picked out by
    // its supplier; lastPrices would read the newer one. 300000 is the untouched cost of 30 in
    // ten-thousandths.
    EXPECT_EQ(text("SELECT Цена FROM Отчет WHERE Наименование = 'Унты' AND Откого = 'ПОСТАВЩИК'"), "300000");

    // The felt boots' line paid, though the catalogue picked the boots again meanwhile.
    clickCell(catalogue->MSFТовар, rowOf(catalogue, "Валенки"), 1);
    messages.answer(forms::vbOK);
    // The row is found by name at the moment of the press. The catalogue has just picked Валенки,
    // but the payment must follow the invoice's own row.
    invoiceMenu(lineRow("Унты"), "mnuОплатить");
    ASSERT_EQ(messages.prompts().size(), 1);
    EXPECT_TRUE(messages.prompts().front().endsWith(". Оплатить Унты ?")) << messages.prompts().front().toStdString();
    messages.clear();
    EXPECT_EQ(text("SELECT ФормаОп FROM Отчет WHERE Наименование = 'Унты' AND Откого = 'ПОСТАВЩИК'"), "Ф");
    EXPECT_EQ(text("SELECT ФормаОп FROM Отчет WHERE Наименование = 'Валенки'"), "О");

    // The boots renamed after the felt boots were picked in the count once more.
    clickCell(st->MSFlexGrid1, countRowOf(st, "Унты"), 1);
    type(catalogue->Text2, "Пимы");
    click(catalogue->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Пимы'"), 1);
    // The purchase and the write-off made by the count. The rename of Валенки has touched neither.
    EXPECT_EQ(scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Унты'"), 2);

    // Afternoon: the card over the morning's invoice, the felt boots counted beside it, and a
    // new price and a line for the renamed boots.
    toolbarItem("Закупка");
    choose(inv->Combo2, "СКЛАД");
    // The morning's invoice shows the item under its new name in its old place, so the rename
    // reached the journal line and did not replace it.
    ASSERT_EQ(lineRow("Пимы"), 1);
    frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
    ASSERT_NE(card, nullptr);
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Пимы"), 1);
    clickCell(st->MSFlexGrid1, countRowOf(st, "Унты"), 1);
    // Only the price is typed; it goes to the price name the card already shows, and the list
    // still holds a single "Розница".
    type(card->Text4, "15");
    click(card->Command6);
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(pricesOf("Пимы"), QStringList{"Розница=15"});
    EXPECT_EQ(pricesOf("Унты"), QStringList{"Розница=40"});
    postOnCard(card, "Пимы", "1");
    // The five bought in the morning and the one posted now. Унты stay at the counted 2.
    EXPECT_EQ(stock("Пимы", "СКЛАД"), 6);
    EXPECT_EQ(stock("Унты", "СКЛАД"), 2);
    // DISTINCT folds equal units together, so a plain "ШТ" means that no stock row got another
    // unit during the day.
    EXPECT_EQ(text("SELECT group_concat(DISTINCT ЕдИзм) FROM Товары"), "ШТ");
}

} // namespace
