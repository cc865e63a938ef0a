// Times the stock-taking window at full table size: 32767 stock rows (16000 of them in the
// counted warehouse, in 40 groups) and a journal of 32700 lines with size history. Picking the
// warehouse, one key typed into a count cell, the posting of a count and the opening of an
// item's size grids.

#include "bench_support.h"
#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/stock_taking_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Plays the part of a user at the stock-taking window: picks a warehouse, types into a count cell
// and presses Enter, first on an item without sizes and then on one with them. Key presses are
// sent straight to the grid and handled before the call returns, so the timed functions include
// all the work they set off. The steps build on each other: picking the warehouse fills the grid,
// and the rows are looked up by name after that. Messages are collected during the runs and
// printed at the end.
constexpr int kStockRows = 32767;
constexpr int kCounted = 16000; // stock rows of the counted warehouse
constexpr int kJournalLines = 32700; // room left for the postings timed
constexpr int kGroups = 40;

// Zero padding to five digits makes the order of the names as text the same as the order of the
// numbers.
QString itemName(int i) { return QStringLiteral("ТОВАР №%1").arg(i, 5, 10, QChar('0')); }
QString groupName(int i) { return QStringLiteral("ГРУППА %1").arg(i % kGroups); }

void fill(db::Connection& c)
{
    db::Transaction tx(c);
    for (int g = 0; g < kGroups; ++g)
        c.execute("INSERT INTO Группа (Наименование) VALUES (?)", {groupName(g)});
    for (int k = 0; k < 8; ++k)
        c.execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES ('ДЕТСКАЯ', 'Размер', ?, 'R')",
                  {QString::number(28 + 2 * k)});
    for (int k = 0; k < 5; ++k)
        c.execute("INSERT INTO Сетка (Наименование, Тип, Размер, Размерность) VALUES ('ДЕТСКАЯ', 'Рост', ?, 'R')",
                  {QString::number(110 + 6 * k)});
    for (int i = 0; i < kStockRows; ++i) {
        const bool counted = i < kCounted;
        // The second warehouse starts again at item 0, so items 0 to 15999 have a stock row in
        // both and items 16000 to 16766 only in the other one.
        const int item = counted ? i : i - kCounted;
        // Every tenth item has sizes and names a size grid; the rest get an empty value there.
        // Item 1 is therefore plain and item 10 sized, which main relies on below.
        const bool sized = item % 10 == 0;
        c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность, Сетка) "
                  "VALUES (?, ?, ?, 'ШТ', ?, ?, ?, ?)",
                  {QString::number(item + 1), groupName(item), itemName(item), counted ? "СКЛАД" : "ДРУГОЙ",
                   item % 17, sized ? "R" : "F", sized ? db::Value("ДЕТСКАЯ") : db::Value()});
    }
    for (int n = 1; n <= kJournalLines; ++n) {
        const int item = (n * 7) % kCounted;
        const db::Money price = db::Money::fromRaw(1000000 + n * 37);
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, "
                  "Цена, ЦенаР, Сумма, СуммаЗ, Группа) VALUES (?, 'Ничего', 'Закупка', 'ПОСТАВЩИК', 'СКЛАД', ?, ?, 'Ф', "
                  "?, 4, ?, ?, ?, ?, ?)",
                  {n, 1 + n / 50, QDate(2004, 1, 1).addDays(n / 50), itemName(item), price, price * 2, price * 8,
                   price * 4, groupName(item)});
        for (int h = 0; h < 2; ++h)
            c.execute("INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) VALUES (?, ?, ?, 2)",
                      {n, 1 + (n + h) % 5, 1 + (n + 3 * h) % 8});
    }
    // The only counterparty added, and thus the warehouse expected at index 0 of the window's
    // list.
    c.execute("INSERT INTO Контрагенты (Наименование, Тип) VALUES ('СКЛАД', 'Склад')");
    tx.commit();
}


// Sends a key press without a release. sendEvent delivers it at once and does not take ownership,
// so the event can live on the stack.
void key(QWidget* w, Qt::Key k, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Searches the name column from row 1, past the heading. Returns the first match, or -1 if the
// name is not in the grid.
int rowOf(const forms::FlexGrid* g, const QString& name)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 1) == name)
            return r;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection& c = bench::openFreshWorkingDatabase(dir);
    fill(c);
    forms::MessageScript messages;

    Shared.OperationMode = "Ввод остатков";
    Shared.ConsigneeScheme = "";
    auto* w = forms::Show<frmОстатки>();
    // Changing the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is emitted by hand.
    const double pick = bench::timeRuns(7, [&] {
        w->Combo1->setCurrentIndex(0);
        emit w->Combo1->activated(0);
    });
    forms::FlexGrid* g = w->MSFlexGrid1;
    const int rows = g->Rows();

    const int plain = rowOf(g, itemName(1));
    g->setRow(plain);
    g->setCol(2);
    // A run types a digit and deletes it again, leaving the cell as it was for the next run. It
    // holds two key presses, hence the division by 2.
    const double keystroke = bench::timeRuns(31, [&] {
        key(g, Qt::Key_5, "5");
        key(g, Qt::Key_Backspace, "\b");
    }) / 2;
    // The count is written into the cell before each Enter, so every run has one to post whatever
    // the previous posting left there.
    const double posting = bench::timeRuns(31, [&] {
        g->setTextMatrix(plain, 2, "7");
        key(g, Qt::Key_Return, "\r");
    });
    const int sized = rowOf(g, itemName(10));
    // Only the row changes; the same Enter key now meets an item with sizes.
    g->setRow(sized);
    const double sizeGrids = bench::timeRuns(31, [&] { key(g, Qt::Key_Return, "\r"); });

    // Counted after the timed steps, so rows added by the postings are included.
    std::printf("stock rows: %d, journal lines: %d, size history rows: %d\n",
                c.scalar("SELECT count(*) FROM Товары").toInt(), c.scalar("SELECT count(*) FROM Отчет").toInt(),
                c.scalar("SELECT count(*) FROM ИсторияR").toInt());
    std::printf("picking the warehouse, %d grid rows: %.1f ms median of 7\n", rows, pick);
    std::printf("one key in a count cell: %.2f ms median of 31\n", keystroke);
    std::printf("posting a count (Enter): %.2f ms median of 31\n", posting);
    std::printf("opening the size grids (Enter): %.2f ms median of 31 (messages shown: %zu)\n", sizeGrids,
                messages.shown().size());
    for (const auto& m : messages.shown())
        std::printf("message: %s\n", qPrintable(m.prompt));
    forms::Registry::instance().UnloadAll();
    return 0;
}
