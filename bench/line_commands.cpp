// Times the invoice line commands at full table size: a journal of 32767 lines with size history
// and cash entries, 32000 stock rows, 16000 named prices. Repricing of a 50-line and of a
// 5000-line invoice at a named price and at the purchase price; deleting one line (with its
// redraw) from a 50-line invoice.

#include "documents/display_repricing.h"
#include "documents/invoice_line_commands.h"
#include "documents/invoice_window.h"
#include "bench_support.h"
#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "platform/forms/message_box.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Drives the real invoice window against a seeded temporary database, with scripted answers in
// place of a user. Each document is opened through Shared, repriced repeatedly in the same window,
// and its total is copied out before the next document replaces that window. Deletion comes last
// because it changes the journal, and it works on a newly opened window. The final counts of
// remaining lines and of messages show what the commands did besides the time they took.
constexpr int kJournalLines = 32767;
constexpr int kItems = 16000;       // two warehouses each
constexpr int kBigInvoice = 1;      // lines 1..5000
constexpr int kBigLines = 5000;
constexpr int kRuns = 15;

QString itemName(int i) { return QStringLiteral("ТОВАР №%1").arg(i); }
QString groupName(int i) { return QStringLiteral("ГРУППА %1").arg(i % 40); }

// Fills stock, prices, journal, size history and cash entries in one transaction. The row number n
// ties the last three together: it is the journal line, the owner of the size row and the key of
// the cash entry.
void fill(db::Connection& c)
{
    db::Transaction tx(c);
    for (int i = 0; i < kItems; ++i) {
        for (const char* w : {"СКЛАД ОСНОВНОЙ", "ТОРГОВАЯ ТОЧКА"})
            c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
                      "VALUES (?, ?, ?, 'ШТ', ?, 1000, 'F')",
                      {QString::number(i + 1), groupName(i), itemName(i), QString::fromUtf8(w)});
        // An item gets one named price only: odd items the first name, even items the second.
        // Repricing a document at one name therefore meets items with and without such a price.
        c.execute("INSERT INTO Цены (Мкод, Наименование, Цена) VALUES (?, ?, ?)",
                  {QString::number(i + 1), i % 2 ? "Оптовая" : "Розничная", db::Money::fromUnits(10 + i % 90)});
    }
    for (int n = 1; n <= kJournalLines; ++n) {
        const int item = n % kItems;
        const int number = n <= kBigLines ? kBigInvoice : 2 + (n - kBigLines - 1) / 50;
        const db::Money price = db::Money::fromRaw(1000000 + n * 37);
        // For quantity 2 the sums are price * 4 at the doubled price and price * 2 at the plain
        // one. The size row and the cash entry below repeat the quantity and the larger sum, so
        // the tables agree.
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, "
                  "Цена, ЦенаР, Сумма, СуммаЗ, Группа) VALUES (?, 'Ничего', 'Продажа', 'СКЛАД ОСНОВНОЙ', "
                  "'ПОКУПАТЕЛЬ', ?, '2004-06-03', 'Ф', ?, 2, ?, ?, ?, ?, ?)",
                  {n, number, itemName(item), price, price * 2, price * 4, price * 2, groupName(item)});
        c.execute("INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) VALUES (?, 1, 1, 2)", {n});
        c.execute("INSERT INTO Касса (Дата, КодОп, Статья, Сумма, ФормаОп, Ключ) "
                  "VALUES ('2004-06-03', 'Д', 'Выручка', ?, 'Ф', ?)",
                  {price * 4, n});
    }
    tx.commit();
}



// Opens a document in a new window. Show takes no arguments, so the number and the mode travel
// through Shared and are set before it. The window opened earlier is unloaded here, so a pointer
// returned by a previous call must not be used afterwards.
frmНакладные* openInvoice(int number)
{
    Shared.OperationMode = "Продажа";
    Shared.OperationKind = "Продажа";
    Shared.IsIncoming = false;
    Shared.InvoiceKindWord = "РАСХОДНАЯ";
    Shared.MenuSection = "Сервис";
    Shared.DocumentNumber = number;
    forms::Unload<frmНакладные>();
    return forms::Show<frmНакладные>();
}

// The window is not reopened between runs, so from the second run on the grid already carries the
// prices of this kind.
double reprice(frmНакладные* w, const QString& kind)
{
    return bench::timeRuns(kRuns, [&] {
        w->Combo3->setText(kind);
        ApplyPriceKindToGrid(*w);
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::Connection& c = bench::openFreshWorkingDatabase(dir);
    fill(c);
    // Has to exist before the first window opens, since nobody is there to answer a message box.
    forms::MessageScript messages;

    frmНакладные* small = openInvoice(300);
    // Two of the grid's rows are not invoice lines and are left out of the count.
    const int smallRows = small->MSFНакладная->Rows() - 2;
    const double smallNamed = reprice(small, "Оптовая");
    const QString smallTotal = small->Text2->Text();
    const double smallPurchase = reprice(small, "Цена закупки");

    frmНакладные* big = openInvoice(kBigInvoice);
    const int bigRows = big->MSFНакладная->Rows() - 2;
    const double bigNamed = reprice(big, "Оптовая");
    const QString bigTotal = big->Text2->Text();
    const double bigPurchase = reprice(big, "Цена закупки");

    frmНакладные* w = openInvoice(300);
    // Every run removes the line that is then in row 1, so the document shrinks as the runs go on
    // and kRuns has to stay below its 50 lines. The answer is queued first because the command
    // asks while it is running.
    const double deletion = bench::timeRuns(kRuns, [&] {
        messages.answer(forms::vbOK);
        w->MSFНакладная->setRow(1);
        DeleteSelectedInvoiceLine(*w);
    });
    const int left = c.scalar("SELECT count(*) FROM Отчет WHERE Номер = 300").toInt();

    std::printf("journal lines: %d, stock rows: %d, named prices: %d\n", kJournalLines,
                c.scalar("SELECT count(*) FROM Товары").toInt(), c.scalar("SELECT count(*) FROM Цены").toInt());
    std::printf("repricing, %d-line invoice: named %.2f ms (total %s), purchase %.2f ms, median of %d\n", smallRows,
                smallNamed, qPrintable(smallTotal), smallPurchase, kRuns);
    std::printf("repricing, %d-line invoice: named %.2f ms (total %s), purchase %.2f ms, median of %d\n", bigRows,
                bigNamed, qPrintable(bigTotal), bigPurchase, kRuns);
    std::printf("deleting a line with its redraw: %.2f ms median of %d (%d lines left, %zu messages)\n", deletion,
                kRuns, left, messages.shown().size());
    // Windows are widgets and must be gone before the QApplication is destroyed at the end of
    // main.
    forms::Registry::instance().UnloadAll();
    return 0;
}
