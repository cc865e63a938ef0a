// Windows that list stock are told of a change once it is stored or undone, never in the middle
// of the write.
#include "shared/stock_notices.h"
#include "support/fixtures.h"

#include <memory>

namespace {

class StockNotices : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        owner = std::make_unique<QObject>();
        stock_notices::Watch(owner.get(), [this] {
            ++told;
            // What the watcher reads is what is stored.
            seen = db().scalar("SELECT count(*) FROM \"Товары\"").toInt64();
        });
    }
    void addRow() { db().execute("INSERT INTO \"Товары\" (\"Наименование\", \"Кво\") VALUES ('Валенки', 1)"); }

    std::unique_ptr<QObject> owner;
    int told = 0;
    std::int64_t seen = -1;
};

TEST_F(StockNotices, OutsideAWriteTheWatchersAreToldAtOnce)
{
    addRow();
    stock_notices::Announce();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(seen, 1);
}

TEST_F(StockNotices, InsideAWriteTheyAreToldOnceAfterItIsStoredOrUndone)
{
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "undone");
        told = 0;
        const std::int64_t before = db().scalar("SELECT count(*) FROM \"Товары\"").toInt64();
        {
            db::Transaction tx(db());
            addRow();
            stock_notices::Announce();
            {
                // A procedure's own transaction inside the write ends before the write does.
                db::Transaction inner(db());
                stock_notices::Announce();
                inner.commit();
            }
            EXPECT_EQ(told, 0);
            if (stored)
                tx.commit();
        }
        EXPECT_EQ(told, 1);
        EXPECT_EQ(seen, before + (stored ? 1 : 0));
    }
}

TEST_F(StockNotices, AWatcherGoneIsNotToldAndAFailingOneStopsNoOther)
{
    int others = 0;
    auto failing = std::make_unique<QObject>();
    stock_notices::Watch(failing.get(), [] { throw db::Error("gone"); });
    auto other = std::make_unique<QObject>();
    stock_notices::Watch(other.get(), [&] { ++others; });
    stock_notices::Announce();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(others, 1);
    owner.reset();
    stock_notices::Announce();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(others, 2);
}

} // namespace
