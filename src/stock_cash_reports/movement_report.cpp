#include "stock_cash_reports/movement_report.h"

#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/latest_lines.h"
#include "shared/line_mark.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/reports_window.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

using namespace forms;
using db::Money;

namespace {

const QString kDeletedGroupWord = QStringLiteral("Удаленные");

// The index the report's sums filter on lives only while the report runs: it is made inside a
// transaction that is rolled back at the end, also when the report fails half way. Rolling back
// takes it away like a drop, without writing the file twice. An index left by a report that
// stopped half way is dropped for good.
class MovementIndex {
public:
    MovementIndex()
        : tx_(mainDb()),
          leftOver_(mainDb()
                        .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                {QStringLiteral("Отч")})
                        .toInt64() > 0)
    {
        mainDb().execute(schema::index::kCreateMovement);
    }
    ~MovementIndex()
    {
        if (!leftOver_)
            return;
        try {
            mainDb().execute(schema::index::kDropMovement);
            tx_.commit();
        } catch (const std::exception&) {
        }
    }
    MovementIndex(const MovementIndex&) = delete;
    MovementIndex& operator=(const MovementIndex&) = delete;

private:
    db::Transaction tx_;
    bool leftOver_;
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

// One pass over the warehouse's journal lines: the conditions of the report's table, each
// compared once per line, as columns 2 to 11 (1, 0 or Null), and the line's return mark, read
// once, as column 12. The opening window is [?2, ?3]; the movement window runs from ?4 up to the
// day ?5, which is the day after the stretch and no longer part of it.
const char* const kMovementLines =
    "SELECT \"Наименование\", \"Кво\","
    " \"Дата\" BETWEEN ?2 AND ?3, \"Дата\" >= ?4 AND \"Дата\" < ?5,"
    " \"Кому\" = ?1, \"Откого\" = ?1, \"Вид\" = ?6, \"Вид\" = ?7, \"Вид\" = ?8,"
    " \"Откого\" = ?9, \"Откого\" <> ?10, \"Откого\" = ?10, %1"
    " FROM \"Отчет\" WHERE \"Кому\" = ?1 OR \"Откого\" = ?1";
constexpr int kMarkColumn = 12;
enum LineCondition {
    kOpening = 2, kMoving, kTo, kFrom, kPurchase, kTransfer, kSale, kFromShortage, kNotFromSurplus,
    kFromSurplus, kNotReturnFromBuyer, kReturnFromBuyer, kNotReturn, kReturn, kReturnToSupplier
};
// The thirteen sums of the table, each the conditions all of which a line meets.
const std::vector<std::vector<int>> kSumConditions = {
    {kOpening, kPurchase, kTo},
    {kOpening, kTransfer, kTo},
    {kOpening, kSale, kFrom},
    {kOpening, kTransfer, kFrom},
    {kOpening, kSale, kFromShortage, kTo},
    {kMoving, kTo, kPurchase, kNotFromSurplus, kNotReturnFromBuyer},
    {kMoving, kTo, kTransfer, kNotReturn},
    {kMoving, kFrom},
    {kMoving, kTo, kTransfer, kReturn},
    {kMoving, kTo, kPurchase, kReturnFromBuyer},
    {kMoving, kFromSurplus, kTo},
    {kMoving, kFromShortage, kTo},
    {kMoving, kReturnToSupplier, kTo},
};

const std::vector<std::uint32_t> kSumMasks = [] {
    std::vector<std::uint32_t> masks;
    for (const auto& conditions : kSumConditions) {
        std::uint32_t m = 0;
        for (int c : conditions)
            m |= 1u << c;
        masks.push_back(m);
    }
    return masks;
}();

using MovementSums = std::array<std::int64_t, 14>; // 1..13

// The sums of every item name (letter case ignored) of the warehouse's lines.
std::unordered_map<std::string, MovementSums> readMovementSums()
{
    std::unordered_map<std::string, MovementSums> sums;
    // A hidden item's lines keep their return mark behind the former group. The mark compares
    // with the words as the database compares them (letter case ignored); Null meets nothing.
    const std::string returnFromBuyer = db::collationKey(codes::kInfoReturnFromBuyer);
    const std::string returned = db::collationKey(codes::kInfoReturn);
    const std::string returnToSupplier = db::collationKey(codes::kInfoReturnToSupplier);
    mainDb().forEach(
        QString::fromUtf8(kMovementLines).arg(LineMarkSql()),
        {Shared.CurrentWarehouse, frmОтчет::HistoryStartDate, frmОтчет::OpeningEndDate, frmОтчет::PeriodStartDate,
         frmОтчет::PeriodEndDate, codes::kKindPurchase, codes::kKindTransfer, codes::kKindSale, codes::kFromShortage,
         codes::kFromSurplus},
        [&](const db::RowView& row) {
            if (row.isNull(0))
                return;
            auto [it, added] = sums.try_emplace(db::collationKey(row.utf8(0)));
            if (added)
                it->second.fill(0);
            const std::int64_t quantity = row.isNull(1) ? 0 : row.toInt64(1);
            // Null is not met.
            std::uint32_t met = 0;
            for (int c = kOpening; c < kMarkColumn; ++c)
                if (!row.isNull(c) && row.toInt64(c) != 0)
                    met |= 1u << c;
            if (!row.isNull(kMarkColumn)) {
                const std::string mark = db::collationKey(row.utf8(kMarkColumn));
                met |= 1u << (mark == returnFromBuyer ? kReturnFromBuyer : kNotReturnFromBuyer);
                met |= 1u << (mark == returned ? kReturn : kNotReturn);
                if (mark == returnToSupplier)
                    met |= 1u << kReturnToSupplier;
            }
            for (size_t n = 0; n < kSumMasks.size(); ++n)
                if ((met & kSumMasks[n]) == kSumMasks[n])
                    it->second[n + 1] += quantity;
        });
    return sums;
}

// The warehouse's goods rows, deleted goods left out, in group and name order.
const char* const kMovementGoods =
    "SELECT \"Группа\", \"Наименование\" FROM \"Товары\" WHERE \"Склад\" = ?1 AND \"Группа\" <> ?2"
    " ORDER BY \"Группа\", \"Наименование\", \"Код\"";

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
        const db::Recordset rs = mainDb().query(QString::fromUtf8(kMovementGoods),
                                                {Shared.CurrentWarehouse, kDeletedGroupWord});

        if (rs.RecordCount() == 0) {
            MsgBox(QStringLiteral("Информация отсутствует! "), vbCritical);
        } else {
            const auto sums = readMovementSums();
            // The selling price of the latest line of each item's own group and name.
            const LatestLines latest(LatestLines::Key::GroupAndName, QStringLiteral("\"ЦенаР\""));
            const MovementSums none{};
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
                const auto found = row[1].isNull() ? sums.end() : sums.find(db::collationKey(row[1].toString()));
                const MovementSums& sum = found == sums.end() ? none : found->second;
                auto s = [&sum](int n) { return sum[size_t(n)]; };
                MovementLine item;
                item.text = row[1].toString();
                item.opening = s(1) + s(2) - s(3) - s(4) - s(5);
                item.receipts = s(6) + s(7);
                item.issues = s(8) - s(9) - s(10);
                item.book = item.opening + item.receipts - item.issues;
                item.closing = item.book + s(11) - s(12) - s(13);
                const auto* line = latest.find(row[0], row[1]);
                item.price = line ? line->front().toMoney() : db::Value().toMoney();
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
