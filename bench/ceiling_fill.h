#pragma once
// A working database filled by arithmetic alone, so that the same sizes always give the same
// rows: the benchmark fills every table to the 16-bit ceiling, the report tests use a small one.
// Names come in mixed letter case and with ё, groups and warehouses are spelt differently in
// different rows, and the journal holds every kind of line the reports tell apart.

#include "platform/db/connection.h"

#include <QString>

namespace bench {

struct FillSizes {
    int journal = 32767;   // Отчет
    int cash = 32767;      // Касса
    int history = 32767;   // ИсторияR
    int items = 10922;     // goods, each held in three warehouses (+1 duplicate row: 32767)
    int prices = 32767;    // Цены, three named prices per item
    int groups = 60;
    bool oddRows = false;  // a few rows with Null names or groups, a group named twice
};

inline FillSizes ceilingSizes() { return {}; }
inline FillSizes smallSizes() { return {700, 300, 100, 40, 120, 6, true}; }

inline const QString kMainWarehouse = QStringLiteral("СКЛАД ОСНОВНОЙ");
inline const QString kOutlet = QStringLiteral("ТОРГОВАЯ ТОЧКА");      // has revision periods
inline const QString kConsignee = QStringLiteral("Агент Ёлкин");
inline const QString kNamedPrice = QStringLiteral("Оптовая");
inline const QString kSaleBuyer = QStringLiteral("ПОКУПАТЕЛЬ 7");    // of the invoice actions

inline void fillDatabase(db::Connection& c, const FillSizes& n)
{
    db::Transaction tx(c);
    // Warehouses, the consignee, suppliers and buyers.
    c.execute("INSERT INTO Контрагенты (Наименование, Тип, Мкод) VALUES (?, 'Склад', '1'), (?, 'Склад', '2'), "
              "(?, 'Контрагент', '3')",
              {kMainWarehouse, kOutlet, kConsignee});
    c.execute("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 30) "
              "INSERT INTO Контрагенты (Наименование, Тип, Город, Мкод) "
              "SELECT CASE WHEN i <= 20 THEN 'Поставщик ' || i ELSE 'ПОКУПАТЕЛЬ ' || (i - 20) END, "
              "CASE WHEN i <= 20 THEN 'Поставщик' ELSE 'Покупатель' END, 'Москва', 3 + i FROM s");

    // Groups, the deleted goods' group last.
    c.execute("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ? - 1) "
              "INSERT INTO Группа (Наименование) "
              "SELECT CASE i % 3 WHEN 0 THEN 'Группа ' || i WHEN 1 THEN 'Ёлочные ' || i ELSE 'обувь ' || i END FROM s",
              {n.groups});
    c.execute("INSERT INTO Группа (Наименование) VALUES ('Удаленные')");

    // The item k: its name and group, as the journal and stock rows spell them by default.
    c.execute("CREATE TEMP TABLE gen_item AS "
              "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < ?) "
              "SELECT k, 'Товар ' || k || CASE k % 4 WHEN 0 THEN ' ёлочный' WHEN 1 THEN ' Ежевика' "
              "          WHEN 2 THEN ' ЕЛЬ' ELSE '' END AS name, "
              "       CASE WHEN k % 97 = 0 THEN 'УДАЛЕННЫЕ' ELSE (SELECT Наименование FROM Группа "
              "            WHERE Ключ = 1 + k % ?) END AS grp, "
              "       100000 + (k * 37 % 9000) * 100 AS price FROM s",
              {n.items, n.groups});

    // Stock: every item in the three warehouses, one item twice in the main one.
    c.execute("WITH RECURSIVE s(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM s WHERE j < 3 * ? - 1) "
              "INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
              "SELECT it.k, CASE WHEN it.k % 5 = 0 THEN upper(it.grp) ELSE it.grp END, "
              "       CASE WHEN s.j % 3 = 1 AND it.k % 6 = 0 THEN upper(it.name) ELSE it.name END, 'ШТ', "
              "       CASE s.j % 3 WHEN 0 THEN ?2 WHEN 1 THEN ?3 ELSE "
              "            CASE WHEN it.k % 2 THEN upper(?4) ELSE ?4 END END, "
              "       (it.k * 13 + (s.j % 3) * 5) % 41 - 4, 'F' "
              "FROM s JOIN gen_item it ON it.k = 1 + s.j / 3 ORDER BY s.j",
              {n.items, kMainWarehouse, kOutlet, kConsignee});
    c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
              "SELECT Мкод, Группа, Наименование, ЕдИзм, Склад, 3, Размерность FROM Товары WHERE Код = 1");

    // Named prices: three kinds per item; every thirteenth item lacks the first kind.
    c.execute("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ? - 1) "
              "INSERT INTO Цены (Мкод, Наименование, Цена) "
              "SELECT CASE WHEN (i / ?2) % 3 = 0 AND (1 + i % ?2) % 13 = 0 THEN 'X' ELSE '' END || (1 + i % ?2), "
              "       CASE (i / ?2) % 3 WHEN 0 THEN ?3 WHEN 1 THEN 'Розничная' ELSE 'Мелкий опт' END, "
              "       150000 + ((1 + i % ?2) * 53 % 7000) * 100 + (i / ?2) * 10000 FROM s",
              {n.prices, n.items, kNamedPrice});

    // The journal: purchases, sales, transfers and returns both ways, stock-taking results.
    c.execute(
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?1), "
        "l AS (SELECT i, 1 + (i * 2654435761 % 4294967296 / 4096) % ?2 AS k, i % 20 AS m, "
        "      date('2004-01-01', '+' || (i * 365 / ?1) || ' days') AS d FROM s) "
        "INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ДатаОп, ФормаОп, Наименование, Кво, "
        "                   Цена, ЦенаР, Сумма, СуммаЗ, Группа) "
        "SELECT l.i, "
        "  CASE WHEN l.m = 7 THEN 'Возврат' WHEN l.m = 8 THEN 'Возврат от покупателя' "
        "       WHEN l.m = 15 THEN 'Возврат поставщику' ELSE 'Ничего' END, "
        "  CASE WHEN l.m IN (0, 1, 2, 10, 11, 12, 8, 9) THEN 'Закупка' "
        "       WHEN l.m IN (6, 7, 16, 17) THEN 'Перемещение' ELSE 'Продажа' END, "
        "  CASE WHEN l.m IN (0, 1, 2, 10, 11, 12) THEN 'Поставщик ' || (1 + l.i % 20) "
        "       WHEN l.m = 8 THEN 'ПОКУПАТЕЛЬ ' || (1 + l.i % 10) WHEN l.m = 9 THEN 'Приход' "
        "       WHEN l.m = 19 THEN 'Списание' WHEN l.m IN (5, 14) THEN ?4 WHEN l.m = 7 THEN ?5 "
        "       WHEN l.m = 17 THEN ?4 WHEN l.m = 13 THEN lower(?3) ELSE ?3 END, "
        "  CASE WHEN l.m IN (0, 1, 8, 9, 10, 7) THEN ?3 WHEN l.m IN (2, 11, 12, 6, 19) THEN ?4 "
        "       WHEN l.m = 16 THEN ?5 WHEN l.m = 17 THEN ?3 WHEN l.m = 15 THEN 'Поставщик ' || (1 + l.i % 20) "
        "       ELSE 'ПОКУПАТЕЛЬ ' || (1 + l.i % 10) END, "
        "  1 + l.i / 8, l.d, l.d, CASE WHEN l.i % 6 = 0 THEN 'О' ELSE 'Ф' END, "
        "  CASE WHEN l.i % 7 = 0 THEN upper(it.name) ELSE it.name END, 1 + l.i % 9, "
        "  it.price + l.i % 5 * 100, it.price * 3 / 2 + l.i % 3 * 100, "
        "  (it.price * 3 / 2 + l.i % 3 * 100) * (1 + l.i % 9), (it.price + l.i % 5 * 100) * (1 + l.i % 9), "
        "  CASE WHEN l.i % 5 = 0 THEN upper(it.grp) ELSE it.grp END "
        "FROM l JOIN gen_item it ON it.k = l.k ORDER BY l.i",
        {n.journal, n.items, kMainWarehouse, kOutlet, kConsignee});

    // The cash book: income and expense groups, deferred entries, stock-taking results.
    c.execute(
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?1) "
        "INSERT INTO Касса (Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ) "
        "SELECT date('2004-01-01', '+' || (i * 365 / ?1) || ' days'), CASE i % 2 WHEN 0 THEN 'Д' ELSE 'К' END, "
        "  CASE WHEN i % 2 = 0 THEN CASE i % 10 WHEN 0 THEN 'Доход от списания' WHEN 2 THEN 'Проценты' "
        "                                 WHEN 4 THEN 'выручка' ELSE 'Выручка' END "
        "       ELSE CASE i % 10 WHEN 1 THEN 'Убыток от списания' WHEN 3 THEN 'Аренда' "
        "                        WHEN 5 THEN 'Связь ' || (i % 4) ELSE 'Закупка' END END, "
        "  100000 + (i * 31 % 5000) * 100, CASE WHEN i % 7 = 0 THEN 'О' ELSE 'Ф' END, "
        "  'Товар ' || (1 + i % 500), i FROM s",
        {n.cash});

    c.execute("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?) "
              "INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) SELECT i, 1 + i % 4, 1 + i % 8, 1 + i % 9 FROM s",
              {n.history});

    c.execute("INSERT INTO Период (ДатаНач, ДатаКон, Склад) VALUES ('2004-01-01', '2004-04-01', ?1), "
              "('2004-04-01', '2004-09-01', ?1), ('2004-09-01', NULL, ?1)",
              {kOutlet});
    if (n.oddRows) {
        // The first group once more in capitals, so that its goods belong to two groups.
        c.execute("INSERT INTO Группа (Наименование) SELECT upper(Наименование) FROM Группа WHERE Ключ = 1");
        c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) VALUES "
                  "('900', NULL, 'Товар без группы', 'ШТ', ?1, 5, 'F'), ('901', 'Группа 0', NULL, 'ШТ', ?1, 4, 'F')",
                  {kMainWarehouse});
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, Цена, "
                  "ЦенаР, Сумма, СуммаЗ, Группа) VALUES "
                  "(?2, 'Ничего', 'Продажа', ?1, 'ПОКУПАТЕЛЬ 1', 1, '2004-06-01', 'Ф', 'Товар без группы', 2, 100000, "
                  " 150000, 300000, 200000, NULL), "
                  "(?2 + 1, 'Ничего', 'Закупка', 'Поставщик 1', ?1, 1, '2004-06-01', 'Ф', NULL, 3, 100000, 150000, "
                  " 450000, 300000, 'Группа 0'), "
                  "(?2 + 2, 'Ничего', 'Продажа', ?1, 'ПОКУПАТЕЛЬ 2', 1, NULL, 'Ф', 'Товар 6 ЕЛЬ', 1, NULL, NULL, "
                  " 150000, 100000, 'Группа 0'), "
                  // Lines of hidden goods: the former group and code before the return mark.
                  "(?2 + 3, 'Группа 0' || char(30) || '6' || char(31) || 'Возврат от покупателя', 'Закупка', "
                  " 'ПОКУПАТЕЛЬ 3', ?1, 1, '2004-06-02', 'Ф', 'Товар 6 ЕЛЬ', 4, 100000, 150000, 600000, 400000, "
                  " 'УДАЛЕННЫЕ'), "
                  "(?2 + 4, 'Группа 0' || char(30) || '12' || char(31) || 'возврат', 'Перемещение', ?3, ?1, 1, "
                  " '2004-06-02', 'Ф', 'Товар 12 ёлочный', 2, 100000, 150000, 300000, 200000, 'УДАЛЕННЫЕ')",
                  {kMainWarehouse, n.journal + 1, kConsignee});
    }
    c.execute("DROP TABLE gen_item");
    tx.commit();
}

} // namespace bench
