-- The empty template of the working database: twelve tables, no rows.
-- Position 0 of every table is its key. Text columns compare without regard to letter case;
-- money is stored as a whole number of ten-thousandths; dates as ISO text YYYY-MM-DD.

CREATE TABLE "Отчет" (
  "Код"          INTEGER PRIMARY KEY AUTOINCREMENT,
  "Строка"       INTEGER,
  "Инфо"         TEXT COLLATE NOCASE,
  "Вид"          TEXT COLLATE NOCASE,
  "Откого"       TEXT COLLATE NOCASE,
  "Кому"         TEXT COLLATE NOCASE,
  "Номер"        INTEGER,
  "Дата"         TEXT,
  "ДатаОп"       TEXT,
  "ФормаОп"      TEXT COLLATE NOCASE,
  "Наименование" TEXT COLLATE NOCASE,
  "Кво"          INTEGER,
  "Цена"         INTEGER,
  "ЦенаР"        INTEGER,
  "Сумма"        INTEGER,
  "СуммаЗ"       INTEGER,
  "Группа"       TEXT COLLATE NOCASE
);

CREATE TABLE "Товары" (
  "Код"          INTEGER PRIMARY KEY AUTOINCREMENT,
  "Мкод"         TEXT COLLATE NOCASE,
  "Группа"       TEXT COLLATE NOCASE,
  "Наименование" TEXT COLLATE NOCASE,
  "ЕдИзм"        TEXT COLLATE NOCASE,
  "Склад"        TEXT COLLATE NOCASE,
  "Кво"          INTEGER,
  "Размерность"  TEXT COLLATE NOCASE,
  "Сетка"        TEXT COLLATE NOCASE
);

CREATE TABLE "Группа" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Наименование" TEXT COLLATE NOCASE
);

CREATE TABLE "Период" (
  "Код"          INTEGER PRIMARY KEY AUTOINCREMENT,
  "ДатаНач"      TEXT,
  "ДатаКон"      TEXT,
  "Склад"        TEXT COLLATE NOCASE
);

CREATE TABLE "Цены" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Мкод"         TEXT COLLATE NOCASE,
  "Наименование" TEXT COLLATE NOCASE,
  "Цена"         INTEGER
);

CREATE TABLE "ИсторияR" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Номер"        INTEGER,
  "Рост"         INTEGER,
  "Размер"       INTEGER,
  "Кво"          INTEGER
);

CREATE TABLE "Касса" (
  "Код"          INTEGER PRIMARY KEY AUTOINCREMENT,
  "Дата"         TEXT,
  "КодОп"        TEXT COLLATE NOCASE,
  "Статья"       TEXT COLLATE NOCASE,
  "Сумма"        INTEGER,
  "ФормаОп"      TEXT COLLATE NOCASE,
  "Предмет"      TEXT COLLATE NOCASE,
  "Ключ"         INTEGER
);

CREATE TABLE "ЕдИзмерений" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Наименование" TEXT COLLATE NOCASE
);

CREATE TABLE "Сетка" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Наименование" TEXT COLLATE NOCASE,
  "Тип"          TEXT COLLATE NOCASE,
  "Размер"       TEXT COLLATE NOCASE,
  "Размерность"  TEXT COLLATE NOCASE
);

CREATE TABLE "Контрагенты" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Наименование" TEXT COLLATE NOCASE,
  "Тип"          TEXT COLLATE NOCASE,
  "Индекс"       TEXT COLLATE NOCASE,
  "Страна"       TEXT COLLATE NOCASE,
  "Город"        TEXT COLLATE NOCASE,
  "Улица"        TEXT COLLATE NOCASE,
  "Дом"          TEXT COLLATE NOCASE,
  "Кв"           TEXT COLLATE NOCASE,
  "Факс"         TEXT COLLATE NOCASE,
  "Мкод"         TEXT COLLATE NOCASE
);

CREATE TABLE "Реквизиты" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Банк"         TEXT COLLATE NOCASE,
  "Город"        TEXT COLLATE NOCASE,
  "Расчетный"    TEXT COLLATE NOCASE,
  "Корр"         TEXT COLLATE NOCASE,
  "БИК"          TEXT COLLATE NOCASE,
  "ИНН"          TEXT COLLATE NOCASE,
  "КПП"          TEXT COLLATE NOCASE,
  "Мкод"         TEXT COLLATE NOCASE
);

CREATE TABLE "Телефон" (
  "Ключ"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "Телефон"      TEXT COLLATE NOCASE,
  "Мкод"         TEXT COLLATE NOCASE
);

-- Lasting indexes for what one user action looks up: an invoice's lines, the greatest line
-- number held by the journal and the cash book, a line's cash entries and sizes, the stock rows
-- of an item. They hold only rows whose field has a value, so that only a
-- statement asking for a value of the field can take them: a report that scans a whole table
-- keeps scanning it. An index changes no result.
CREATE INDEX "ОтчетНомер" ON "Отчет" ("Номер") WHERE "Номер" IS NOT NULL;
CREATE INDEX "ОтчетСтрока" ON "Отчет" ("Строка") WHERE "Строка" IS NOT NULL;
CREATE INDEX "КассаКлюч" ON "Касса" ("Ключ") WHERE "Ключ" IS NOT NULL;
CREATE INDEX "ИсторияRНомер" ON "ИсторияR" ("Номер") WHERE "Номер" IS NOT NULL;
CREATE INDEX "ТоварыНаименование" ON "Товары" ("Наименование") WHERE "Наименование" IS NOT NULL;
