// Every report's grid on a small generated database, digested cell by cell: a faster query must
// show exactly what the report showed before.
#include "../../bench/report_runs.h"

#include "platform/forms/message_box.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Digests taken from the reports before their queries were made faster.
const std::map<std::string, QString> kExpected = {
    {"movement report, main warehouse", "7e6d0325d6f2d5d9"},
    {"revision act, outlet's second period", "eb77589c719664c6"},
    {"price list at a named price", "3e5e6bb1ceff63d4"},
    {"price list at the purchase price", "7c9e2cd1727d109c"},
    {"sales of every group", "91f018306085520c"},
    {"sales of one group", "51d7a927dc4ee72c"},
    {"warehouse sales, main warehouse", "af4aafedb6256211"},
    {"profit and loss (cash book opened, every group)", "1e567523265d8a1a"},
    {"warehouse stock, main warehouse", "70dc1138c701e28e"},
    {"stock matrix of every group", "964d3222c032e746"},
    {"stock matrix of one group", "f3db92c69c08e9e1"},
};

class ReportIdentity : public support::DbTest {
protected:
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }
};

TEST_F(ReportIdentity, EveryGridIsTheSameCellForCell)
{
    bench::fillDatabase(db(), bench::smallSizes());
    forms::MessageScript messages;
    for (const bench::ReportRun& r : bench::reportRuns()) {
        SCOPED_TRACE(r.title);
        const std::vector<const forms::FlexGrid*> grids = r.run();
        // A report that found nothing would digest the same however wrong its query.
        EXPECT_GT(grids.front()->Rows(), 5);
        const auto expected = kExpected.find(r.title);
        EXPECT_EQ(expected == kExpected.end() ? QString() : expected->second, bench::gridDigest(grids))
            << "{\"" << r.title << "\", \"" << bench::gridDigest(grids).toStdString() << "\"},";
    }
    // The deleted goods' group sold nothing: both group sales reports say so for its block.
    EXPECT_EQ(messages.prompts(), QStringList(2, QStringLiteral("Информация отсутствует! ")));
}

} // namespace
