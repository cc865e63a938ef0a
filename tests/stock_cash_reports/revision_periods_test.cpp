// Revision periods made, listed and deleted in the stock-taking window.
#include "platform/forms/grid_text.h"
#include "stock_taking_fixture.h"

namespace {

using namespace stocktest;

// Each test stores its periods, drives the window through its own controls, and compares the
// prompts and the Период rows with what is expected. Answers are queued before the button is
// pressed, because the questions come up and are answered while the press is still running; a
// question without a queued answer counts as Cancel. The two warehouses go into the database
// before open(), since the window lists its parties as it loads.
class RevisionPeriodsTest : public StockTakingTest {
protected:
    void SetUp() override
    {
        StockTakingTest::SetUp();
        addParty("СКЛАД", "Склад");
        addParty("ДРУГОЙ", "Склад");
        open();
    }
    // Periods as "Склад ДатаНач-ДатаКон", in stored order.
    QStringList periods()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Склад, ДатаНач, ДатаКон FROM Период ORDER BY Код");
        // A null ДатаКон turns into an empty string, so a period still open ends in a bare dash:
        // "СКЛАД 2004-06-03-".
        for (const auto& r : rs.rows())
            out << r[0].toString() + " " + r[1].toString() + "-" + r[2].toString();
        return out;
    }
    // Writes the row directly, past the window and its questions. Without an end, ДатаКон is
    // stored as null, and the window takes such a row as the current period of its party.
    void addPeriod(const char* party, const char* start, const char* end = nullptr)
    {
        db().execute("INSERT INTO Период (ДатаНач, ДатаКон, Склад) VALUES (?, ?, ?)",
                     {start, end ? db::Value(end) : db::Value(), party});
    }
    // The date goes in before the press, because the button takes the start of the new period from
    // DTPicker1. This also replaces the date that pick() has set.
    void create(const QDate& day)
    {
        w->DTPicker1->setValue(day);
        w->Command1->Press();
    }
};

TEST_F(RevisionPeriodsTest, FirstPeriodAfterTwoQuestionsThenTheSameDateIsRefused)
{
    pick("СКЛАД");
    // With no period yet there are two questions, one about the missing period and one about the
    // date, so two answers are queued.
    messages.answer(forms::vbOK);
    messages.answer(forms::vbOK);
    create(QDate(2004, 6, 3));
    EXPECT_EQ(messages.prompts(), (QStringList{"Текущий период для склада СКЛАД отсутствует. Создать новый?",
                                               "Будет создан период с 03.06.2004. Создать?"}));
    EXPECT_EQ(messages.shown()[0].style, forms::vbOKCancel + forms::vbQuestion);
    EXPECT_EQ(periods(), QStringList{"СКЛАД 2004-06-03-"});

    // Empties the record of boxes, so the indexes below count from 0 again.
    messages.clear();
    messages.answer(forms::vbOK);
    create(QDate(2004, 6, 3));
    EXPECT_EQ(messages.prompts(),
              (QStringList{"Текущий период для склада СКЛАД с: 03.06.2004 .Создать новый?",
                           "Текущий период для склада СКЛАД с этой даты уже создан. Повторяться не стоит! "}));
    EXPECT_EQ(messages.shown()[1].style, forms::vbExclamation);
    EXPECT_EQ(periods(), QStringList{"СКЛАД 2004-06-03-"});
}

TEST_F(RevisionPeriodsTest, ALaterDateClosesTheCurrentPeriodOnThatDayAnEarlierOneIsRefused)
{
    // The closed period ends on the day the next one starts. The other warehouse has an open
    // period with a later start, so a mix-up of the two parties would show in the dates.
    addPeriod("СКЛАД", "2004-01-01", "2004-03-01");
    addPeriod("СКЛАД", "2004-03-01");
    addPeriod("ДРУГОЙ", "2004-05-01");
    pick("СКЛАД");
    Shared.CurrentWarehouse = "ДРУГОЙ"; // named by another window since
    messages.answer(forms::vbOK);
    // 1 February lies before the open period's start of 1 March. The refusal must name 01.03.2004;
    // 01.05.2004 would mean that the period of ДРУГОЙ had been read.
    create(QDate(2004, 2, 1));
    EXPECT_EQ(messages.prompts().value(1),
              "Так как текущий период установлен с 01.03.2004, то нельзя создать новый с более ранней датой!");
    EXPECT_EQ(messages.shown().at(1).style, forms::vbCritical);

    messages.answer(forms::vbOK);
    // One OK is enough once a current period exists. The old row gets 2004-06-03 as its end, the
    // new one starts on the same day, and the row of ДРУГОЙ stays open.
    create(QDate(2004, 6, 3));
    EXPECT_EQ(periods(), (QStringList{"СКЛАД 2004-01-01-2004-03-01", "СКЛАД 2004-03-01-2004-06-03",
                                      "ДРУГОЙ 2004-05-01-", "СКЛАД 2004-06-03-"}));
}

TEST_F(RevisionPeriodsTest, CancelAtAnyQuestionOrNoPartyChosenWritesNothing)
{
    create(QDate(2004, 6, 3)); // the prompt still shown
    EXPECT_EQ(messages.prompts(), QStringList{"Определите склад! "});
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);

    pick("СКЛАД");
    w->Combo1->setText("ДРУГОЙ"); // typed over the party picked: not the one the grid shows
    messages.clear();
    create(QDate(2004, 6, 3));
    EXPECT_EQ(messages.prompts(), QStringList{"Определите склад! "});

    w->Combo1->setText("СКЛАД");
    // With oks = 0 the first question is cancelled; with oks = 1 the first is accepted and the
    // second cancelled. Hence one box, then two.
    for (int oks = 0; oks < 2; ++oks) {
        messages.clear();
        for (int i = 0; i < oks; ++i)
            messages.answer(forms::vbOK);
        create(QDate(2004, 6, 3)); // the next question is answered Cancel
        EXPECT_EQ(messages.shown().size(), std::size_t(oks + 1));
    }
    addPeriod("СКЛАД", "2004-01-01");
    messages.clear();
    create(QDate(2004, 6, 3));
    EXPECT_EQ(messages.shown().size(), 1u);
    // A period written by one of the refused or cancelled attempts above would show up here as an
    // extra row.
    EXPECT_EQ(periods(), QStringList{"СКЛАД 2004-01-01-"});
}

TEST_F(RevisionPeriodsTest, RightClickDeletesTheSelectedPeriodOnlyAndHidesTheList)
{
    // The rows are numbered 1 to 4 as they are added, and ДРУГОЙ takes 2, which is why the list
    // for СКЛАД shows 1, 3 and 4.
    addPeriod("СКЛАД", "2004-01-01", "2004-03-01");
    addPeriod("ДРУГОЙ", "2004-02-01");
    addPeriod("СКЛАД", "2004-03-01", "2004-06-03");
    addPeriod("СКЛАД", "2004-06-03");

    w->Command4->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Не определен склад!"});
    EXPECT_FALSE(w->MSFПериод->Visible());

    // The periods of the name shown, whether picked or typed.
    w->Combo1->setText("СКЛАД");
    w->Command4->Press();
    forms::FlexGrid* list = w->MSFПериод;
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(forms_test::gridRows(*list), (QStringList{" | Начало периода | Конец периода",
                                                       "1 | 01.01.2004 | 01.03.2004", "3 | 01.03.2004 | 03.06.2004",
                                                       "4 | 03.06.2004 | "}));
    // The code column has no width, so the user doesn't see it, but its cells still hold the code
    // of each period.
    EXPECT_EQ(list->ColWidth(0), 0);
    click(list, 2, 1); // a left click only selects
    EXPECT_TRUE(list->Visible());
    messages.clear();
    messages.answer(forms::vbOK);
    click(list, 2, 1, Qt::RightButton);
    EXPECT_EQ(messages.prompts(), QStringList{"Удалить выбранный период?"});
    EXPECT_FALSE(list->Visible());
    // The neighbours are not stretched over the gap: one still ends on 2004-03-01 and the other
    // still starts on 2004-06-03.
    EXPECT_EQ(periods(), (QStringList{"СКЛАД 2004-01-01-2004-03-01", "ДРУГОЙ 2004-02-01-", "СКЛАД 2004-06-03-"}));

    // Cancel keeps it; a party without periods shows the headings only and asks nothing.
    w->Command4->Press();
    messages.clear();
    click(w->MSFПериод, 1, 1, Qt::RightButton);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(periods().size(), 3);
    w->Combo1->setText("НИКТО");
    w->Command4->Press();
    EXPECT_EQ(w->MSFПериод->Rows(), 1);
    messages.clear();
    // Only the heading row is left to click. A right click there hides the list without a
    // question.
    QTest::mouseClick(w->MSFПериод->viewport(), Qt::RightButton, {}, w->MSFПериод->cellRect(0, 1).center());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(w->MSFПериод->Visible());
    EXPECT_EQ(periods().size(), 3);
}

} // namespace
