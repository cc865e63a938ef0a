// Times the shared procedures at full table size: posting one document line with its sizes into
// a journal of 32767 lines with size history, and the stock capital over 5000 stock rows.

#include "bench_support.h"
#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "platform/forms/flex_grid.h"
#include "shared/posting.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "shared/stock_capital.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Measures a complete posting as one database transaction, and separately a calculation over the
// whole stock. The posting procedures take part of their input as arguments and the rest from
// Shared, so main describes one document line there first. Each posting is paired with a second
// function that deletes the rows it added, which keeps the journal at the same length for the next
// run. The capital is both reset and read through Shared.Amount.
constexpr int kJournalLines = 32766;  // one short of full: the posted line fills the journal
constexpr int kItems = 2500;          // two warehouses each: 5000 stock rows
constexpr int kRuns = 31;

QString itemName(int i) { return QStringLiteral("ТОВАР №%1").arg(i); }
QString groupName(int i) { return QStringLiteral("ГРУППА %1").arg(i % 40); }

// Builds a journal made of purchases only, each line with one size row and one cash entry. All
// inserts share one transaction, so the load does not pay for a commit per row.
void fill(db::Connection& c)
{
    db::Transaction tx(c);
    for (int i = 0; i < kItems; ++i)
        for (const char* w : {"СКЛАД ОСНОВНОЙ", "ТОРГОВАЯ ТОЧКА"})
            c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность, Сетка) "
                      "VALUES (?, ?, ?, 'ШТ', ?, ?, 'R', 'ДЕТСКАЯ')",
                      {QString::number(i + 1), groupName(i), itemName(i), QString::fromUtf8(w), 1 + i % 17});
    for (int n = 1; n <= kJournalLines; ++n) {
        const int item = n % kItems;
        const db::Money price = db::Money::fromRaw(1000000 + n * 37);
        // The sums follow from quantity 2: price * 4 at the doubled price, price * 2 at the plain
        // one. The cash entry below carries the plain sum, what the purchase cost.
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, "
                  "Цена, ЦенаР, Сумма, СуммаЗ, Группа) VALUES (?, 'Ничего', 'Закупка', 'ПОСТАВЩИК', "
                  "'СКЛАД ОСНОВНОЙ', ?, ?, 'Ф', ?, 2, ?, ?, ?, ?, ?)",
                  {n, 1 + n / 50, QDate(2004, 1, 1).addDays(n / 50), itemName(item), price, price * 2, price * 4,
                   price * 2, groupName(item)});
        c.execute("INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) VALUES (?, ?, ?, 2)", {n, 1 + n % 3, 1 + n % 5});
        c.execute("INSERT INTO Касса (Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ) "
                  "VALUES (?, 'К', 'Закупка', ?, 'Ф', ?, ?)",
                  {QDate(2004, 1, 1).addDays(n / 50), price * 2, itemName(item), n});
    }
    tx.commit();
}



} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection& c = bench::openFreshWorkingDatabase(dir);
    fill(c);

    // These fields describe one purchase and have to agree with the seeded rows. Item 7 belongs to
    // group 7 and has the code 8, as codes are the item number plus one; with other values the
    // posting would not match an existing stock row.
    Shared.OperationMode = "Закупка";
    Shared.OperationKind = "Закупка";
    Shared.IsIncoming = true;
    Shared.PaymentForm = "Ф";
    Shared.DocumentDate = QDate(2004, 6, 3);
    Shared.ItemName = itemName(7);
    Shared.GoodsGroup = groupName(7);
    Shared.ItemCode = "8";
    Shared.GoodsUnit = "ШТ";
    Shared.SizeKind = "R";
    Shared.SizeGridName = "ДЕТСКАЯ";
    Shared.CurrentWarehouse = "СКЛАД ОСНОВНОЙ";
    Shared.Quantity = 3;
    Shared.PurchasePrice = db::Money::fromUnits(7);
    Shared.RetailPrice = db::Money::fromUnits(10);

    // A grid of 5 heights by 8 sizes with a quantity in every other cell.
    forms::FlexGrid grid;
    // One row and one column more than the 5 heights and 8 sizes, because index 0 is not used for
    // quantities.
    grid.setRows(6);
    grid.setCols(9);
    // A cell is filled where row and column add up to an odd number, which gives 20 of the 40
    // cells. Cell (1, 2) gets 2, cell (5, 8) gets 40, and cell (1, 1) stays empty.
    for (int r = 1; r < 6; ++r)
        for (int col = 1; col < 9; ++col)
            grid.setTextMatrix(r, col, (r + col) % 2 ? QString::number(r * col) : QString());

    const double posting = bench::timeRuns(kRuns,
        [&] {
            // The transaction is opened and committed inside the timed function, so the cost of
            // the commit is part of the result.
            db::Transaction tx(c);
            PostJournalLine("ПОСТАВЩИК", "СКЛАД ОСНОВНОЙ", 700, Shared.DocumentDate, Shared.ItemName,
                            Shared.Quantity, Shared.PurchasePrice, Shared.RetailPrice, Shared.GoodsGroup);
            // PostCashEntry has no parameters, so the sum must be in Shared before the call: 7 * 3
            // = 21.
            Shared.Amount = Shared.PurchasePrice * Shared.Quantity;
            PostCashEntry();
            PostGoodsQuantity(Shared.ItemCode, Shared.ItemName, Shared.GoodsUnit, Shared.GoodsGroup,
                              Shared.SizeKind, Shared.CurrentWarehouse, Shared.Quantity);
            // Set right before the call, as PostSizeGridHistory takes its grid from here and not
            // from an argument.
            Shared.CurrentControl = &grid;
            PostSizeGridHistory();
            tx.commit();
        },
        [&] {
            db::Transaction tx(c);
            // The deletes find the rows by Shared.RecordNo, which main never sets itself. It must
            // still hold the number of the line just posted, so nothing that changes it may come
            // between posting and cleanup.
            c.execute("DELETE FROM Отчет WHERE Строка = ?", {Shared.RecordNo});
            c.execute("DELETE FROM ИсторияR WHERE Номер = ?", {Shared.RecordNo});
            c.execute("DELETE FROM Касса WHERE Ключ = ?", {Shared.RecordNo});
            tx.commit();
        });

    const double capital = bench::timeRuns(kRuns, [] {
        // The postings left 21 in this field, and the capital is printed from it afterwards.
        // Clearing it before each run keeps the earlier sum, and the result of the previous run,
        // out of the new one.
        Shared.Amount = db::Money();
        ComputeStockCapital();
    });

    std::printf("journal %lld lines, size history %lld rows, stock %lld rows\n",
                static_cast<long long>(c.scalar("SELECT count(*) FROM Отчет").toInt64()),
                static_cast<long long>(c.scalar("SELECT count(*) FROM ИсторияR").toInt64()),
                static_cast<long long>(c.scalar("SELECT count(*) FROM Товары").toInt64()));
    std::printf("posting one line (journal, cash, stock, 20 sizes, commit): median %.2f ms\n", posting);
    std::printf("ComputeStockCapital over 5000 stock rows:                 median %.2f ms (capital %s)\n", capital,
                qPrintable(Shared.Amount.formatFixed()));
    return 0;
}
