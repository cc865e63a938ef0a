// The program at the 16-bit ceiling: every table full (bench/ceiling_fill.h), then
//   - the memory after opening every report window again and again,
//   - every report, min / median / max of repeated runs, each in a window opened afresh,
//   - "Добавить" on the goods card into a small and into a 50-line invoice, and "Удалить строку"
//     in a 50-line invoice, each with the card and invoice redrawn,
//   - the exit (rebuild, check, backup) beside VACUUM INTO of the same file in the same run,
//   - the start: the rebuild of the name indexes in the program's order, and the whole start.
// Usage: bench_ceiling [--runs N] [--reopen N] [--only TEXT]   (TEXT: part of a row's title;
//        --runs 0: the memory alone, ended without freeing: heaptrack lists what is still held)
//        bench_ceiling --digests   (a digest of every report's grid at the ceiling, nothing timed)

#include "bench_support.h"
#include "ceiling_fill.h"
#include "report_runs.h"

#include "documents/goods_card.h"
#include "documents/invoice_line_commands.h"
#include "documents/invoice_window.h"
#include "platform/files/file_ops.h"
#include "platform/forms/message_box.h"
#include "shared/database_lifecycle.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

void header(const char* what)
{
    std::printf("\n%s %8s %8s %8s   goal, ms\n", bench::padded(what).constData(), "min", "median", "max");
}

// --- the invoice actions ------------------------------------------------------------------------

const QDate kInvoiceDay(2005, 6, 3); // after every generated line: these invoices are the bench's own

frmНакладные* openSaleInvoice(const QString& buyer)
{
    Shared.OperationMode = modes::kSale;
    Shared.OperationKind = modes::kSale;
    Shared.IsIncoming = false;
    Shared.InvoiceKindWord = QStringLiteral("РАСХОДНАЯ");
    Shared.MenuSection = modes::kSectionOperations;
    Shared.ConsigneeScheme.clear();
    Shared.TransferDirection.clear();
    forms::Unload<frmНакладные>();
    bench::settle();
    auto* inv = forms::Show<frmНакладные>();
    for (auto [box, party] : {std::pair{inv->Combo1, bench::kMainWarehouse}, std::pair{inv->Combo2, buyer}}) {
        box->setText(party);
        box->Click.fire();
    }
    inv->DTPicker1->setValue(kInvoiceDay);
    inv->DTPicker1->Change.fire();
    inv->DTPicker2->setValue(kInvoiceDay);
    return inv;
}

// Lines of a stored sale to `buyer` on the bench's day, numbered after the journal's last line,
// of goods spread over the whole goods table (a look-up in stored order is no shorter for them).
void storeInvoice(db::Connection& c, const QString& buyer, int lines)
{
    const int number = c.scalar("SELECT max(Номер) + 1 FROM Отчет").toInt();
    const int last = c.scalar("SELECT max(Строка) FROM Отчет").toInt();
    c.execute("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?1) "
              "INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ДатаОп, ФормаОп, Наименование, Кво, "
              "                   Цена, ЦенаР, Сумма, СуммаЗ, Группа) "
              "SELECT ?6 + s.i, 'Ничего', 'Продажа', ?2, ?3, ?4, ?5, ?5, 'Ф', "
              "       t.Наименование, 1, 100000, 150000, 150000, 100000, t.Группа "
              "FROM s JOIN Товары t ON t.Код = 1 + 3 * (s.i * 2017 % ?7) ORDER BY s.i",
              {lines, bench::kMainWarehouse, buyer, number, kInvoiceDay, last, bench::ceilingSizes().items});
}

struct CardItem {
    QString group, name;
};

// An item of the main warehouse with stock enough for every run, late in the goods table.
CardItem itemInStock(db::Connection& c)
{
    const db::Recordset rs = c.query("SELECT Группа, Наименование FROM Товары WHERE Склад = ? AND Кво >= 30 "
                                     "AND Группа <> 'Удаленные' ORDER BY Код DESC LIMIT 1",
                                     {bench::kMainWarehouse});
    return {rs.Fields(0).toString(), rs.Fields(1).toString()};
}

// The card on the item with a quantity and prices typed, as a user leaves it before "Добавить".
void prepareCard(frmИнфтов* card, const CardItem& item)
{
    card->Combo1->setText(item.group);
    card->Combo1->Click.fire();
    for (int r = 1; r < card->MSFТовар->Rows(); ++r)
        if (card->MSFТовар->TextMatrix(r, 1) == item.name) {
            card->MSFТовар->setRow(r);
            card->MSFТовар->MouseDown.fire(forms::vbLeftButton, 0, 0, 0);
            break;
        }
    card->Text8->Click.fire();
    card->Text8->setText(QStringLiteral("1"));
    card->Text3->setText(QStringLiteral("10"));
    card->Text4->setText(QStringLiteral("15"));
    card->Combo3->setText(QStringLiteral("Розница"));
}

bench::Stats addFromCard(db::Connection& c, const QString& buyer, int runs, int& invoiceLines)
{
    frmНакладные* inv = openSaleInvoice(buyer);
    forms::Unload<frmИнфтов>();
    bench::settle();
    auto* card = forms::Show<frmИнфтов>();
    const CardItem item = itemInStock(c);
    forms::MessageScript messages;
    const bench::Stats s = bench::measure(
        runs, [&] { card->Command7->Press(); }, [&] { prepareCard(card, item); });
    invoiceLines = inv->MSFНакладная->Rows() - 2;
    if (!messages.prompts().isEmpty())
        std::printf("  (messages: %s)\n", qPrintable(messages.prompts().join(QStringLiteral(" | "))));
    forms::Unload<frmИнфтов>();
    bench::settle();
    return s;
}

bench::Stats deleteLines(const QString& buyer, int runs, int& invoiceLines)
{
    frmНакладные* w = openSaleInvoice(buyer);
    forms::MessageScript messages;
    const bench::Stats s = bench::measure(
        runs,
        [&] {
            messages.answer(forms::vbOK);
            DeleteSelectedInvoiceLine(*w);
        },
        [&] { w->MSFНакладная->setRow(1); });
    invoiceLines = w->MSFНакладная->Rows() - 2;
    return s;
}

// --- the exit -----------------------------------------------------------------------------------

void exitRatio(const QString& filled, int runs)
{
    std::vector<double> vacuum, exitTimes;
    forms::MessageScript script;
    for (int run = 0; run < runs; ++run) {
        const QString out = QFileInfo(filled).absolutePath() + QStringLiteral("/vacuum.db");
        QFile::remove(out);
        QElapsedTimer t;
        t.start();
        {
            auto c = db::Connection::open(filled);
            c->execute(QStringLiteral("VACUUM INTO ?"), {out});
        }
        files::syncFile(out);
        vacuum.push_back(t.nsecsElapsed() / 1e6);

        // The filled file is the working file of a run that goes on with it.
        files::copyFileSafely(filled, lifecycle::workingFile());
        script.answer(forms::vbOK);
        if (!lifecycle::StartDatabase()) {
            std::printf("start failed\n");
            return;
        }
        t.restart();
        const lifecycle::Result r = lifecycle::ExitSequence();
        exitTimes.push_back(t.nsecsElapsed() / 1e6);
        if (!r) {
            std::printf("exit failed: %s\n", qPrintable(r.message));
            return;
        }
        lifecycle::ResetLifecycle();
    }
    const bench::Stats v = bench::stats(vacuum), e = bench::stats(exitTimes);
    header("the exit");
    bench::printRow("VACUUM INTO of the same file", v);
    bench::printRow("exit rebuild + backup", e);
    std::printf("%s %8.2f %8.2f %8.2f   <= 2.5 %s\n", bench::padded("exit / VACUUM INTO (of the min, median, max)").constData(),
                e.min / v.min, e.median / v.median, e.max / v.max, e.median <= 2.5 * v.median ? "met" : "MISSED");
}

// --- the start ----------------------------------------------------------------------------------

// What it costs to put every index over a NOCASE column in the program's order when a file is
// opened: the template's index of goods names, and the worst case of an interrupted run that left
// the four temporary indexes behind; then the whole start from a backup at the ceiling.
void startRebuild(const QString& filled, int runs)
{
    header("the start: name indexes rebuilt in the program's order");
    const QString file = QFileInfo(filled).absolutePath() + QStringLiteral("/reindex.db");
    for (const bool leftovers : {false, true}) {
        QFile::remove(file);
        QFile::copy(filled, file);
        auto c = db::Connection::open(file);
        if (leftovers)
            for (const QString& create : {schema::index::kCreateGroupName, schema::index::kCreateGoodsCode,
                                          schema::index::kCreatePrice, schema::index::kCreateMovement})
                c->execute(create);
        const bench::Stats s = bench::measure(runs, [&] { c->rebuildNoCaseIndexes(); });
        bench::printRow(leftovers ? "REINDEX NOCASE, four temporary indexes left as well" : "REINDEX NOCASE, the template's indexes", s);
    }
    QFile::remove(file);

    files::ensureFolder(lifecycle::backupFolder());
    files::copyFileSafely(filled, lifecycle::backupFile());
    const bench::Stats start = bench::measure(
        runs, [] { lifecycle::StartDatabase(); }, {},
        [] {
            lifecycle::ResetLifecycle();
            QFile::remove(lifecycle::workingFile());
        });
    bench::printRow("whole start from the backup (check, copy, open, rebuild)", start);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = argValue(args, QStringLiteral("--runs"), 11);
    const int reopen = argValue(args, QStringLiteral("--reopen"), 40);
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    auto wanted = [&](const char* title) { return only.isEmpty() || QString::fromUtf8(title).contains(only); };

    QTemporaryDir dir;
    QElapsedTimer fillTime;
    fillTime.start();
    db::Connection& c = bench::openFreshWorkingDatabase(dir);
    bench::fillDatabase(c, bench::ceilingSizes());
    const QString filled = dir.path() + QStringLiteral("/filled.db");
    QFile::copy(c.path(), filled);
    std::printf("filled in %.1f s: Отчет %d, Касса %d, ИсторияR %d, Товары %d, Цены %d; file %.1f MiB; "
                "memory now %.1f MiB\n",
                fillTime.nsecsElapsed() / 1e9, c.scalar("SELECT count(*) FROM Отчет").toInt(),
                c.scalar("SELECT count(*) FROM Касса").toInt(), c.scalar("SELECT count(*) FROM ИсторияR").toInt(),
                c.scalar("SELECT count(*) FROM Товары").toInt(), c.scalar("SELECT count(*) FROM Цены").toInt(),
                QFileInfo(filled).size() / 1048576.0, bench::residentMiB("VmRSS"));
    forms::MessageScript messages;
    const std::vector<bench::ReportRun> reports = bench::reportRuns();

    if (args.contains(QStringLiteral("--digests"))) {
        for (const bench::ReportRun& r : reports)
            std::printf("%s %s\n", bench::padded(r.title).constData(), qPrintable(bench::gridDigest(r.run())));
        forms::Registry::instance().UnloadAll();
        bench::settle();
        return 0;
    }

    // Memory first, in a process that has done nothing else yet.
    if (reopen > 0 && only.isEmpty()) {
        std::printf("\nmemory, every report window opened afresh and run (MiB: resident now / peak; heap in use)\n");
        for (int round = 1; round <= reopen; ++round) {
            for (const bench::ReportRun& r : reports)
                r.run();
            bench::settle();
            if (round <= 3 || round == 7 || round % 10 == 0)
                std::printf("  after %2d openings of each: %6.1f / %6.1f; %6.1f\n", round, bench::residentMiB("VmRSS"),
                            bench::residentMiB("VmHWM"), bench::heapInUseMiB());
            std::fflush(stdout);
        }
        forms::Registry::instance().UnloadAll();
        bench::settle();
        std::printf("peak after %d openings: %.1f MiB (goal <= 100, no growth per opening)\n", reopen,
                    bench::residentMiB("VmHWM"));
    }

    // Ended without freeing anything, so that a heap profiler lists all that is still held.
    if (runs == 0) {
        std::fflush(stdout);
        std::_Exit(0);
    }

    header("reports");
    for (const bench::ReportRun& r : reports) {
        if (!wanted(r.title))
            continue;
        int rows = 0;
        const bench::Stats s = bench::measure(runs, [&] { rows = r.run().front()->Rows(); });
        bench::printRow(r.title, s, r.goalMs);
        std::printf("    (%d grid rows)\n", rows);
    }

    // Room in the line numbers for what the invoice actions post: the last lines, entries and size
    // rows go.
    const int headroom = 4 * runs + 200;
    c.execute("DELETE FROM Отчет WHERE Строка > ?", {32767 - headroom});
    c.execute("DELETE FROM Касса WHERE Ключ > ?", {32767 - headroom});
    c.execute("DELETE FROM ИсторияR WHERE Номер > ?", {32767 - headroom});
    storeInvoice(c, QStringLiteral("ПОКУПАТЕЛЬ 8"), 50 - runs / 2);
    storeInvoice(c, QStringLiteral("ПОКУПАТЕЛЬ 9"), 50 + runs / 2);
    header("invoice actions (journal a little under the ceiling)");
    int lines = 0;
    if (wanted("small")) {
        const bench::Stats s = addFromCard(c, bench::kSaleBuyer, runs, lines);
        bench::printRow("\"Добавить\" on the goods card, small invoice", s, 25);
        std::printf("    (0 to %d lines)\n", lines);
    }
    if (wanted("50-line")) {
        const bench::Stats s = addFromCard(c, QStringLiteral("ПОКУПАТЕЛЬ 8"), runs, lines);
        bench::printRow("\"Добавить\" on the goods card, 50-line invoice", s, 25);
        std::printf("    (%d to %d lines)\n", lines - runs, lines);
        const bench::Stats d = deleteLines(QStringLiteral("ПОКУПАТЕЛЬ 9"), runs, lines);
        bench::printRow("\"Удалить строку\" with the redraw, 50-line invoice", d, 25);
        std::printf("    (%d to %d lines)\n", lines + runs, lines);
    }
    forms::Registry::instance().UnloadAll();
    bench::settle();
    Shared.MainConnection.reset();

    if (wanted("exit"))
        exitRatio(filled, std::max(3, runs / 2));
    if (wanted("start"))
        startRebuild(filled, runs);
    std::printf("\npeak memory of the whole run: %.1f MiB\n", bench::residentMiB("VmHWM"));
    return 0;
}
