// The exit's rebuild gives the backup the template's lasting indexes, whatever the working file
// held, and the same rows, keys renumbered from 1, whether a table's keys had gaps or not.
#include "shared/database_lifecycle.h"

#include "platform/db/connection.h"
#include "platform/forms/message_box.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace lifecycle;

namespace {

class ExitIndexes : public support::FolderTest {
protected:
    void TearDown() override
    {
        ResetLifecycle();
        support::FolderTest::TearDown();
    }

    static QStringList indexes(db::Connection& c)
    {
        QStringList out;
        const db::Recordset rs = c.query("SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
        for (const auto& r : rs.rows())
            out << r[0].toString();
        return out;
    }
    // Every row of the table without its key, in key order, and the keys.
    static std::pair<QStringList, QStringList> rows(db::Connection& c, const char* table)
    {
        std::pair<QStringList, QStringList> out;
        const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QString::fromUtf8(table)));
        for (const auto& r : rs.rows()) {
            QStringList fields;
            for (size_t i = 1; i < r.size(); ++i)
                fields << (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString());
            out.first << fields.join(QChar('|'));
            out.second << r[0].toString();
        }
        return out;
    }

    forms::MessageScript script;
};

TEST_F(ExitIndexes, AnOlderFileGetsTheTemplatesIndexesAndKeepsEveryRow)
{
    const QStringList wanted = indexes(*db::Connection::open(templateFile()));
    ASSERT_FALSE(wanted.isEmpty());

    ASSERT_TRUE(StartDatabase());
    db::Connection& c = mainDb();
    // A working file of an older version: no index.
    for (const QString& name : wanted)
        c.execute(QStringLiteral("DROP INDEX \"%1\"").arg(name.section(':', 0, 0)));
    for (int i = 1; i <= 30; ++i) {
        c.execute("INSERT INTO Отчет (Строка, Номер, Наименование, Кво, Группа) VALUES (?, ?, ?, ?, 'Г')",
                  {100 + i, 1 + i / 7, QStringLiteral("Товар %1").arg(i % 9), i});
        c.execute("INSERT INTO Касса (Дата, Сумма, Ключ) VALUES ('2004-06-03', ?, ?)", {i * 10, i % 4 ? db::Value(100 + i) : db::Value()});
        c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, Склад, Кво) VALUES (?, 'Г', ?, 'С', ?)",
                  {QString::number(i), QStringLiteral("Товар %1").arg(i), i});
    }
    // Gaps in the journal's keys; the cash book and the stock stay keyed 1..n.
    c.execute("DELETE FROM Отчет WHERE Код % 4 = 1");
    std::map<const char*, QStringList> before;
    for (const char* t : {"Отчет", "Касса", "Товары"})
        before[t] = rows(c, t).first;

    ASSERT_TRUE(ExitSequence());
    auto backup = db::Connection::open(backupFile());
    EXPECT_EQ(indexes(*backup), wanted);
    EXPECT_EQ(backup->scalar("PRAGMA integrity_check").toString(), "ok");  // indexes agree with the rows
    for (const char* t : {"Отчет", "Касса", "Товары"}) {
        const auto [after, keys] = rows(*backup, t);
        EXPECT_EQ(after, before[t]) << t;
        QStringList expectedKeys;
        for (int k = 1; k <= after.size(); ++k)
            expectedKeys << QString::number(k);
        EXPECT_EQ(keys, expectedKeys) << t;
        EXPECT_EQ(backup->scalar("SELECT seq FROM sqlite_sequence WHERE name = ?", {QString::fromUtf8(t)}).toInt(), after.size()) << t;
    }
    // The indexes serve what they were made for.
    EXPECT_EQ(backup->scalar("SELECT max(Строка) FROM Отчет WHERE Строка IS NOT NULL").toInt(), 130);
    EXPECT_EQ(backup->scalar("SELECT count(*) FROM Касса WHERE Ключ = 103").toInt(), 1);
}

} // namespace
