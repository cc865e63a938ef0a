/*
 * Drives the counterparties window through its own boxes and buttons, then compares what it shows,
 * what it stores and which messages it raises with expected values. A typical test seeds rows,
 * opens the window, chooses a type with a type button and presses a save, delete, telephone or
 * close button. Saves and deletes reload the window, so the helpers look it up again on each call
 * and a pointer to it must not be kept across such a press. Recorders replace the invoice and
 * scheme windows and log their loads and unloads in one shared list.
 */
#include "documents/counterparties_window.h"
#include "documents/invoice_window.h"
#include "platform/forms/message_box.h"
#include "shell/scheme_window.h"
#include "shared/line_mark.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// These must equal the names the real forms are registered under, because SetUp puts the recorder
// in their place by name.
const QString kInvoice = QStringLiteral("frmНакладные");
const QString kScheme = QStringLiteral("frmСхема2");

// One log for the whole test program, built on first use. Entries read "load frmНакладные" or
// "unload frmНакладные", oldest first, so back() is the latest event.
std::vector<std::string>& events()
{
    static std::vector<std::string> e;
    return e;
}

// Stands for the windows that open this one: notes each load and unload.
class Recorder : public forms::Form {
protected:
    // The same class is registered under two names, so the entry takes its name from the instance
    // rather than from the class.
    void Form_Load() override { events().push_back("load " + FormName().toStdString()); }
    void Form_Unload() override { events().push_back("unload " + FormName().toStdString()); }
};

// The base fixture is set up first and torn down last, so the database helpers can be used for as
// long as a window may be open.
class CounterpartiesTest : public support::DbTest {
protected:
    void SetUp() override
    {
        support::DbTest::SetUp();
        // The selected type, old name and add mode live in static state that outlasts the window,
        // so they would leak from one test into the next without this.
        frmКонтрагенты::resetState();
        for (const QString& name : {kInvoice, kScheme})
            forms::Registry::instance().add(name, [] { return new Recorder; });
        // Unloading the windows in the previous test's TearDown also writes to the log, so it has
        // to be emptied before a test compares it as a whole.
        events().clear();
        // The mode decides where "Закрыть" leads: with this value to the invoice window, with
        // "Графический интерфейс" to the scheme.
        Shared.OperationMode = QStringLiteral("Закупка");
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        // Deferred deletes wait for an event loop, and none runs between tests. Sending them by
        // hand destroys the unloaded windows now, before the state and the base fixture go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmКонтрагенты::resetState();
        // The real windows back under their names for the tests that follow.
        forms::registerForm<frmНакладные>();
        forms::registerForm<frmСхема2>();
        support::DbTest::TearDown();
    }

    // The window as it stands after the last reload.
    static frmКонтрагенты* w() { return forms::loadedForm<frmКонтрагенты>(); }
    // The tests mostly ignore the returned pointer and go on through w(), since the first save or
    // delete puts another window in its place.
    static frmКонтрагенты* open() { return forms::Show<frmКонтрагенты>(); }
    // Takes a pointer to member, not a button, so the button is found in the window that is loaded
    // at the moment of the press, even if the press before it caused a reload.
    static void press(forms::CommandButton* (frmКонтрагенты::*button)) { (w()->*button)->Press(); }
    // Plays a user's choice from the list; the index counts from 0. In Qt a change of index made
    // by code does not send activated, so the signal is emitted by hand after the index is set.
    static void pick(int index)
    {
        w()->Combo2->setListIndex(index);
        emit w()->Combo2->activated(index);
    }
    // The click goes to the inner line edit, the widget that receives the mouse in a text box.
    static void click(forms::TextBox* box) { QTest::mouseClick(box->lineEdit(), Qt::LeftButton); }
    static QStringList listOf(const forms::ComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->ListCount(); ++i)
            items << box->List(i);
        return items;
    }
    static QStringList texts(std::initializer_list<forms::TextBox*> boxes)
    {
        QStringList out;
        for (forms::TextBox* b : boxes)
            out << b->Text();
        return out;
    }
    // The boxes are read in the order of the address columns, not of their numbers: Text8 holds
    // the street and so comes between the city (Text4) and the house (Text5). The order must stay
    // in step with kAddressPrompts.
    QStringList addressBoxes() const
    {
        return texts({w()->Text2, w()->Text3, w()->Text4, w()->Text8, w()->Text5, w()->Text6, w()->Text7});
    }
    // Same rule as for the address: Text1 (ИНН) and Text15 (КПП) come last, matching kBankPrompts
    // and the columns read by banks().
    QStringList bankBoxes() const
    {
        return texts({w()->Text9, w()->Text10, w()->Text11, w()->Text12, w()->Text13, w()->Text1, w()->Text15});
    }
    // One table's rows as text, fields joined by "|", in key order.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        const db::Recordset rs = db().query(sql);
        // Separators inside values are not escaped, so a query that joins two columns with '|'
        // itself gives the same text as one that selects both. An empty field leaves two
        // separators side by side.
        for (const auto& row : rs.rows()) {
            QStringList cells;
            for (const db::Value& v : row)
                cells << v.toString();
            out << cells.join(QChar('|'));
        }
        return out;
    }
    // Key order follows the order of adding, which is why tests can take last() for the row just
    // stored and at(1) for the second one.
    QStringList parties()
    {
        return rows(QStringLiteral("SELECT \"Мкод\", \"Наименование\", \"Тип\", \"Индекс\", \"Страна\", \"Город\", "
                                   "\"Улица\", \"Дом\", \"Кв\", \"Факс\" FROM \"Контрагенты\" ORDER BY \"Ключ\""));
    }
    QStringList banks()
    {
        return rows(QStringLiteral("SELECT \"Мкод\", \"Банк\", \"Город\", \"Расчетный\", \"Корр\", \"БИК\", \"ИНН\", "
                                   "\"КПП\" FROM \"Реквизиты\" ORDER BY \"Ключ\""));
    }
    QStringList phones()
    {
        return rows(QStringLiteral("SELECT \"Мкод\", \"Телефон\" FROM \"Телефон\" ORDER BY \"Ключ\""));
    }
    // The fixed values all differ, so one that lands in the wrong box or column shows up in a
    // comparison.
    void addBank(const QString& code, const QString& bank)
    {
        db().execute(QStringLiteral("INSERT INTO \"Реквизиты\" (\"Мкод\", \"Банк\", \"Город\", \"Расчетный\", \"Корр\", "
                                    "\"БИК\", \"ИНН\", \"КПП\") VALUES (?, ?, 'Тула', '40702', '30101', '044', "
                                    "'7701', '7702')"),
                     {code, bank});
    }
    void addPhone(const QString& code, const QString& number)
    {
        db().execute(QStringLiteral("INSERT INTO \"Телефон\" (\"Мкод\", \"Телефон\") VALUES (?, ?)"), {code, number});
    }
    // Three suppliers (one name twice, the first with bank details and two telephones), a buyer.
    void seedSuppliers()
    {
        // The order of these inserts is the order of the name list: for suppliers pick(0) gives
        // code 1, pick(1) code 2 and pick(2) code 3. With codes 1 to 4 taken, the next one given
        // out is 5.
        support::addCounterparty(db(), {.Наименование = "Альфа", .Тип = "Поставщик", .Мкод = "1", .Индекс = "300000",
                                        .Страна = "Россия", .Город = "Тула", .Улица = "Ленина", .Дом = "5",
                                        .Кв = "12", .Факс = "55-55"});
        // Only the city is filled, so after a switch from Альфа any other text in the address
        // boxes would be a leftover.
        support::addCounterparty(db(), {.Наименование = "Бета", .Тип = "Поставщик", .Мкод = "2", .Город = "Орёл"});
        support::addCounterparty(db(), {.Наименование = "Альфа", .Тип = "Поставщик", .Мкод = "3"});
        support::addCounterparty(db(), {.Наименование = "Гамма", .Тип = "Покупатель", .Мкод = "4"});
        addBank("1", "Тульский банк");
        addPhone("1", "11-11");
        addPhone("1", "22-22");
    }

    // Unlike setText, this passes through the edit's key handling, as a user's typing does. The
    // old text is cleared first, so the result is exactly the given text.
    static void type(QLineEdit* edit, const QString& text)
    {
        // Key by key, Cyrillic included.
        edit->clear();
        // The character travels in the text argument of the event, so no key code is needed for a
        // Cyrillic letter.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // What the window can write, table by table.
    QStringList stored() { return parties() + banks() + phones() + rows(QStringLiteral(
        "SELECT \"Откого\" || '|' || \"Кому\" FROM \"Отчет\" ORDER BY \"Код\"")); }

    // Records the message boxes and supplies their answers. A question with no answer prepared
    // comes back as Cancel, so a test that wants a delete to go through must call answer(vbOK)
    // before the press.
    forms::MessageScript messages;
};

// What an address box shows when it has nothing to display. These are ordinary text to a save: a
// box left untouched stores its prompt.
const QStringList kAddressPrompts{"Индекс", "Страна", "Город", "Улица", "Дом", "Квартира", "Факс"};
const QStringList kBankPrompts{"Наименование банка", "Город", "Расчетный счет", "Коррсчет", "БИК", "ИНН", "КПП"};

} // namespace

// Covers the two starting states: before a type is chosen nothing is listed, and choosing one
// lists its names and shows the first without a pick.
TEST_F(CounterpartiesTest, OpensWithPromptsAndNoTypeAndATypeButtonListsAndShowsTheFirst)
{
    seedSuppliers();
    open();
    EXPECT_EQ(w()->Caption(), "Контрагенты");
    EXPECT_EQ(w()->Combo2->Text(), "Название контрагента");
    EXPECT_EQ(w()->Combo2->ListCount(), 0);
    EXPECT_EQ(w()->Text14->Text(), "");
    EXPECT_EQ(w()->Text14->Height(), w()->Command5->Height());
    EXPECT_EQ(addressBoxes(), kAddressPrompts);
    EXPECT_EQ(bankBoxes(), kBankPrompts);
    EXPECT_EQ(w()->Combo1->Text(), "Телефон");

    press(&frmКонтрагенты::Command5);
    EXPECT_EQ(w()->Text14->Text(), "Поставщик");
    EXPECT_EQ(frmКонтрагенты::state().SelectedType, "Поставщик");
    // Stored order, the name borne twice listed twice.
    EXPECT_EQ(listOf(w()->Combo2), (QStringList{"Альфа", "Бета", "Альфа"}));
    EXPECT_EQ(w()->Combo2->Text(), "Альфа");
    EXPECT_EQ(frmКонтрагенты::state().OldName, "Альфа");
    // Two suppliers are called Альфа. The code tells which one is shown: the first stored, not the
    // one with code 3.
    EXPECT_EQ(Shared.ItemCode, "1");
    EXPECT_EQ(addressBoxes(), (QStringList{"300000", "Россия", "Тула", "Ленина", "5", "12", "55-55"}));
    EXPECT_EQ(bankBoxes(), (QStringList{"Тульский банк", "Тула", "40702", "30101", "044", "7701", "7702"}));
    EXPECT_EQ(listOf(w()->Combo1), (QStringList{"11-11", "22-22"}));
    EXPECT_EQ(w()->Combo1->Text(), "11-11");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CounterpartiesTest, ATypeWithoutCounterpartiesShowsPromptsAndKeepsTheCode)
{
    seedSuppliers();
    open();
    press(&frmКонтрагенты::Command5);
    // No warehouse is seeded, so this type has an empty list.
    press(&frmКонтрагенты::Command7);
    EXPECT_EQ(w()->Text14->Text(), "Склад");
    EXPECT_EQ(w()->Combo2->Text(), "");
    EXPECT_EQ(w()->Combo2->ListCount(), 0);
    EXPECT_EQ(addressBoxes(), kAddressPrompts);
    EXPECT_EQ(bankBoxes(), kBankPrompts);
    // Empty, not the prompt "Телефон" that the box carries when the window opens.
    EXPECT_EQ(w()->Combo1->Text(), "");
    EXPECT_EQ(w()->Combo1->ListCount(), 0);
    EXPECT_EQ(frmКонтрагенты::state().OldName, "");
    // The code of the supplier shown before stays although no counterparty is shown now, so
    // ItemCode by itself does not prove that one is in hand.
    EXPECT_EQ(Shared.ItemCode, "1");
}

TEST_F(CounterpartiesTest, PickingANameShowsOnlyItsDataAndTypingDoesNotShow)
{
    seedSuppliers();
    open();
    press(&frmКонтрагенты::Command5);
    pick(1);
    EXPECT_EQ(frmКонтрагенты::state().OldName, "Бета");
    EXPECT_EQ(Shared.ItemCode, "2");
    // Бета has a city only; the empty fields come out as empty text, not as prompts.
    EXPECT_EQ(addressBoxes(), (QStringList{"", "", "Орёл", "", "", "", ""}));
    // Бета has neither bank details nor telephones: nothing of Альфа's stays in those boxes.
    EXPECT_EQ(bankBoxes(), kBankPrompts);
    EXPECT_EQ(w()->Combo1->Text(), "");
    EXPECT_EQ(w()->Combo1->ListCount(), 0);

    // Setting the text is not a pick: the old name and the code keep pointing at Бета, which is
    // what lets a change save rename it.
    w()->Combo2->setText(QStringLiteral("Альфа"));
    EXPECT_EQ(frmКонтрагенты::state().OldName, "Бета");
    EXPECT_EQ(Shared.ItemCode, "2");

    // With the type box emptied a pick only remembers the name.
    click(w()->Text14);
    EXPECT_EQ(w()->Text14->Text(), "");
    pick(0);
    EXPECT_EQ(frmКонтрагенты::state().OldName, "Альфа");
    // The name in hand is now Альфа while the code and the boxes are still Бета's. Writes from
    // such a state are refused, see AWriteToACounterpartyTheBoxesDoNotShowIsRefused.
    EXPECT_EQ(Shared.ItemCode, "2");
    EXPECT_EQ(w()->Text4->Text(), "Орёл");
    // Typed text in the type box is no type.
    w()->Text14->setText(QStringLiteral("Склад"));
    // The selected type changes through the type buttons only; the text of the box does not feed
    // back into it.
    EXPECT_EQ(frmКонтрагенты::state().SelectedType, "Поставщик");
}

TEST_F(CounterpartiesTest, AClickEmptiesEveryBoxButTheNameAndTelephoneBoxesAndStoresNothing)
{
    seedSuppliers();
    open();
    press(&frmКонтрагенты::Command5);
    const QStringList before = parties();
    for (forms::TextBox* b : {w()->Text1, w()->Text2, w()->Text3, w()->Text4, w()->Text5, w()->Text6, w()->Text7,
                              w()->Text8, w()->Text9, w()->Text10, w()->Text11, w()->Text12, w()->Text13,
                              w()->Text15}) {
        click(b);
        EXPECT_EQ(b->Text(), "") << b->objectName().toStdString();
    }
    // The name box keeps its text on a click, so a stored name can be corrected in place.
    QTest::mouseClick(w()->Combo2->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(w()->Combo2->Text(), "Альфа");
    // Closing with the boxes emptied must not save them.
    w()->Command4->Press();
    EXPECT_EQ(parties(), before);
}

// Two adds in a row: the first with untouched boxes, the second with values longer than their
// columns.
TEST_F(CounterpartiesTest, AddStoresTheBoxesCutToWidthUnderTheNextCodeAndReloads)
{
    open();
    w()->Show();
    // The recorder has to be loaded beforehand, otherwise the save would have no invoice window to
    // unload and the log would stay empty.
    forms::Registry::instance().Show(kInvoice);
    press(&frmКонтрагенты::Command7);
    // Untouched boxes store their prompts.
    w()->Combo2->setText(QStringLiteral("Склад 1"));
    press(&frmКонтрагенты::Command1);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    EXPECT_EQ(messages.shown().at(0).style, forms::vbInformation);
    // In an empty table the first code is 1.
    EXPECT_EQ(parties(), QStringList{"1|Склад 1|Склад|Индекс|Страна|Город|Улица|Дом|Квартира|Факс"});
    EXPECT_EQ(banks(), QStringList{"1|Наименование банка|Город|Расчетный счет|Коррсчет|БИК|ИНН|КПП"});
    // The invoice window goes, so that "Закрыть" loads it with the new party listed.
    EXPECT_EQ(events().back(), "unload frmНакладные");
    // Reloaded: the type box empty, the names of the type listed, the boxes at their prompts.
    EXPECT_EQ(w()->Text14->Text(), "");
    // The list is filled although the type box is empty, because the selected type is remembered
    // across the reload.
    EXPECT_EQ(listOf(w()->Combo2), QStringList{"Склад 1"});
    EXPECT_EQ(w()->Combo2->Text(), "Склад 1");
    EXPECT_EQ(addressBoxes(), kAddressPrompts);
    EXPECT_TRUE(w()->isVisible());

    messages.clear();
    // The reload emptied the type box, and an add without a type is refused, so the type is chosen
    // again.
    press(&frmКонтрагенты::Command7);
    const QString longName = QString(80, QChar(u'Я'));
    w()->Combo2->setText(longName);
    // Seven characters against a width of six: "300000" is stored. The street below is cut from 60
    // to 50 and the БИК from 11 to 10, while the name of 80 fits whole.
    w()->Text2->setText(QStringLiteral("3000001"));
    w()->Text8->setText(QString(60, QChar(u'у')));
    // An emptied box stores an empty field, not its prompt; it shows as "||" between the house and
    // the fax.
    w()->Text6->setText(QString());
    w()->Text13->setText(QStringLiteral("04452522599"));
    press(&frmКонтрагенты::Command1);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    ASSERT_EQ(parties().size(), 2);
    EXPECT_EQ(parties().at(1),
              QStringLiteral("2|%1|Склад|300000|Страна|Город|%2|Дом||Факс").arg(longName, QString(50, QChar(u'у'))));
    EXPECT_EQ(banks().at(1), "2|Наименование банка|Город|Расчетный счет|Коррсчет|0445252259|ИНН|КПП");
    EXPECT_EQ(listOf(w()->Combo2), (QStringList{"Склад 1", longName}));

    w()->Command4->Press();
    EXPECT_FALSE(forms::IsLoaded<frmКонтрагенты>());
    // The first save unloaded the invoice window, so closing has to load it, and that is the last
    // event logged.
    EXPECT_EQ(events().back(), "load frmНакладные");
}

TEST_F(CounterpartiesTest, ANameIsRefusedTwiceInOneTypeButAcceptedUnderAnother)
{
    seedSuppliers();
    open();
    // Lists the buyers and shows Гамма, the only one. A supplier called Бета exists, but the check
    // for a taken name looks only within the type being added to.
    press(&frmКонтрагенты::Command6);
    w()->Combo2->setText(QStringLiteral("Бета"));
    w()->Text4->setText(QStringLiteral("Курск"));
    press(&frmКонтрагенты::Command1);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    // The boxes held Гамма's empty fields.
    EXPECT_EQ(parties().last(), "5|Бета|Покупатель|||Курск||||");

    messages.clear();
    press(&frmКонтрагенты::Command6);
    const QStringList before = parties();
    w()->Combo2->setText(QStringLiteral("бета")); // names match whatever the case
    w()->Text4->setText(QStringLiteral("Липецк"));
    press(&frmКонтрагенты::Command1);
    // The buyer Бета added above now blocks "бета" under the same type.
    ASSERT_EQ(messages.prompts(), QStringList{"Такой контрагент уже есть! Введите другое наименование."});
    EXPECT_EQ(messages.shown().at(0).style, forms::vbCritical);
    EXPECT_EQ(parties(), before);
    // The type's names are listed again and the first is shown over what was typed.
    EXPECT_EQ(w()->Combo2->Text(), "Гамма");
    // The typed "Липецк" is gone: the refusal shows Гамма's stored fields again, and her city is
    // empty.
    EXPECT_EQ(w()->Text4->Text(), "");
}

TEST_F(CounterpartiesTest, SavesWithoutATypeOrANameAreRefusedAndWriteNothing)
{
    seedSuppliers();
    support::addJournalLine(db(), {.Откого = "Альфа"});
    open();
    press(&frmКонтрагенты::Command5);
    // Only the box is emptied; the remembered type is still "Поставщик". The save goes by the box
    // and is refused.
    click(w()->Text14);
    w()->Combo2->setText(QStringLiteral("Новый"));
    press(&frmКонтрагенты::Command1);
    press(&frmКонтрагенты::Command2);
    const QString noType = QStringLiteral("Запись не произведена! Не определен тип контрагента.");
    EXPECT_EQ(messages.prompts(), (QStringList{noType, noType}));

    messages.clear();
    press(&frmКонтрагенты::Command5);
    // Spaces alone count as no name.
    w()->Combo2->setText(QStringLiteral("  "));
    press(&frmКонтрагенты::Command2);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись не произведена! Не введено название контрагента."});
    // A change that went through would have carried the blank name into the journal.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Откого\" FROM \"Отчет\"")), QStringList{"Альфа"});
    EXPECT_EQ(parties().size(), 4);

    // The name box prompt: nothing happens, no message.
    messages.clear();
    // The new window holds the prompt in its name box. No type button is pressed after this, yet
    // the message about the type does not come either: the prompt stops the save first.
    forms::Unload<frmКонтрагенты>();
    open();
    press(&frmКонтрагенты::Command1);
    press(&frmКонтрагенты::Command2);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(parties().size(), 4);
}

TEST_F(CounterpartiesTest, RenamingAWarehouseCarriesTheNameIntoJournalStockAndPeriods)
{
    support::addCounterparty(db(), {.Наименование = "Склад 1", .Тип = "Склад", .Мкод = "1"});
    // A supplier with the warehouse's name: the rename below must leave his record and the
    // purchases from him alone.
    support::addCounterparty(db(), {.Наименование = "Склад 1", .Тип = "Поставщик", .Мкод = "2"});
    support::addCounterparty(db(), {.Наименование = "Склад 2", .Тип = "Склад", .Мкод = "3"});
    addBank("1", "Старый банк");
    support::addJournalLine(db(), {.Откого = "Склад 1", .Кому = "Склад 2"});
    support::addJournalLine(db(), {.Откого = "Поставщик", .Кому = "Склад 1"});
    support::addStockRow(db(), {.Склад = "Склад 1"});
    support::addStockRow(db(), {.Склад = "Склад 2"});
    // The third spelling differs only in case. It must be renamed too, since names are matched
    // without regard to case.
    for (const char* party : {"Склад 1", "Склад 2", "склад 1"})
        db().execute(QStringLiteral("INSERT INTO \"Период\" (\"ДатаНач\", \"Склад\") VALUES ('2004-06-01', ?)"),
                     {QString::fromUtf8(party)});
    open();
    press(&frmКонтрагенты::Command7);
    w()->Combo2->setText(QStringLiteral("Склад 3"));
    w()->Text9->setText(QStringLiteral("Новый банк"));
    press(&frmКонтрагенты::Command2);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    // The purchase from the supplier "Склад 1" stays his.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Откого\", \"Кому\" FROM \"Отчет\" ORDER BY \"Код\"")),
              (QStringList{"Склад 1|Склад 2", "Поставщик|Склад 3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Склад\" FROM \"Товары\" ORDER BY \"Код\"")),
              (QStringList{"Склад 3", "Склад 2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Склад\" FROM \"Период\" ORDER BY \"Код\"")),
              (QStringList{"Склад 3", "Склад 2", "Склад 3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Мкод\", \"Наименование\", \"Тип\" FROM \"Контрагенты\" ORDER BY \"Ключ\"")),
              (QStringList{"1|Склад 3|Склад", "2|Склад 1|Поставщик", "3|Склад 2|Склад"}));
    // The warehouse already had a bank row; it is rewritten, not joined by a second one.
    EXPECT_EQ(banks().size(), 1);
    EXPECT_TRUE(banks().first().startsWith("1|Новый банк|"));

    // The address alone changed: no rename; a counterparty without bank details gets its row.
    support::addJournalLine(db(), {.Кому = "Склад 1"});
    messages.clear();
    press(&frmКонтрагенты::Command5);
    // Fixes which counterparty the change below goes to. If another one were shown, the later
    // checks would say nothing about the supplier.
    ASSERT_EQ(Shared.ItemCode, "2");
    w()->Text4->setText(QStringLiteral("Калуга"));
    w()->Text9->setText(QStringLiteral("Калужский банк"));
    press(&frmКонтрагенты::Command2);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Наименование\", \"Город\" FROM \"Контрагенты\" WHERE \"Мкод\" = '2'")),
              QStringList{"Склад 1|Калуга"});
    EXPECT_TRUE(banks().last().startsWith("2|Калужский банк|"));
    // The line added above keeps "Склад 1", because a save with the name unchanged leaves the
    // journal as it is.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Кому\" FROM \"Отчет\" ORDER BY \"Код\"")),
              (QStringList{"Склад 2", "Склад 3", "Склад 1"}));
}

// The same name may stand for a supplier on one side of a journal line and a warehouse on the
// other. Which side a rename touches depends on the kind of operation, and the cases run the same
// six lines through each situation.
TEST_F(CounterpartiesTest, ARenameReachesOnlyThePlacesOfItsOwnType)
{
    using Button = forms::CommandButton* frmКонтрагенты::*;
    // The Инфо text a line carries while its goods are hidden, with the original "Возврат
    // поставщику" kept inside. The rename must still recognise the line as a return.
    const QString hidden = HiddenInfoText(QStringLiteral("ОБУВЬ"), QStringLiteral("5"), QStringLiteral("Возврат поставщику"));
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> namesakes;  // type, name
        Button type;
        // Six entries, in the order the journal lines are added in the loop below.
        QStringList journal;  // Откого|Кому afterwards
        QStringList stock;
        QStringList prompts;
    };
    const QString done = QStringLiteral("Запись произведена! ");
    // A purchase names the supplier in Откого, a return to him names him in Кому. So for the
    // purchase АЛЬФА|АЛЬФА, renaming the supplier gives БЕТА|АЛЬФА and renaming the warehouse
    // gives АЛЬФА|БЕТА; for the return it is the other way round. In the third case nothing
    // changes, because a warehouse and a consignee can stand on the same side.
    const Case cases[] = {
        {"the supplier beside a warehouse of its name",
         {{"Поставщик", "АЛЬФА"}, {"Склад", "АЛЬФА"}, {"Покупатель", "ПОКУПАТЕЛЬ"}}, &frmКонтрагенты::Command5,
         {"БЕТА|АЛЬФА", "АЛЬФА|ПОКУПАТЕЛЬ", "АЛЬФА|БЕТА", "АЛЬФА|БЕТА", "ПОКУПАТЕЛЬ|АЛЬФА", "Приход|АЛЬФА"},
         {"АЛЬФА"}, {done}},
        {"the warehouse beside a supplier of its name",
         {{"Поставщик", "АЛЬФА"}, {"Склад", "АЛЬФА"}, {"Покупатель", "ПОКУПАТЕЛЬ"}}, &frmКонтрагенты::Command7,
         {"АЛЬФА|БЕТА", "БЕТА|ПОКУПАТЕЛЬ", "БЕТА|АЛЬФА", "БЕТА|АЛЬФА", "ПОКУПАТЕЛЬ|БЕТА", "Приход|БЕТА"},
         {"БЕТА"}, {done}},
        {"a warehouse and a consignee of one name: their stock rows cannot be told apart",
         {{"Поставщик", "АЛЬФА"}, {"Склад", "АЛЬФА"}, {"Контрагент", "АЛЬФА"}}, &frmКонтрагенты::Command7,
         {"АЛЬФА|АЛЬФА", "АЛЬФА|ПОКУПАТЕЛЬ", "АЛЬФА|АЛЬФА", "АЛЬФА|АЛЬФА", "ПОКУПАТЕЛЬ|АЛЬФА", "Приход|АЛЬФА"},
         {"АЛЬФА"},
         {"Запись не произведена! Наименование АЛЬФА носит и контрагент, и в накладных их строки не различить. "
          "Оставьте прежнее наименование."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the rows of the case before have to go or they would
        // appear in the results of the next.
        for (const char* table : {"Контрагенты", "Отчет", "Товары"})
            db().execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        int code = 1;
        for (auto [type, name] : c.namesakes)
            support::addCounterparty(db(), {.Наименование = QString::fromUtf8(name), .Тип = QString::fromUtf8(type),
                                            .Мкод = QString::number(code++)});
        support::addJournalLine(db(), {.Откого = "АЛЬФА", .Кому = "АЛЬФА"});  // bought from АЛЬФА into АЛЬФА
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "АЛЬФА", .Кому = "ПОКУПАТЕЛЬ"});
        support::addJournalLine(db(), {.Инфо = "Возврат поставщику", .Вид = "Продажа", .Откого = "АЛЬФА", .Кому = "АЛЬФА"});
        // The same return while its goods are hidden.
        support::addJournalLine(db(), {.Инфо = hidden, .Вид = "Продажа", .Откого = "АЛЬФА", .Кому = "АЛЬФА",
                                       .Группа = "УДАЛЕННЫЕ"});
        support::addJournalLine(db(), {.Инфо = "Возврат от покупателя", .Откого = "ПОКУПАТЕЛЬ", .Кому = "АЛЬФА"});
        support::addJournalLine(db(), {.Откого = "Приход", .Кому = "АЛЬФА"});
        support::addStockRow(db(), {.Склад = "АЛЬФА"});
        open();
        messages.clear();
        press(c.type);
        w()->Combo2->setText(QStringLiteral("БЕТА"));
        press(&frmКонтрагенты::Command2);
        EXPECT_EQ(messages.prompts(), c.prompts);
        EXPECT_EQ(rows(QStringLiteral("SELECT \"Откого\" || '|' || \"Кому\" FROM \"Отчет\" ORDER BY \"Код\"")),
                  c.journal);
        EXPECT_EQ(rows(QStringLiteral("SELECT \"Склад\" FROM \"Товары\"")), c.stock);
        // A refusal covers the whole change: besides the untouched journal and stock, no
        // counterparty may have received the new name.
        if (c.prompts != QStringList{done}) {
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM \"Контрагенты\" WHERE \"Наименование\" = 'БЕТА'")),
                      QStringList{"0"});
        }
        // The next case must open a window that has not seen this case's rows.
        forms::Registry::instance().UnloadAll();
    }
}

TEST_F(CounterpartiesTest, AChangeWithNoCounterpartyBehindTheOldNameIsRefused)
{
    // With an empty old name, a rename that went by name alone would match this line on both
    // sides. It has to come out unchanged as "|".
    support::addJournalLine(db(), {.Откого = "", .Кому = ""});
    open();
    press(&frmКонтрагенты::Command9); // no consignees: OldName is empty
    w()->Combo2->setText(QStringLiteral("Новый"));
    press(&frmКонтрагенты::Command2);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись не произведена! Такого контрагента нет."});
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Откого\" || '|' || \"Кому\" FROM \"Отчет\"")), QStringList{"|"});
    EXPECT_TRUE(parties().empty());
}

TEST_F(CounterpartiesTest, ASaveThatFailsHalfwayStoresNothing)
{
    support::addCounterparty(db(), {.Наименование = "Склад 1", .Тип = "Склад", .Мкод = "1"});
    support::addJournalLine(db(), {.Кому = "Склад 1"});
    support::addStockRow(db(), {.Склад = "Склад 1"});
    // The trigger lets the earlier steps of a save run and fails the update of the counterparty.
    // In SQLite, ABORT undoes only the failing statement, so the journal and stock keep their old
    // names only if the save as a whole is one transaction that is rolled back.
    db().execute(QStringLiteral("CREATE TRIGGER fail AFTER UPDATE ON \"Контрагенты\" "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    open();
    press(&frmКонтрагенты::Command7);
    w()->Combo2->setText(QStringLiteral("Склад А"));
    press(&frmКонтрагенты::Command2);
    ASSERT_EQ(messages.shown().size(), 1u);
    // The wording of the error is left open; what matters is that success is not reported.
    EXPECT_NE(messages.prompts().first(), "Запись произведена! ");
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Кому\" FROM \"Отчет\"")), QStringList{"Склад 1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Склад\" FROM \"Товары\"")), QStringList{"Склад 1"});
}

TEST_F(CounterpartiesTest, DeleteRemovesTheRowsOfTheShownTypeAndKeepsTheJournal)
{
    seedSuppliers();
    // A namesake of another type, which must outlive the delete of the supplier.
    support::addCounterparty(db(), {.Наименование = "Альфа", .Тип = "Покупатель", .Мкод = "5"});
    support::addJournalLine(db(), {.Откого = "Альфа"});
    open();
    forms::Registry::instance().Show(kInvoice);
    press(&frmКонтрагенты::Command5);

    // Cancel deletes nothing.
    press(&frmКонтрагенты::Command3);
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить контрагента?"});
    EXPECT_EQ(messages.shown().at(0).style, forms::vbOKCancel + forms::vbQuestion);
    EXPECT_EQ(Shared.MsgAnswer, forms::vbCancel);
    EXPECT_EQ(parties().size(), 5);

    messages.clear();
    // Leaves only the events of the delete itself in the log, which is compared as a whole below.
    events().clear();
    messages.answer(forms::vbOK);
    press(&frmКонтрагенты::Command3);
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить контрагента?", "Запись удалена!"}));
    // Only code 1 is gone. Code 3 is also a supplier called Альфа, so the delete goes by the
    // counterparty shown and not by the name.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Мкод\" FROM \"Контрагенты\" ORDER BY \"Ключ\"")),
              (QStringList{"2", "3", "4", "5"}));
    EXPECT_TRUE(banks().empty());
    EXPECT_TRUE(phones().empty());
    // Journal lines hold the name itself and stay as history after the counterparty is gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Откого\" FROM \"Отчет\"")), QStringList{"Альфа"});
    // The invoice window is loaded anew; this window is reloaded and shown.
    EXPECT_EQ(events(), (std::vector<std::string>{"unload frmНакладные", "load frmНакладные"}));
    EXPECT_TRUE(forms::Registry::instance().find(kInvoice)->isVisible());
    EXPECT_EQ(w()->Text14->Text(), "");
    // Unlike after an add, the name box is back at its prompt.
    EXPECT_EQ(w()->Combo2->Text(), "Название контрагента");
    EXPECT_TRUE(w()->isVisible());

    // The prompt in the name box: the question, then nothing even on OK.
    messages.clear();
    messages.answer(forms::vbOK);
    press(&frmКонтрагенты::Command3);
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить контрагента?"});
    EXPECT_EQ(parties().size(), 4);

    // A name no counterparty of the type bears.
    messages.clear();
    messages.answer(forms::vbOK);
    w()->Combo2->setText(QStringLiteral("Омега"));
    press(&frmКонтрагенты::Command3);
    EXPECT_EQ(messages.prompts(), (QStringList{"Удалить контрагента?", "Запись не удалена! Такого контрагента нет."}));
    EXPECT_EQ(parties().size(), 4);
}

// Codes are not used up for good: with 1 and 10 stored and 10 deleted, the next add gets 2, not
// 11.
TEST_F(CounterpartiesTest, TheCodeOfTheDeletedLastCounterpartyGoesToTheNextOneAdded)
{
    support::addCounterparty(db(), {.Наименование = "Первый", .Тип = "Склад", .Мкод = "1"});
    support::addCounterparty(db(), {.Наименование = "Десятый", .Тип = "Склад", .Мкод = "10"});
    open();
    press(&frmКонтрагенты::Command7);
    pick(1);
    // The answer has to be in place before the press, because the question is asked during it.
    messages.answer(forms::vbOK);
    press(&frmКонтрагенты::Command3);
    press(&frmКонтрагенты::Command7);
    w()->Combo2->setText(QStringLiteral("Новый"));
    press(&frmКонтрагенты::Command1);
    EXPECT_EQ(rows(QStringLiteral("SELECT \"Мкод\" || '|' || \"Наименование\" FROM \"Контрагенты\" ORDER BY \"Ключ\"")),
              (QStringList{"1|Первый", "2|Новый"}));
}

TEST_F(CounterpartiesTest, TelephoneNumbersGoToTheCounterpartyInHandAndShowWhenItIsShownNext)
{
    seedSuppliers();
    open();
    press(&frmКонтрагенты::Command5);
    pick(1); // Бета, code 2, in change mode (the state at start)
    w()->Combo1->setText(QString());
    press(&frmКонтрагенты::Command8);
    EXPECT_EQ(messages.prompts(), QStringList{"Забыли ввести номер телефона!"});
    EXPECT_EQ(messages.shown().at(0).style, forms::vbOKOnly);
    EXPECT_EQ(phones().size(), 2);

    messages.clear();
    w()->Combo1->setText(QStringLiteral("33-33"));
    press(&frmКонтрагенты::Command8);
    // Pressed twice on purpose of the check below: an identical number is stored again, with no
    // test for duplicates.
    press(&frmКонтрагенты::Command8);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(phones().mid(2), (QStringList{"2|33-33", "2|33-33"}));
    EXPECT_EQ(w()->Combo1->ListCount(), 0); // not refreshed
    // Leaving Бета and coming back reads her telephones afresh, which is when the new numbers
    // appear in the list.
    pick(0);
    pick(1);
    EXPECT_EQ(listOf(w()->Combo1), (QStringList{"33-33", "33-33"}));

    // In add mode a new name gets a fresh code, which its counterparty receives when added.
    press(&frmКонтрагенты::Command6);
    w()->Combo2->setText(QStringLiteral("Дельта"));
    w()->Combo1->setText(QStringLiteral("Телефон")); // the prompt is stored as a number
    // The mode decides who gets the number, so it must be set before the press: in change mode the
    // counterparty shown, in add mode the one about to be added.
    frmКонтрагенты::state().IsAddMode = true;
    press(&frmКонтрагенты::Command8);
    // Codes 1 to 4 are taken, so the number is stored under 5 before any counterparty has that
    // code. The add that follows must pick the same code, or the telephone would belong to nobody.
    EXPECT_EQ(phones().last(), "5|Телефон");
    press(&frmКонтрагенты::Command1);
    EXPECT_EQ(parties().last().left(9), "5|Дельта|");
}

TEST_F(CounterpartiesTest, CloseGoesBackToTheSchemeOrToTheInvoiceWindow)
{
    Shared.OperationMode = QStringLiteral("Графический интерфейс");
    forms::Registry::instance().Show(kScheme);
    open();
    events().clear();
    w()->Command4->Press();
    // The scheme is loaded anew even though it was already open, whereas a loaded invoice window
    // is only brought back.
    EXPECT_EQ(events(), (std::vector<std::string>{"unload frmСхема2", "load frmСхема2"}));
    EXPECT_FALSE(forms::IsLoaded<frmКонтрагенты>());
    EXPECT_TRUE(forms::Registry::instance().find(kScheme)->isVisible());

    // From the invoice window: loaded only when it is not.
    Shared.OperationMode = QStringLiteral("Продажа");
    forms::Registry::instance().Show(kInvoice);
    open();
    events().clear();
    w()->Command4->Press();
    // An empty log means the invoice window was neither unloaded nor loaded: with nothing saved,
    // it is simply shown again.
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(forms::Registry::instance().find(kInvoice)->isVisible());
    EXPECT_FALSE(forms::IsLoaded<frmКонтрагенты>());
}

TEST_F(CounterpartiesTest, ASupplierAddedFromTheInvoiceWindowIsListedThereAfterClose)
{
    // Puts the real window in the recorder's place, since this test reads its list. It must happen
    // before the window is first shown.
    forms::registerForm<frmНакладные>();
    Shared.MenuSection = QStringLiteral("Операции");
    forms::Show<frmНакладные>()->Command3->Press();
    ASSERT_NE(w(), nullptr);
    press(&frmКонтрагенты::Command5);
    w()->Combo2->setText(QStringLiteral("Поставщик Б"));
    press(&frmКонтрагенты::Command1);
    // The save has destroyed the window that opened this one, so the invoice window is looked up
    // again after the close.
    EXPECT_FALSE(forms::IsLoaded<frmНакладные>());
    w()->Command4->Press();
    frmНакладные* invoice = forms::loadedForm<frmНакладные>();
    ASSERT_NE(invoice, nullptr);
    EXPECT_TRUE(invoice->isVisible());
    EXPECT_EQ(listOf(invoice->Combo1), QStringList{"Поставщик Б"});
}

TEST_F(CounterpartiesTest, AChangeToACounterpartyWithoutBankDetailsStoresNoneOfTheOneShownBefore)
{
    seedSuppliers();
    open();
    press(&frmКонтрагенты::Command5); // Альфа shown, with its bank and telephones
    pick(1);                          // then Бета, which has neither
    // The click empties the box as it does for a user, then the number is typed in.
    click(w()->Text7);
    type(w()->Text7->lineEdit(), QStringLiteral("77-77"));
    press(&frmКонтрагенты::Command2);
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    // Only the fax differs from what was seeded for Бета.
    EXPECT_EQ(parties().at(1), "2|Бета|Поставщик|||Орёл||||77-77");
    // Бета's bank row holds the prompts it was shown with; Альфа's rows are as they were.
    EXPECT_EQ(banks(), (QStringList{"1|Тульский банк|Тула|40702|30101|044|7701|7702",
                                    "2|Наименование банка|Город|Расчетный счет|Коррсчет|БИК|ИНН|КПП"}));
    EXPECT_EQ(phones(), (QStringList{"1|11-11", "1|22-22"}));

    // Shown again, each shows its own.
    press(&frmКонтрагенты::Command5);
    EXPECT_EQ(bankBoxes().first(), "Тульский банк");
    pick(1);
    EXPECT_EQ(bankBoxes(), kBankPrompts);
    EXPECT_EQ(w()->Text7->Text(), "77-77");
}

TEST_F(CounterpartiesTest, ATelephoneForANameThatIsAlreadyThereIsRefusedAndStoredNowhere)
{
    support::addCounterparty(db(), {.Наименование = "АЛЬФА", .Тип = "Поставщик", .Мкод = "1"});
    support::addCounterparty(db(), {.Наименование = "БЕТА", .Тип = "Поставщик", .Мкод = "2"});
    open();
    press(&frmКонтрагенты::Command5);
    // A refused add leaves the window in add mode, АЛЬФА shown again.
    type(w()->Combo2->lineEdit(), QStringLiteral("БЕТА"));
    press(&frmКонтрагенты::Command1);
    // The rest depends on this state: АЛЬФА shown with code 1 while the window is still in add
    // mode.
    ASSERT_EQ(w()->Combo2->Text(), "АЛЬФА");
    ASSERT_EQ(Shared.ItemCode, "1");
    messages.clear();

    type(w()->Combo2->lineEdit(), QStringLiteral("БЕТА"));
    type(w()->Combo1->lineEdit(), QStringLiteral("99-99"));
    press(&frmКонтрагенты::Command8);
    EXPECT_EQ(messages.prompts(), QStringList{"Такой контрагент уже есть! Введите другое наименование."});
    // Neither БЕТА, whose name was typed, nor АЛЬФА, who was shown, may get the number.
    EXPECT_TRUE(phones().empty());

    // In change mode the number goes to the counterparty shown, whatever code another window
    // has left in ItemCode since.
    press(&frmКонтрагенты::Command5);
    pick(1);
    // The refused add left add mode on, and choosing a type is not relied on to end it.
    frmКонтрагенты::state().IsAddMode = false;
    // Simulates a stale code: БЕТА with code 2 is shown, ItemCode says 1, and the number must
    // still go to 2.
    Shared.ItemCode = QStringLiteral("1");
    type(w()->Combo1->lineEdit(), QStringLiteral("99-99"));
    press(&frmКонтрагенты::Command8);
    EXPECT_EQ(phones(), QStringList{"2|99-99"});
}

// Each step leaves a stored counterparty named in the window but its rows not in the boxes; the
// write it would make is refused and nothing is stored.
TEST_F(CounterpartiesTest, AWriteToACounterpartyTheBoxesDoNotShowIsRefused)
{
    seedSuppliers();
    support::addJournalLine(db(), {.Откого = "Бета", .Кому = "Склад"});
    // The steps bring the window into the state in question; the button then attempts the write
    // that has to be refused.
    struct Case {
        const char* what;
        std::function<void()> steps;
        forms::CommandButton* frmКонтрагенты::*button;
        QStringList prompts;
    };
    const QString notChosen = QStringLiteral("Запись не произведена! Контрагент не выбран.");
    const std::vector<Case> cases{
        {"a telephone after a change has reloaded the window",
         [this] {
             press(&frmКонтрагенты::Command5);
             press(&frmКонтрагенты::Command2); // Альфа saved as shown
             messages.clear();
             type(w()->Combo1->lineEdit(), QStringLiteral("33-33"));
         },
         &frmКонтрагенты::Command8, {notChosen}},
        {"a change after the type box was emptied and another name picked",
         [this] {
             press(&frmКонтрагенты::Command5);
             click(w()->Text14);
             pick(1); // Бета named, Альфа's rows still in the boxes
             type(w()->Text14->lineEdit(), QStringLiteral("Поставщик"));
         },
         &frmКонтрагенты::Command2, {notChosen}},
        {"a telephone in the same state",
         [this] {
             press(&frmКонтрагенты::Command5);
             click(w()->Text14);
             pick(1);
             type(w()->Combo1->lineEdit(), QStringLiteral("33-33"));
         },
         &frmКонтрагенты::Command8, {notChosen}},
        {"a delete with another stored name typed over the one shown",
         [this] {
             press(&frmКонтрагенты::Command5);
             type(w()->Combo2->lineEdit(), QStringLiteral("Бета"));
             messages.answer(forms::vbOK);
         },
         &frmКонтрагенты::Command3, {"Удалить контрагента?", "Запись не удалена! Контрагент не выбран."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::Unload<frmКонтрагенты>();
        // The remembered name and mode of one case would otherwise be the starting point of the
        // next.
        frmКонтрагенты::resetState();
        messages.clear();
        open();
        c.steps();
        // Taken after the steps, because the first case saves as part of them; only what the last
        // press writes counts.
        const QStringList before = stored();
        press(c.button);
        EXPECT_EQ(messages.prompts(), c.prompts);
        // Keeps back() from being called on an empty list if no message came; the check above has
        // already failed in that case.
        if (!messages.shown().empty()) {
            EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        }
        EXPECT_EQ(stored(), before);
    }
}
