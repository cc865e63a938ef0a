/*
 * Pins the database layout to a hand-written list of tables and fields, which drives both tests.
 * The first compares the list with schema::tables(), SQLite's own catalogue and each table's
 * column details, so an added, missing, moved or retyped column fails. The second writes a probe
 * word into each text and date field and searches for it in other letter case. A deliberate change
 * to the data model therefore has to be made in the list as well.
 */
#include "shared/database_lifecycle.h"
#include "shared/schema.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// The kind after the colon is more than the SQL type: int and money both have to be INTEGER
// columns, text and date both TEXT. Text and date part again in how they compare.
struct TableSpec {
    QString table;
    QString key;
    // Fields after the key in their order, each "name:kind" (text, int, money or date).
    QStringList fields;
};

// The tables and fields of the data model, as the exit rebuild and every query rely on them.
const std::vector<TableSpec>& expectedTables()
{
    // Order matters on both levels: the tables must come in the order of schema::tables(), and the
    // fields are matched by column position. The list is built once, and callers share a reference
    // to it.
    static const std::vector<TableSpec> specs = {
        {"Отчет", "Код", {"Строка:int", "Инфо:text", "Вид:text", "Откого:text", "Кому:text", "Номер:int",
                          "Дата:date", "ДатаОп:date", "ФормаОп:text", "Наименование:text", "Кво:int",
                          "Цена:money", "ЦенаР:money", "Сумма:money", "СуммаЗ:money", "Группа:text"}},
        {"Товары", "Код", {"Мкод:text", "Группа:text", "Наименование:text", "ЕдИзм:text", "Склад:text",
                           "Кво:int", "Размерность:text", "Сетка:text"}},
        {"Группа", "Ключ", {"Наименование:text"}},
        {"Период", "Код", {"ДатаНач:date", "ДатаКон:date", "Склад:text"}},
        {"Цены", "Ключ", {"Мкод:text", "Наименование:text", "Цена:money"}},
        {"ИсторияR", "Ключ", {"Номер:int", "Рост:int", "Размер:int", "Кво:int"}},
        {"Касса", "Код", {"Дата:date", "КодОп:text", "Статья:text", "Сумма:money", "ФормаОп:text",
                          "Предмет:text", "Ключ:int"}},
        {"ЕдИзмерений", "Ключ", {"Наименование:text"}},
        {"Сетка", "Ключ", {"Наименование:text", "Тип:text", "Размер:text", "Размерность:text"}},
        {"Контрагенты", "Ключ", {"Наименование:text", "Тип:text", "Индекс:text", "Страна:text", "Город:text",
                                 "Улица:text", "Дом:text", "Кв:text", "Факс:text", "Мкод:text"}},
        {"Реквизиты", "Ключ", {"Банк:text", "Город:text", "Расчетный:text", "Корр:text", "БИК:text",
                               "ИНН:text", "КПП:text", "Мкод:text"}},
        {"Телефон", "Ключ", {"Телефон:text", "Мкод:text"}},
    };
    return specs;
}

class SchemaTest : public support::DbTest {};

TEST_F(SchemaTest, TemplateHoldsTheTwelveTablesWithTheirFieldsInOrder)
{
    QStringList order;
    for (const auto& s : expectedTables())
        order << s.table;
    EXPECT_EQ(schema::tables(), order);
    EXPECT_EQ(lifecycle::ValidateDatabaseFile(lifecycle::templateFile()), QString());

    // SQLite keeps objects of its own under the sqlite_ prefix, such as the counter table behind
    // AUTOINCREMENT; they are left out so that everything else has to be expected by name.
    const db::Recordset objects = db().query(
        "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
    QStringList names;
    for (const auto& r : objects.rows())
        names << r[0].toString();
    QStringList expected;
    for (const auto& s : expectedTables())
        expected << "table " + s.table;
    // The lasting indexes of single-row look-ups; no view or extra table.
    for (const char* index : {"ОтчетНомер", "ОтчетСтрока", "КассаКлюч", "ИсторияRНомер", "ТоварыНаименование"})
        expected << "index " + QString::fromUtf8(index);
    // The query sorts by bare name, but the strings begin with "table" or "index". Sorting both
    // lists the same way makes the comparison independent of order.
    expected.sort();
    names.sort();
    EXPECT_EQ(names, expected);

    for (const auto& spec : expectedTables()) {
        SCOPED_TRACE(spec.table.toStdString());
        // AUTOINCREMENT does not show in table_info, so it is looked for in the stored CREATE
        // statement. It keeps SQLite from giving the key of a deleted row to a new one.
        const QString create = db().scalar("SELECT sql FROM sqlite_master WHERE name = ?", {spec.table}).toString();
        EXPECT_TRUE(create.contains("INTEGER PRIMARY KEY AUTOINCREMENT"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(spec.table)).toInt(), 0);

        // table_info: cid, name, type, notnull, dflt_value, pk
        const db::Recordset cols = db().query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(spec.table));
        // The extra column is the key. A wrong count has to stop the test here, because the loop
        // below indexes the columns by position.
        ASSERT_EQ(cols.RecordCount(), spec.fields.size() + 1);
        EXPECT_EQ(cols.rows()[0][1].toString(), spec.key);
        EXPECT_EQ(cols.rows()[0][5].toInt(), 1);
        for (int i = 0; i < spec.fields.size(); ++i) {
            const QStringList f = spec.fields[i].split(':');
            // Column 0 is the key, so field i of the list sits at position i + 1.
            const auto& col = cols.rows()[i + 1];
            EXPECT_EQ(col[1].toString(), f[0]) << "position " << i + 1;
            EXPECT_EQ(col[5].toInt(), 0) << f[0].toStdString();
            const QString type = col[2].toString();
            if (f[1] == "int" || f[1] == "money")
                EXPECT_EQ(type, "INTEGER") << f[0].toStdString();
            else
                EXPECT_EQ(type, "TEXT") << f[0].toStdString();
        }
    }
}

TEST_F(SchemaTest, TextFieldsIgnoreLetterCaseAndDatesCompareExactly)
{
    // Every text field is compared without regard to case; dates stay exact ISO text.
    for (const auto& spec : expectedTables()) {
        for (const QString& field : spec.fields) {
            const QStringList f = field.split(':');
            // The probe is a word, so number and money fields are passed over.
            if (f[1] != "text" && f[1] != "date")
                continue;
            // With the table emptied first, the count can only be 1 or 0. The insert fills a
            // single field, so it also relies on the other columns accepting a row that leaves
            // them out.
            db().execute(QStringLiteral("DELETE FROM \"%1\"").arg(spec.table));
            db().execute(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)").arg(spec.table, f[0]), {QString("УДАЛЕННЫЕ")});
            // The stored word is in capitals and the searched one is not. SQLite's built-in NOCASE
            // folds only ASCII letters, so a match on Cyrillic needs more than that; a date field
            // has to find nothing.
            const int found = db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" = ?").arg(spec.table, f[0]),
                                          {QString("Удаленные")}).toInt();
            EXPECT_EQ(found, f[1] == "text" ? 1 : 0) << spec.table.toStdString() << "." << f[0].toStdString();
        }
    }
}

} // namespace
