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
    {"movement report, main warehouse", "21ebe26e685d2b52"},
    {"revision act, outlet's second period", "708f0e0e7190b275"},
    {"price list at a named price", "1bbb16dbb847d49a"},
    {"price list at the purchase price", "9cb1d4bd22ceecb3"},
    {"sales of every group", "485e627b77b99bef"},
    {"sales of one group", "51d7a927dc4ee72c"},
    {"warehouse sales, main warehouse", "6eede9da0845d524"},
    // The book shows a period: the stock-taking rows say their sums are of all dates.
    {"profit and loss (cash book opened, every group)", "08b6150d90b2d4c0"},
    {"warehouse stock, main warehouse", "a99b9247490c00c7"},
    {"stock matrix of every group", "8b53f54895f73707"},
    {"stock matrix of one group", "aa52ec1afe1d50f2"},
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
