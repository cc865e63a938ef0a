#include "stock_cash_reports/movement_report.h"

#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/line_mark.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/reports_window.h"

#include <vector>

using namespace forms;
using db::Money;

namespace {

const QString kDeletedGroupWord = QStringLiteral("Удаленные");

// The index the report's sums filter on lives only while the report runs; it goes also when
// the report fails half way.
class MovementIndex {
public:
    MovementIndex() { mainDb().execute(schema::index::kCreateMovement); }
    ~MovementIndex()
    {
        try {
            mainDb().execute(schema::index::kDropMovement);
        } catch (const std::exception&) {
        }
    }
    MovementIndex(const MovementIndex&) = delete;
    MovementIndex& operator=(const MovementIndex&) = delete;
};

void layOutMovementGrid(FlexGrid& g)
{
    g.Clear();
    g.setRows(2);
    g.setCols(9);
    const char* headings[] = {"", "Наименование товара", "Ост. на нач.", "Приход", "Расход",
                              "Ост. на кон.", "Зависло", "Цена", "Сумма"};
    g.setColWidth(0, 0);
    g.setColWidth(1, 2500);
    // Wide enough for "Ост. на нач." in the grid's font.
    for (int col = 2; col < 9; ++col)
        g.setColWidth(col, 1250);
    for (int col = 0; col < 9; ++col)
        g.setTextMatrix(0, col, QString::fromUtf8(headings[col]));
}

// Every goods row of the warehouse with the thirteen sums of its name's journal lines and the
// selling price of the latest line of its own group and name, in one statement. The sums follow
// the table of the report: opening window [?2, ?3], movement window from ?4 up to the day ?5,
// which is the day after the stretch and no longer part of it.
const char* const kMovementQuery =
    "WITH sums AS ("
    " SELECT \"Наименование\" AS n,"
    "  coalesce(sum(CASE WHEN \"Дата\" BETWEEN ?2 AND ?3 AND \"Вид\" = ?6 AND \"Кому\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s1,"
    "  coalesce(sum(CASE WHEN \"Дата\" BETWEEN ?2 AND ?3 AND \"Вид\" = ?7 AND \"Кому\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s2,"
    "  coalesce(sum(CASE WHEN \"Дата\" BETWEEN ?2 AND ?3 AND \"Вид\" = ?8 AND \"Откого\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s3,"
    "  coalesce(sum(CASE WHEN \"Дата\" BETWEEN ?2 AND ?3 AND \"Вид\" = ?7 AND \"Откого\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s4,"
    "  coalesce(sum(CASE WHEN \"Дата\" BETWEEN ?2 AND ?3 AND \"Вид\" = ?8 AND \"Откого\" = ?9 AND \"Кому\" = ?1"
    "                THEN \"Кво\" ELSE 0 END), 0) AS s5,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Кому\" = ?1 AND \"Вид\" = ?6 AND \"Откого\" <> ?10"
    "                AND \"Инфо\" <> ?11 THEN \"Кво\" ELSE 0 END), 0) AS s6,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Кому\" = ?1 AND \"Вид\" = ?7 AND \"Инфо\" <> ?12"
    "                THEN \"Кво\" ELSE 0 END), 0) AS s7,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Откого\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s8,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Кому\" = ?1 AND \"Вид\" = ?7 AND \"Инфо\" = ?12"
    "                THEN \"Кво\" ELSE 0 END), 0) AS s9,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Кому\" = ?1 AND \"Вид\" = ?6 AND \"Инфо\" = ?11"
    "                THEN \"Кво\" ELSE 0 END), 0) AS s10,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Откого\" = ?10 AND \"Кому\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s11,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Откого\" = ?9 AND \"Кому\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s12,"
    "  coalesce(sum(CASE WHEN \"Дата\" >= ?4 AND \"Дата\" < ?5 AND \"Инфо\" = ?13 AND \"Кому\" = ?1 THEN \"Кво\" ELSE 0 END), 0) AS s13"
    " FROM \"Отчет\" WHERE \"Кому\" = ?1 OR \"Откого\" = ?1 GROUP BY \"Наименование\"),"
    " latest AS (SELECT \"Группа\" AS g, \"Наименование\" AS n, max(\"Код\") AS k FROM \"Отчет\""
    "            GROUP BY \"Группа\", \"Наименование\")"
    " SELECT t.\"Группа\", t.\"Наименование\","
    "  coalesce(s.s1, 0), coalesce(s.s2, 0), coalesce(s.s3, 0), coalesce(s.s4, 0), coalesce(s.s5, 0),"
    "  coalesce(s.s6, 0), coalesce(s.s7, 0), coalesce(s.s8, 0), coalesce(s.s9, 0), coalesce(s.s10, 0),"
    "  coalesce(s.s11, 0), coalesce(s.s12, 0), coalesce(s.s13, 0), o.\"ЦенаР\""
    " FROM \"Товары\" t"
    " LEFT JOIN sums s ON s.n = t.\"Наименование\" COLLATE NOCASE"
    " LEFT JOIN latest l ON l.g = t.\"Группа\" COLLATE NOCASE AND l.n = t.\"Наименование\" COLLATE NOCASE"
    " LEFT JOIN \"Отчет\" o ON o.\"Код\" = l.k"
    " WHERE t.\"Склад\" = ?1 AND t.\"Группа\" <> ?14"
    " ORDER BY t.\"Группа\", t.\"Наименование\", t.\"Код\"";

struct MovementLine {
    bool heading = false;
    QString text;
    std::int64_t opening = 0, receipts = 0, issues = 0, closing = 0, book = 0;
    Money price;
};

} // namespace

void SetMovementWindows(const QDate& first, const QDate& last)
{
    frmОтчет::OpeningEndDate = first.addDays(-1);
    if (!(frmОтчет::HistoryStartDate < frmОтчет::OpeningEndDate))
        frmОтчет::HistoryStartDate = frmОтчет::OpeningEndDate;
    frmОтчет::PeriodStartDate = first;
    frmОтчет::PeriodEndDate = last.addDays(1);
}

void LoadHistoryStartDate()
{
    const db::Recordset rs = mainDb().query("SELECT \"Дата\" FROM \"Отчет\" ORDER BY \"Код\" ASC LIMIT 1");
    if (rs.RecordCount() == 0)
        return;
    const QDate first = rs.Fields(0).toDate();
    if (first.isValid())
        frmОтчет::HistoryStartDate = first.addDays(-1);
}

void StartMovementReport(frmОтчет& w)
{
    Shared.CurrentWarehouse = w.Combo1->Text();
    w.DTPicker1->show();
    w.DTPicker2->show();
    w.Label1->show();
    w.Label2->show();
    setStatusText(QStringLiteral("Загрузка данных... ПОДОЖДИТЕ!"));
    layOutMovementGrid(*w.MSFОтчет);
    LoadHistoryStartDate();

    const std::int64_t periods = mainDb()
        .scalar("SELECT count(*) FROM \"Период\" WHERE \"Склад\" = ?", {Shared.CurrentWarehouse})
        .toInt64();
    if (periods == 0) {
        SetMovementWindows(w.DTPicker1->Value(), w.DTPicker2->Value());
        FillMovementReport(w);
    } else {
        ShowRevisionPeriods(w);
    }
}

void ShowRevisionPeriods(frmОтчет& w)
{
    WaitCursor wait;
    FlexGrid& list = *w.MSFПериод;
    w.Command4->show();
    w.Command4->raise();
    list.show();
    list.raise();

    list.setCols(3);
    list.Clear();
    const int half = list.Width() / 2 - 200;
    list.setColWidth(0, 0);
    list.setColWidth(1, half);
    list.setColWidth(2, half);

    const db::Recordset rs = mainDb().query(
        "SELECT \"ДатаНач\", \"ДатаКон\" FROM \"Период\" WHERE \"Склад\" = ? ORDER BY \"Код\"",
        {Shared.CurrentWarehouse});
    list.setRows(rs.RecordCount() + 1);
    list.setTextMatrix(0, 1, QStringLiteral("Начало периода"));
    list.setTextMatrix(0, 2, QStringLiteral("Конец периода"));
    int row = 1;
    for (const auto& period : rs.rows()) {
        // An open period has no end: its cell stays empty.
        list.setTextMatrix(row, 1, FormatShortDate(period[0].toDate()));
        list.setTextMatrix(row, 2, FormatShortDate(period[1].toDate()));
        ++row;
    }
}

void PickRevisionPeriod(frmОтчет& w)
{
    FlexGrid& list = *w.MSFПериод;
    list.hide();
    w.Command4->hide();
    const int row = list.Row();
    if (row < 1 || row >= list.Rows())
        return;
    const QString format = QStringLiteral("dd.MM.yyyy");
    const QDate first = QDate::fromString(list.TextMatrix(row, 1), format);
    if (!first.isValid())
        return;
    const QString endText = list.TextMatrix(row, 2);
    const QDate last = endText.isEmpty() ? QDate::currentDate() : QDate::fromString(endText, format);
    if (!last.isValid())
        return;
    w.DTPicker1->setValue(first);
    w.DTPicker2->setValue(last);
    SetMovementWindows(first, last);
    FillMovementReport(w);
}

void FillMovementReport(frmОтчет& w)
{
    WaitCursor wait;
    FlexGrid& g = *w.MSFОтчет;
    {
        MovementIndex index;
        const db::Recordset rs = mainDb().query(
            QString::fromUtf8(kMovementQuery).replace(QStringLiteral("\"Инфо\""), LineMarkSql()),
            {Shared.CurrentWarehouse, frmОтчет::HistoryStartDate, frmОтчет::OpeningEndDate,
             frmОтчет::PeriodStartDate, frmОтчет::PeriodEndDate, codes::kKindPurchase, codes::kKindTransfer,
             codes::kKindSale, codes::kFromShortage, codes::kFromSurplus, codes::kInfoReturnFromBuyer,
             codes::kInfoReturn, codes::kInfoReturnToSupplier, kDeletedGroupWord});

        if (rs.RecordCount() == 0) {
            MsgBox(QStringLiteral("Информация отсутствует! "), vbCritical);
        } else {
            std::vector<MovementLine> lines;
            QString group;
            for (const auto& row : rs.rows()) {
                const QString rowGroup = row[0].toString().toUpper();
                if (lines.empty() || rowGroup != group) {
                    MovementLine heading;
                    heading.heading = true;
                    heading.text = rowGroup;
                    lines.push_back(std::move(heading));
                }
                group = rowGroup;
                auto s = [&row](int n) { return row[size_t(n + 1)].toInt64(); };
                MovementLine item;
                item.text = row[1].toString();
                item.opening = s(1) + s(2) - s(3) - s(4) - s(5);
                item.receipts = s(6) + s(7);
                item.issues = s(8) - s(9) - s(10);
                item.book = item.opening + item.receipts - item.issues;
                item.closing = item.book + s(11) - s(12) - s(13);
                item.price = row[15].toMoney();
                // Lines that add up to nothing are left out; their group's heading stays.
                if (item.opening + item.receipts + item.issues + item.book + item.closing != 0)
                    lines.push_back(std::move(item));
            }

            const reports::GridFill fill(g);
            g.setRows(int(lines.size()) + 1);
            g.setColAlignment(1, flexAlignLeftTop);
            int r = 1;
            for (const MovementLine& line : lines) {
                if (line.heading) {
                    reports::redHeading(g, r++, line.text);
                    continue;
                }
                const std::int64_t hanging = line.closing - line.book;
                g.setTextMatrix(r, 1, line.text);
                g.setTextMatrix(r, 2, QString::number(line.opening));
                g.setTextMatrix(r, 3, QString::number(line.receipts));
                g.setTextMatrix(r, 4, QString::number(line.issues));
                g.setTextMatrix(r, 5, QString::number(line.closing));
                g.setTextMatrix(r, 6, QString::number(hanging));
                g.setTextMatrix(r, 7, reports::fixed(line.price));
                g.setTextMatrix(r, 8, reports::fixed(line.price * hanging));
                ++r;
            }
        }
        setStatusText(QStringLiteral("Данные загружены"));
    }
}
