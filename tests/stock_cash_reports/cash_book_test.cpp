/*
 * Drives the cash book through its controls and checks the outcome in the Касса table, the grids
 * and captions, the scripted boxes and menus, and the shared variables. A test seeds rows with
 * entry(), then open() loads them. A right click on a group fills MSFlexGrid3, and a left click
 * there raises the menu that starts a change or a deletion. Answers are queued before the action
 * that asks for them. Shared.EditMode stays set while a change is pending, and a refused amount
 * leaves it set. Group renaming works on SelectedGroup, which is kept apart from the text in the
 * combo box.
 */
#include "stock_cash_reports/cash_book_fixture.h"

#include "platform/forms/status_line.h"
#include "shared/cash_book_totals.h"
#include "shell/navigation.h"

#include <gtest/gtest.h>

#include <functional>

using cashbooktest::cur;
using forms_test::gridText;
using support::money;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name apart from the group tests below.
class CashBookWindowTest : public cashbooktest::CashBookTest {};

TEST_F(CashBookWindowTest, LoadLaysOutTheBook)
{
    Shared.OperationMode = "Закупка";
    open();
    EXPECT_EQ(w->Caption(), "КАССА");
    // Twips land on whole pixels.
    EXPECT_NEAR(w->Width(), forms::ScreenWidth() - 200, 15);
    // The tolerance of 15 twips is one pixel at 96 dpi, the most that rounding to whole pixels can
    // shift a size.
    EXPECT_NEAR(w->Height(), forms::ScreenHeight() - 1700, 15);
    EXPECT_EQ(w->DTPicker1->Value(), QDate::currentDate());
    EXPECT_EQ(w->DTPicker2->Value(), QDate::currentDate());
    // The caption has a blank before the colon on loading and none once an entry has been stored
    // ("Период с: "), so the two spellings are checked separately.
    EXPECT_EQ(w->Label11->Caption(), "Период с : ");
    EXPECT_EQ(w->Label12->Caption(), "  по:  ");
    EXPECT_EQ(w->Label3->Caption(), "САЛЬДО= ");
    EXPECT_EQ(w->Combo1->Text(), "Определите группу дохода");
    EXPECT_EQ(w->Combo2->Text(), "Определите группу расхода");
    EXPECT_EQ(w->Combo2->Width(), w->Combo1->Width());
    EXPECT_EQ(w->Frame1->Caption(), "Запись в кассу");
    EXPECT_EQ(w->Command1->Caption(), "Добавить");
    EXPECT_NEAR(w->MSFlexGrid1->Left(), 100, 15);
    // The first grid starts at 100, so its width plus 100 is its right edge: the second grid
    // begins exactly there.
    EXPECT_NEAR(w->MSFlexGrid2->Left(), w->MSFlexGrid1->Width() + 100, 15);
    EXPECT_FALSE(w->MSFlexGrid3->Visible());
    EXPECT_FALSE(w->Frame2->Visible());
    EXPECT_EQ(w->FormState, "Касса");
    EXPECT_EQ(w->ListKind, "К");
    EXPECT_FALSE(Shared.EditMode);
    // Controls the shell and the shared procedures reach by name.
    for (const char* name : {"MSFlexGrid1", "MSFlexGrid2", "Combo1", "Combo2", "Label1", "Label2", "Label3", "Text1"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    // The entry frame and the period line lie inside the window, clear of the grids.
    EXPECT_LE(w->Frame1->geometry().bottom(), w->height());
    EXPECT_LE(w->MSFlexGrid1->geometry().bottom(), w->Text1->geometry().top());
    EXPECT_LE(w->Text1->geometry().bottom(), w->Frame1->geometry().top());
    // The mode set before loading belongs to another window, and opening the book must leave it
    // alone.
    EXPECT_EQ(Shared.OperationMode, "Закупка");

    w->Command4->Press();
    EXPECT_EQ(Shared.HelpTopic, "Касса");
    EXPECT_TRUE(forms::Registry::instance().IsLoaded("frmСправка"));
}

TEST_F(CashBookWindowTest, ToolbarAndSchemeOpenTheBookAfresh)
{
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("10")});
    Shared.AccessFlag = "T";
    for (const bool fromScheme : {false, true}) {
        SCOPED_TRACE(fromScheme ? "scheme" : "toolbar");
        open();
        // The window is put out of its initial state, with a typed group, a pressed button and a
        // pending change, so that merely showing it again would fail the checks below.
        w->Combo1->setText("Выручка");
        w->Command9->Press();
        Shared.EditMode = true;
        // A QPointer turns null when its window is destroyed. A raw pointer could by chance equal
        // a new window placed at the same address and fail the comparison.
        const QPointer<frmКасса> before = w;
        fromScheme ? shell::SchemeButtonClick("Command16") : shell::ToolbarButtonClick("Касса");
        // The fixture's pointer still refers to the window from open(), so it is fetched again
        // before use.
        w = forms::loadedForm<frmКасса>();
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w, before.data()); // a new window, not the old one shown again
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(Shared.EditMode);
        EXPECT_EQ(w->FormState, "Касса");
        EXPECT_EQ(w->Combo1->Text(), "Определите группу дохода");
        EXPECT_EQ(w->Label1->Caption(), "Приход= " + cur("10"));
        // The toolbar pass runs first and leaves "Касса" here, so the empty value in the second
        // pass shows that the section does not linger when the scheme opens the book.
        EXPECT_EQ(Shared.MenuSection, fromScheme ? "" : "Касса");
    }
}

TEST_F(CashBookWindowTest, AddingAnEntryStoresItUnderTheChosenSideAndGroup)
{
    open();
    // Another window's mode does not turn the entry into a purchase.
    Shared.OperationMode = "Закупка";
    // This picker does double duty: it dates a new entry and is also the first day of the period.
    w->DTPicker1->setValue(QDate(2004, 6, 3));
    w->Combo1->setText("Проценты");
    // The subject goes in before the amount, because a new subject empties the amount box of its
    // side.
    w->Text2->setText("Вклад");
    w->Text3->setText("1500.50");
    w->Command1->Press();
    // Form "Ф" and key 0 were not entered, so they are what the window gives a new entry. The sum
    // reads 1500,5 because the plain form carries no trailing zero.
    EXPECT_EQ(stored(), QStringList{"2004-06-03|Д|Проценты|1500,5|Ф|Вклад|0"});
    EXPECT_EQ(Shared.OperationMode, "Закупка");
    EXPECT_EQ(gridText(*w->MSFlexGrid1), "Номер | Статья | Сумма\n1 | Проценты | " + cur("1500,5"));
    EXPECT_EQ(w->Label1->Caption(), "Приход= " + cur("1500,5"));
    EXPECT_EQ(forms::statusText(), "Данные загружены");
    EXPECT_EQ(w->Text2->Text(), "");
    EXPECT_EQ(w->Text3->Text(), "");
    EXPECT_EQ(w->Label11->Caption(), "Период с: ");
    EXPECT_EQ(items(w->Combo1), QStringList{"Проценты"});
    // The box returns to its prompt after each stored entry, so the group has to be chosen again
    // for the next one.
    EXPECT_EQ(w->Combo1->Text(), "Определите группу дохода");

    // The Russian comma reads as the decimal point; the group is listed once however many entries it has.
    pick(w->Combo1, "Проценты");
    w->Text2->setText("");
    w->Text3->setText("1500,50");
    w->Command1->Press();
    // An empty group is accepted, whereas the prompt left in the box would be refused. The entry
    // is stored with an empty Статья.
    w->Combo2->setText("");
    w->Text5->setText("7");
    w->Command2->Press();
    EXPECT_EQ(stored(), (QStringList{"2004-06-03|Д|Проценты|1500,5|Ф|Вклад|0", "2004-06-03|Д|Проценты|1500,5|Ф||0",
                                     "2004-06-03|К||7|Ф||0"}));
    EXPECT_EQ(items(w->Combo1), QStringList{"Проценты"});
    // A list with one empty item, not an empty list: the nameless group is listed like any other.
    EXPECT_EQ(items(w->Combo2), QStringList{""});
    EXPECT_TRUE(boxes.shown().empty());
}

const char* const kBadAmount = "Сумма введена с ошибкой: введите число, например 1500,50. Запись не произведена!";

TEST_F(CashBookWindowTest, RefusedEntriesWriteNothingAndKeepWhatWasTyped)
{
    struct Case {
        bool incomeSide;
        const char* group;
        const char* amount;
        const char* message;
    };
    // The two cases without a group must stay first. They leave the combo boxes alone and rely on
    // the prompts from loading, while later cases put in group names that a refusal does not
    // remove. Of the amounts, "", "сто" and "0,00" count as no sum at all, whereas text that
    // begins as a number but does not read as one gets kBadAmount.
    const Case cases[] = {
        {true, nullptr, "10", "Не определена группа доходов. Запись не произведена!"},
        {false, nullptr, "10", "Не определена группа расходов. Запись не произведена!"},
        {true, "Проценты", "", "Забыли ввести сумму. Запись не произведена!"},
        {false, "Аренда", "сто", "Забыли ввести сумму. Запись не произведена!"},
        {false, "Аренда", "0,00", "Забыли ввести сумму. Запись не произведена!"},
        {true, "Проценты", "12abc", kBadAmount},
        {false, "Аренда", "1.500,50", kBadAmount},
        {false, "Аренда", "1 500 руб", kBadAmount},
        {true, "Проценты", "99999999999999999", "Слишком большая сумма. Запись не произведена!"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        forms::ComboBox* combo = c.incomeSide ? w->Combo1 : w->Combo2;
        forms::TextBox* subject = c.incomeSide ? w->Text2 : w->Text4;
        forms::TextBox* amount = c.incomeSide ? w->Text3 : w->Text5;
        if (c.group)
            combo->setText(c.group);
        subject->setText("Предмет");
        amount->setText(c.amount);
        (c.incomeSide ? w->Command1 : w->Command2)->Press();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, c.message);
        EXPECT_EQ(boxes.shown()[0].style, forms::vbCritical);
        // The waiting text stays in the status line after a refusal; "Данные загружены" appears
        // once an entry is stored.
        EXPECT_EQ(forms::statusText(), "Загрузка данных! Подождите, пожалуйста...");
        EXPECT_EQ(amount->Text(), c.amount);
        EXPECT_EQ(subject->Text(), "Предмет");
    }
    // Nothing empties the table between the cases, so one check at the end covers them all.
    EXPECT_TRUE(stored().isEmpty());
}

// Amounts as the other amount boxes take them, and as the window itself shows a sum (its group
// separator and the blank before the sign are no-break spaces), typed, pasted or edited back.
TEST_F(CashBookWindowTest, AmountsAreBookedAsTypedInTheWindowsOwnFormat)
{
    // Negative sums are booked, though zero is refused. The typed texts are QString so that the
    // no-break spaces can be written as escapes.
    const struct {
        QString typed;
        const char* stored;
    } cases[] = {
        {"1 500,50", "1500,5"},
        {"12,50", "12,5"},
        {QStringLiteral("1\u00A0234,56\u00A0₽"), "1234,56"},
        {"1500.50", "1500,5"},
        {" 7 ", "7"},
        {"-3,25", "-3,25"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each pass starts from an empty table, so stored() can be compared with a single entry.
        db().execute("DELETE FROM Касса");
        w->DTPicker1->setValue(QDate(2004, 6, 3));
        w->Combo2->setText("Аренда");
        w->Text5->setText(c.typed);
        w->Command2->Press();
        EXPECT_EQ(stored(), QStringList{QStringLiteral("2004-06-03|К|Аренда|%1|Ф||0").arg(c.stored)});
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();

    // A change: the shown sum edited is booked as edited; a text that is no amount is refused,
    // nothing is written and the change stays open.
    db().execute("DELETE FROM Касса");
    entry({.Дата = QDate(2004, 6, 3), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("1234,56"), .Предмет = "Касса"});
    // The row went straight into the table, so the book has to be opened again to show it.
    open();
    rightClick(w->MSFlexGrid1, 1);
    // The choice is queued before the left click because the menu opens, and is answered, inside
    // that click.
    menus.choose("mnuИзменить");
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    ASSERT_EQ(w->Text3->Text(), cur("1234,56"));
    w->Combo1->setText("Выручка");
    // The separator is written as a no-break space. With an ordinary blank nothing would be
    // replaced and the old sum would be booked: 1234,56 instead of 1334,56.
    w->Text3->setText(w->Text3->Text().replace("1\u00A0234", "1\u00A0334"));
    w->Command1->Press();
    EXPECT_EQ(stored(), QStringList{"2004-06-03|Д|Выручка|1334,56|Ф|Касса|0"});

    rightClick(w->MSFlexGrid1, 1);
    menus.choose("mnuИзменить");
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    w->Combo1->setText("Выручка");
    w->Text3->setText("1 334,56 руб");
    w->Command1->Press();
    EXPECT_EQ(boxes.prompts(), QStringList{kBadAmount});
    EXPECT_EQ(boxes.shown().back().style, forms::vbCritical);
    EXPECT_EQ(stored(), QStringList{"2004-06-03|Д|Выручка|1334,56|Ф|Касса|0"});
    EXPECT_TRUE(Shared.EditMode);
    EXPECT_EQ(w->Text3->Text(), "1 334,56 руб");
}

TEST_F(CashBookWindowTest, NewSubjectEmptiesTheAmountOfItsSide)
{
    open();
    w->Text3->setText("5");
    w->Text5->setText("6");
    // Only the amount beside this subject goes; the expense amount stays. While an entry is being
    // changed the rule is off, and a new subject leaves the sum in place.
    w->Text2->setText("Новый");
    EXPECT_EQ(w->Text3->Text(), "");
    EXPECT_EQ(w->Text5->Text(), "6");
}

TEST_F(CashBookWindowTest, PeriodCoversBothDaysAndAnyChangeShowsAllDatesAgain)
{
    // Each sum is a different power of ten, so a total tells which rows went into it: 110 is the
    // first and last day of June without the days on either side.
    entry({.Дата = QDate(2004, 5, 31), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("1")});
    entry({.Дата = QDate(2004, 6, 1), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("10")});
    entry({.Дата = QDate(2004, 6, 30), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("100")});
    entry({.Дата = QDate(2004, 7, 1), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("1000")});
    open();
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command3->Press();
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), cur("110"));
    // The dates travel as bound parameters, first day and then last, and not as text within the
    // SQL.
    EXPECT_EQ(Shared.SqlFilter.params, (db::Params{QDate(2004, 6, 1), QDate(2004, 6, 30)}));

    // An entry on the period's first day is added; the sums then cover all dates.
    w->Combo1->setText("Выручка");
    w->Text3->setText("2");
    w->Command1->Press();
    // 1 + 10 + 100 + 1000 plus the new 2: the period no longer limits the sums, although the
    // second picker still shows 30 June.
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), cur("1113"));
    EXPECT_EQ(w->DTPicker2->Value(), QDate(2004, 6, 30));
    EXPECT_EQ(stored().last(), "2004-06-01|Д|Выручка|2|Ф||0");
}

TEST_F(CashBookWindowTest, RightClickOnAGroupListsItsPaidEntriesInEntryOrder)
{
    // The later date is entered first, so a list sorted by date would come out the other way
    // round.
    entry({.Дата = QDate(2004, 6, 5), .КодОп = "К", .Статья = "Аренда", .Сумма = money("300"), .Предмет = "Склад"});
    entry({.Дата = QDate(2004, 6, 3), .КодОп = "К", .Статья = "Аренда", .Сумма = money("200")});
    // This entry and the next two each fail one condition of the list: the form, the side and the
    // group. That leaves two rows.
    entry({.КодОп = "К", .Статья = "Аренда", .Сумма = money("900"), .ФормаОп = "О"});
    entry({.КодОп = "Д", .Статья = "Аренда", .Сумма = money("50")});
    entry({.КодОп = "К", .Статья = "Закупка", .Сумма = money("70")});
    open();
    rightClick(w->MSFlexGrid2, 1);
    ASSERT_TRUE(w->MSFlexGrid3->Visible());
    // Codes are given out by the database, so the first is looked up and the second is taken to
    // follow it directly.
    const int code1 = db().scalar("SELECT min(Код) FROM Касса").toInt();
    // The second entry has no subject, and its row shows the name of the group in that place.
    EXPECT_EQ(gridText(*w->MSFlexGrid3), QStringLiteral(" | Дата | Предмет | Сумма\n"
                                                        "%1 | 05.06.2004 | Склад | %2\n"
                                                        "%3 | 03.06.2004 | Аренда | %4")
                                             .arg(code1).arg(cur("300")).arg(code1 + 1).arg(cur("200")));
    // The first column holds the entry's code. Zero width hides it from the user while the text
    // stays in the grid.
    EXPECT_EQ(w->MSFlexGrid3->ColWidth(0), 0);
    EXPECT_EQ(w->MSFlexGrid3->Left(), w->MSFlexGrid2->Left());
    EXPECT_NEAR(w->MSFlexGrid3->Top(), w->MSFlexGrid2->CellTop() + 1300, 15);
    EXPECT_EQ(Shared.CashCode, "К");
    EXPECT_EQ(Shared.CashArticle, "Аренда");
    EXPECT_EQ(w->SelectedGroup, "Аренда");

    // A right click on the list closes it and clears the boxes.
    w->Combo1->setText("Выручка");
    w->Text3->setText("4");
    click(w->MSFlexGrid3, 1, Qt::RightButton);
    EXPECT_FALSE(w->MSFlexGrid3->Visible());
    EXPECT_EQ(w->Combo1->Text(), "Определите группу дохода");
    EXPECT_EQ(w->Text3->Text(), "");
    // Closing blanks the data rows rather than removing them, so the header is intact and the
    // remaining rows hold empty cells.
    const QStringList rows = forms_test::gridRows(*w->MSFlexGrid3);
    EXPECT_EQ(rows[0], " | Дата | Предмет | Сумма");
    for (int r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], " |  |  | ");
}

TEST_F(CashBookWindowTest, EntriesListStandsBelowTheClickedRowOrAt2000WhenClickedLow)
{
    // The number is padded to two digits so that name order equals entry order: "Группа 00" is row
    // 1 and "Группа 11" is row 12.
    for (int i = 0; i < 12; ++i)
        entry({.КодОп = "Д", .Статья = QStringLiteral("Группа %1").arg(i, 2, 10, QChar('0')), .Сумма = money("1")});
    open();
    rightClick(w->MSFlexGrid1, 1);
    EXPECT_NEAR(w->MSFlexGrid3->Top(), w->MSFlexGrid1->CellTop() + 1300, 15);
    EXPECT_NEAR(w->MSFlexGrid3->Left(), w->MSFlexGrid1->Left(), 15);
    // A precondition: at 15 twips to the pixel, row 12 must lie below 2000, otherwise the fixed
    // position would not be put to the test.
    ASSERT_GT(w->MSFlexGrid1->cellRect(12, 1).top() * 15, 2000);
    rightClick(w->MSFlexGrid1, 12);
    EXPECT_NEAR(w->MSFlexGrid3->Top(), 2000, 15);
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(1, 2), "Группа 11");
}

TEST_F(CashBookWindowTest, ChangingAnEntryKeepsItsSumUnlessANewOneIsTyped)
{
    // A sum with thousands and kopecks, so keeping it means surviving the display format with its
    // separators and currency sign.
    entry({.Дата = QDate(2004, 6, 3), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("1234,56"),
           .Предмет = "Касса 1"});
    entry({.Дата = QDate(2004, 6, 4), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("10")});
    open();
    rightClick(w->MSFlexGrid1, 1);
    menus.choose("mnuИзменить");
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    ASSERT_EQ(menus.shown().size(), 1u);
    EXPECT_EQ(menus.shown()[0].items.size(), 3u);
    EXPECT_TRUE(Shared.EditMode);
    EXPECT_FALSE(w->MSFlexGrid3->Visible());
    // The second picker and its label are hidden during a change, leaving the first picker to hold
    // the entry's own date.
    EXPECT_FALSE(w->DTPicker2->Visible());
    EXPECT_FALSE(w->Label12->Visible());
    EXPECT_EQ(w->Label11->Caption(), "ИЗМЕНИТЬ:");
    EXPECT_EQ(w->Command1->Caption(), "Изменить");
    EXPECT_EQ(w->DTPicker1->Value(), QDate(2004, 6, 3));
    EXPECT_EQ(w->Text2->Text(), "Касса 1");
    EXPECT_EQ(w->Text3->Text(), cur("1234,56"));

    // A new subject and date alone: the stored sum stays.
    w->Text2->setText("Касса 2");
    // Unlike when adding, a new subject does not empty the amount here, so the old sum is there to
    // be saved.
    EXPECT_EQ(w->Text3->Text(), cur("1234,56"));
    w->DTPicker1->setValue(QDate(2004, 6, 9));
    w->Combo1->setText("Выручка");
    w->Command1->Press();
    // stored() goes by entry code, so the first place shows that the row was updated and not
    // deleted and added again.
    EXPECT_EQ(stored(), (QStringList{"2004-06-09|Д|Выручка|1234,56|Ф|Касса 2|0", "2004-06-04|Д|Выручка|10|Ф||0"}));
    EXPECT_FALSE(Shared.EditMode);
    EXPECT_EQ(w->Command1->Caption(), "Добавить");
    EXPECT_TRUE(w->DTPicker2->Visible());
    EXPECT_TRUE(w->MSFlexGrid3->Visible());
    EXPECT_EQ(w->MSFlexGrid3->TextMatrix(1, 2), "Касса 2");

    // An empty amount box keeps the sum too; a typed one replaces it.
    for (const char* typed : {"", "99.5"}) {
        // The list came back when the last change was saved, so a left click is enough and no
        // right click is needed first.
        menus.choose("mnuИзменить");
        click(w->MSFlexGrid3, 1, Qt::LeftButton);
        w->Combo1->setText("Выручка");
        w->Text3->setText(typed);
        w->Command1->Press();
    }
    EXPECT_EQ(stored().first(), "2004-06-09|Д|Выручка|99,5|Ф|Касса 2|0");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CashBookWindowTest, ChangingAnEntryDeletedMeanwhileIsRefusedAndKeepsWhatWasTyped)
{
    // Two ways the entry goes while its change is pending.
    const struct {
        const char* way;
        // Takes the window as a parameter, while the scripts for boxes and menus are reached
        // through the captured fixture.
        std::function<void(frmКасса*)> remove;
    } cases[] = {
        {"group deleted", [this](frmКасса* w) {
             w->Combo1->setText("Выручка");
             boxes.answer(forms::vbOK);
             w->Command6->Press();
         }},
        {"entry deleted from its list", [this](frmКасса* w) {
             rightClick(w->MSFlexGrid1, 1);
             menus.choose("mnuУдалить");
             boxes.answer(forms::vbOK);
             click(w->MSFlexGrid3, 1, Qt::LeftButton);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        db().execute("DELETE FROM Касса");
        boxes.clear();
        entry({.Дата = QDate(2004, 6, 3), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("1234,56"),
               .Предмет = "Касса 1"});
        // An entry on the other side under another group, which both deletions must leave in
        // place.
        entry({.Дата = QDate(2004, 6, 4), .КодОп = "К", .Статья = "Аренда", .Сумма = money("10")});
        open();
        rightClick(w->MSFlexGrid1, 1);
        menus.choose("mnuИзменить");
        click(w->MSFlexGrid3, 1, Qt::LeftButton);
        ASSERT_TRUE(Shared.EditMode);
        c.remove(w);
        const QStringList left = stored();
        ASSERT_EQ(left, QStringList{"2004-06-04|К|Аренда|10|Ф||0"});

        // The group and subject are typed after the deletion, so they are what the refusal has to
        // preserve.
        w->Combo1->setText("Выручка");
        w->Text2->setText("Касса 2");
        // Removes the question the deletion asked, leaving the refusal as the single prompt to
        // compare.
        boxes.clear();
        w->Command1->Press();
        ASSERT_EQ(boxes.prompts(), QStringList{"Запись уже удалена. Изменение не произведено! Добавьте её заново."});
        EXPECT_EQ(boxes.shown().back().style, forms::vbCritical);
        EXPECT_EQ(stored(), left);
        // The change is over; what was typed stays, and "Добавить" stores it anew.
        EXPECT_FALSE(Shared.EditMode);
        EXPECT_EQ(w->Command1->Caption(), "Добавить");
        EXPECT_TRUE(w->DTPicker2->Visible());
        EXPECT_TRUE(w->Label12->Visible());
        EXPECT_EQ(w->Combo1->Text(), "Выручка");
        EXPECT_EQ(w->Text2->Text(), "Касса 2");
        EXPECT_EQ(w->DTPicker1->Value(), QDate(2004, 6, 3));
        // The second press adds. The entry comes last because it has a new code, and its sum of
        // 1234,56 was not retyped: it stayed in the amount box from the abandoned change.
        w->Command1->Press();
        EXPECT_EQ(stored(), (QStringList{"2004-06-04|К|Аренда|10|Ф||0", "2004-06-03|Д|Выручка|1234,56|Ф|Касса 2|0"}));
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

TEST_F(CashBookWindowTest, DuringAChangeTheOtherSideAddsItsOwnEntryAndOnlyTheChangeWritesTheEntry)
{
    entry({.Дата = QDate(2004, 6, 1), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("100"), .Предмет = "Старый"});
    open();
    rightClick(w->MSFlexGrid1, 1);
    menus.choose("mnuИзменить");
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    ASSERT_TRUE(Shared.EditMode);
    w->Combo1->setText("Выручка");
    // Both sides share this date. The expense added below therefore gets 3 June at once, while the
    // income entry keeps 1 June in the table until its change is written.
    w->DTPicker1->setValue(QDate(2004, 6, 3));
    // The expense side with its prompt refuses, and the change goes on.
    w->Command2->Press();
    EXPECT_EQ(boxes.prompts(), QStringList{"Не определена группа расходов. Запись не произведена!"});
    EXPECT_TRUE(Shared.EditMode);

    // The expense side's "Добавить" adds an expense; the income entry is not touched.
    w->Combo2->setText("Аренда");
    w->Text4->setText("Офис");
    w->Text5->setText("500");
    w->Command2->Press();
    EXPECT_EQ(stored(), (QStringList{"2004-06-01|Д|Выручка|100|Ф|Старый|0", "2004-06-03|К|Аренда|500|Ф|Офис|0"}));
    EXPECT_EQ(w->MSFlexGrid2->TextMatrix(1, 1), "Аренда");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), cur("100"));
    // The change is still open, with what was typed for it.
    EXPECT_TRUE(Shared.EditMode);
    EXPECT_EQ(w->Label11->Caption(), "ИЗМЕНИТЬ:");
    EXPECT_FALSE(w->DTPicker2->Visible());
    EXPECT_EQ(w->Command1->Caption(), "Изменить");
    // Only the button on the side being changed is renamed, which tells the user that this one
    // still adds.
    EXPECT_EQ(w->Command2->Caption(), "Добавить");
    EXPECT_EQ(w->Combo1->Text(), "Выручка");
    EXPECT_EQ(w->Text2->Text(), "Старый");
    EXPECT_EQ(w->Text3->Text(), cur("100"));
    // Storing the expense clears the boxes of its own side; those holding the pending change keep
    // their text.
    EXPECT_EQ(w->Text4->Text(), "");

    // Its own side's button writes the change.
    w->Text2->setText("Новый");
    w->Text3->setText("120");
    w->Command1->Press();
    // The changed entry keeps first place, so it was updated under its old code and the expense
    // was not affected.
    EXPECT_EQ(stored(), (QStringList{"2004-06-03|Д|Выручка|120|Ф|Новый|0", "2004-06-03|К|Аренда|500|Ф|Офис|0"}));
    EXPECT_FALSE(Shared.EditMode);
    EXPECT_EQ(w->Command1->Caption(), "Добавить");
    EXPECT_EQ(w->Label11->Caption(), "Период с: ");
    EXPECT_TRUE(w->DTPicker2->Visible());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(CashBookWindowTest, DeletingAnEntryAsksFirstAndRefreshesTheList)
{
    entry({.КодОп = "К", .Статья = "Аренда", .Сумма = money("300")});
    open();
    rightClick(w->MSFlexGrid2, 1);
    menus.choose("mnuУдалить");
    // Refused first: the entry must survive and its list must stay open, since the next attempt
    // clicks it without opening it again.
    boxes.answer(forms::vbCancel);
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    EXPECT_EQ(stored().size(), 1);

    menus.choose("mnuУдалить");
    boxes.answer(forms::vbOK);
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, "Удалить запись?");
    EXPECT_EQ(boxes.shown()[1].style, forms::vbQuestion + forms::vbOKCancel);
    EXPECT_TRUE(stored().isEmpty());
    // With the last entry gone the list has no data rows, only its header.
    EXPECT_EQ(gridText(*w->MSFlexGrid3), " | Дата | Предмет | Сумма");
    EXPECT_EQ(w->Label2->Caption(), "Расход= " + cur("0"));

    // A click on the empty list opens no menu; "Отмена" does nothing.
    click(w->MSFlexGrid3, 0, Qt::LeftButton);
    // Two menus from the two earlier clicks; the click on the header row added none.
    EXPECT_EQ(menus.shown().size(), 2u);
}

TEST_F(CashBookWindowTest, MenuCancelChangesNothing)
{
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("10")});
    open();
    rightClick(w->MSFlexGrid1, 1);
    menus.choose("mnuЛтмена");
    click(w->MSFlexGrid3, 1, Qt::LeftButton);
    EXPECT_EQ(menus.shown().size(), 1u);
    EXPECT_FALSE(Shared.EditMode);
    // Choosing to change an entry hides this list, so its still being visible is another sign that
    // no change began.
    EXPECT_TRUE(w->MSFlexGrid3->Visible());
    EXPECT_EQ(stored().size(), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

class CashGroupsTest : public cashbooktest::CashBookTest {
protected:
    // Groups per side as "side:group=count".
    QStringList groups()
    {
        QStringList out;
        const db::Recordset rs = db().query(
            "SELECT КодОп, Статья, count(*) FROM Касса GROUP BY КодОп, Статья COLLATE BINARY ORDER BY КодОп, Статья");
        for (const auto& row : rs.rows())
            out << row[0].toString() + ':' + row[1].toString() + '=' + row[2].toString();
        return out;
    }
};

TEST_F(CashGroupsTest, ComboListsHoldEveryGroupOfTheirSideOnce)
{
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("1")});
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("2")});
    entry({.КодОп = "Д", .Статья = "Доход от списания", .Сумма = money("3")});
    // Form "О" stays out of the grid sums but its group is still offered. The list comes out in
    // name order, not in order of entry.
    entry({.КодОп = "Д", .Статья = "Аванс", .Сумма = money("4"), .ФормаОп = "О"});
    entry({.КодОп = "К", .Статья = "Закупка", .Сумма = money("5")});
    entry({.КодОп = "К", .Статья = "Убыток от списания", .Сумма = money("6")});
    open();
    EXPECT_EQ(items(w->Combo1), (QStringList{"Аванс", "Выручка", "Доход от списания"}));
    EXPECT_EQ(items(w->Combo2), (QStringList{"Закупка", "Убыток от списания"}));
    EXPECT_EQ(w->Combo1->Text(), "Определите группу дохода");
    EXPECT_EQ(w->Combo2->Text(), "Определите группу расхода");
}

TEST_F(CashGroupsTest, RenamingTakesTheGroupPickedWithTheMouseOnItsSideOnly)
{
    entry({.КодОп = "К", .Статья = "Аренда", .Сумма = money("100")});
    entry({.КодОп = "К", .Статья = "Аренда", .Сумма = money("50"), .ФормаОп = "О"});
    entry({.КодОп = "К", .Статья = "Связь", .Сумма = money("7")});
    entry({.КодОп = "Д", .Статья = "Аренда", .Сумма = money("30")});
    open();
    click(w->MSFlexGrid2, 1, Qt::LeftButton);
    EXPECT_EQ(w->SelectedGroup, "Аренда");
    EXPECT_EQ(w->Combo2->Text(), "Аренда");
    // A keyboard move shows the next group in the box but leaves the picked one.
    w->MSFlexGrid2->setRow(2);
    EXPECT_EQ(w->Combo2->Text(), "Связь");
    EXPECT_EQ(w->SelectedGroup, "Аренда");
    w->Command7->Press();
    // Renamed to the name of another group of the side, the two merge.
    EXPECT_EQ(groups(), (QStringList{"Д:Аренда=1", "К:Связь=3"}));
    EXPECT_EQ(gridText(*w->MSFlexGrid2), "Номер | Статья | Сумма\n1 | Связь | " + cur("107"));
    EXPECT_EQ(items(w->Combo2), QStringList{"Связь"});
    EXPECT_EQ(items(w->Combo1), QStringList{"Аренда"});

    // A group picked from the list, renamed to a typed name.
    pick(w->Combo2, "Связь");
    // Typing replaces the target name only; the group picked from the list is still the one
    // renamed.
    w->Combo2->setText("Телефон");
    w->Command7->Press();
    EXPECT_EQ(groups(), (QStringList{"Д:Аренда=1", "К:Телефон=3"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CashGroupsTest, RenamingWithNothingPickedNamesTheEntriesWithoutAGroup)
{
    entry({.КодОп = "Д", .Статья = "", .Сумма = money("5")});
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("6")});
    open();
    // No row or list item was picked, so SelectedGroup is empty and the renaming reaches exactly
    // the entries whose Статья is empty. "Выручка" keeps its name.
    w->Combo1->setText("Разное");
    w->Command5->Press();
    EXPECT_EQ(groups(), (QStringList{"Д:Выручка=1", "Д:Разное=1"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CashGroupsTest, BoxesHoldingAPromptAreRefusedAndTheBookIsReloaded)
{
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("5")});
    open();
    // Picks a real group first, so the refusals below can only be due to the text in the box.
    click(w->MSFlexGrid1, 1, Qt::LeftButton);
    // Added behind the window's back: it can appear in the list and the grid only if the book is
    // read again.
    entry({.КодОп = "Д", .Статья = "Проценты", .Сумма = money("1")});
    struct Case {
        forms::CommandButton* button;
        forms::ComboBox* combo;
        const char* text;
        int answer; // for the deletion question
        const char* message;
    };
    // Command5 and Command7 rename, Command6 and Command8 delete. The texts differ in wording, so
    // more than the prompt shown on loading is recognised as no group name.
    const Case cases[] = {
        {w->Command5, w->Combo1, "Определите группу дохода", 0, "Не введено название группы. Запись не произведена!"},
        {w->Command7, w->Combo2, "Определите группу!", 0, "Не введено название группы. Запись не произведена!"},
        {w->Command6, w->Combo1, "Определите группу дохода", forms::vbOK,
         "Не введено название группы. Удаление не произведено!"},
        {w->Command8, w->Combo2, "Определите группу расходов", forms::vbOK,
         "Не введено название группы. Удаление не произведено!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        if (c.answer)
            boxes.answer(c.answer);
        c.combo->setText(c.text);
        c.button->Press();
        // A deletion asks its question before it refuses, so the script may hold two boxes and the
        // refusal is the last of them.
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().prompt, c.message);
        EXPECT_EQ(boxes.shown().back().style, forms::vbCritical);
        // Refused, yet the book and both lists are read again.
        EXPECT_EQ(items(w->Combo1), (QStringList{"Выручка", "Проценты"}));
        // The header row plus two groups.
        EXPECT_EQ(w->MSFlexGrid1->Rows(), 3);
    }
    EXPECT_EQ(groups(), (QStringList{"Д:Выручка=1", "Д:Проценты=1"}));
}

TEST_F(CashGroupsTest, DeletingAGroupAsksAndRemovesItsEntriesOnBothSides)
{
    // The entries differ in key, form and side, and share only the group name, which is the one
    // thing the deletion goes by.
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("5"), .Ключ = 3});
    entry({.КодОп = "Д", .Статья = "Выручка", .Сумма = money("6"), .ФормаОп = "О"});
    entry({.КодОп = "К", .Статья = "Выручка", .Сумма = money("7")});
    entry({.КодОп = "К", .Статья = "Закупка", .Сумма = money("8")});
    open();
    pick(w->Combo1, "Выручка");
    boxes.answer(forms::vbCancel);
    w->Command6->Press();
    // "Выручка" counts once for each side, which with "Закупка" makes three groups, all still
    // there after the cancel.
    EXPECT_EQ(groups().size(), 3);

    pick(w->Combo1, "Выручка");
    boxes.answer(forms::vbOK);
    w->Command6->Press();
    EXPECT_EQ(boxes.prompts(), (QStringList{"Удалить группу из доходов и расходов?",
                                            "Удалить группу из доходов и расходов?"}));
    EXPECT_EQ(boxes.shown()[1].style, forms::vbQuestion + forms::vbOKCancel);
    EXPECT_EQ(groups(), QStringList{"К:Закупка=1"});
    EXPECT_TRUE(items(w->Combo1).isEmpty());
    // The expense list loses "Выручка" too, although the deletion was started from the income box.
    EXPECT_EQ(items(w->Combo2), QStringList{"Закупка"});
    EXPECT_EQ(w->Label1->Caption(), "Приход= " + cur("0"));
}

TEST_F(CashGroupsTest, GroupActionsKeepThePeriodInForce)
{
    entry({.Дата = QDate(2004, 6, 3), .КодОп = "К", .Статья = "Аренда", .Сумма = money("10")});
    entry({.Дата = QDate(2004, 7, 3), .КодОп = "К", .Статья = "Аренда", .Сумма = money("20")});
    open();
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command3->Press();
    click(w->MSFlexGrid2, 1, Qt::LeftButton);
    w->Combo2->setText("Офис");
    w->Command7->Press();
    // The sum of 10 shows that June is still in force, whereas adding an entry would have brought
    // all dates back.
    EXPECT_EQ(gridText(*w->MSFlexGrid2), "Номер | Статья | Сумма\n1 | Офис | " + cur("10"));
    // The renaming is not limited by the period: the July entry has the new name as well, hence 2.
    EXPECT_EQ(groups(), QStringList{"К:Офис=2"});
}

} // namespace
