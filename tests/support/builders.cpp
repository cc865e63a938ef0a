/*
 * Builds test rows by binding a struct's fields to an INSERT on the caller's connection and
 * handing back the id of the row just written. Optional values pass through orNull, so a test can
 * store NULL on purpose. Journal lines also get a line number and totals worked out when the test
 * leaves them open. The last function uses no db::Connection and runs SQL on a file through a raw
 * SQLite handle of its own.
 */
#include "support/builders.h"

#include <sqlite3.h>

#include <stdexcept>

namespace support {

namespace {

db::Value orNull(const QString& s) { return s.isEmpty() ? db::Value() : db::Value(s); }
// Only nullopt becomes NULL; a quantity of 0 is stored as 0.
template <typename T>
db::Value orNull(const std::optional<T>& v) { return v ? db::Value(*v) : db::Value(); }

// Must follow the INSERT directly, since a later insert on the same connection would change the
// id.
int inserted(db::Connection& c) { return static_cast<int>(c.lastInsertRowId()); }

} // namespace

db::Money money(const char* text)
{
    const auto m = db::Money::parse(QString::fromUtf8(text));
    if (!m)
        throw std::invalid_argument(text);
    return *m;
}

int addJournalLine(db::Connection& c, const JournalLine& l)
{
    // The next number is taken over the whole table, not per document; an empty table gives 1.
    const int line = l.Строка ? *l.Строка
                              : static_cast<int>(c.scalar("SELECT coalesce(max(Строка), 0) + 1 FROM Отчет").toInt64());
    std::optional<db::Money> sum = l.Сумма, cost = l.СуммаЗ;
    // A nullopt quantity or price leaves the total NULL. With Кво 3, Цена 20 and ЦенаР 30, Сумма
    // becomes 90 and СуммаЗ 60.
    if (!sum && l.Кво && l.ЦенаР)
        sum = *l.ЦенаР * *l.Кво;
    if (!cost && l.Кво && l.Цена)
        cost = *l.Цена * *l.Кво;
    c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ДатаОп, ФормаОп, Наименование, "
              "Кво, Цена, ЦенаР, Сумма, СуммаЗ, Группа) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {line, l.Инфо, l.Вид, l.Откого, l.Кому, l.Номер, l.Дата, l.ДатаОп, orNull(l.ФормаОп), l.Наименование,
               orNull(l.Кво), orNull(l.Цена), orNull(l.ЦенаР), orNull(sum), orNull(cost), l.Группа});
    return inserted(c);
}

int addStockRow(db::Connection& c, const StockRow& r)
{
    c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность, Сетка) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {r.Мкод, r.Группа, r.Наименование, r.ЕдИзм, r.Склад, r.Кво, r.Размерность, orNull(r.Сетка)});
    return inserted(c);
}

int addCounterparty(db::Connection& c, const Counterparty& p)
{
    c.execute("INSERT INTO Контрагенты (Наименование, Тип, Индекс, Страна, Город, Улица, Дом, Кв, Факс, Мкод) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {p.Наименование, p.Тип, p.Индекс, p.Страна, p.Город, p.Улица, p.Дом, p.Кв, p.Факс, p.Мкод});
    return inserted(c);
}

int addCashEntry(db::Connection& c, const CashEntry& e)
{
    c.execute("INSERT INTO Касса (Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ) VALUES (?, ?, ?, ?, ?, ?, ?)",
              {e.Дата, e.КодОп, e.Статья, e.Сумма, e.ФормаОп, e.Предмет, orNull(e.Ключ)});
    return inserted(c);
}

int addHistoryRow(db::Connection& c, const HistoryRow& r)
{
    c.execute("INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) VALUES (?, ?, ?, ?)", {r.Номер, r.Рост, r.Размер, r.Кво});
    return inserted(c);
}

void runThroughPlainSqlite(const QString& file, const QByteArray& sql)
{
    sqlite3* plain = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(file.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close; the handle can be
        // null when SQLite runs out of memory.
        const std::string why = plain ? sqlite3_errmsg(plain) : "cannot open";
        sqlite3_close(plain);
        throw std::runtime_error(why);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(plain, sql.constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free, so that both the message and the connection are released before
    // the throw.
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(plain);
    if (rc != SQLITE_OK)
        throw std::runtime_error(why);
}

} // namespace support
