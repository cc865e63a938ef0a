// Totals of the stock reports against exact sums: values carrying fractions of a kopeck are added
// as they are and rounded once, halves away from zero.
#include "stock_cash_reports/reports_fixture.h"

#include <functional>
#include <random>

namespace {

using namespace reports_test;

// Fills a small stock and journal database, runs the stock reports through the window and compares
// the money cells with sums worked out here in exact integers. Fixture helpers add the data, run()
// opens a new window and builds a report, and totals() or shown() reads the grid back. Expected
// texts are either written out for small cases or produced by kopecks() from unrounded
// ten-thousandths. Data must be in the tables before run(), since the grid is filled when Command1
// is pressed there.
const QString kAllGroups = QStringLiteral("Сводная по всем группам");

// Ten-thousandths rounded to kopecks, halves away from zero, shown as "Fixed".
QString kopecks(__int128 numerator, __int128 denominator = 1)
{
    // Dividing by 100 turns ten-thousandths into kopecks, and folding that into the denominator
    // leaves a single division, so rounding happens once. Adding half of the divisor before
    // dividing rounds halves up: 50 gives (100 + 100) / 200 = 1 kopeck, 49 gives 198 / 200 = 0.
    const __int128 d = denominator * 100;
    const bool negative = numerator < 0;
    // Integer division truncates towards zero, so the magnitude is rounded and the sign put back
    // afterwards; -150 thus becomes -2 kopecks, the mirror of 150.
    const __int128 mag = negative ? -numerator : numerator;
    const __int128 cents = (2 * mag + d) / (2 * d);
    // The factor 100 brings whole kopecks back to the ten-thousandths that fromRaw() takes.
    return db::Money::fromRaw(static_cast<std::int64_t>(negative ? -cents * 100 : cents * 100)).formatFixed();
}

class ReportFigures : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The matrices have a column per warehouse, so this one party fixes the column numbers:
        // with it alone the purchase sum is column 4 and the sale sum column 5.
        party("СКЛАД", codes::kWarehouse);
    }
    void line(const QString& g, const QString& name, const char* cost, const char* price)
    {
        // The cost goes to Цена and is read back in the purchase columns, the price to ЦенаР and
        // the sale columns.
        support::addJournalLine(db(), {.Наименование = name, .Цена = money(cost), .ЦенаР = money(price), .Группа = g});
    }
    void stock(const QString& g, const QString& name, int quantity, const QString& where = QStringLiteral("СКЛАД"))
    {
        support::addStockRow(db(), {.Группа = g, .Наименование = name, .Склад = where, .Кво = quantity});
    }
    void run(const QString& kind, const QString& comboText, bool alone = false)
    {
        open(kind, modes::kStock, comboText);
        // Set before the press, because Command1 reads it: 1 asks for the group's block alone in
        // the grid, 0 lets blocks append.
        w->Check1->setValue(alone ? 1 : 0);
        w->Command1->Press();
    }
    // Column texts of the rows whose column 1 starts with `title`.
    QStringList totals(const QString& title, int col) const
    {
        QStringList out;
        const forms::FlexGrid& g = *w->MSFОтчет;
        // Row 0 holds the headings and is skipped. Matching by prefix lets one title collect
        // several kinds of row: "ИТОГО" takes the group totals and the warehouse total, in grid
        // order.
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, 1).startsWith(title))
                out << g.TextMatrix(r, col);
        return out;
    }
};

// The small cases that show the fault: each cell rounds for itself, the total does not add them.
TEST_F(ReportFigures, TotalsAddTheExactValuesAndRoundOnce)
{
    // The data, the report to run and the cells to read are kept as functions, because a case may
    // touch the database only when its turn comes.
    struct Case {
        const char* report;
        std::function<void()> fill;
        QString kind, combo;
        std::function<QStringList()> read;
        QStringList expected;
    };
    const Case cases[] = {
        {"warehouse stock: two items of 0,005",
         [this] {
             group("ОБУВЬ");
             for (const char* name : {"Сапоги", "Тапки"}) {
                 line("ОБУВЬ", name, "0,005", "0,005");
                 stock("ОБУВЬ", name, 1);
             }
         },
         modes::kStockByWarehouse, "СКЛАД",
         [this] {
             // Rows 0 and 1 are the headings and the group's name, so mid(2, 3) takes both items
             // and the group total. The warehouse total follows as its sale and purchase sums:
             // 0,005 + 0,005 = 0,01, where adding the shown cells would give 0,02.
             return shown().mid(2, 3) + totals("ИТОГО ПО СКЛАДУ", 4) + totals("ИТОГО ПО СКЛАДУ", 6);
         },
         {" | Сапоги | 1 | 0,01 | 0,01 | 0,01 | 0,01", " | Тапки | 1 | 0,01 | 0,01 | 0,01 | 0,01",
          " | ИТОГО: | 2 |  | 0,01 |  | 0,01", "0,01", "0,01"}},
        {"group block: two items of 0,005",
         [this] {
             group("ОБУВЬ");
             for (const char* name : {"Сапоги", "Тапки"}) {
                 line("ОБУВЬ", name, "0,005", "0,005");
                 stock("ОБУВЬ", name, 1);
             }
         },
         modes::kStockByGroup, "ОБУВЬ",
         [this] { return shown().mid(2); },
         {" | Сапоги | 1 | 1 | 0,01 | 0,01", " | Тапки | 1 | 1 | 0,01 | 0,01",
          " | ИТОГО ПО ГРУППЕ:  ОБУВЬ |  |  | 0,01 | 0,01"}},
        {"summary: an average of 467,99495 and two groups of 0,005",
         [this] {
             // The average of the two lines is 467,99495, shown as 467,99; rounding it first to
             // 467,995 would show 468,00. The total is 467,99495 + 0,005 + 0,005 = 468,00495, so
             // 468,00, while the shown cells add up to 468,01.
             group("ОБУВЬ");
             line("ОБУВЬ", "Сапоги", "467,9949", "467,9949");
             line("ОБУВЬ", "Сапоги", "467,995", "467,995");
             stock("ОБУВЬ", "Сапоги", 1);
             for (const char* g : {"ШАПКИ", "ШАРФЫ"}) {
                 group(g);
                 line(g, "Вещь", "0,005", "0,005");
                 stock(g, "Вещь", 1);
             }
         },
         modes::kStockByGroup, kAllGroups,
         [this] { return shown().mid(1); },
         {" | ОБУВЬ | 1 | 1 | 467,99 | 467,99", " | ШАПКИ | 1 | 1 | 0,01 | 0,01", " | ШАРФЫ | 1 | 1 | 0,01 | 0,01",
          " | ИТОГО: |  |  | 468,00 | 468,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // The cases share one database, so goods, groups and journal lines of the case before must
        // go; the party from SetUp() stays, as the reports still need its column.
        for (const char* table : {"Отчет", "Товары", "Группа"})
            db().execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        c.fill();
        run(c.kind, c.combo, true);
        EXPECT_EQ(c.read(), c.expected) << shown().join('\n').toStdString();
        EXPECT_TRUE(messages.shown().empty());
    }
}

// A generated database: prices with fractions of a kopeck, stock of either sign in two
// warehouses, each item with one purchase line, each group with 1, 2, 4 or 8 items so that its
// average price is exact.
TEST_F(ReportFigures, TotalsOfAGeneratedDatabaseAreTheExactSumsRoundedOnce)
{
    party("МАГАЗИН", codes::kWarehouse);
    // The fixed seed repeats the data from run to run. Another standard library may draw other
    // numbers from it, which does no harm, as the expected sums are computed from the same items.
    std::mt19937 random(20040603);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    struct Item { QString name; std::int64_t cost, price; int here, there; };
    // The raw ten-thousandths are kept beside what is stored, so the expected sums never pass
    // through Money arithmetic.
    struct Group { QString name; std::vector<Item> items; };
    std::vector<Group> groups;
    for (int g = 0; g < 6; ++g) {
        Group group{QStringLiteral("ГРУППА %1").arg(g), {}};
        const int count = 1 << between(0, 3);
        // The local variable hides the fixture's method of the same name, hence the explicit this.
        this->group(group.name);
        for (int i = 0; i < count; ++i) {
            Item item{QStringLiteral("Товар %1-%2").arg(g).arg(i), between(1, 999999), between(1, 999999),
                      between(-5, 40), between(-5, 40)};
            support::addJournalLine(db(), {.Наименование = item.name, .Цена = db::Money::fromRaw(item.cost),
                                           .ЦенаР = db::Money::fromRaw(item.price), .Группа = group.name});
            stock(group.name, item.name, item.here);
            stock(group.name, item.name, item.there, QStringLiteral("МАГАЗИН"));
            group.items.push_back(item);
        }
        groups.push_back(group);
    }

    // The stock of СКЛАД group by group, then the warehouse.
    QStringList sale, purchase;
    __int128 allSale = 0, allPurchase = 0;
    for (const Group& g : groups) {
        __int128 s = 0, p = 0;
        bool any = false;
        for (const Item& i : g.items) {
            // A group gets a block when some item has stock here, even if the quantities cancel
            // out: 3 and -3 still make a total row, while all zeros make none.
            any = any || i.here != 0;
            s += __int128(i.price) * i.here;
            p += __int128(i.cost) * i.here;
        }
        if (!any)
            continue;
        sale << kopecks(s);
        purchase << kopecks(p);
        allSale += s;
        allPurchase += p;
    }
    sale << kopecks(allSale);
    purchase << kopecks(allPurchase);
    run(modes::kStockByWarehouse, QStringLiteral("СКЛАД"));
    // The prefix picks up the group totals and then the warehouse total, the order in which the
    // expected list was built.
    EXPECT_EQ(totals("ИТОГО", 4), sale);
    EXPECT_EQ(totals("ИТОГО", 6), purchase);

    // One block per group, all warehouses.
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name.toStdString());
        __int128 s = 0, p = 0;
        for (const Item& i : g.items) {
            s += __int128(i.price) * (i.here + i.there);
            p += __int128(i.cost) * (i.here + i.there);
        }
        // Asked for alone, so that the grid holds one total row and the lists below have one
        // element. Two warehouses fill columns 2 and 3, which moves the sums to columns 5 and 6.
        run(modes::kStockByGroup, g.name, true);
        EXPECT_EQ(totals("ИТОГО ПО ГРУППЕ", 5), QStringList{kopecks(p)});
        EXPECT_EQ(totals("ИТОГО ПО ГРУППЕ", 6), QStringList{kopecks(s)});
    }

    // The summary: each group's total stock at its average prices, over the common denominator 8.
    QStringList rowsPurchase, rowsSale;
    __int128 sumPurchase = 0, sumSale = 0;
    for (const Group& g : groups) {
        __int128 quantity = 0, costs = 0, prices = 0;
        for (const Item& i : g.items) {
            quantity += i.here + i.there;
            costs += i.cost;
            prices += i.price;
        }
        // Here the whole quantity is multiplied by the average price, unlike the blocks, which
        // price each item by itself. The division by the item count is left to kopecks(), so
        // nothing is rounded earlier.
        const __int128 n = __int128(g.items.size());
        rowsPurchase << kopecks(quantity * costs, n);
        rowsSale << kopecks(quantity * prices, n);
        // The counts 1, 2, 4 and 8 all divide 8, so 8 / n is exact: 303 / 2 becomes 1212 / 8, and
        // fractions of different groups can be added as integers.
        sumPurchase += quantity * costs * (8 / n);
        sumSale += quantity * prices * (8 / n);
    }
    rowsPurchase << kopecks(sumPurchase, 8);
    rowsSale << kopecks(sumSale, 8);
    run(modes::kStockByGroup, kAllGroups);
    QStringList shownPurchase, shownSale;
    // Reads every row below the headings, the total included, so a missing, extra or misplaced
    // group row fails the comparison too.
    for (int r = 1; r < w->MSFОтчет->Rows(); ++r) {
        shownPurchase << w->MSFОтчет->TextMatrix(r, 5);
        shownSale << w->MSFОтчет->TextMatrix(r, 6);
    }
    EXPECT_EQ(shownPurchase, rowsPurchase);
    EXPECT_EQ(shownSale, rowsSale);
    EXPECT_TRUE(messages.shown().empty());
}

} // namespace
