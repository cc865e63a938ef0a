/*
 * Checks how a document gets its number from the journal. Parties, kind and date in Shared are
 * compared with the stored lines: a match returns that invoice's number, otherwise the greatest
 * number plus one is given, up to 32767. The call also writes the date as text, month first and
 * without leading zeros.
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
        // Number 5 alone comes from А, so a case can give 5 only by finding that invoice;
        // otherwise the result is 7 + 1 = 8.
        for (int n = 1; n <= 7; ++n)
            support::addJournalLine(db(), {.Вид = "Закупка", .Откого = n == 5 ? "А" : "ДРУГОЙ",
                                           .Кому = "Б", .Номер = n, .Дата = QDate(2004, 6, 3)});
    }
};

TEST_F(NumberingTest, ExistingInvoiceOrNextNumber)
{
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
        // Cleared so that a number left by the previous case cannot pass for a result.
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
    Shared.DocumentDate = QDate(2004, 12, 25);
    // No stored number counts as 0, which makes the first document 1.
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
    // A day later than the stored invoice, so nothing matches and a new number would be needed:
    // 32767 + 1 no longer fits a signed 16-bit integer.
    Shared.DocumentDate = QDate(2004, 6, 4);
    Shared.DocumentNumber = 12;
    try {
        AssignDocumentNumber();
        FAIL() << "number 32768 was given";
    } catch (const PostingError& e) {
        EXPECT_TRUE(e.message().contains("32767"));
    }
    // The refusal comes before the field is written, so the old 12 survives.
    EXPECT_EQ(Shared.DocumentNumber, 12);

    // The invoice that holds the greatest number can still be added to.
    Shared.DocumentDate = QDate(2004, 6, 3);
    AssignDocumentNumber();
    EXPECT_EQ(Shared.DocumentNumber, 32767);
}

} // namespace
