#include "shared/goods_removal.h"

#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using support::money;

namespace {

class GoodsRemovalTest : public support::DbTest {
protected:
    // САПОГИ of group ОБУВЬ: three lines (one a buyer's return) in two warehouses, and an item of
    // another group that must stay untouched.
    void SetUp() override
    {
        DbTest::SetUp();
        support::addJournalLine(db(), {.Строка = 1, .Кому = "А", .Наименование = "САПОГИ", .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Строка = 2, .Инфо = "Возврат от покупателя", .Кому = "Б",
                                       .Наименование = "САПОГИ", .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Строка = 3, .Кому = "Б", .Наименование = "САПОГИ", .Группа = "ОБУВЬ"});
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
    MoveGoodsToDeleted("обувь", "Сапоги");
    EXPECT_EQ(lines("Группа"), QStringList({"УДАЛЕННЫЕ", "УДАЛЕННЫЕ", "УДАЛЕННЫЕ", "ДЕТСКОЕ"}));
    EXPECT_EQ(lines("Инфо")[0], "ОБУВЬ");
    EXPECT_EQ(lines("Инфо")[2], "ОБУВЬ");
    EXPECT_EQ(stock("Группа"), QStringList({"УДАЛЕННЫЕ", "УДАЛЕННЫЕ", "ДЕТСКОЕ"}));
    EXPECT_EQ(stock("Кво"), QStringList({"4", "7", "1"}));
    EXPECT_EQ(deletedGroupRows(), 1);

    // A second hide, and hiding the hidden item again, keep the one group row and the former groups.
    MoveGoodsToDeleted("ДЕТСКОЕ", "САПОГИ");
    EXPECT_EQ(deletedGroupRows(), 1);
    db().execute("UPDATE Отчет SET Группа = 'ДЕТСКОЕ', Инфо = 'Ничего' WHERE Строка = 4");
    db().execute("UPDATE Товары SET Группа = 'ДЕТСКОЕ' WHERE Мкод = '6'");
    MoveGoodsToDeleted("Удаленные", "САПОГИ");
    EXPECT_EQ(lines("Инфо")[0], "ОБУВЬ");

    QString group = "УДАЛЕННЫЕ";
    RestoreDeletedGoods(group, "сапоги");
    EXPECT_EQ(group, "ОБУВЬ");
    EXPECT_EQ(lines("Группа"), QStringList({"ОБУВЬ", "ОБУВЬ", "ОБУВЬ", "ДЕТСКОЕ"}));
    EXPECT_EQ(lines("Инфо"), QStringList({"Ничего", "Возврат от покупателя", "Ничего", "Ничего"}));
    EXPECT_EQ(stock("Группа"), QStringList({"ОБУВЬ", "ОБУВЬ", "ДЕТСКОЕ"}));
    EXPECT_EQ(stock("Кво"), QStringList({"4", "7", "1"}));
}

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
    support::addJournalLine(db(), {.Строка = 5, .Наименование = "САПОГИ", .Группа = "УДАЛЕННЫЕ"});
    QString group = "УДАЛЕННЫЕ";
    RestoreDeletedGoods(group, "САПОГИ");
    EXPECT_EQ(lines("Группа")[4], "ОБУВЬ");
    EXPECT_EQ(lines("Инфо")[4], "Ничего");
}

TEST_F(GoodsRemovalTest, PermanentDeletion)
{
    for (int line : {1, 2, 3, 4})
        support::addHistoryRow(db(), {.Номер = line, .Кво = line});
    db().execute("UPDATE Товары SET Размерность = 'R', Сетка = 'ДЕТСКАЯ'");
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
    EXPECT_EQ(Shared.ItemCode, "5");
    EXPECT_EQ(Shared.SizeKind, "R");
}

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
    db().execute("UPDATE Товары SET Мкод = ' 0'");
    db().execute("INSERT INTO Цены (Мкод, Наименование, Цена) VALUES (' 0', 'ОПТ', 1)");
    Shared.GoodsGroup = "ОБУВЬ";
    Shared.ItemName = "САПОГИ";
    DeleteGoodsPermanently(Shared.GoodsGroup, Shared.ItemName);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Цены").toInt(), 1);
    EXPECT_EQ(stock("Группа"), QStringList({"ДЕТСКОЕ"}));
}

} // namespace
