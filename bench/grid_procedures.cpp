// Times the grid procedures at full table size: a journal of 32767 lines, each with size
// history, 5000 stock rows; the invoice grid of a 50-line invoice and the stock per cell of an
// item with 2000 lines.

#include "bench_support.h"
#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "shared/document_grid.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Seeds a temporary database in one transaction, then measures two redraws on it without a visible
// window. Inputs and target controls reach the procedures through the global Shared, so main fills
// its fields before the calls and keeps the controls alive through the runs. The first measurement
// redraws one document picked by number; the second builds a size grid and then computes its
// stock. The closing lines print counts and cell texts beside the medians, so a run that had no
// data to work on can be noticed.
constexpr int kJournalLines = 32767;
constexpr int kItems = 2500;      // two warehouses each: 5000 stock rows
constexpr int kBusyItemEvery = 16; // every 16th line is the busy item: 2048 lines
constexpr int kRuns = 31;

QString itemName(int i) { return QStringLiteral("ТОВАР №%1").arg(i); }
// The group follows from the item number alone, so the stock and journal rows of an item agree on
// it. Items 0, 40 and 80 share group 0.
QString groupName(int i) { return QStringLiteral("ГРУППА %1").arg(i % 40); }

void fill(db::Connection& c)
{
    db::Transaction tx(c);
    for (int k = 0; k < 8; ++k)
        c.execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES ('ДЕТСКАЯ', 'Размер', ?, 'R')",
                  {QString::number(28 + 2 * k)});
    for (int k = 0; k < 5; ++k)
        c.execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES ('ДЕТСКАЯ', 'Рост', ?, 'R')",
                  {QString::number(110 + 6 * k)});
    for (int i = 0; i < kItems; ++i)
        for (const char* w : {"СКЛАД ОСНОВНОЙ", "ТОРГОВАЯ ТОЧКА"})
            c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность, Сетка) "
                      "VALUES (?, ?, ?, 'ШТ', ?, ?, 'R', 'ДЕТСКАЯ')",
                      {QString::number(i + 1), groupName(i), itemName(i), QString::fromUtf8(w), 1 + i % 17});
    for (int n = 1; n <= kJournalLines; ++n) {
        const int item = n % kBusyItemEvery == 0 ? 0 : 1 + n % (kItems - 1);
        const bool transfer = n % 3 == 0;
        const db::Money price = db::Money::fromRaw(1000000 + n * 37);
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, "
                  "Цена, ЦенаР, Сумма, СуммаЗ, Группа) VALUES (?, 'Ничего', ?, ?, ?, ?, ?, 'Ф', ?, 4, ?, ?, ?, ?, ?)",
                  {n, transfer ? "Перемещение" : "Закупка", transfer ? "СКЛАД ОСНОВНОЙ" : "ПОСТАВЩИК",
                   transfer ? "ТОРГОВАЯ ТОЧКА" : "СКЛАД ОСНОВНОЙ", 1 + n / 50, QDate(2004, 1, 1).addDays(n / 50),
                   itemName(item), price, price * 2, price * 8, price * 4, groupName(item)});
        for (int h = 0; h < 2; ++h)
            c.execute("INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) VALUES (?, ?, ?, 2)",
                      {n, 1 + (n + h) % 5, 1 + (n + 3 * h) % 8});
    }
    tx.commit();
}



} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection& c = bench::openFreshWorkingDatabase(dir);
    fill(c);

    forms::FlexGrid invoice;
    invoice.setCols(8);
    forms::ComboBox from, to;
    forms::TextBox total, sumTotal;
    const int number = 300;
    const int lines = c.scalar("SELECT count(*) FROM Отчет WHERE Номер = ?", {number}).toInt();
    Shared.OperationMode = "Закупка";
    Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {number});
    // The pointers are set again inside the timed function, so a run does not depend on what the
    // preceding call left in Shared.
    const double documentGrid = bench::timeRuns(kRuns, [&] {
        Shared.DocumentGrid = &invoice;
        Shared.FromControl = &from;
        Shared.ToControl = &to;
        Shared.TotalControl = &total;
        Shared.SumTotalControl = &sumTotal;
        FillDocumentGrid();
    });

    forms::FlexGrid sizes;
    Shared.SizeGridName = "ДЕТСКАЯ";
    // Name and group must both be those of item 0, the busy one; the line count below filters on
    // the same pair.
    Shared.GoodsGroup = groupName(0);
    Shared.ItemName = itemName(0);
    Shared.CurrentWarehouse = "СКЛАД ОСНОВНОЙ";
    const int itemLines = c.scalar("SELECT count(*) FROM Отчет WHERE Наименование = ? AND Группа = ?",
                                   {Shared.ItemName, Shared.GoodsGroup}).toInt();
    // The order matters: the stock is computed for the grid that BuildSizeGrid has just laid out,
    // and both calls find that grid through Shared.CurrentControl.
    const double sizeStock = bench::timeRuns(kRuns, [&] {
        Shared.CurrentControl = &sizes;
        BuildSizeGrid();
        Shared.CurrentControl = &sizes;
        ComputeSizeGridStock();
    });

    std::printf("journal lines: %d, size history rows: %d\n", c.scalar("SELECT count(*) FROM Отчет").toInt(),
                c.scalar("SELECT count(*) FROM ИсторияR").toInt());
    std::printf("FillDocumentGrid, %d-line invoice: %.2f ms median of %d (total %s, sum %s)\n", lines, documentGrid,
                kRuns, qPrintable(total.Text()), qPrintable(sumTotal.Text()));
    std::printf("BuildSizeGrid + ComputeSizeGridStock, item with %d lines: %.2f ms median of %d (cell 1,1 = %s)\n",
                itemLines, sizeStock, kRuns, qPrintable(sizes.TextMatrix(1, 1)));
    return 0;
}
