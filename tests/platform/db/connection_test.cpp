/*
 * Runs a database connection through opening, value binding, row snapshots, nested transactions
 * and case-blind text. Tests write through execute() on the fixture's db() and read back with
 * query() or scalar(), so each expectation covers the round trip through the database. They count
 * rows and compare full lists, so the tables they fill must start empty.
 */
#include "platform/db/connection.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace db;

class ConnectionTest : public support::DbTest {};

TEST_F(ConnectionTest, NeverCreatesAMissingFile)
{
    // SQLite's default open mode creates a missing file, so the test wants both the exception and
    // proof that nothing was left on disk.
    EXPECT_THROW(Connection::open(path("missing.db")), Error);
    EXPECT_FALSE(QFile::exists(path("missing.db")));
}

TEST_F(ConnectionTest, BindsEveryKindOfValue)
{
    db().execute("INSERT INTO Отчет (Строка, Инфо, Дата, Цена, ДатаОп) VALUES (?, ?, ?, ?, ?)",
                 {7, QString("Ничего"), QDate(2004, 6, 3), Money::parse("12,34").value(), Null{}});
    Recordset rs = db().query("SELECT * FROM Отчет");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("строка").toInt(), 7);      // names ignore letter case
    EXPECT_EQ(rs.Fields(2).toString(), "Ничего");
    EXPECT_EQ(rs.Fields("Дата").toDate(), QDate(2004, 6, 3));
    EXPECT_EQ(rs.Fields("Дата").toString(), "2004-06-03");
    // Raw money counts ten-thousandths: 12,34 becomes 12.34 * 10000 = 123400.
    EXPECT_EQ(rs.Fields("Цена").toMoney().raw(), 123400);
    EXPECT_TRUE(rs.Fields("ДатаОп").isNull());
    // The INSERT names no value for column 0, so the database numbers the row itself, and the
    // first row gets 1.
    EXPECT_EQ(rs.Fields(0).toInt(), 1);
    EXPECT_THROW(rs.Fields("Нет"), Error);
    EXPECT_THROW(db().execute("INSERT INTO Нет VALUES (1)"), Error);
    // One placeholder with no value must throw; SQLite alone would read an unbound parameter as
    // NULL.
    EXPECT_THROW(db().execute("SELECT ?", {}), Error);
}

TEST_F(ConnectionTest, RecordsetKeepsItsRowsWhileTheTableChanges)
{
    for (int i = 1; i <= 5; ++i)
        db().execute("INSERT INTO Товары (Кво) VALUES (?)", {i});
    Recordset rs = db().query("SELECT Код, Кво FROM Товары ORDER BY Кво");
    int seen = 0;
    // Each pass moves a row from 1..5 to 101..105, past the rows still to come, where a live
    // cursor sorted by Кво could meet it again.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // An update that moves the row in the sort order neither skips nor repeats one.
        db().execute("UPDATE Товары SET Кво = Кво + 100 WHERE Код = ?", {rs.Fields("Код")});
        ++seen;
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(db().scalar("SELECT MIN(Кво) FROM Товары").toInt(), 101);
    rs.MoveLast();
    // The recordset still gives 5, although the table now holds 105 for that row.
    EXPECT_EQ(rs.Fields("Кво").toInt(), 5);
    EXPECT_TRUE(db().query("SELECT * FROM Товары WHERE Кво < 0").IsEOF());
}

TEST_F(ConnectionTest, TransactionsNestAndRollBack)
{
    {
        Transaction outer(db());
        db().execute("INSERT INTO Группа (Наименование) VALUES ('A')");
        {
            Transaction inner(db());
            db().execute("INSERT INTO Группа (Наименование) VALUES ('B')");
            // not committed: only B goes
        }
        {
            // This commit is provisional: C lasts only because the outer transaction commits too.
            Transaction inner(db());
            db().execute("INSERT INTO Группа (Наименование) VALUES ('C')");
            inner.commit();
        }
        outer.commit();
    }
    {
        // Leaving the scope without commit() rolls back, so D must be absent from the list below.
        Transaction t(db());
        db().execute("INSERT INTO Группа (Наименование) VALUES ('D')");
    }
    Recordset rs = db().query("SELECT Наименование FROM Группа ORDER BY 1");
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext())
        names << rs.Fields(0).toString();
    EXPECT_EQ(names, QStringList({"A", "C"}));
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ConnectionTest, TextComparisonIgnoresCaseInRussianOrder)
{
    for (const char* n : {"УДАЛЕННЫЕ", "ёлки", "Ель", "жуки", "Арбуз", "яблоки", "banana", "Apple", "Ёж"})
        db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QString(n)});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Группа WHERE Наименование = ?", {QString("Удаленные")}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Группа WHERE Наименование LIKE ?", {QString("удал%")}).toInt(), 1);
    // Only "Ёж" fits: the underscore must match one character, not one byte, as Ё takes two in
    // UTF-8.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Группа WHERE Наименование LIKE ?", {QString("_ж")}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT upper(?)", {QString("ёлка")}).toString(), "ЁЛКА");
    EXPECT_EQ(db().scalar("SELECT lower(?)", {QString("ЁЛКА")}).toString(), "ёлка");
    EXPECT_EQ(db().scalar("SELECT val(?)", {QString(" 12abc")}).toInt(), 12);

    Recordset rs = db().query("SELECT Наименование FROM Группа ORDER BY Наименование");
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext())
        names << rs.Fields(0).toString();
    // Plain code point order would put Ё before А and ё after я; here both sort between Е and Ж,
    // and "Ёж" precedes "ёлки" because ж comes before л.
    EXPECT_EQ(names, QStringList({"Apple", "banana", "Арбуз", "Ель", "Ёж", "ёлки", "жуки", "УДАЛЕННЫЕ", "яблоки"}));
    EXPECT_LT(compareNoCase("е", "ё"), 0);
    EXPECT_LT(compareNoCase("ё", "ж"), 0);
    EXPECT_EQ(compareNoCase("ЁЖ", "ёж"), 0);
}

TEST_F(ConnectionTest, AMisspeltQuotedColumnIsAnError)
{
    // SQLite can take an unknown double-quoted name for a string literal, and the query would then
    // quietly return no rows.
    EXPECT_THROW(db().query("SELECT * FROM Отчет WHERE \"Нет такого\" = 1"), Error);
}
