/*
 * Tests hiding goods in the group УДАЛЕННЫЕ, bringing them back and deleting them for good,
 * against a test database. Hiding moves the item's journal lines (Отчет) and stock rows (Товары)
 * to that group and packs the former group, the code and the line's mark into Инфо; restoring
 * reads them back from there. Each test seeds rows, calls the functions under test and compares
 * whole columns or rows, so rows that should not change are checked too. The second fixture adds
 * tables of cases for items that share a name, for older Инфо forms and for refusals that must
 * write nothing.
 */
#include "shared/goods_removal.h"

#include "shared/line_mark.h"

#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using support::money;

namespace {

class GoodsRemovalTest : public support::DbTest {
protected:
    // САПОГИ of group ОБУВЬ: three lines (one a buyer's return) in two warehouses, and an item of
    // another group that must stay untouched.
    void SetUp() override
    {
        // The base fixture goes first, because the rows below are written through db().
        DbTest::SetUp();
        support::addJournalLine(db(), {.Строка = 1, .Кому = "А", .Наименование = "САПОГИ", .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Строка = 2, .Инфо = "Возврат от покупателя", .Кому = "Б",
                                       .Наименование = "САПОГИ", .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Строка = 3, .Кому = "Б", .Наименование = "САПОГИ", .Группа = "ОБУВЬ"});
        // Same name, other group: shows that rows are picked by group and name together. A match
        // on the name alone would change this line and the stock row with code 6.
        support::addJournalLine(db(), {.Строка = 4, .Наименование = "САПОГИ", .Группа = "ДЕТСКОЕ"});
        support::addStockRow(db(), {.Мкод = "5", .Группа = "ОБУВЬ", .Наименование = "САПОГИ", .Склад = "А", .Кво = 4});
        support::addStockRow(db(), {.Мкод = "5", .Группа = "ОБУВЬ", .Наименование = "САПОГИ", .Склад = "Б", .Кво = 7});
        support::addStockRow(db(), {.Мкод = "6", .Группа = "ДЕТСКОЕ", .Наименование = "САПОГИ", .Кво = 1});
    }
    QStringList lines(const char* field)
    {
        QStringList out;
        const db::Recordset rs = db().query(QString("SELECT %1 FROM Отчет ORDER BY Строка").arg(field));
        for (const auto& r : rs.rows())
            out << r[0].toString();
        return out;
    }
    // One column of the stock in order of Код, which here is the order of adding: after SetUp, Кво
    // reads 4, 7, 1.
    QStringList stock(const char* field)
    {
        QStringList out;
        const db::Recordset rs = db().query(QString("SELECT %1 FROM Товары ORDER BY Код").arg(field));
        for (const auto& r : rs.rows())
            out << r[0].toString();
        return out;
    }
    int deletedGroupRows()
    {
        return db().scalar("SELECT count(*) FROM Группа WHERE Наименование = 'Удаленные'").toInt();
    }
};

TEST_F(GoodsRemovalTest, HideAndRestoreRoundTrip)
{
    // The case differs from the stored ОБУВЬ and САПОГИ, so this also checks that both names are
    // matched regardless of case.
    MoveGoodsToDeleted("обувь", "Сапоги");
    EXPECT_EQ(lines("Группа"), QStringList({"УДАЛЕННЫЕ", "УДАЛЕННЫЕ", "УДАЛЕННЫЕ", "ДЕТСКОЕ"}));
    for (int line : {0, 1, 2}) {
        const HiddenLineInfo kept = ReadHiddenInfo(lines("Инфо")[line]);
        EXPECT_EQ(kept.group, "ОБУВЬ");
        EXPECT_EQ(kept.code, "5");
        EXPECT_EQ(kept.mark, line == 1 ? "Возврат от покупателя" : "Ничего");
    }
    EXPECT_EQ(stock("Группа"), QStringList({"УДАЛЕННЫЕ", "УДАЛЕННЫЕ", "ДЕТСКОЕ"}));
    EXPECT_EQ(stock("Кво"), QStringList({"4", "7", "1"}));
    EXPECT_EQ(deletedGroupRows(), 1);

    // Hiding the hidden item again keeps its former groups.
    const QStringList hidden = lines("Инфо");
    // Packing a second time would record УДАЛЕННЫЕ as the former group and lose ОБУВЬ, so the call
    // must report the state and leave Инфо as it is.
    EXPECT_EQ(MoveGoodsToDeleted("Удаленные", "САПОГИ"), HideResult::AlreadyHidden);
    EXPECT_EQ(lines("Инфо"), hidden);

    // The group is passed in and out: it enters as УДАЛЕННЫЕ and comes back as the group the goods
    // returned to.
    QString group = "УДАЛЕННЫЕ";
    EXPECT_EQ(RestoreDeletedGoods(group, "сапоги").outcome, RestoreResult::Restored);
    EXPECT_EQ(group, "ОБУВЬ");
    EXPECT_EQ(lines("Группа"), QStringList({"ОБУВЬ", "ОБУВЬ", "ОБУВЬ", "ДЕТСКОЕ"}));
    EXPECT_EQ(lines("Инфо"), QStringList({"Ничего", "Возврат от покупателя", "Ничего", "Ничего"}));
    EXPECT_EQ(stock("Группа"), QStringList({"ОБУВЬ", "ОБУВЬ", "ДЕТСКОЕ"}));
    EXPECT_EQ(stock("Кво"), QStringList({"4", "7", "1"}));
}

// With no journal line left to name a former group, the stock rows go to the group the caller
// passes, here ЗИМНЯЯ, and the variable keeps its value.
TEST_F(GoodsRemovalTest, RestoreWithoutHiddenLines)
{
    db().execute("DELETE FROM Отчет WHERE Группа = 'ОБУВЬ'");
    db().execute("UPDATE Товары SET Группа = 'УДАЛЕННЫЕ' WHERE Группа = 'ОБУВЬ'");
    QString group = "ЗИМНЯЯ";
    RestoreDeletedGoods(group, "САПОГИ");
    EXPECT_EQ(group, "ЗИМНЯЯ");
    EXPECT_EQ(stock("Группа"), QStringList({"ЗИМНЯЯ", "ЗИМНЯЯ", "ДЕТСКОЕ"}));
}

TEST_F(GoodsRemovalTest, LinePostedWhileHiddenFollowsTheOthers)
{
    MoveGoodsToDeleted("ОБУВЬ", "САПОГИ");
    // This line enters the deleted group directly, so its Инфо names no former group. It must take
    // ОБУВЬ from the other three lines rather than stay behind.
    support::addJournalLine(db(), {.Строка = 5, .Наименование = "САПОГИ", .Группа = "УДАЛЕННЫЕ"});
    QString group = "УДАЛЕННЫЕ";
    RestoreDeletedGoods(group, "САПОГИ");
    EXPECT_EQ(lines("Группа")[4], "ОБУВЬ");
    EXPECT_EQ(lines("Инфо")[4], "Ничего");
}

// Deletion must reach the journal, the stock, the size history and the prices of one item, yet
// leave the namesake in ДЕТСКОЕ and the cash entry in place.
TEST_F(GoodsRemovalTest, PermanentDeletion)
{
    for (int line : {1, 2, 3, 4})
        support::addHistoryRow(db(), {.Номер = line, .Кво = line});
    // Размерность R goes with the history table ИсторияR that is checked below.
    db().execute("UPDATE Товары SET Размерность = 'R', Сетка = 'ДЕТСКАЯ'");
    // One price for each code, so the result shows that prices are removed by code: 5 goes, 6
    // stays.
    db().execute("INSERT INTO Цены (Мкод, Наименование, Цена) VALUES ('5', 'ОПТ', 1), ('6', 'ОПТ', 2)");
    support::addCashEntry(db(), {.Сумма = money("40"), .Предмет = "САПОГИ", .Ключ = 1});

    Shared.GoodsGroup = "ОБУВЬ";
    Shared.ItemName = "САПОГИ";
    DeleteGoodsPermanently(Shared.GoodsGroup, Shared.ItemName);
    EXPECT_EQ(lines("Строка"), QStringList({"4"}));
    EXPECT_EQ(stock("Мкод"), QStringList({"6"}));
    EXPECT_EQ(db().scalar("SELECT group_concat(Номер) FROM ИсторияR").toString(), "4");
    EXPECT_EQ(db().scalar("SELECT group_concat(Мкод) FROM Цены").toString(), "6");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Касса").toInt(), 1);
    // After the call Shared must hold the code and size kind of the deleted item, although the
    // test sets only the group and the name.
    EXPECT_EQ(Shared.ItemCode, "5");
    EXPECT_EQ(Shared.SizeKind, "R");
}

// A hidden item is deleted under the group УДАЛЕННЫЕ, where its rows now are, not under its former
// group.
TEST_F(GoodsRemovalTest, PermanentDeletionOfAHiddenItem)
{
    MoveGoodsToDeleted("ОБУВЬ", "САПОГИ");
    Shared.GoodsGroup = "УДАЛЕННЫЕ";
    Shared.ItemName = "САПОГИ";
    DeleteGoodsPermanently(Shared.GoodsGroup, Shared.ItemName);
    EXPECT_EQ(lines("Группа"), QStringList({"ДЕТСКОЕ"}));
    EXPECT_EQ(stock("Группа"), QStringList({"ДЕТСКОЕ"}));
}

TEST_F(GoodsRemovalTest, ItemWithoutACodeLeavesOtherPrices)
{
    // The code ' 0' stands for no code, and here the ДЕТСКОЕ row has it too. Deleting prices by it
    // would also hit goods that merely lack a code, so the price must stay while the item's own
    // stock rows go.
    db().execute("UPDATE Товары SET Мкод = ' 0'");
    db().execute("INSERT INTO Цены (Мкод, Наименование, Цена) VALUES (' 0', 'ОПТ', 1)");
    Shared.GoodsGroup = "ОБУВЬ";
    Shared.ItemName = "САПОГИ";
    DeleteGoodsPermanently(Shared.GoodsGroup, Shared.ItemName);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Цены").toInt(), 1);
    EXPECT_EQ(stock("Группа"), QStringList({"ДЕТСКОЕ"}));
}

} // namespace

namespace {

// Every row of the journal and the stock, to tell what a restore wrote.
class HiddenGoods : public support::DbTest {
public:
    // Each line as Строка|Группа|Инфо, for example "1|ОБУВЬ|Ничего", so one comparison covers the
    // group and the mark together.
    QStringList journal()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Строка, Группа, Инфо FROM Отчет ORDER BY Строка");
        for (const auto& r : rs.rows())
            out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
        return out;
    }
    // Each row as Мкод|Группа|Склад|Кво, for example "5|ОБУВЬ|СКЛАД|4". Code and warehouse are
    // included because they decide which group a row returns to.
    QStringList stock()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Мкод, Группа, Склад, Кво FROM Товары ORDER BY Код");
        for (const auto& r : rs.rows())
            out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString() + "|" + r[3].toString();
        return out;
    }
    // The defaults describe a purchase arriving in СКЛАД. The warehouse matters: for older Инфо
    // forms without a code, it links a line to its stock row.
    void line(int строка, const char* group, const char* info, const char* kind = "Закупка",
              const char* from = "ПОСТАВЩИК", const char* to = "СКЛАД")
    {
        support::addJournalLine(db(), {.Строка = строка, .Инфо = QString::fromUtf8(info), .Вид = QString::fromUtf8(kind),
                                       .Откого = QString::fromUtf8(from), .Кому = QString::fromUtf8(to),
                                       .Наименование = "САПОГИ", .Группа = QString::fromUtf8(group)});
    }
    void stockRow(const char* code, const char* group, const char* warehouse, int quantity)
    {
        support::addStockRow(db(), {.Мкод = QString::fromUtf8(code), .Группа = QString::fromUtf8(group),
                                    .Наименование = "САПОГИ", .Склад = QString::fromUtf8(warehouse), .Кво = quantity});
    }
};

struct RestoreCase {
    const char* what;
    // Fills the emptied tables, and may hide goods itself. It reaches the helpers through a
    // HiddenGoods reference, which is why they are public: protected members could not be called
    // that way from a test class.
    std::function<void(HiddenGoods&)> seed;
    RestoreResult::Outcome outcome;
    const char* groupAfter;  // the caller's group, passed as "УДАЛЕННЫЕ"
    QStringList journal;     // after the restore; a refusal leaves what the seed wrote
    QStringList stock;
};

// A restore is all or nothing. Either each line and stock row returns to its own group, or the
// outcome gives the reason and both tables and the caller's group stay unchanged.
TEST_F(HiddenGoods, EachItemComesBackToItsOwnGroupOrNothingIsWritten)
{
    // The older form with a mark: group, 0x1F, mark, and no code between them.
    const QString legacyMarked = QStringLiteral("ОБУВЬ") + QChar(0x1F) + QStringLiteral("Возврат");
    const RestoreCase cases[] = {
        {"two items of one name hidden from two groups, one warehouse",
         [](HiddenGoods& t) {
             // Both items lie in one warehouse under one name, so only the code kept in Инфо tells
             // them apart: 5 returns to ОБУВЬ and 6 to ДЕТСКОЕ.
             t.line(1, "ОБУВЬ", "Ничего");
             t.line(2, "ДЕТСКОЕ", "Ничего");
             t.line(3, "ОБУВЬ", "Возврат поставщику", "Продажа", "СКЛАД", "ПОСТАВЩИК");
             t.stockRow("5", "ОБУВЬ", "СКЛАД", 4);
             t.stockRow("6", "ДЕТСКОЕ", "СКЛАД", 9);
             MoveGoodsToDeleted("ОБУВЬ", "САПОГИ");
             MoveGoodsToDeleted("ДЕТСКОЕ", "САПОГИ");
         },
         RestoreResult::Restored, "ОБУВЬ",
         {"1|ОБУВЬ|Ничего", "2|ДЕТСКОЕ|Ничего", "3|ОБУВЬ|Возврат поставщику"},
         {"5|ОБУВЬ|СКЛАД|4", "6|ДЕТСКОЕ|СКЛАД|9"}},
        {"forms written before the code was kept: each warehouse tells its group",
         [legacyMarked](HiddenGoods& t) {
             t.line(1, "УДАЛЕННЫЕ", "ОБУВЬ", "Закупка", "ПОСТАВЩИК", "А");
             // The temporary UTF-8 bytes live until the call ends, which is enough because line()
             // turns them into a QString before it returns.
             t.line(2, "УДАЛЕННЫЕ", legacyMarked.toUtf8().constData(), "Перемещение", "Б", "А");
             t.line(3, "УДАЛЕННЫЕ", "ДЕТСКОЕ", "Закупка", "ПОСТАВЩИК", "Б");
             t.line(4, "УДАЛЕННЫЕ", "Ничего", "Закупка", "ПОСТАВЩИК", "В");  // posted while hidden
             t.stockRow("5", "УДАЛЕННЫЕ", "А", 4);
             t.stockRow("6", "УДАЛЕННЫЕ", "В", 9);
         },
         RestoreResult::Restored, "ДЕТСКОЕ",
         {"1|ОБУВЬ|Ничего", "2|ОБУВЬ|Возврат", "3|ДЕТСКОЕ|Ничего", "4|ДЕТСКОЕ|Ничего"},
         {"5|ОБУВЬ|А|4", "6|ДЕТСКОЕ|В|9"}},
        {"a new item bought under the hidden one's name",
         [](HiddenGoods& t) {
             t.line(1, "ОБУВЬ", "Ничего");
             t.stockRow("5", "ОБУВЬ", "СКЛАД", 4);
             MoveGoodsToDeleted("ОБУВЬ", "САПОГИ");
             // Обувь differs from ОБУВЬ only in case and still counts as the same group, so
             // restoring code 5 would merge it with code 7.
             t.line(2, "Обувь", "Ничего");
             t.stockRow("7", "Обувь", "СКЛАД", 2);
         },
         RestoreResult::NameTaken, "УДАЛЕННЫЕ", {}, {}},
        {"the name hidden twice from one group, in one warehouse",
         [](HiddenGoods& t) {
             t.line(1, "ОБУВЬ", "Ничего");
             t.stockRow("5", "ОБУВЬ", "СКЛАД", 4);
             MoveGoodsToDeleted("ОБУВЬ", "САПОГИ");
             // Codes 5 and 7 are now both hidden, and both would return to ОБУВЬ in СКЛАД under
             // one name. Unlike the first case no group separates them, so the restore is refused.
             t.line(2, "ОБУВЬ", "Ничего");
             t.stockRow("7", "ОБУВЬ", "СКЛАД", 2);
             MoveGoodsToDeleted("ОБУВЬ", "САПОГИ");
         },
         RestoreResult::NameTaken, "УДАЛЕННЫЕ", {}, {}},
        {"nothing hidden", [](HiddenGoods& t) { t.stockRow("5", "ОБУВЬ", "СКЛАД", 4); },
         RestoreResult::NothingHidden, "УДАЛЕННЫЕ", {}, {}},
        {"stock rows in the deleted group without lines, the caller in that group",
         [](HiddenGoods& t) { t.stockRow("5", "УДАЛЕННЫЕ", "СКЛАД", 4); },
         RestoreResult::NothingHidden, "УДАЛЕННЫЕ", {}, {}},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, since SetUp runs once for the whole test; rows left by one
        // case would change the next outcome.
        db().execute("DELETE FROM Отчет");
        db().execute("DELETE FROM Товары");
        c.seed(*this);
        // Taken after the seed, which may itself have hidden goods, so a refusal is measured
        // against the state just before the restore.
        const QStringList journalBefore = journal(), stockBefore = stock();
        QString group = "УДАЛЕННЫЕ";
        const RestoreResult result = RestoreDeletedGoods(group, "Сапоги");
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(group, QString::fromUtf8(c.groupAfter));
        if (c.outcome == RestoreResult::Restored) {
            EXPECT_EQ(journal(), c.journal);
            EXPECT_EQ(stock(), c.stock);
        } else {
            EXPECT_EQ(journal(), journalBefore);
            EXPECT_EQ(stock(), stockBefore);
        }
        if (c.outcome == RestoreResult::NameTaken) {
            // Compared without case because the group in the way is stored as Обувь in one case
            // and ОБУВЬ in another.
            EXPECT_EQ(db::compareNoCase(result.takenGroup, "ОБУВЬ"), 0) << result.takenGroup.toStdString();
        }
    }
}

// A group may bear the same name as a mark. The packed text must keep the two apart, so a line of
// group Возврат marked Ничего does not come back as marked Возврат.
TEST_F(HiddenGoods, GroupsNamedLikeTheMarksComeBackWithTheirLinesMarksUnchanged)
{
    for (const char* name : {"Возврат", "Ничего", "Возврат поставщику", "Возврат от покупателя"}) {
        SCOPED_TRACE(name);
        db().execute("DELETE FROM Отчет");
        db().execute("DELETE FROM Товары");
        line(1, name, "Ничего");
        line(2, name, "Возврат поставщику", "Продажа", "СКЛАД", "ПОСТАВЩИК");
        line(3, name, "Возврат", "Перемещение", "МАГАЗИН", "СКЛАД");
        stockRow("5", name, "СКЛАД", 4);
        // Fatal on failure, because the comparisons below mean nothing unless the goods were
        // really hidden and then restored.
        ASSERT_EQ(MoveGoodsToDeleted(QString::fromUtf8(name), "САПОГИ"), HideResult::Hidden);
        QString group = "УДАЛЕННЫЕ";
        ASSERT_EQ(RestoreDeletedGoods(group, "САПОГИ").outcome, RestoreResult::Restored);
        const QString g = QString::fromUtf8(name);
        EXPECT_EQ(group, g);
        EXPECT_EQ(journal(), (QStringList{"1|" + g + "|Ничего", "2|" + g + "|Возврат поставщику", "3|" + g + "|Возврат"}));
        EXPECT_EQ(stock(), QStringList{"5|" + g + "|СКЛАД|4"});
    }
}

TEST_F(HiddenGoods, HidingSomethingAbsentHiddenOrWithoutLinesWritesNothing)
{
    stockRow("5", "ОБУВЬ", "СКЛАД", 4);
    EXPECT_EQ(MoveGoodsToDeleted("ОБУВЬ", "ВАЛЕНКИ"), HideResult::NotFound);
    EXPECT_EQ(MoveGoodsToDeleted("ОБУВЬ", ""), HideResult::NotFound);
    // Stock rows alone keep no former group: hidden, they could never come back.
    EXPECT_EQ(MoveGoodsToDeleted("ОБУВЬ", "САПОГИ"), HideResult::NoLines);
    EXPECT_EQ(stock(), QStringList{"5|ОБУВЬ|СКЛАД|4"});
    // The refused calls must not create the deleted group's row in Группа either.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Группа").toInt(), 0);
    // A single journal line is enough to make the same item hideable, since it can carry the
    // former group.
    line(1, "ОБУВЬ", "Ничего");
    EXPECT_EQ(MoveGoodsToDeleted("ОБУВЬ", "САПОГИ"), HideResult::Hidden);
    EXPECT_EQ(MoveGoodsToDeleted("удаленные", "САПОГИ"), HideResult::AlreadyHidden);
    EXPECT_EQ(stock(), QStringList{"5|УДАЛЕННЫЕ|СКЛАД|4"});
}

// The mark as the reports read it in SQL and the windows in C++, for every stored form.
TEST_F(HiddenGoods, TheMarkOfALineReadsTheSameInSqlAndInCode)
{
    const QChar code(0x1E), mark(0x1F);
    // Pairs of stored Инфо and expected mark. Text without a separator reads back whole, so ""
    // stays "", whereas a packed text with an empty mark reads as Ничего.
    const std::pair<QString, QString> cases[] = {
        {"Ничего", "Ничего"},
        {"Возврат поставщику", "Возврат поставщику"},
        {"", ""},
        {HiddenInfoText("ОБУВЬ", "5", "Возврат от покупателя"), "Возврат от покупателя"},
        {HiddenInfoText("ОБУВЬ", "", ""), "Ничего"},
        // A group whose name holds both separators.
        {HiddenInfoText(QStringLiteral("А") + mark + "Б" + code, "5", "Возврат"), "Возврат"},
        // Written before the code was kept.
        {QStringLiteral("ОБУВЬ") + mark + "Возврат поставщику", "Возврат поставщику"},
        {"ОБУВЬ", "ОБУВЬ"},
    };
    for (const auto& [info, expected] : cases) {
        SCOPED_TRACE(info.toStdString());
        EXPECT_EQ(LineMark(info), expected);
        // The expression reads a column named Инфо, so a one-row subquery supplies it and no
        // journal row is needed.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM (SELECT ? AS \"Инфо\")").arg(LineMarkSql()), {info})
                      .toString(),
                  expected);
        // Neither the bound text nor upper() brings a collation from a table column, so any
        // matching without regard to case must come from the expression itself.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 = upper(?) FROM (SELECT ? AS \"Инфо\")").arg(LineMarkSql()),
                              {expected, info})
                      .toInt64(),
                  1);
    }
    // The group itself contains 0x1F and 0x1E. Cutting at the first 0x1F would give the group А;
    // the reader must return the full name and still find code 5.
    const HiddenLineInfo odd = ReadHiddenInfo(HiddenInfoText(QStringLiteral("А") + mark + "Б" + code, "5", "Возврат"));
    EXPECT_EQ(odd.group, QStringLiteral("А") + mark + "Б" + code);
    EXPECT_EQ(odd.code, "5");
}

} // namespace
