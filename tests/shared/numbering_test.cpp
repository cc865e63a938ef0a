/*
 * Checks how document numbers are given through the program's shared operation context: a test
 * fills Shared with parties, kind and date, calls AssignDocumentNumber and reads the number and
 * date text back from Shared. An invoice already in the journal for the same context gives its own
 * number; otherwise the next free one is taken, passing over numbers that windows hold. The last
 * test moves stored journal lines to another party and reads their new numbers from the database.
 */
#include "shared/numbering.h"

#include "shared/posting.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class NumberingTest : public support::DbTest {
protected:
    // Documents 1 to 7; number 5 is a purchase from А into Б on 3 June 2004.
    void addSevenDocuments()
    {
        // All seven lines share kind, receiver and day, so only the sending party singles out
        // number 5.
        for (int n = 1; n <= 7; ++n)
            support::addJournalLine(db(), {.Вид = "Закупка", .Откого = n == 5 ? "А" : "ДРУГОЙ",
                                           .Кому = "Б", .Номер = n, .Дата = QDate(2004, 6, 3)});
    }
};

TEST_F(NumberingTest, ExistingInvoiceOrNextNumber)
{
    // `number` is the expected result: 5 where the whole context matches the stored invoice, 8 (7
    // + 1) as soon as one part differs or is empty.
    struct Case { const char* from; const char* to; const char* kind; QDate date; int number; };
    const Case cases[] = {
        {"А", "Б", "Закупка", QDate(2004, 6, 3), 5},
        {"а", "б", "закупка", QDate(2004, 6, 3), 5},  // texts compare without regard to case
        {"А", "Б", "Закупка", QDate(2004, 6, 4), 8},
        {"А", "Б", "Продажа", QDate(2004, 6, 3), 8},
        {"", "Б", "Закупка", QDate(2004, 6, 3), 8},
        {"А", "", "Закупка", QDate(2004, 6, 3), 8},
    };
    addSevenDocuments();
    for (const Case& c : cases) {
        Shared.FromParty = c.from;
        Shared.ToParty = c.to;
        Shared.OperationKind = c.kind;
        Shared.DocumentDate = c.date;
        // Cleared each round, since several cases in a row expect 8 and a number left from the
        // case before would pass for a result.
        Shared.DocumentNumber = 0;
        AssignDocumentNumber();
        EXPECT_EQ(Shared.DocumentNumber, c.number) << c.from << " " << c.to << " " << c.kind;
    }
    EXPECT_EQ(Shared.DocumentDateText, "6/3/2004");
}

TEST_F(NumberingTest, EmptyJournalGivesOne)
{
    Shared.FromParty = "А";
    Shared.ToParty = "Б";
    // A day above 12 shows that the month comes first in the text.
    Shared.DocumentDate = QDate(2004, 12, 25);
    AssignDocumentNumber();
    EXPECT_EQ(Shared.DocumentNumber, 1);
    EXPECT_EQ(Shared.DocumentDateText, "12/25/2004");
}

TEST_F(NumberingTest, NoNumberAboveTheSixteenBitLimit)
{
    support::addJournalLine(db(), {.Откого = "А", .Кому = "Б", .Номер = 32767, .Дата = QDate(2004, 6, 3)});
    Shared.FromParty = "А";
    Shared.ToParty = "Б";
    Shared.OperationKind = "Закупка";
    // One day after the stored line, so no invoice matches and a new number, 32767 + 1, would be
    // needed.
    Shared.DocumentDate = QDate(2004, 6, 4);
    // A mark: the refused call must leave the former number in place.
    Shared.DocumentNumber = 12;
    try {
        AssignDocumentNumber();
        FAIL() << "number 32768 was given";
    } catch (const PostingError& e) {
        EXPECT_TRUE(e.message().contains("32767"));
    }
    EXPECT_EQ(Shared.DocumentNumber, 12);

    // The invoice that holds the greatest number can still be added to.
    Shared.DocumentDate = QDate(2004, 6, 3);
    AssignDocumentNumber();
    EXPECT_EQ(Shared.DocumentNumber, 32767);
}

TEST_F(NumberingTest, ANumberAWindowShowsIsPassedOverUntilItIsReleased)
{
    addSevenDocuments();
    // The addresses identify the holders, so these must be two separate variables; their values
    // play no part.
    const int window = 0, other = 0;
    HoldShownNumber(&window, 8);
    HoldShownNumber(&other, 9);
    Shared.FromParty = "А";
    Shared.ToParty = "Б";
    Shared.OperationKind = "Закупка";
    Shared.DocumentDate = QDate(2004, 6, 4);
    // The journal ends at 7, and 8 and 9 are held, which leaves 10.
    AssignDocumentNumber();
    EXPECT_EQ(Shared.DocumentNumber, 10);
    // An existing invoice keeps its number, shown or not.
    HoldShownNumber(&window, 5);
    Shared.DocumentDate = QDate(2004, 6, 3);
    AssignDocumentNumber();
    EXPECT_EQ(Shared.DocumentNumber, 5);

    // No line was stored under 10, so with both holds gone the count goes on from 7 again.
    ReleaseShownNumber(&window);
    ReleaseShownNumber(&other);
    Shared.DocumentDate = QDate(2004, 6, 4);
    AssignDocumentNumber();
    EXPECT_EQ(Shared.DocumentNumber, 8);

    // The last number a window shows leaves none for a new document.
    support::addJournalLine(db(), {.Номер = 32766});
    // The journal now ends at 32766 and its only successor is held, so the search runs past the
    // limit.
    HoldShownNumber(&window, 32767);
    EXPECT_THROW(AssignDocumentNumber(), PostingError);
    ReleaseShownNumber(&window);
}

TEST_F(NumberingTest, MovedLinesGoIntoTheInvoiceOfTheirOwnDayAndParties)
{
    const QDate monday(2004, 6, 7), tuesday(2004, 6, 8);
    // Б already holds В's delivery of Tuesday, invoice 2.
    const int a = support::addJournalLine(db(), {.Откого = "А", .Кому = "Б", .Номер = 1, .Дата = monday});
    support::addJournalLine(db(), {.Откого = "В", .Кому = "Б", .Номер = 2, .Дата = tuesday});
    const int b = support::addJournalLine(db(), {.Откого = "А", .Кому = "Б", .Номер = 3, .Дата = tuesday});
    const int c = support::addJournalLine(db(), {.Откого = "А", .Кому = "Г", .Номер = 3, .Дата = monday});
    const int d = support::addJournalLine(db(), {.Откого = "А", .Кому = "Б", .Номер = 4, .Дата = monday});
    const int shown = 0;
    HoldShownNumber(&shown, 5);
    Shared.FromParty = "А";
    Shared.DocumentNumber = 1;

    // With 4 the greatest stored number and 5 held, the first line opens invoice 6 for Monday. The
    // second joins invoice 2, the third goes to another receiver and opens 7, and the fourth
    // shares day and parties with the first and joins 6.
    MoveLinesToFromParty({a, b, c, d}, "В");
    auto numberOf = [this](int key) {
        // The party is part of the condition, so a line that was not moved matches no row.
        return db().scalar("SELECT Номер FROM Отчет WHERE Код = ? AND Откого = 'В'", {key}).toInt();
    };
    EXPECT_EQ(numberOf(a), 6);
    EXPECT_EQ(numberOf(b), 2);
    EXPECT_EQ(numberOf(c), 7);
    EXPECT_EQ(numberOf(d), 6);
    // The move works out several numbers, yet the caller's own party and number must come through
    // unchanged.
    EXPECT_EQ(Shared.FromParty, "А");
    EXPECT_EQ(Shared.DocumentNumber, 1);
    ReleaseShownNumber(&shown);
}

} // namespace
