// Times the reports of the reports window at full table size: a journal of 32767 lines of every
// kind, 10000 goods kept in three warehouses (30000 stock rows), 60 groups.

#include "bench_support.h"

#include "platform/forms/message_box.h"
#include "shared/modes.h"
#include "stock_cash_reports/reports_window.h"

#include <QApplication>

#include <cstdio>

namespace {

// Opens the reports window anew for each run, sets the choices and presses the button, so a
// measurement covers the opening as well as the report. A table of cases supplies the report kind,
// the mode and the choice, and one lambda runs them all over the same seeded data. Kind and mode
// reach the window through Shared, the choice and the dates through its controls. The row count of
// the filled grid is printed beside each median.
constexpr int kJournalLines = 32767;
constexpr int kItems = 10000;
constexpr int kGroups = 60;
constexpr int kRuns = 5;

const char* const kWarehouses[] = {"СКЛАД ОСНОВНОЙ", "ТОРГОВАЯ ТОЧКА", "АГЕНТ"};

QString itemName(int i) { return QStringLiteral("ТОВАР №%1").arg(i); }
QString groupName(int i) { return QStringLiteral("ГРУППА %1").arg(i % kGroups); }

// Loads everything in a single transaction. Groups and counterparties are added as well as goods
// and journal, and only the first two of the three stock holders are registered with the type of a
// warehouse.
void fill(db::Connection& c)
{
    db::Transaction tx(c);
    for (int g = 0; g < kGroups; ++g)
        c.execute("INSERT INTO Группа (Наименование) VALUES (?)", {groupName(g)});
    c.execute("INSERT INTO Контрагенты (Наименование, Тип, Мкод) VALUES ('СКЛАД ОСНОВНОЙ', 'Склад', '1')");
    c.execute("INSERT INTO Контрагенты (Наименование, Тип, Мкод) VALUES ('ТОРГОВАЯ ТОЧКА', 'Склад', '2')");
    c.execute("INSERT INTO Контрагенты (Наименование, Тип, Мкод) VALUES ('АГЕНТ', 'Контрагент', '3')");
    for (int i = 0; i < kItems; ++i)
        for (const char* w : kWarehouses)
            c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
                      "VALUES (?, ?, ?, 'ШТ', ?, ?, 'F')",
                      {QString::number(i + 1), groupName(i), itemName(i), QString::fromUtf8(w), 1 + i % 17});
    for (int n = 1; n <= kJournalLines; ++n) {
        const int item = n % kItems;
        const int kind = n % 6;
        const char* vid = kind < 2 ? "Закупка" : kind < 4 ? "Продажа" : "Перемещение";
        const char* from = kind == 0 ? "ПОСТАВЩИК" : kind == 1 ? "Приход" : kind == 2 ? "СКЛАД ОСНОВНОЙ"
                         : kind == 3 ? "Списание" : kind == 4 ? "СКЛАД ОСНОВНОЙ" : "АГЕНТ";
        const char* to = kind == 2 ? "ПОКУПАТЕЛЬ" : kind == 4 ? "АГЕНТ" : "СКЛАД ОСНОВНОЙ";
        const char* info = kind == 5 ? "Возврат" : "Ничего";
        const db::Money price = db::Money::fromRaw(1000000 + n * 37);
        // Quantity 3 gives price * 6 at the doubled price and price * 3 at the plain one. Fifty
        // lines share a date, so the journal runs over 656 days, well past the end of 2004.
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, "
                  "Цена, ЦенаР, Сумма, СуммаЗ, Группа) VALUES (?, ?, ?, ?, ?, ?, ?, 'Ф', ?, 3, ?, ?, ?, ?, ?)",
                  {n, info, vid, from, to, 1 + n / 50, QDate(2004, 1, 1).addDays(n / 50), itemName(item), price,
                   price * 2, price * 6, price * 3, groupName(item)});
    }
    // The only period belongs to the outlet; the main warehouse, whose movement report is timed,
    // has none.
    c.execute("INSERT INTO Период (ДатаНач, ДатаКон, Склад) VALUES ('2004-01-01', '2004-06-01', 'ТОРГОВАЯ ТОЧКА')");
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    fill(bench::openFreshWorkingDatabase(dir));
    // Collects message boxes, which would otherwise wait for a user during the runs.
    forms::MessageScript messages;

    // Each run opens the window afresh, as the toolbar does, and presses "Посмотреть".
    auto report = [](const QString& kind, const QString& mode, const QString& choice) {
        // Without this the next call would get the window left by the preceding run, with its grid
        // and choices already filled.
        forms::Registry::instance().Unload(QStringLiteral("frmОтчет"));
        // Set before the window is created, because the call that creates it takes no arguments.
        Shared.MenuSection = modes::kSectionReports;
        Shared.ReportKind = kind;
        Shared.OperationMode = mode;
        frmОтчет* w = forms::form<frmОтчет>();
        w->Combo1->setText(choice);
        w->DTPicker1->setValue(QDate(2004, 3, 1));
        w->DTPicker2->setValue(QDate(2004, 12, 31));
        w->Command1->Press();
        // The count is returned instead of the window, since the next call unloads it.
        return w->MSFОтчет->Rows();
    };
    struct Case {
        const char* title;
        QString kind, mode, choice;
    };
    // The movement report has an empty kind and is told apart by its mode alone. For the group
    // reports the choice is either one group or the entry that stands for all of them; group 7
    // holds 167 goods.
    const Case cases[] = {
        {"movement report, main warehouse", QString(), modes::kRevisionAct, "СКЛАД ОСНОВНОЙ"},
        {"warehouse stock, main warehouse", modes::kStockByWarehouse, modes::kStock, "СКЛАД ОСНОВНОЙ"},
        {"stock matrix of all groups", modes::kStockByGroup, modes::kStock, "Сводная по всем группам"},
        {"stock matrix of one group", modes::kStockByGroup, modes::kStock, "ГРУППА 7"},
        {"sales of the main warehouse", modes::kSalesByWarehouse, modes::kSales, "СКЛАД ОСНОВНОЙ"},
        {"sales of every group", modes::kSalesByGroup, modes::kSales, "Сводная по всем группам"},
    };
    // The counts go through Shared.MainConnection because main keeps no reference to the
    // connection it passed to fill.
    std::printf("journal lines: %d, stock rows: %d\n",
                Shared.MainConnection->scalar("SELECT count(*) FROM Отчет").toInt(),
                Shared.MainConnection->scalar("SELECT count(*) FROM Товары").toInt());
    for (const Case& c : cases) {
        int rows = 0;
        // The lambda also stores the row count, so the value printed is that of the last run.
        const double ms = bench::timeRuns(kRuns, [&] { rows = report(c.kind, c.mode, c.choice); });
        std::printf("%-34s %8.1f ms median of %d, %d grid rows\n", c.title, ms, kRuns, rows);
    }
    return 0;
}
