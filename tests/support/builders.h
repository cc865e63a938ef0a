#pragma once
// Rows for the tables, written straight into a test database. Fill the fields a case is about
// with designated initialisers; the rest keep ordinary defaults:
//   support::addJournalLine(db(), {.Наименование = "Сапоги", .Кво = 3, .Цена = money("7")});

#include "platform/db/connection.h"
#include "platform/db/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace support {

// Money from text as the user types it ("10,50", "7").
db::Money money(const char* text);

struct JournalLine {
    std::optional<int> Строка{};  // next free line number when not given
    QString Инфо = QStringLiteral("Ничего");
    QString Вид = QStringLiteral("Закупка");
    QString Откого = QStringLiteral("ПОСТАВЩИК");
    QString Кому = QStringLiteral("СКЛАД");
    int Номер = 1;
    QDate Дата = QDate(2004, 6, 3);
    QDate ДатаОп{};
    QString ФормаОп = QStringLiteral("Ф");
    QString Наименование = QStringLiteral("ТОВАР");
    std::optional<int> Кво = 1;  // nullopt stores an empty quantity
    std::optional<db::Money> Цена = db::Money();
    std::optional<db::Money> ЦенаР = db::Money();
    std::optional<db::Money> Сумма{};   // Кво × ЦенаР when not given
    std::optional<db::Money> СуммаЗ{};  // Кво × Цена when not given
    QString Группа = QStringLiteral("ГРУППА");
};
// Returns the new row's Код.
int addJournalLine(db::Connection& c, const JournalLine& line);

struct StockRow {
    QString Мкод = QStringLiteral("1");
    QString Группа = QStringLiteral("ГРУППА");
    QString Наименование = QStringLiteral("ТОВАР");
    QString ЕдИзм = QStringLiteral("ШТ");
    QString Склад = QStringLiteral("СКЛАД");
    int Кво = 0;
    QString Размерность = QStringLiteral("F");
    QString Сетка{};  // empty stores no value
};
int addStockRow(db::Connection& c, const StockRow& row);

struct Counterparty {
    QString Наименование = QStringLiteral("КОНТРАГЕНТ");
    QString Тип = QStringLiteral("Поставщик");
    QString Мкод = QStringLiteral("1");
    QString Индекс{}, Страна{}, Город{}, Улица{}, Дом{}, Кв{}, Факс{};
};
int addCounterparty(db::Connection& c, const Counterparty& party);

struct CashEntry {
    QDate Дата = QDate(2004, 6, 3);
    QString КодОп = QStringLiteral("Д");
    QString Статья = QStringLiteral("Выручка");
    db::Money Сумма{};
    QString ФормаОп = QStringLiteral("Ф");
    QString Предмет{};
    std::optional<int> Ключ = 0;
};
int addCashEntry(db::Connection& c, const CashEntry& entry);

struct HistoryRow {
    int Номер = 1;
    int Рост = 1;
    int Размер = 1;
    int Кво = 0;
};
int addHistoryRow(db::Connection& c, const HistoryRow& row);

// Runs statements on a file through a plain SQLite connection, as the sqlite3 shell or a database
// browser does: its NOCASE folds ASCII only, so what it writes into an index of names is in its
// order, not the program's. Throws std::runtime_error with SQLite's message on failure.
void runThroughPlainSqlite(const QString& file, const QByteArray& sql);

} // namespace support
