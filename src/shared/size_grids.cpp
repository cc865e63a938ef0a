/*
 * Lays out size grids and fills their cells from the size history. BuildSizeGrid goes first, since
 * it sets the dimensions and writes 0 into the cells; ComputeSizeGridStock or FillLineSizeGrid
 * then adds quantities to what the cells hold. These three find their grid through CurrentControl
 * and clear it when they finish, so a caller must set it again before each step, as
 * RedrawSizeGridStock does. History rows are summed per cell in CellChanges and written to the
 * grid in one pass.
 */
#include "shared/modes.h"
#include "shared/size_grids.h"

#include "platform/db/connection.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

const QString kNoInformation = QStringLiteral("Информация отсутствует");

constexpr int kCellWidth = 500;
constexpr int kLabelWidth = 500;
constexpr int kRowHeight = 300;
constexpr int kBaseWidth = 700;
constexpr int kBaseHeight = 500;
constexpr int kSizesOnlyHeight = 1000;

// Throws when CurrentControl is empty, its widget has been destroyed, or it is not a FlexGrid, so
// callers fail before touching anything.
forms::FlexGrid& currentGrid()
{
    auto* grid = qobject_cast<forms::FlexGrid*>(Shared.CurrentControl.data());
    if (!grid)
        throw std::runtime_error("Нет сетки размеров для заполнения.");
    return *grid;
}

// The order by Ключ matters: a label's position becomes its row or column index, and the history
// refers to cells by that index. The kind is taken from the first row, and is left alone when no
// row is found.
QStringList labels(const QString& gridName, const QString& type, QString* kind = nullptr)
{
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Размер\", \"Размерность\" FROM \"Сетка\" WHERE \"Наименование\" = ? AND \"Тип\" = ? "
                       "ORDER BY \"Ключ\""),
        {gridName, type});
    QStringList out;
    for (const auto& row : rs.rows())
        out << row[0].toString();
    if (kind && !rs.rows().empty())
        *kind = rs.rows().front()[1].toString();
    return out;
}

// Quantities added to the data cells of a grid, written back in one pass.
class CellChanges {
public:
    // The dimensions are fixed here, so the grid must not be resized between construction and
    // apply.
    explicit CellChanges(const forms::FlexGrid& grid) : rows_(grid.Rows()), cols_(grid.Cols()),
        delta_(std::size_t(rows_) * std::size_t(cols_), 0) {}

    // A history row pointing outside the grid belongs to no cell shown and is left out.
    void add(const db::Value& row, const db::Value& col, std::int64_t quantity)
    {
        if (row.isNull() || col.isNull())
            return;
        // Row 0 and column 0 are labels, so valid indexes start at 1. Testing in 64 bits keeps a
        // huge stored number from wrapping into a valid index.
        const std::int64_t r = row.toInt64(), c = col.toInt64();
        if (r < 1 || r >= rows_ || c < 1 || c >= cols_)
            return;
        // Cells lie row by row, labels included: in a grid of 5 columns, row 2 column 3 is element
        // 2 * 5 + 3 = 13.
        delta_[std::size_t(r) * cols_ + std::size_t(c)] += quantity;
    }

    // Adds to the number already in the cell, and negates the sum rather than the change alone: a
    // cell of 0 with a change of 4 becomes -4. When negating, cells without a change must be
    // visited too, as a 5 there becomes -5.
    void apply(forms::FlexGrid& grid, bool negate) const
    {
        for (int r = 1; r < rows_; ++r)
            for (int c = 1; c < cols_; ++c) {
                const std::int64_t d = delta_[std::size_t(r) * cols_ + c];
                if (d == 0 && !negate)
                    continue;
                // Text that is not a whole number reads as 0.
                std::int64_t value = grid.TextMatrix(r, c).trimmed().toLongLong() + d;
                if (negate)
                    value = -value;
                grid.setTextMatrix(r, c, QString::number(value));
            }
    }

private:
    int rows_, cols_;
    std::vector<std::int64_t> delta_;
};

// NULL matches nothing, not even an empty text.
bool is(const db::Value& field, const QString& text) { return !field.isNull() && field.toString() == text; }

} // namespace

void BuildSizeGrid()
{
    forms::FlexGrid& grid = currentGrid();
    grid.Clear();
    grid.setCols(2);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    // Starting sizes, to which the width of each size column and, in a grid with heights, each
    // row's height is added. Four sizes at 500 give a width of 700 + 4 * 500 = 2700.
    Shared.SizeGridHeight = kBaseHeight;
    Shared.SizeGridWidth = kBaseWidth;

    // A name with no sizes stored gives a grid without size columns; SizeKind keeps its value.
    QString kind = Shared.SizeKind;
    const QStringList sizes = labels(Shared.SizeGridName, codes::kGridSize, &kind);
    Shared.SizeKind = kind;
    const bool heights = kind == codes::kSizesAndHeights;
    grid.setCols(int(sizes.size()) + 1);
    // Without heights the label column is kept at width 0, so sizes still start at column 1 and
    // the indexes mean the same for both kinds.
    grid.setColWidth(0, heights ? kLabelWidth : 0);
    for (int k = 1; k <= sizes.size(); ++k) {
        grid.setColWidth(k, kCellWidth);
        grid.setTextMatrix(0, k, sizes[k - 1]);
        Shared.SizeGridWidth += grid.ColWidth(k);
    }

    // A grid without heights keeps the two rows set above, which leaves one data row, row 1.
    if (!heights) {
        Shared.SizeGridHeight = kSizesOnlyHeight;
    } else {
        const QStringList rows = labels(Shared.SizeGridName, codes::kGridHeight);
        grid.setRowHeight(0, kRowHeight);
        grid.setRows(int(rows.size()) + 1);
        for (int k = 1; k <= rows.size(); ++k) {
            grid.setRowHeight(k, kRowHeight);
            grid.setTextMatrix(k, 0, rows[k - 1]);
            Shared.SizeGridHeight += grid.RowHeight(k);
        }
    }

    // Needed because cells without a change are skipped when quantities are added; without this
    // they would stay blank instead of showing 0.
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 1; c < grid.Cols(); ++c)
            grid.setTextMatrix(r, c, QStringLiteral("0"));
    grid.setEnabledState(Shared.OperationMode != modes::kInvoices);
    Shared.CurrentControl = nullptr;
}

// The cells must hold 0 beforehand for the result to be the stock, because the sums are added to
// them.
void ComputeSizeGridStock()
{
    forms::FlexGrid& grid = currentGrid();
    // One pass over the item's lines with their history rows, in line order; a line without
    // history still counts as read.
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT o.\"Строка\", o.\"Вид\", o.\"Откого\", o.\"Кому\", h.\"Рост\", h.\"Размер\", h.\"Кво\" "
                       "FROM \"Отчет\" o LEFT JOIN \"ИсторияR\" h ON h.\"Номер\" = o.\"Строка\" "
                       "WHERE o.\"Группа\" = ? AND o.\"Наименование\" = ? ORDER BY o.\"Код\", h.\"Ключ\""),
        {Shared.GoodsGroup, Shared.ItemName});

    const QString& w = Shared.CurrentWarehouse;
    CellChanges cells(grid);
    for (const auto& row : rs.rows()) {
        // RecordNo is left at the last line read, so a caller still needing its own value must
        // save it.
        Shared.RecordNo = row[0].toInt();
        if (row[6].isNull())
            continue;
        const db::Value &kind = row[1], &from = row[2], &to = row[3];
        const std::int64_t q = row[6].toInt64();
        // Each test on its own: a line meeting two of them counts twice.
        std::int64_t d = 0;
        // Surplus lines are left out here because a test below counts them. A transfer of 3 pieces
        // adds 3 at the receiving warehouse and takes 3 at the sending one; with the same
        // warehouse on both sides it comes to 0.
        if ((is(kind, codes::kKindPurchase) || is(kind, codes::kKindTransfer)) && is(to, w)
            && !from.isNull() && from.toString() != codes::kFromSurplus)
            d += q;
        if ((is(kind, codes::kKindSale) || is(kind, codes::kKindTransfer)) && is(from, w))
            d -= q;
        // Both shortage and surplus lines name the warehouse as the receiver, so the sender
        // decides the sign. A count of 5 against 8 stored as 3 on a shortage line brings the cell
        // back to 5; a cell found at 9 on that line is stored as -1, and subtracting it gives 9.
        if (is(from, codes::kFromShortage) && is(to, w))
            d -= q;
        if (is(from, codes::kFromSurplus) && is(to, w))
            d += q;
        cells.add(row[4], row[5], d);
    }
    cells.apply(grid, false);
    Shared.CurrentControl = nullptr;
}

void FillLineSizeGrid()
{
    forms::FlexGrid& grid = currentGrid();
    db::Connection& c = mainDb();
    // Number, item and code must all match, so a selected code belonging to another invoice finds
    // nothing.
    const db::Recordset line = c.query(
        QStringLiteral("SELECT \"Строка\" FROM \"Отчет\" WHERE \"Номер\" = ? AND \"Наименование\" = ? AND \"Код\" = ? "
                       "LIMIT 1"),
        {Shared.DocumentNumber, Shared.ItemName, Shared.SelectedLineCode});
    if (line.RecordCount() == 0) {
        forms::MsgBox(kNoInformation, forms::vbExclamation);
        Shared.CurrentControl = nullptr;
        return;
    }
    // The history is keyed by Строка, not by the Код that selects the line, hence this extra
    // lookup.
    Shared.RecordNo = line.Fields(0).toInt();
    const db::Recordset history = c.query(
        QStringLiteral("SELECT \"Рост\", \"Размер\", \"Кво\" FROM \"ИсторияR\" WHERE \"Номер\" = ? ORDER BY \"Ключ\""),
        {line.Fields(0)});
    CellChanges cells(grid);
    for (const auto& row : history.rows())
        if (!row[2].isNull())
            cells.add(row[0], row[1], row[2].toInt64());
    // A write-off invoice shows what went out of the warehouse as negative.
    cells.apply(grid, Shared.ToParty == codes::kFromShortage);
    Shared.CurrentControl = nullptr;
}

void RedrawSizeGridStock(forms::FlexGrid& grid, const QString& warehouse)
{
    // Takes copies when declared, before the assignments below, and puts them back on leaving the
    // function, also when a step throws. The control is held by a guarded pointer, so a widget
    // destroyed meanwhile comes back as null.
    struct Kept {
        QString warehouse = Shared.CurrentWarehouse;
        QPointer<QWidget> control = Shared.CurrentControl;
        int recordNo = Shared.RecordNo, height = Shared.SizeGridHeight, width = Shared.SizeGridWidth;
        ~Kept()
        {
            Shared.CurrentWarehouse = warehouse;
            Shared.CurrentControl = control;
            Shared.RecordNo = recordNo;
            Shared.SizeGridHeight = height;
            Shared.SizeGridWidth = width;
        }
    } kept;
    Shared.CurrentWarehouse = warehouse;
    Shared.CurrentControl = &grid;
    BuildSizeGrid();
    // Set a second time because BuildSizeGrid has just cleared it.
    Shared.CurrentControl = &grid;
    ComputeSizeGridStock();
}
