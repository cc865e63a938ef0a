// A counterparty renamed or deleted in the counterparties window while documents of it stand open
// in other windows: the stored names move together, never onto another counterparty's, and the
// open windows go on under the new name or refuse to write under a name nobody holds.
#include "e2e/trading_day_fixture.h"
#include "platform/excel/application.h"
#include "support/xlsx_reader.h"

namespace {

using support::choose;
using support::click;
using support::clickCell;
using support::type;

using TypeButton = forms::CommandButton* frmКонтрагенты::*;

class PartyNames : public support::TradingDay {
protected:
    // The base class runs first because adding ТОЧКА needs its database. ПОСТАВЩИК, СКЛАД, МАГАЗИН
    // and ПОКУПАТЕЛЬ are stored already, so ТОЧКА supplies the missing consignee type.
    void SetUp() override
    {
        TradingDay::SetUp();
        forms::registerForm<frmСхема2>();
        // The state is static and outlives a window, so it is reset here and again in TearDown; a
        // choice made in one test must not carry over into the next.
        frmКонтрагенты::resetState();
        support::addCounterparty(db(), {.Наименование = "ТОЧКА", .Тип = "Контрагент", .Мкод = "5"});
    }
    void TearDown() override
    {
        frmКонтрагенты::resetState();
        TradingDay::TearDown();
    }

    // The counterparties window as the operations scheme or the invoice's "+" beside КОМУ opens it.
    enum class Opener { Scheme, InvoicePlus };
    // InvoicePlus needs inv to point at an open invoice, so a test calls toolbarItem before using
    // it. The window is then looked up among the loaded forms, which gives the same result for
    // both openers.
    frmКонтрагенты* openParties(Opener opener)
    {
        if (opener == Opener::Scheme) {
            shell::SchemeButtonClick("Command12");
        } else {
            EXPECT_NE(inv, nullptr);
            click(inv->Command4);
        }
        frmКонтрагенты* w = forms::loadedForm<frmКонтрагенты>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // A type chosen (the window reloads), a name picked and the name box typed over.
    static frmКонтрагенты* pickParty(TypeButton type, const QString& name)
    {
        (forms::loadedForm<frmКонтрагенты>()->*type)->Press();
        // Looked up again after the press: choosing a type reloads the window, so a pointer taken
        // before it may no longer be the window on screen.
        frmКонтрагенты* w = forms::loadedForm<frmКонтрагенты>();
        choose(w->Combo2, name);
        return w;
    }
    // Picking the old name first tells the window which counterparty is meant; only then is the
    // text typed over and saved. The window stays open afterwards, so prompts and stored names can
    // be checked before closeParties().
    void rename(Opener opener, TypeButton type, const QString& from, const QString& to)
    {
        openParties(opener);
        frmКонтрагенты* w = pickParty(type, from);
        // insert() replaces the selected text, so without selectAll() the new name would be put
        // into the middle or at the end of the old one.
        w->Combo2->lineEdit()->selectAll();
        w->Combo2->lineEdit()->insert(to);
        w->Command2->Press();
    }
    void remove(Opener opener, TypeButton type, const QString& name)
    {
        openParties(opener);
        frmКонтрагенты* w = pickParty(type, name);
        // The answer is queued before the press because the question is asked, and must be
        // answered, inside Press() itself.
        messages.answer(forms::vbOK);
        w->Command3->Press();
    }
    // Does nothing when the window is not loaded, so it can be called after any outcome of a
    // rename or a delete.
    static void closeParties()
    {
        if (frmКонтрагенты* w = forms::loadedForm<frmКонтрагенты>())
            w->Command4->Press();
    }

    // Every stored name, table by table: the journal's parties, the stock rows, the revision
    // periods and the counterparties; the cash book's entries by count, as it names no party.
    QStringList names()
    {
        QStringList out;
        const std::pair<const char*, const char*> tables[] = {
            {"Отчет", "SELECT Номер || ' ' || Откого || ' > ' || Кому || ' ' || Наименование || ' ' || Кво FROM Отчет "
                      "ORDER BY Код"},
            {"Товары", "SELECT Наименование || ' ' || Склад || ' ' || Кво FROM Товары ORDER BY Код"},
            {"Период", "SELECT Склад || ' ' || ДатаНач FROM Период ORDER BY Код"},
            {"Контрагенты", "SELECT Наименование || ' ' || Тип FROM Контрагенты ORDER BY Ключ"},
            {"Касса", "SELECT count(*) || ' entries' FROM Касса"},
        };
        for (auto [table, sql] : tables) {
            const db::Recordset rs = db().query(QString::fromUtf8(sql));
            for (const auto& row : rs.rows())
                out << QString::fromUtf8(table) + ": " + row[0].toString();
        }
        return out;
    }
    static QStringList listOf(const forms::ComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->ListCount(); ++i)
            items << box->List(i);
        return items;
    }
    static QStringList listOf(const forms::ListBox* list)
    {
        QStringList items;
        for (int i = 0; i < list->ListCount(); ++i)
            items << list->List(i);
        return items;
    }
    // An entry of a list clicked, as the user picks it.
    static void pick(forms::ListBox* list, const QString& name)
    {
        const qsizetype i = listOf(list).indexOf(name);
        ASSERT_GE(i, 0) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(int(i))).center());
        ASSERT_EQ(list->Text(), name);
    }
    // Buys 5 Валенки into СКЛАД and moves 2 of them to МАГАЗИН.
    void buyAndMove()
    {
        purchase("Валенки", "5", "10", "14");
        toolbarItem("Перемещение");
        choose(inv->Combo1, "СКЛАД");
        choose(inv->Combo2, "МАГАЗИН");
        postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "2");
    }
    frmОстатки* countingWindowOn(const QString& party)
    {
        shell::ToolbarButtonMenuClick("ВводОстатков");
        frmОстатки* st = forms::loadedForm<frmОстатки>();
        EXPECT_NE(st, nullptr);
        if (st) {
            choose(st->Combo1, party);
            st->DTPicker1->setValue(QDate::currentDate());
        }
        return st;
    }
    // Валенки bought into СКЛАД, then the counting window on СКЛАД and a purchase invoice into it
    // with its goods card. The toolbar closes the invoice windows as it opens the counting window:
    // they come after.
    struct OpenWindows {
        frmОстатки* counting = nullptr;
        frmИнфтов* card = nullptr;
    };
    OpenWindows openCountingInvoiceAndCard()
    {
        purchase("Валенки", "5", "10", "14");
        OpenWindows w;
        w.counting = countingWindowOn("СКЛАД");
        if (!w.counting)
            return w;
        toolbarItem("Закупка");
        choose(inv->Combo2, "СКЛАД");
        w.card = invoiceMenu(1, "mnuДобавить");
        return w;
    }
};

// --- a rename onto a name another counterparty bears --------------------------------------------

TEST_F(PartyNames, AWarehouseIsNotRenamedOntoAnotherWarehousesNameFromEitherOpener)
{
    buyAndMove();
    const QStringList before = names();
    ASSERT_TRUE(before.contains("Товары: Валенки МАГАЗИН 2")) << before.join('\n').toStdString();
    // Both openers are tried against the same snapshot. That works because each attempt must be
    // refused and leave the data as it was; a rename let through in the first pass would also fail
    // the second.
    for (Opener opener : {Opener::Scheme, Opener::InvoicePlus}) {
        SCOPED_TRACE(opener == Opener::Scheme ? "from the scheme" : "from the invoice's +");
        // A fresh purchase invoice is opened in each pass, as the "+" of the second pass is
        // pressed on it.
        toolbarItem("Закупка");
        messages.clear();
        rename(opener, &frmКонтрагенты::Command7, "МАГАЗИН", "СКЛАД");
        EXPECT_EQ(messages.prompts(), QStringList{"Такой контрагент уже есть! Введите другое наименование."});
        EXPECT_EQ(names(), before);
        // Another case of the letters is the same name.
        messages.clear();
        rename(opener, &frmКонтрагенты::Command7, "МАГАЗИН", "склад");
        EXPECT_EQ(messages.prompts(), QStringList{"Такой контрагент уже есть! Введите другое наименование."});
        EXPECT_EQ(names(), before);
        closeParties();
    }

    // A change of letter case alone renames it everywhere, and joins no one.
    messages.clear();
    // The comparison that ignores case must leave out the counterparty being renamed, or МАГАЗИН
    // would be refused as its own namesake here.
    rename(Opener::Scheme, &frmКонтрагенты::Command7, "МАГАЗИН", "Магазин");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    QStringList after = before;
    // The expected list is made from the old one by replacing the name in place. The transfer
    // line, the stock row and the counterparty row change; order, quantities and everything else
    // must stay.
    after.replaceInStrings("МАГАЗИН", "Магазин");
    EXPECT_EQ(names(), after);
}

// Counterparties of two types whose rows stand in one place cannot share a name; a supplier and a
// warehouse can.
TEST_F(PartyNames, ARenameOntoANamesakeOfAnotherTypeIsRefusedWhereTheirRowsWouldJoin)
{
    buyAndMove();
    // The sale gives ПОКУПАТЕЛЬ a journal line, so the buyer case below has real rows that could
    // be confused with a warehouse's.
    sale("Валенки", "1");
    struct Case {
        const char* what;
        TypeButton type;
        const char* from;
        const char* to;
        const char* refusal;  // nullptr: renamed
    };
    // The refused cases come first and leave the data alone, so the last one, which does rename,
    // still starts from the original names. Each pass takes its own snapshot all the same.
    const Case cases[] = {
        {"a consignee onto a warehouse: one stock", &frmКонтрагенты::Command9, "ТОЧКА", "МАГАЗИН",
         "Запись не произведена! Наименование МАГАЗИН уже носит склад, и в накладных их строки не различить. "
         "Введите другое наименование."},
        {"a buyer onto a warehouse: one side of a sale", &frmКонтрагенты::Command6, "ПОКУПАТЕЛЬ", "МАГАЗИН",
         "Запись не произведена! Наименование МАГАЗИН уже носит склад, и в накладных их строки не различить. "
         "Введите другое наименование."},
        {"a supplier onto a warehouse", &frmКонтрагенты::Command5, "ПОСТАВЩИК", "МАГАЗИН", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = names();
        messages.clear();
        rename(Opener::Scheme, c.type, c.from, c.to);
        closeParties();
        if (c.refusal) {
            EXPECT_EQ(messages.prompts(), QStringList{c.refusal});
            EXPECT_EQ(names(), before);
        } else {
            EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
            // The purchase's supplier side alone: the stock, the transfer and the sale keep
            // the warehouse's rows.
            EXPECT_EQ(names().filter(c.to).size(), before.filter(c.to).size() + 2) << names().join('\n').toStdString();
            EXPECT_TRUE(names().filter(c.from).isEmpty());
            // The warehouse's 2 Валенки are neither merged nor moved, though a supplier now bears
            // the same name.
            EXPECT_TRUE(names().contains("Товары: Валенки МАГАЗИН 2"));
        }
    }
}

// --- a rename reaches the revision periods --------------------------------------------------------

TEST_F(PartyNames, ARenamedWarehouseKeepsItsRevisionPeriodsAndItsCountingWindowFollows)
{
    purchase("Валенки", "5", "10", "14");
    frmОстатки* st = countingWindowOn("СКЛАД");
    ASSERT_NE(st, nullptr);
    // Command1 asks twice when it opens a revision period, so two answers are queued before the
    // click. The period stored for СКЛАД today is the row the rename has to carry along.
    messages.answer(forms::vbOK);
    messages.answer(forms::vbOK);
    click(st->Command1);
    ASSERT_EQ(messages.prompts().size(), 2) << messages.prompts().join('\n').toStdString();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(names().contains("Период: СКЛАД " + today));

    // Renamed from the "+" of a purchase invoice open beside it.
    toolbarItem("Закупка");
    messages.clear();
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    closeParties();
    // The invoice number is read back instead of assumed. One journal line exists at this point,
    // so the query needs no condition.
    const int number = db().scalar("SELECT Номер FROM Отчет").toInt();
    // The full snapshot is compared: the name changes in the journal, the stock, the period and
    // the counterparties, while the types, the quantities and the one cash entry stay as they
    // were.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Отчет: %1 ПОСТАВЩИК > ОПТОВЫЙ Валенки 5").arg(number),
                                    "Товары: Валенки ОПТОВЫЙ 5",
                                    "Период: ОПТОВЫЙ " + today, "Контрагенты: ПОСТАВЩИК Поставщик",
                                    "Контрагенты: ОПТОВЫЙ Склад", "Контрагенты: МАГАЗИН Склад",
                                    "Контрагенты: ПОКУПАТЕЛЬ Покупатель", "Контрагенты: ТОЧКА Контрагент",
                                    "Касса: 1 entries"}));

    // The counting window shows the new name, lists its periods and counts under it.
    EXPECT_EQ(st->Combo1->Text(), "ОПТОВЫЙ");
    EXPECT_TRUE(listOf(st->Combo1).contains("ОПТОВЫЙ"));
    EXPECT_FALSE(listOf(st->Combo1).contains("СКЛАД"));
    click(st->Command4);
    // Two rows are a heading and the single period. An empty list would mean that the window still
    // searched for periods of the old name.
    EXPECT_EQ(st->MSFПериод->Rows(), 2);
    clickCell(st->MSFПериод, 1, 1, Qt::RightButton);
    messages.clear();
    // The stock holds 5 and the count says 4, so one pair is written off: a journal line "Списание
    // > ОПТОВЫЙ Валенки 1" and a stock row of 4, both under the new name.
    countRemain(st, "Валенки", "4");
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(names().filter("Списание > ОПТОВЫЙ Валенки 1").size(), 1) << names().join('\n').toStdString();
    EXPECT_TRUE(names().contains("Товары: Валенки ОПТОВЫЙ 4"));
    // The filter is case-sensitive, so the type "Склад" in the counterparty rows does not match;
    // only the old name in capitals would.
    EXPECT_TRUE(names().filter("СКЛАД").isEmpty()) << names().join('\n').toStdString();
}

// --- windows left open over a rename, then a delete ----------------------------------------------

TEST_F(PartyNames, WindowsLeftOpenWriteUnderTheNewNameAndNothingAfterADelete)
{
    const OpenWindows open = openCountingInvoiceAndCard();
    frmОстатки* st = open.counting;
    frmИнфтов* card = open.card;
    ASSERT_NE(st, nullptr);
    ASSERT_NE(card, nullptr);

    messages.clear();
    // The rename goes through the scheme because that way the open invoice is kept; renaming from
    // its own "+" would reload it.
    rename(Opener::Scheme, &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    closeParties();
    messages.clear();
    // The invoice, its card and the counting window show the new name.
    EXPECT_EQ(inv->Combo2->Text(), "ОПТОВЫЙ");
    // The full list is compared, so the new name must replace the old one and not merely be added
    // next to it.
    EXPECT_EQ(listOf(inv->Combo2), (QStringList{"МАГАЗИН", "ОПТОВЫЙ"}));
    EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: ОПТОВЫЙ");
    EXPECT_EQ(st->Combo1->Text(), "ОПТОВЫЙ");

    postOnCard(card, "Валенки", "2");
    // The card has just added 2 to the 5 bought, making 7. A count of 6 therefore writes off 1 and
    // leaves 6 in stock.
    countRemain(st, "Валенки", "6");
    EXPECT_EQ(messages.prompts(), QStringList{});
    // The earliest journal row belongs to the first purchase. The line posted on the card is
    // expected under this same number, which the check for two rows confirms.
    const int number = db().scalar("SELECT Номер FROM Отчет ORDER BY Код LIMIT 1").toInt();
    const QStringList renamed = names();
    // The card's line joins its invoice; the count is a document of its own.
    EXPECT_EQ(renamed.filter("Отчет: ").replaceInStrings(QRegularExpression("^Отчет: \\d+ "), QString()),
              (QStringList{"ПОСТАВЩИК > ОПТОВЫЙ Валенки 5", "ПОСТАВЩИК > ОПТОВЫЙ Валенки 2",
                           "Списание > ОПТОВЫЙ Валенки 1"}))
        << renamed.join('\n').toStdString();
    // The space after the number keeps a longer number that starts with the same digits from
    // matching.
    EXPECT_EQ(renamed.filter(QStringLiteral("Отчет: %1 ").arg(number)).size(), 2);
    EXPECT_EQ(renamed.filter("Товары: "), QStringList{"Товары: Валенки ОПТОВЫЙ 6"});
    EXPECT_TRUE(renamed.filter("СКЛАД").isEmpty()) << renamed.join('\n').toStdString();

    // Deleted: the card, the counting window and its periods write nothing under the name.
    remove(Opener::Scheme, &frmКонтрагенты::Command7, "ОПТОВЫЙ");
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить контрагента?", "Запись удалена!"}));
    closeParties();
    // Taken after the delete, so this snapshot already includes whatever the delete changed. The
    // comparison at the end concerns only the three attempts that follow.
    const QStringList deleted = names();
    EXPECT_FALSE(listOf(inv->Combo2).contains("ОПТОВЫЙ"));
    EXPECT_FALSE(listOf(st->Combo1).contains("ОПТОВЫЙ"));

    messages.clear();
    // ОБУВЬ is chosen first, and rowOf then looks for Валенки in the grid as it stands, so no
    // fixed row is assumed. Only the final click tries to write, and there the refusal must
    // appear.
    chooseOnCard(card->Combo1, "ОБУВЬ");
    clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
    type(card->Text8, "1");
    click(card->Command7);
    EXPECT_EQ(messages.prompts(), QStringList{"Контрагента \"ОПТОВЫЙ\" нет в списке КОМУ. Выберите его из списка или "
                                              "добавьте кнопкой \"+\"."});
    messages.clear();
    countRemain(st, "Валенки", "3");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись не произведена! Контрагента \"ОПТОВЫЙ\" нет в списке "
                                              "контрагентов: он переименован или удален. Выберите контрагента заново."});
    messages.clear();
    // Opening a revision period has its own check and its own message, apart from the one for a
    // counted remain, so it is tried separately.
    click(st->Command1);
    EXPECT_EQ(messages.prompts(),
              QStringList{"Склада ОПТОВЫЙ нет в списке контрагентов. Определите склад! "});
    EXPECT_EQ(names(), deleted);
}

// A change of letter case alone, from the scheme, is followed by the windows left open; a rename and
// a delete from the invoice's "+" reload that invoice, and the card left open over the old one writes
// nothing.
TEST_F(PartyNames, OpenWindowsOverACaseChangeAndOverARenameAndADeleteFromTheInvoicesPlus)
{
    const OpenWindows open = openCountingInvoiceAndCard();
    frmОстатки* st = open.counting;
    frmИнфтов* card = open.card;
    ASSERT_NE(st, nullptr);
    ASSERT_NE(card, nullptr);

    messages.clear();
    rename(Opener::Scheme, &frmКонтрагенты::Command7, "СКЛАД", "Склад");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    closeParties();
    EXPECT_EQ(inv->Combo2->Text(), "Склад");
    EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: Склад");
    EXPECT_EQ(st->Combo1->Text(), "Склад");
    messages.clear();
    postOnCard(card, "Валенки", "2");
    countRemain(st, "Валенки", "9");
    EXPECT_EQ(messages.prompts(), QStringList{});
    const int number = db().scalar("SELECT Номер FROM Отчет ORDER BY Код LIMIT 1").toInt();
    const int counted = db().scalar("SELECT Номер FROM Отчет ORDER BY Код DESC LIMIT 1").toInt();
    EXPECT_EQ(names().filter(QRegularExpression("^(Отчет|Товары|Период)")),
              (QStringList{QStringLiteral("Отчет: %1 ПОСТАВЩИК > Склад Валенки 5").arg(number),
                           QStringLiteral("Отчет: %1 ПОСТАВЩИК > Склад Валенки 2").arg(number),
                           QStringLiteral("Отчет: %1 Приход > Склад Валенки 2").arg(counted), "Товары: Валенки Склад 9"}));

    messages.clear();
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command7, "Склад", "ОПТОВЫЙ");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    closeParties();
    EXPECT_EQ(st->Combo1->Text(), "ОПТОВЫЙ");
    ASSERT_EQ(forms::loadedForm<frmИнфтов>(), card);
    const QStringList renamed = names();
    EXPECT_TRUE(renamed.filter("Склад ").filter(QRegularExpression("^(Отчет|Товары)")).isEmpty())
        << renamed.join('\n').toStdString();
    // The card goes on with the invoice window loaded afresh: it names the warehouse shown there
    // and lists that warehouse's goods; nothing is written.
    auto postOnOldCard = [&] {
        messages.clear();
        inv = forms::loadedForm<frmНакладные>();
        ASSERT_NE(inv, nullptr);
        EXPECT_EQ(inv->Combo2->Text(), "МАГАЗИН");
        EXPECT_EQ(card->Caption(), "Режим = Закупка на склад: МАГАЗИН");
        chooseOnCard(card->Combo1, "ОБУВЬ");
        EXPECT_EQ(rowOf(card, "Валенки"), -1);
        EXPECT_EQ(messages.prompts(), QStringList{});
    };
    postOnOldCard();
    EXPECT_EQ(names(), renamed);

    messages.clear();
    remove(Opener::InvoicePlus, &frmКонтрагенты::Command7, "ОПТОВЫЙ");
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить контрагента?", "Запись удалена!"}));
    closeParties();
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    EXPECT_FALSE(listOf(inv->Combo2).contains("ОПТОВЫЙ"));
    postOnOldCard();
    messages.clear();
    countRemain(st, "Валенки", "3");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись не произведена! Контрагента \"ОПТОВЫЙ\" нет в списке "
                                              "контрагентов: он переименован или удален. Выберите контрагента заново."});
    const QStringList deleted = renamed.filter(QRegularExpression("^(Отчет|Товары|Период|Касса)"));
    EXPECT_EQ(names().filter(QRegularExpression("^(Отчет|Товары|Период|Касса)")), deleted);
}

// --- the operations scheme left open ------------------------------------------------------------

// The scheme stays open behind the windows where counterparties are renamed and deleted: its lists
// and its warehouse box go on naming only counterparties that exist, and what the user picked in
// them stays picked.
TEST_F(PartyNames, TheSchemeLeftOpenFollowsRenamesAndDeletesFromTheOtherWindows)
{
    support::addCounterparty(db(), {.Наименование = "КЛИЕНТ", .Тип = "Покупатель", .Мкод = "6"});
    shell::ToolbarButtonMenuClick("Схема №2");
    auto* scheme = forms::loadedForm<frmСхема2>();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->Combo1->Text(), "СКЛАД");
    pick(scheme->List1, "ПОСТАВЩИК");
    pick(scheme->List4, "МАГАЗИН");
    pick(scheme->List3, "ПОКУПАТЕЛЬ");
    pick(scheme->List5, "КЛИЕНТ");
    auto expectScheme = [&](const QStringList& suppliers, const QString& supplierPicked, const QStringList& warehouses,
                            const QString& warehouseShown, const QStringList& buyers, const QString& buyerPicked,
                            const QString& directBuyerPicked) {
        ASSERT_EQ(forms::loadedForm<frmСхема2>(), scheme);
        EXPECT_EQ(listOf(scheme->List1), suppliers);
        EXPECT_EQ(scheme->List1->Text(), supplierPicked);
        EXPECT_EQ(listOf(scheme->Combo1), warehouses);
        EXPECT_EQ(scheme->Combo1->Text(), warehouseShown);
        EXPECT_EQ(listOf(scheme->List4), warehouses);
        EXPECT_EQ(scheme->List4->Text(), "МАГАЗИН");
        EXPECT_EQ(listOf(scheme->List2), QStringList{"ТОЧКА"});
        EXPECT_EQ(listOf(scheme->List3), buyers);
        EXPECT_EQ(listOf(scheme->List5), buyers);
        EXPECT_EQ(scheme->List3->Text(), buyerPicked);
        EXPECT_EQ(scheme->List5->Text(), directBuyerPicked);
    };

    // Renamed from the "+" of a purchase invoice, and of a sale invoice.
    toolbarItem("Закупка");
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command5, "ПОСТАВЩИК", "ОПТОВИК");
    closeParties();
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ");
    closeParties();
    toolbarItem("Продажа");
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command6, "ПОКУПАТЕЛЬ", "Покупатель");
    EXPECT_EQ(messages.prompts(), (QStringList(3, "Запись произведена! ")));
    expectScheme({"ОПТОВИК"}, "ОПТОВИК", {"ОПТОВЫЙ", "МАГАЗИН"}, "ОПТОВЫЙ", {"Покупатель", "КЛИЕНТ"}, "Покупатель",
                 "КЛИЕНТ");
    closeParties();

    // An operation started from the scheme now opens among the new names.
    shell::SchemeButtonClick("Command8");
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(listOf(inv->Combo1), QStringList{"ОПТОВИК"});
    EXPECT_EQ(listOf(inv->Combo2), (QStringList{"МАГАЗИН", "ОПТОВЫЙ"}));

    // Deleted from the invoice's "+": the box that showed the warehouse shows the first one left.
    messages.clear();
    remove(Opener::InvoicePlus, &frmКонтрагенты::Command5, "ОПТОВИК");
    closeParties();
    remove(Opener::InvoicePlus, &frmКонтрагенты::Command7, "ОПТОВЫЙ");
    closeParties();
    remove(Opener::InvoicePlus, &frmКонтрагенты::Command6, "КЛИЕНТ");
    EXPECT_EQ(messages.prompts().filter("Запись удалена!").size(), 3) << messages.prompts().join('\n').toStdString();
    expectScheme({}, QString(), {"МАГАЗИН"}, "МАГАЗИН", {"Покупатель"}, "Покупатель", QString());
    closeParties();

    // From the scheme's own "Добавить" the scheme follows before "Закрыть" loads it afresh.
    messages.clear();
    rename(Opener::Scheme, &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    ASSERT_EQ(forms::loadedForm<frmСхема2>(), scheme);
    EXPECT_EQ(listOf(scheme->List2), QStringList{"КИОСК"});
    EXPECT_EQ(scheme->List4->Text(), "МАГАЗИН");
    closeParties();
    scheme = forms::loadedForm<frmСхема2>();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(listOf(scheme->List2), QStringList{"КИОСК"});
}

// --- two namesakes of one type, from a file written before names were kept apart -----------------

struct Namesakes {
    const char* name;
    TypeButton type;
    const char* shared;  // the name they share
    const char* typeValue;
};

void PrintTo(const Namesakes& d, std::ostream* os) { *os << d.name; }

class EachNamesake : public PartyNames, public ::testing::WithParamInterface<Namesakes> {
protected:
    // A purchase into СКЛАД, a transfer to ТОЧКА, a sale to ПОКУПАТЕЛЬ and a revision period of
    // СКЛАД: each type has rows in the journal, the warehouses and the consignee in the stock too.
    void postOfEveryType()
    {
        purchase("Валенки", "5", "10", "14");
        toolbarItem("Перемещение");
        choose(inv->Combo1, "СКЛАД");
        choose(inv->Combo2, "ТОЧКА");
        postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "2");
        sale("Валенки", "1");
        frmОстатки* st = countingWindowOn("СКЛАД");
        ASSERT_NE(st, nullptr);
        messages.answer(forms::vbOK);
        messages.answer(forms::vbOK);
        click(st->Command1);
        messages.clear();
    }
};

// Neither namesake can be renamed, in letter case alone neither, from any window that renames:
// their rows would all go with the one renamed. Deleting one leaves every row to the other, which
// then renames as any counterparty does.
TEST_P(EachNamesake, IsRenamedFromNoWindowAndRenamesOnceTheOtherIsDeleted)
{
    const Namesakes& d = GetParam();
    const QString name = QString::fromUtf8(d.shared), typeValue = QString::fromUtf8(d.typeValue);
    support::addCounterparty(db(), {.Наименование = name, .Тип = typeValue, .Мкод = "9"});
    postOfEveryType();
    const QStringList before = names();
    ASSERT_FALSE(before.filter(QRegularExpression("^(Отчет|Товары): .*" + name)).isEmpty());
    ASSERT_EQ(before.filter("Контрагенты: " + name + " " + typeValue).size(), 2);

    const QString refusal = QStringLiteral("Запись не произведена! Наименование %1 носит и другой %2, и в накладных "
                                           "их строки не различить. Оставьте прежнее наименование или удалите лишнюю "
                                           "запись кнопкой \"Удалить\" и переименуйте оставшуюся.")
                                .arg(name, typeValue.toLower());
    const QString caseOnly = name.left(1) + name.mid(1).toLower();
    for (Opener opener : {Opener::Scheme, Opener::InvoicePlus}) {
        for (const QString& newName : {QStringLiteral("НОВЫЙ"), caseOnly}) {
            SCOPED_TRACE((opener == Opener::Scheme ? "from the scheme to " : "from the invoice's + to ")
                         + newName.toStdString());
            toolbarItem("Закупка");
            messages.clear();
            rename(opener, d.type, name, newName);
            EXPECT_EQ(messages.prompts(), QStringList{refusal});
            EXPECT_EQ(names(), before);
            closeParties();
        }
    }

    // The window shows the first of the two; deleting it moves no row.
    messages.clear();
    remove(Opener::Scheme, d.type, name);
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить контрагента?", "Запись удалена!"}));
    closeParties();
    QStringList after = before;
    after.removeOne("Контрагенты: " + name + " " + typeValue);
    EXPECT_EQ(names(), after);

    messages.clear();
    toolbarItem("Закупка");
    rename(Opener::InvoicePlus, d.type, name, "НОВЫЙ");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    closeParties();
    EXPECT_EQ(names(), after.replaceInStrings(name, "НОВЫЙ"));
    EXPECT_EQ(db().scalar("SELECT Мкод FROM Контрагенты WHERE Наименование = 'НОВЫЙ'").toString(), "9");
}

INSTANTIATE_TEST_SUITE_P(
    PartyNames, EachNamesake,
    ::testing::Values(Namesakes{"Suppliers", &frmКонтрагенты::Command5, "ПОСТАВЩИК", "Поставщик"},
                      Namesakes{"Buyers", &frmКонтрагенты::Command6, "ПОКУПАТЕЛЬ", "Покупатель"},
                      Namesakes{"Warehouses", &frmКонтрагенты::Command7, "СКЛАД", "Склад"},
                      Namesakes{"Consignees", &frmКонтрагенты::Command9, "ТОЧКА", "Контрагент"}),
    [](const ::testing::TestParamInfo<Namesakes>& info) { return std::string(info.param.name); });

// Namesakes that no row names are told apart by a rename; a revision period alone is a row. The
// scheme left open lists both and, once one is deleted, goes on showing the other.
TEST_F(PartyNames, NamesakesThatNoRowNamesAreRenamedAndAPeriodAloneKeepsThemJoined)
{
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = "Склад", .Мкод = "9"});
    support::addCounterparty(db(), {.Наименование = "МАГАЗИН", .Тип = "Склад", .Мкод = "10"});
    support::addCounterparty(db(), {.Наименование = "ТОЧКА", .Тип = "Контрагент", .Мкод = "8"});
    db().execute("INSERT INTO Период (ДатаНач, Склад) VALUES ('2004-06-03', 'ТОЧКА')");
    shell::ToolbarButtonMenuClick("Схема №2");
    auto* scheme = forms::loadedForm<frmСхема2>();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(listOf(scheme->List4), (QStringList{"СКЛАД", "МАГАЗИН", "СКЛАД", "МАГАЗИН"}));
    toolbarItem("Закупка");
    const QStringList before = names();

    messages.clear();
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command7, "МАГАЗИН", "ЛАВКА");
    closeParties();
    rename(Opener::InvoicePlus, &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК");
    closeParties();
    EXPECT_EQ(messages.prompts(),
              (QStringList{"Запись произведена! ",
                           "Запись не произведена! Наименование ТОЧКА носит и другой контрагент, и в накладных их строки "
                           "не различить. Оставьте прежнее наименование или удалите лишнюю запись кнопкой \"Удалить\" "
                           "и переименуйте оставшуюся."}));
    QStringList renamed = before;
    renamed.replace(renamed.indexOf("Контрагенты: МАГАЗИН Склад"), "Контрагенты: ЛАВКА Склад");
    EXPECT_EQ(names(), renamed);
    EXPECT_EQ(db().scalar("SELECT Мкод FROM Контрагенты WHERE Наименование = 'ЛАВКА'").toString(), "3");

    remove(Opener::InvoicePlus, &frmКонтрагенты::Command7, "СКЛАД");
    closeParties();
    renamed.removeOne("Контрагенты: СКЛАД Склад");
    EXPECT_EQ(names(), renamed);
    ASSERT_EQ(forms::loadedForm<frmСхема2>(), scheme);
    EXPECT_EQ(listOf(scheme->List4), (QStringList{"ЛАВКА", "СКЛАД", "МАГАЗИН"}));
    EXPECT_EQ(scheme->Combo1->Text(), "СКЛАД");
}

// Of two namesakes the counterparties window shows, changes and deletes the one picked from its
// list, the second as well as the first: the user drops the spare one and renames the other, as
// the refusal advises, and each keeps its own address and telephones.
class PickedNamesake : public PartyNames, public ::testing::WithParamInterface<const char*> {};

TEST_P(PickedNamesake, IsTheOneShownChangedAndDeleted)
{
    const QString spare = QString::fromUtf8(GetParam());
    support::addCounterparty(db(), {.Наименование = spare, .Тип = "Склад", .Мкод = "9", .Город = "Тула"});
    purchase("Валенки", "5", "10", "14");
    shell::ToolbarButtonMenuClick("Схема №2");
    const QStringList before = names();
    auto warehouses = [&] {
        return db().scalar("SELECT group_concat(p, '; ') FROM (SELECT Мкод || ' ' || Наименование || ' ' || Город || "
                           "' ' || (SELECT count(*) FROM Телефон t WHERE t.Мкод = k.Мкод) AS p FROM Контрагенты k "
                           "WHERE Тип = 'Склад' ORDER BY Ключ)")
            .toString();
    };
    // The spare one is the last entry of the list.
    openParties(Opener::Scheme);
    auto pickSpare = [&] {
        forms::loadedForm<frmКонтрагенты>()->Command7->Press();
        frmКонтрагенты* w = forms::loadedForm<frmКонтрагенты>();
        const int at = int(listOf(w->Combo2).lastIndexOf(spare));
        EXPECT_EQ(at, 2);
        w->Combo2->setCurrentIndex(at);
        emit w->Combo2->activated(at);
        return w;
    };

    frmКонтрагенты* w = pickSpare();
    EXPECT_EQ(w->Combo2->Text(), spare);
    EXPECT_EQ(w->Text4->Text(), "Тула");
    w->Combo1->setText("555");
    w->Command8->Press();
    type(w->Text4, "Орел");
    messages.clear();
    w->Command2->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    EXPECT_EQ(warehouses(), "2 СКЛАД  0; 3 МАГАЗИН  0; 9 " + spare + " Орел 1");

    w = pickSpare();
    EXPECT_EQ(w->Text4->Text(), "Орел");
    EXPECT_EQ(w->Combo1->Text(), "555");
    w->Combo2->lineEdit()->selectAll();
    w->Combo2->lineEdit()->insert("ОПТОВЫЙ");
    messages.clear();
    w->Command2->Press();
    EXPECT_EQ(messages.prompts(),
              QStringList{"Запись не произведена! Наименование " + spare + " носит и другой склад, и в накладных их "
                          "строки не различить. Оставьте прежнее наименование или удалите лишнюю запись кнопкой "
                          "\"Удалить\" и переименуйте оставшуюся."});

    w = pickSpare();
    messages.clear();
    messages.answer(forms::vbOK);
    w->Command3->Press();
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить контрагента?", "Запись удалена!"}));
    EXPECT_EQ(warehouses(), "2 СКЛАД  0; 3 МАГАЗИН  0");
    EXPECT_EQ(names().filter(QRegularExpression("^(Отчет|Товары)")),
              before.filter(QRegularExpression("^(Отчет|Товары)")));

    messages.clear();
    rename(Opener::Scheme, &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ");
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    EXPECT_EQ(warehouses(), "2 ОПТОВЫЙ  0; 3 МАГАЗИН  0");
    EXPECT_EQ(names().filter(QRegularExpression("^(Отчет|Товары)")),
              before.filter(QRegularExpression("^(Отчет|Товары)")).replaceInStrings("СКЛАД", "ОПТОВЫЙ"));
    auto* scheme = forms::loadedForm<frmСхема2>();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->Combo1->Text(), "ОПТОВЫЙ");
    EXPECT_EQ(listOf(scheme->Combo1), (QStringList{"ОПТОВЫЙ", "МАГАЗИН"}));
}

// Spelled alike, and in another letter case.
INSTANTIATE_TEST_SUITE_P(PartyNames, PickedNamesake, ::testing::Values("СКЛАД", "Склад"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("SpelledAlike") : std::string("InAnotherCase");
                         });

// The scheme left open keeps the namesake the user picked in its lists and its warehouse box,
// whichever of two is renamed or deleted.
TEST_F(PartyNames, TheSchemeKeepsTheNamesakePickedWhenTheOtherIsRenamedOrDeleted)
{
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = "Склад", .Мкод = "9"});
    shell::ToolbarButtonMenuClick("Схема №2");
    auto* scheme = forms::loadedForm<frmСхема2>();
    ASSERT_NE(scheme, nullptr);
    ASSERT_EQ(listOf(scheme->List4), (QStringList{"СКЛАД", "МАГАЗИН", "СКЛАД"}));
    scheme->List4->setListIndex(0);
    EXPECT_EQ(scheme->Combo1->ListIndex(), 0);
    // The second СКЛАД, last in the counterparties window's list, renamed.
    openParties(Opener::Scheme);
    forms::loadedForm<frmКонтрагенты>()->Command7->Press();
    frmКонтрагенты* w = forms::loadedForm<frmКонтрагенты>();
    w->Combo2->setCurrentIndex(2);
    emit w->Combo2->activated(2);
    w->Combo2->lineEdit()->selectAll();
    w->Combo2->lineEdit()->insert("ЛАВКА");
    messages.clear();
    w->Command2->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    EXPECT_EQ(db().scalar("SELECT Мкод FROM Контрагенты WHERE Наименование = 'ЛАВКА'").toString(), "9");
    ASSERT_EQ(forms::loadedForm<frmСхема2>(), scheme);
    EXPECT_EQ(listOf(scheme->List4), (QStringList{"СКЛАД", "МАГАЗИН", "ЛАВКА"}));
    EXPECT_EQ(scheme->List4->ListIndex(), 0);
    EXPECT_EQ(scheme->Combo1->Text(), "СКЛАД");

    // The first СКЛАД deleted: what was picked is gone, and the box shows the first warehouse left.
    w = pickParty(&frmКонтрагенты::Command7, "СКЛАД");
    messages.answer(forms::vbOK);
    w->Command3->Press();
    EXPECT_EQ(listOf(scheme->List4), (QStringList{"МАГАЗИН", "ЛАВКА"}));
    EXPECT_EQ(scheme->List4->ListIndex(), -1);
    EXPECT_EQ(scheme->Combo1->Text(), "МАГАЗИН");
}

// --- each type renamed under an open document that then posts, pays and prints ------------------

struct OpenDocument {
    const char* name;
    const char* mode;  // the toolbar's item
    const char* from;
    const char* to;
    TypeButton type;
    const char* renamed;
    const char* newName;
};

// GoogleTest finds this function by its name and argument types. Without it, a failing case would
// be shown as the raw bytes of the struct.
void PrintTo(const OpenDocument& d, std::ostream* os) { *os << d.name; }

class EachType : public PartyNames, public ::testing::WithParamInterface<OpenDocument> {};

TEST_P(EachType, RenamedUnderAnOpenDocumentThatThenPostsPaysAndPrints)
{
    const OpenDocument& d = GetParam();
    // Must exist before the invoice is printed, since it collects the workbooks that are opened
    // during the test.
    excel::OpenScript opened;
    // Puts 5 Валенки into СКЛАД, from which the sale and the transfer cases take their goods.
    purchase("Валенки", "5", "10", "14");
    toolbarItem(QString::fromUtf8(d.mode));
    choose(inv->Combo1, QString::fromUtf8(d.from));
    choose(inv->Combo2, QString::fromUtf8(d.to));
    click(inv->Check2);  // paid later
    // A purchase is priced on the card; a sale and a transfer take the item's prices.
    const bool buying = QString::fromUtf8(d.mode) == "Закупка";
    const char* cost = buying ? "10" : nullptr;
    const char* price = buying ? "14" : nullptr;
    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "1", cost, price);
    const int number = db().scalar("SELECT max(Номер) FROM Отчет").toInt();
    // Counted rather than taken as 1, because a purchase line can join the number of the purchase
    // made at the start. The checks below then need only "one more than before".
    const int lines = db().scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {number}).toInt();

    const QString oldName = QString::fromUtf8(d.renamed), newName = QString::fromUtf8(d.newName);
    // From the scheme again, so that the invoice left open is the one that goes on to post, pay
    // and print.
    rename(Opener::Scheme, d.type, oldName, newName);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    messages.clear();
    closeParties();

    postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "1", cost, price);
    messages.answer(forms::vbOK);
    invoiceMenu(1, "mnuОплатитьНакладную");
    EXPECT_EQ(messages.prompts().size(), 1) << messages.prompts().join('\n').toStdString();
    messages.clear();
    click(inv->Command2);
    EXPECT_EQ(messages.prompts(), QStringList{});

    // The new line joins the invoice; all of it under the new name and paid; nothing anywhere
    // under the old name.
    const QString from = QString::fromUtf8(d.from).replace(oldName, newName);
    const QString to = QString::fromUtf8(d.to).replace(oldName, newName);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Номер = ? AND Откого = ? AND Кому = ? AND ФормаОп = 'Ф'",
                          {number, from, to})
                  .toInt(),
              lines + 1);
    // Equal to the count above, so no line of the invoice is left unpaid or under other parties.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {number}).toInt(), lines + 1);
    EXPECT_TRUE(names().filter(oldName).isEmpty()) << names().join('\n').toStdString();
    ASSERT_EQ(opened.opened().size(), 1);
    // The printed sheet is read back from the file that was opened. Only the first ten cells of
    // column A are searched, and a name may be part of a longer text there.
    const support::XlsxSheet sheet = support::readXlsx(opened.opened().front()).sheets.front();
    QStringList head;
    for (int row = 1; row <= 10; ++row)
        head << sheet.text(QStringLiteral("A%1").arg(row));
    EXPECT_TRUE(head.filter(newName).size() >= 1) << head.join('\n').toStdString();
    EXPECT_TRUE(head.filter(oldName).isEmpty()) << head.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PartyNames, EachType,
    ::testing::Values(
        OpenDocument{"Supplier", "Закупка", "ПОСТАВЩИК", "СКЛАД", &frmКонтрагенты::Command5, "ПОСТАВЩИК", "ОПТОВИК"},
        OpenDocument{"Buyer", "Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", &frmКонтрагенты::Command6, "ПОКУПАТЕЛЬ", "КЛИЕНТ"},
        OpenDocument{"Warehouse", "Закупка", "ПОСТАВЩИК", "СКЛАД", &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ"},
        OpenDocument{"Consignee", "Перемещение", "СКЛАД", "ТОЧКА", &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК"}),
    [](const ::testing::TestParamInfo<OpenDocument>& info) { return std::string(info.param.name); });



// --- every operation of the scheme under a rename and a delete -----------------------------------

struct SchemeOperation {
    // One button of the operations scheme with the parties it is used for. `renamed` equals either
    // `from` or `to`, and which one it is decides the wording of the refusal expected after the
    // delete.
    const char* name;
    const char* button;
    const char* from;  // nullptr: a count of the remains of `to`
    const char* to;
    TypeButton type;   // the type of `renamed`
    const char* renamed;
    const char* newName;
};

void PrintTo(const SchemeOperation& d, std::ostream* os) { *os << d.name; }

class EachOperation : public PartyNames, public ::testing::WithParamInterface<SchemeOperation> {};

// Each operation posts a line as before, goes on under the new name of either party, and writes
// nothing once the party is deleted.
TEST_P(EachOperation, PostsFollowsARenameAndWritesNothingAfterADelete)
{
    const SchemeOperation& d = GetParam();
    purchase("Валенки", "9", "10", "14");
    // Of the 9 bought, 3 go to each holder and 3 stay in СКЛАД. An operation that takes goods from
    // any of them then has enough for its postings of 2 and 1.
    for (const char* holder : {"МАГАЗИН", "ТОЧКА"}) {
        toolbarItem("Перемещение");
        choose(inv->Combo1, "СКЛАД");
        choose(inv->Combo2, QString::fromUtf8(holder));
        postOnCard(invoiceMenu(1, "mnuДобавить"), "Валенки", "3");
    }
    const QString oldName = QString::fromUtf8(d.renamed), newName = QString::fromUtf8(d.newName);
    // Stays null for an invoice operation. The lambda below holds it by reference, so the counting
    // window assigned later is the one it sees.
    frmОстатки* st = nullptr;
    // A count enters a remain; an invoice adds a line on a fresh card.
    auto post = [&](const char* qty) {
        if (st) {
            countRemain(st, "Валенки", qty);
        } else {
            frmИнфтов* card = invoiceMenu(1, "mnuДобавить");
            ASSERT_NE(card, nullptr);
            chooseOnCard(card->Combo1, "ОБУВЬ");
            clickCell(card->MSFТовар, rowOf(card, "Валенки"), 1);
            type(card->Text8, QString::fromUtf8(qty));
            click(card->Command7);
        }
    };
    shell::SchemeButtonClick(QString::fromUtf8(d.button));
    if (!d.from) {
        st = forms::loadedForm<frmОстатки>();
        ASSERT_NE(st, nullptr);
        choose(st->Combo1, QString::fromUtf8(d.to));
        st->DTPicker1->setValue(QDate::currentDate());
    } else {
        inv = forms::loadedForm<frmНакладные>();
        ASSERT_NE(inv, nullptr);
        choose(inv->Combo1, QString::fromUtf8(d.from));
        choose(inv->Combo2, QString::fromUtf8(d.to));
    }
    messages.clear();
    const int lines = db().scalar("SELECT count(*) FROM Отчет").toInt();
    // For a count, 2 against a stock of 3 writes off 1; for an invoice, 2 is the quantity of the
    // line. Either way exactly one journal line is added.
    post("2");
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет").toInt(), lines + 1);

    messages.clear();
    rename(Opener::Scheme, d.type, oldName, newName);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    closeParties();
    messages.clear();
    // The count of 4 against the 2 left by the first one gives a surplus of 2, so both directions
    // of stock-taking are tried. An invoice takes 1 more, which uses up the 3 where goods leave a
    // holder.
    post(st ? "4" : "1");  // a count now finds a surplus
    EXPECT_EQ(messages.prompts(), QStringList{});
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет").toInt(), lines + 2);
    EXPECT_TRUE(names().filter(oldName).isEmpty()) << names().join('\n').toStdString();
    // Every stored party is a counterparty, the stock-taking codes aside.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Откого NOT IN (SELECT Наименование FROM Контрагенты) "
                          "AND Откого NOT IN ('Приход', 'Списание')").toInt(), 0) << names().join('\n').toStdString();
    // No exception is needed on this side, as the stock-taking codes stand only in Откого.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Отчет WHERE Кому NOT IN (SELECT Наименование FROM Контрагенты)").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Товары WHERE Склад NOT IN (SELECT Наименование FROM Контрагенты)").toInt(), 0);

    remove(Opener::Scheme, d.type, newName);
    closeParties();
    const QStringList deleted = names();
    messages.clear();
    // For a count, 5 differs from the 4 in stock, so if it were accepted, a line would be written
    // and the snapshot would change.
    post(st ? "5" : "1");
    // A count and an invoice refuse in different words, and the invoice also names the list where
    // the party is missing. For a return to the supplier with СКЛАД renamed, that is ОТКОГО, as
    // СКЛАД is the giving side.
    const QString refusal = st ? QStringLiteral("Запись не произведена! Контрагента \"%1\" нет в списке контрагентов: "
                                                "он переименован или удален. Выберите контрагента заново.")
                                     .arg(newName)
                               : QStringLiteral("Контрагента \"%1\" нет в списке %2 Выберите его из списка или "
                                                "добавьте кнопкой \"+\".")
                                     .arg(newName, oldName == QString::fromUtf8(d.from) ? "ОТКОГО." : "КОМУ.");
    // The invoice refuses the pop-up's "Добавить строку" and the card left open from before.
    ASSERT_FALSE(messages.prompts().isEmpty());
    for (const QString& prompt : messages.prompts())
        EXPECT_EQ(prompt, refusal);
    EXPECT_EQ(names(), deleted);
}

// Operations whose two parties are both worth renaming appear twice, once for each side. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    PartyNames, EachOperation,
    ::testing::Values(
        SchemeOperation{"PurchaseRenamingTheSupplier", "Command8", "ПОСТАВЩИК", "СКЛАД", &frmКонтрагенты::Command5, "ПОСТАВЩИК", "ОПТОВИК"},
        SchemeOperation{"PurchaseRenamingTheWarehouse", "Command8", "ПОСТАВЩИК", "СКЛАД", &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ"},
        SchemeOperation{"SupplierReturnRenamingTheSupplier", "Command9", "СКЛАД", "ПОСТАВЩИК", &frmКонтрагенты::Command5, "ПОСТАВЩИК", "ОПТОВИК"},
        SchemeOperation{"SupplierReturnRenamingTheWarehouse", "Command9", "СКЛАД", "ПОСТАВЩИК", &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ"},
        SchemeOperation{"ToOutlet", "Command1", "СКЛАД", "МАГАЗИН", &frmКонтрагенты::Command7, "МАГАЗИН", "ЛАВКА"},
        SchemeOperation{"FromOutlet", "Command33", "МАГАЗИН", "СКЛАД", &frmКонтрагенты::Command7, "МАГАЗИН", "ЛАВКА"},
        SchemeOperation{"ToConsignee", "Command10", "СКЛАД", "ТОЧКА", &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК"},
        SchemeOperation{"FromConsignee", "Command24", "ТОЧКА", "СКЛАД", &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК"},
        SchemeOperation{"ConsigneePaysRenamingTheConsignee", "Command11", "ТОЧКА", "СКЛАД", &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК"},
        SchemeOperation{"ConsigneePaysRenamingTheWarehouse", "Command11", "ТОЧКА", "СКЛАД", &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ"},
        SchemeOperation{"Sale", "Command22", "СКЛАД", "ПОКУПАТЕЛЬ", &frmКонтрагенты::Command6, "ПОКУПАТЕЛЬ", "КЛИЕНТ"},
        SchemeOperation{"SaleToWarehouse", "Command35", "ТОЧКА", "МАГАЗИН", &frmКонтрагенты::Command7, "МАГАЗИН", "ЛАВКА"},
        SchemeOperation{"BuyerReturn", "Command23", "ПОКУПАТЕЛЬ", "СКЛАД", &frmКонтрагенты::Command6, "ПОКУПАТЕЛЬ", "КЛИЕНТ"},
        SchemeOperation{"ConsigneeCount", "Command17", nullptr, "ТОЧКА", &frmКонтрагенты::Command9, "ТОЧКА", "КИОСК"},
        SchemeOperation{"Count", "Command5", nullptr, "СКЛАД", &frmКонтрагенты::Command7, "СКЛАД", "ОПТОВЫЙ"}),
    [](const ::testing::TestParamInfo<SchemeOperation>& info) { return std::string(info.param.name); });

} // namespace
