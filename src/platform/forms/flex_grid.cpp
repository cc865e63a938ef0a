/*
 * A scrollable grid of text cells, painted straight onto the viewport of a Qt scroll area and
 * scrolled by whole rows and columns. The cells lie row by row in one vector that resizeStore
 * rebuilds when a count changes. topRow_ and leftCol_ name the first cell after the fixed ones;
 * painting, hit testing and cellRect walk from them, updateScrollBars copies them to the bars and
 * scrollContentsBy reads them back. Arrow keys, clicks and setRow or setCol meet in moveCurrent,
 * which raises the cell events. A change of counts or sizes must be followed by updateScrollBars.
 */
#include "platform/forms/flex_grid.h"

#include "platform/forms/keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <stdexcept>

namespace forms {

namespace {
constexpr int kDefaultColTwips = 960;
constexpr int kDefaultRowTwips = 240;
// Bits of Cell::flags. A bit, not a special colour value, tells that a cell has a colour of its
// own, so every colour number stays usable.
constexpr quint8 kHasBack = 1, kHasFore = 2, kBold = 4;



bool looksNumeric(const QString& s)
{
    bool ok = false;
    QString t = s.trimmed();
    t.remove(QChar(0x00A0)).remove(QChar(' ')).remove(QChar(0x20BD));
    t.replace(QChar(','), QChar('.'));
    t.toDouble(&ok);
    return ok;
}
} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and mouseRow_ and mouseCol_
    // would lag behind the pointer.
    setMouseTracking(true);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent fills the whole exposed area itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    // rows_ and cols_ already hold their starting values here, while the cell store and the size
    // arrays are still empty; this brings them into step.
    resizeStore(rows_, cols_);
}

// Rebuilds the store for new counts, keeping the cells that exist in both the old and the new
// grid. It leaves the fixed counts, current cell and scroll position alone, so the callers must
// clamp those afterwards.
void FlexGrid::resizeStore(int rows, int cols)
{
    // Dividing instead of multiplying keeps the check itself from overflowing. With 200 columns
    // the limit is 134217727 / 200 = 671088 rows. The max avoids a division by zero when there are
    // no columns.
    if (rows < 0 || cols < 0 || rows > 0x7FFFFFF / std::max(1, cols))
        throw std::out_of_range("недопустимое значение свойства");
    // The new store is allocated before anything is changed, so a failed allocation leaves the
    // grid as it was.
    std::vector<Cell> next(std::size_t(rows) * std::size_t(cols));
    const int keepRows = std::min(rows, rows_), keepCols = std::min(cols, cols_);
    // On the call from the constructor the counts are set but there are no cells yet to move;
    // without this test the loop would read an empty vector.
    if (!cells_.empty())
        for (int r = 0; r < keepRows; ++r)
            for (int c = 0; c < keepCols; ++c)
                next[std::size_t(r) * cols + c] = std::move(cells_[std::size_t(r) * cols_ + c]);
    // From here the old store is gone. rows_ and cols_ change last because the copy above needs
    // the old cols_ to find a cell's old place.
    cells_ = std::move(next);
    // -1 stands for the default size, so added columns and rows start with it while the kept ones
    // retain theirs.
    colWidths_.resize(cols, -1);
    colAlign_.resize(cols, flexAlignGeneral);
    rowHeights_.resize(rows, -1);
    rows_ = rows;
    cols_ = cols;
}

// Resets the contents and own formatting of all cells, fixed ones included. Counts, sizes, column
// alignments, the current cell and the scroll position stay.
void FlexGrid::Clear()
{
    for (auto& c : cells_)
        c = Cell{};
    viewport()->update();
}

// Example: with 10 rows, 1 of them fixed, and row_ 9, setRows(5) puts row_ at 4. With n 0 the
// lower bound is -1 and the upper 0, so row_ 9 becomes 0 although no such row exists; calls that
// need the current cell then throw until rows are added.
void FlexGrid::setRows(int n)
{
    if (n < 0)
        throw std::out_of_range("Недопустимое значение свойства Rows");
    resizeStore(n, cols_);
    // Fewer rows than fixed ones take the fixed rows down with them (0 empties the grid).
    fixedRows_ = std::min(fixedRows_, n);
    // The current cell follows into the grid as the classic one does, without events.
    row_ = std::clamp(row_, std::min(fixedRows_, n - 1), std::max(0, n - 1));
    // maxTopRow depends on the new counts, so this must follow them. The lower bound must not
    // exceed the upper one, or std::clamp is undefined.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    updateScrollBars();
    viewport()->update();
}

// The column counterpart of setRows, likewise without cell events or Scroll. A changed column
// count shifts the index of every cell from the second row on, which is why resizeStore moves the
// cells one by one.
void FlexGrid::setCols(int n)
{
    if (n < 0)
        throw std::out_of_range("Недопустимое значение свойства Cols");
    resizeStore(rows_, n);
    fixedCols_ = std::min(fixedCols_, n);
    col_ = std::clamp(col_, std::min(fixedCols_, n - 1), std::max(0, n - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, maxLeftCol()));
    updateScrollBars();
    viewport()->update();
}

// Pushes the current and the top row out of the newly fixed area without raising events: with n 1
// a row_ of 0 becomes 1, if there is a second row. Lowering the count leaves both where they are.
// All rows may be fixed; then row_ stops at the last one.
void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || n > rows_)
        throw std::out_of_range("Недопустимое значение свойства FixedRows");
    fixedRows_ = n;
    row_ = std::clamp(std::max(row_, n), 0, std::max(0, rows_ - 1));
    topRow_ = std::clamp(std::max(topRow_, n), 0, std::max(0, rows_ - 1));
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > cols_)
        throw std::out_of_range("Недопустимое значение свойства FixedCols");
    fixedCols_ = n;
    col_ = std::clamp(std::max(col_, n), 0, std::max(0, cols_ - 1));
    leftCol_ = std::clamp(std::max(leftCol_, n), 0, std::max(0, cols_ - 1));
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= cols_)
        throw std::out_of_range("Индекс столбца вне диапазона");
    return colWidths_[col] < 0 ? kDefaultColTwips : colWidths_[col];
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_)
        throw std::out_of_range("Индекс столбца вне диапазона");
    // Any negative width is stored as -1 and means the default. Zero is kept as it is and hides
    // the column: painting skips it and colAt does not return it.
    colWidths_[col] = twips < 0 ? -1 : twips;
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= rows_)
        throw std::out_of_range("Индекс строки вне диапазона");
    return rowHeights_[row] < 0 ? kDefaultRowTwips : rowHeights_[row];
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows_)
        throw std::out_of_range("Индекс строки вне диапазона");
    // As with columns, a negative height restores the default and zero hides the row.
    rowHeights_[row] = twips < 0 ? -1 : twips;
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::colPixels(int col) const { return twipsToPixels(ColWidth(col)); }
int FlexGrid::rowPixels(int row) const { return twipsToPixels(RowHeight(row)); }

void FlexGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw std::out_of_range("Индекс вне допустимого диапазона");
}

// Both versions check the indexes first, since a column past the end would otherwise silently land
// in the next row of the flat vector.
FlexGrid::Cell& FlexGrid::cell(int row, int col)
{
    checkCell(row, col);
    return cells_[std::size_t(row) * cols_ + col];
}
const FlexGrid::Cell& FlexGrid::cell(int row, int col) const
{
    checkCell(row, col);
    return cells_[std::size_t(row) * cols_ + col];
}

QString FlexGrid::TextMatrix(int row, int col) const { return cell(row, col).text; }

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    cell(row, col).text = text;
    // With redraw off the whole grid is repainted when it is turned on again.
    if (!updatesEnabled())
        return;
    // A cell scrolled out of view has an empty rectangle and needs no repaint.
    const QRect r = cellRect(row, col);
    if (!r.isEmpty())
        viewport()->update(r);
}

// The one place where the current cell moves with events. LeaveCell runs while row_ and col_ still
// name the old cell; EnterCell and RowColChange run when they name the new one. Moving to the same
// cell raises nothing.
void FlexGrid::moveCurrent(int row, int col)
{
    checkCell(row, col);
    if (row == row_ && col == col_)
        return;
    LeaveCell.fire();
    row_ = row;
    col_ = col;
    viewport()->update();
    EnterCell.fire();
    RowColChange.fire();
}

// Keeps the column. Setting the row and then the column is two moves, so the events also run for
// the cell in between, at the new row and the old column.
void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rows_)
        throw std::out_of_range("Недопустимое значение свойства Row");
    moveCurrent(row, col_);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= cols_)
        throw std::out_of_range("Недопустимое значение свойства Col");
    moveCurrent(row_, col);
}

// Height in pixels of the fixed rows, which is where the scrolled rows begin.
int FlexGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows_ && r < rows_; ++r)
        h += rowPixels(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_ && c < cols_; ++c)
        w += colPixels(c);
    return w;
}

// Example: 10 rows of 16 px, 1 fixed, in a 100 px view leave 84 px. Rows 9 to 5 take 80 px, row 4
// no longer fits, so the answer is 5. When even the last row is too tall, the min brings the
// result back to that row.
int FlexGrid::maxTopRow() const
{
    // The last top row that still fills the view from the bottom up.
    const int avail = viewport()->height() - fixedHeight();
    int r = rows_ - 1, used = 0;
    while (r >= fixedRows_ && used + rowPixels(r) <= avail) {
        used += rowPixels(r);
        --r;
    }
    return std::max(fixedRows_, std::min(rows_ - 1, r + 1));
}

// The same walk as maxTopRow, from the last column leftwards.
int FlexGrid::maxLeftCol() const
{
    const int avail = viewport()->width() - fixedWidth();
    int c = cols_ - 1, used = 0;
    while (c >= fixedCols_ && used + colPixels(c) <= avail) {
        used += colPixels(c);
        --c;
    }
    return std::max(fixedCols_, std::min(cols_ - 1, c + 1));
}

// An index outside the grid throws, but one inside it is pulled into the scrollable range: a fixed
// row gives the first row after the fixed ones, a row near the end gives maxTopRow. Scroll runs
// only when the top row really changes.
void FlexGrid::setTopRow(int row)
{
    if (row < 0 || row >= rows_)
        throw std::out_of_range("Недопустимое значение свойства TopRow");
    const int t = std::clamp(row, fixedRows_, std::max(fixedRows_, maxTopRow()));
    if (t == topRow_)
        return;
    topRow_ = t;
    updateScrollBars();
    viewport()->update();
    Scroll.fire();
}

void FlexGrid::setLeftCol(int col)
{
    if (col < 0 || col >= cols_)
        throw std::out_of_range("Недопустимое значение свойства LeftCol");
    const int l = std::clamp(col, fixedCols_, std::max(fixedCols_, maxLeftCol()));
    if (l == leftCol_)
        return;
    leftCol_ = l;
    updateScrollBars();
    viewport()->update();
    Scroll.fire();
}

// Copies the scroll position to the bars, whose values count rows and columns from the first one
// that is not fixed, not pixels: with 1 fixed row and topRow_ 5 the value is 4.
void FlexGrid::updateScrollBars()
{
    // setRange and setValue can both lead into scrollContentsBy. Without the flag a range change
    // could overwrite topRow_ or leftCol_ halfway through, and Scroll would run for a change made
    // by code.
    syncingScroll_ = true;
    const int maxTop = maxTopRow();
    verticalScrollBar()->setRange(0, std::max(0, maxTop - fixedRows_));
    // A page is the number of default-height rows in the view, at least 1; custom heights and
    // fixed rows are not counted. PageUp and PageDown use the same step.
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, twipsToPixels(kDefaultRowTwips))));
    verticalScrollBar()->setValue(topRow_ - fixedRows_);
    const int maxLeft = maxLeftCol();
    horizontalScrollBar()->setRange(0, std::max(0, maxLeft - fixedCols_));
    horizontalScrollBar()->setPageStep(1);
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    syncingScroll_ = false;
}

// Qt calls this when a bar's value changes. The pixel offsets are of no use as rows and columns
// differ in size, so the position is read from the bars and the whole viewport repainted.
void FlexGrid::scrollContentsBy(int, int)
{
    if (syncingScroll_)
        return;
    const int t = verticalScrollBar()->value() + fixedRows_;
    const int l = horizontalScrollBar()->value() + fixedCols_;
    if (t != topRow_ || l != leftCol_) {
        topRow_ = std::min(t, std::max(0, rows_ - 1));
        leftCol_ = std::min(l, std::max(0, cols_ - 1));
        viewport()->update();
        Scroll.fire();
    }
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A taller or wider view holds more, which lowers the last useful top row and left column;
    // clamping keeps the view filled. No Scroll is raised here.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, maxLeftCol()));
    updateScrollBars();
}

QSize FlexGrid::sizeHint() const { return {twipsToPixels(kDefaultColTwips * 2) + 4, twipsToPixels(kDefaultRowTwips * 2) + 4}; }

// Finds the row at a viewport height: fixed rows first, then those from topRow_ on. With a fixed
// row and scrolled rows of 16 px and topRow_ 5, y 20 gives row 5. The result is -1 above the view
// or below the last row, and a row of zero height is never hit.
int FlexGrid::rowAt(int y) const
{
    if (y < 0)
        return -1;
    int top = 0;
    for (int r = 0; r < fixedRows_ && r < rows_; ++r) {
        const int h = rowPixels(r);
        if (y < top + h)
            return r;
        top += h;
    }
    for (int r = topRow_; r < rows_ && top <= y; ++r) {
        const int h = rowPixels(r);
        if (y < top + h)
            return r;
        top += h;
    }
    return -1;
}

int FlexGrid::colAt(int x) const
{
    if (x < 0)
        return -1;
    int left = 0;
    for (int c = 0; c < fixedCols_ && c < cols_; ++c) {
        const int w = colPixels(c);
        if (x < left + w)
            return c;
        left += w;
    }
    for (int c = leftCol_; c < cols_ && left <= x; ++c) {
        const int w = colPixels(c);
        if (x < left + w)
            return c;
        left += w;
    }
    return -1;
}

// The cell's place in viewport pixels, or an empty rectangle when it is outside the grid or
// scrolled past the fixed part. Rows far below the view also give an empty one, which keeps the
// walk short in a long grid. Columns have no such stop, so a cell to the right of the view gets a
// rectangle outside it.
QRect FlexGrid::cellRect(int row, int col) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return {};
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r)
            y += rowPixels(r);
    } else {
        if (row < topRow_)
            return {};
        y = fixedHeight();
        for (int r = topRow_; r < row; ++r) {
            y += rowPixels(r);
            if (y > viewport()->height())
                return {};
        }
    }
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c)
            x += colPixels(c);
    } else {
        if (col < leftCol_)
            return {};
        x = fixedWidth();
        for (int c = leftCol_; c < col; ++c)
            x += colPixels(c);
    }
    return QRect(x, y, colPixels(col), rowPixels(row));
}

// Scrolls as little as needed to show the cell, each direction on its own; fixed rows and columns
// are always in place and are skipped. It goes through setTopRow and setLeftCol, so Scroll may
// run.
void FlexGrid::ensureVisible(int row, int col)
{
    if (row >= fixedRows_ && row < rows_) {
        if (row < topRow_) {
            setTopRow(row);
        } else {
            const int avail = viewport()->height() - fixedHeight();
            int used = 0;
            for (int r = topRow_; r <= row; ++r)
                used += rowPixels(r);
            if (used > avail) {
                // The row lies too low, so go up from it while the rows above still fit; it ends
                // at the bottom of the view. With 84 px, rows of 16 px and target row 8, rows 8 to
                // 4 take 80 px and row 4 becomes the top. A row taller than the view becomes the
                // top row itself.
                int t = row, h = rowPixels(row);
                while (t > fixedRows_ && h + rowPixels(t - 1) <= avail)
                    h += rowPixels(--t);
                setTopRow(t);
            }
        }
    }
    if (col >= fixedCols_ && col < cols_) {
        if (col < leftCol_) {
            setLeftCol(col);
        } else {
            const int avail = viewport()->width() - fixedWidth();
            int used = 0;
            for (int c = leftCol_; c <= col; ++c)
                used += colPixels(c);
            if (used > avail) {
                int l = col, w = colPixels(col);
                while (l > fixedCols_ && w + colPixels(l - 1) <= avail)
                    w += colPixels(--l);
                setLeftCol(l);
            }
        }
    }
}

// Not const: it first scrolls the current cell into view, which may raise Scroll. The viewport's
// offset is added so that the result counts from the grid's own corner, as the mouse events do.
int FlexGrid::CellTop()
{
    ensureVisible(row_, col_);
    const QRect r = cellRect(row_, col_);
    return int(pixelsToTwips(viewport()->y() + (r.isNull() ? 0 : r.top())));
}

int FlexGrid::CellLeft()
{
    ensureVisible(row_, col_);
    const QRect r = cellRect(row_, col_);
    return int(pixelsToTwips(viewport()->x() + (r.isNull() ? 0 : r.left())));
}

// These read the current column and row, so they throw when the grid has none.
int FlexGrid::CellWidth() const { return ColWidth(col_); }
int FlexGrid::CellHeight() const { return RowHeight(row_); }

int FlexGrid::ColAlignment(int col) const
{
    if (col < 0 || col >= cols_)
        throw std::out_of_range("Индекс столбца вне диапазона");
    return colAlign_[col];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    if (col < 0 || col >= cols_)
        throw std::out_of_range("Индекс столбца вне диапазона");
    // The codes run without gaps from flexAlignLeftTop to flexAlignGeneral; paintEvent takes them
    // apart by arithmetic and relies on this range.
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        throw std::out_of_range("Недопустимое значение свойства ColAlignment");
    colAlign_[col] = alignment;
    viewport()->update();
}

// A cell's own colour wins; otherwise the fixed or the ordinary background applies. Text colour
// has no separate default for fixed cells.
OleColor FlexGrid::CellBackColorAt(int row, int col) const
{
    const Cell& c = cell(row, col);
    if (c.flags & kHasBack)
        return c.back;
    return (row < fixedRows_ || col < fixedCols_) ? backColorFixed_ : backColor_;
}

OleColor FlexGrid::CellForeColorAt(int row, int col) const
{
    const Cell& c = cell(row, col);
    return (c.flags & kHasFore) ? c.fore : foreColor_;
}

OleColor FlexGrid::CellBackColor() const { return CellBackColorAt(row_, col_); }
OleColor FlexGrid::CellForeColor() const { return CellForeColorAt(row_, col_); }
bool FlexGrid::CellFontBold() const { return CellFontBoldAt(row_, col_); }
bool FlexGrid::CellFontBoldAt(int row, int col) const { return cell(row, col).flags & kBold; }

void FlexGrid::setCellBackColorAt(int row, int col, OleColor colour)
{
    Cell& c = cell(row, col);
    c.back = colour;
    c.flags |= kHasBack;
    // For a cell out of view the rectangle is empty and update does nothing; the colour shows once
    // the cell is scrolled in.
    viewport()->update(cellRect(row, col));
}

void FlexGrid::setCellForeColorAt(int row, int col, OleColor colour)
{
    Cell& c = cell(row, col);
    c.fore = colour;
    c.flags |= kHasFore;
    viewport()->update(cellRect(row, col));
}

void FlexGrid::setCellFontBoldAt(int row, int col, bool bold)
{
    Cell& c = cell(row, col);
    c.flags = bold ? (c.flags | kBold) : (c.flags & ~kBold);
    viewport()->update(cellRect(row, col));
}

void FlexGrid::setCellBackColor(OleColor colour) { setCellBackColorAt(row_, col_, colour); }
void FlexGrid::setCellForeColor(OleColor colour) { setCellForeColorAt(row_, col_, colour); }
void FlexGrid::setCellFontBold(bool bold) { setCellFontBoldAt(row_, col_, bold); }

void FlexGrid::setBackColor(OleColor c) { backColor_ = c; viewport()->update(); }
void FlexGrid::setForeColor(OleColor c) { foreColor_ = c; viewport()->update(); }
void FlexGrid::setBackColorFixed(OleColor c) { backColorFixed_ = c; viewport()->update(); }
void FlexGrid::setBackColorBkg(OleColor c) { backColorBkg_ = c; viewport()->update(); }

// Only Qt's pixel geometry is stored. Twips are converted on each call, so a value read back may
// differ from the one set by the rounding to whole pixels.
int FlexGrid::Left() const { return int(pixelsToTwips(x())); }
int FlexGrid::Top() const { return int(pixelsToTwips(y())); }
int FlexGrid::Width() const { return int(pixelsToTwips(width())); }
int FlexGrid::Height() const { return int(pixelsToTwips(height())); }
void FlexGrid::setLeft(int t) { move(twipsToPixels(t), y()); }
void FlexGrid::setTop(int t) { move(x(), twipsToPixels(t)); }
void FlexGrid::setWidth(int t) { resize(twipsToPixels(t), height()); }
void FlexGrid::setHeight(int t) { resize(width(), twipsToPixels(t)); }
void FlexGrid::Move(int l, int t, int w, int h) { moveTwips(this, l, t, w, h); }

// Fills the exposed area with the background colour, which stays visible beyond the last row and
// column, then paints the fixed rows and the rows from topRow_ on over it.
void FlexGrid::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    const QRect clip = e->rect();
    p.fillRect(clip, toQColor(backColorBkg_));
    const QColor lines = toQColor(vbButtonShadow);
    const QColor fixedLines = toQColor(vbWindowText);
    const QFont base = font();
    QFont bold = base;
    bold.setBold(true);
    const int vh = viewport()->height(), vw = viewport()->width();

    // Paints one row at height y, leaving out hidden rows and those outside the exposed area.
    auto paintRow = [&](int r, int y) {
        const int h = rowPixels(r);
        if (h <= 0 || y + h < clip.top() || y > clip.bottom())
            return;
        auto paintCell = [&](int c, int x) {
            const int w = colPixels(c);
            if (w <= 0)
                return;
            const QRect rect(x, y, w, h);
            if (!rect.intersects(clip))
                return;
            // Read without a check: the loops that call this keep r and c inside the grid.
            const Cell& cl = cells_[std::size_t(r) * cols_ + c];
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            p.fillRect(rect, toQColor(CellBackColorAt(r, c)));
            p.setPen(fixed ? fixedLines : lines);
            // Each cell draws only its right and bottom lines; its left and top ones belong to the
            // neighbours, so no line is drawn twice.
            p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            if (!cl.text.isEmpty()) {
                p.setFont((cl.flags & kBold) ? bold : base);
                p.setPen(toQColor(CellForeColorAt(r, c)));
                // General alignment is settled here for each cell: numbers go right, other text
                // and all fixed cells left.
                int a = colAlign_[c];
                if (a == flexAlignGeneral)
                    a = (!fixed && looksNumeric(cl.text)) ? flexAlignRightCenter : flexAlignLeftCenter;
                // The nine codes run in threes: the group gives the side, the remainder the
                // height. Code 7 is above 5, so right, and 7 % 3 = 1, so centred vertically.
                const Qt::Alignment horiz = a <= 2 ? Qt::AlignLeft : a <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
                const Qt::Alignment vert = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
                p.drawText(rect.adjusted(2, 0, -3, -1), int(horiz | vert) | Qt::TextSingleLine, cl.text);
            }
            // The dotted frame depends on the focus, which is why both focus events repaint the
            // viewport.
            if (r == row_ && c == col_ && hasFocus()) {
                QPen pen(toQColor(vbWindowText));
                pen.setStyle(Qt::DotLine);
                p.setPen(pen);
                p.drawRect(rect.adjusted(1, 1, -2, -2));
            }
        };
        int x = 0;
        for (int c = 0; c < fixedCols_ && c < cols_; ++c) {
            paintCell(c, x);
            x += colPixels(c);
        }
        // The first column cut off by the right edge is still painted; the loop ends with the one
        // that would start beyond it.
        for (int c = leftCol_; c < cols_ && x < vw; ++c) {
            paintCell(c, x);
            x += colPixels(c);
        }
    };

    int y = 0;
    for (int r = 0; r < fixedRows_ && r < rows_; ++r) {
        paintRow(r, y);
        y += rowPixels(r);
    }
    // Only the rows in view are touched, so a grid of any length paints at once.
    for (int r = topRow_; r < rows_ && y < vh; ++r) {
        paintRow(r, y);
        y += rowPixels(r);
    }
}

// Every mouse handler calls this before raising its events, so that handlers find the cell under
// the pointer. Either index is -1 when the pointer is off the cells.
void FlexGrid::noteMouse(const QPoint& p)
{
    mouseRow_ = rowAt(p.y());
    mouseCol_ = colAt(p.x());
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    noteMouse(e->position().toPoint());
    QAbstractScrollArea::mouseMoveEvent(e);
}

// The order matters to handlers: the cell under the pointer is noted, the focus taken, the current
// cell moved and only then MouseDown raised. A press beyond the last row or column gives -1, which
// fails the test against the fixed counts, so the current cell stays.
void FlexGrid::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    noteMouse(pos);
    setFocus(Qt::MouseFocusReason);
    // Every button but the right one moves the current cell, before MouseDown; fixed cells are
    // not chosen.
    if (e->button() != Qt::RightButton && mouseRow_ >= fixedRows_ && mouseCol_ >= fixedCols_)
        guarded([&] { moveCurrent(mouseRow_, mouseCol_); });
    const QPoint at = pos + viewport()->pos(); // the events count from the grid's own corner
    MouseDown.fire(buttonOf(e->button()), shiftOf(e->modifiers()), pixelsToTwips(at.x()), pixelsToTwips(at.y()));
    e->accept();
}

// Click follows MouseUp on any release of the left button, wherever the pointer is by then.
void FlexGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    noteMouse(pos);
    const QPoint at = pos + viewport()->pos();
    MouseUp.fire(buttonOf(e->button()), shiftOf(e->modifiers()), pixelsToTwips(at.x()), pixelsToTwips(at.y()));
    if (e->button() == Qt::LeftButton)
        Click.fire();
    e->accept();
}

// Qt sends this in place of the second press, so a double click raises MouseDown, MouseUp, Click,
// DblClick, MouseUp, Click. The first press has already moved the current cell.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    noteMouse(e->position().toPoint());
    DblClick.fire();
    e->accept();
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    // KeyDown gets the code by reference and setting it to 0 swallows the key. Another code does
    // not change the movement, since the switch below reads the Qt key.
    int code = classicKeyCode(e);
    if (code) {
        KeyDown.fire(code, shiftOf(e->modifiers()));
        if (code == 0)
            return;
    }
    // Read only after KeyDown, whose handler may have moved the current cell or changed the
    // counts.
    int r = row_, c = col_;
    switch (e->key()) {
    case Qt::Key_Up: r = std::max(fixedRows_, r - 1); break;
    case Qt::Key_Down: r = std::min(rows_ - 1, r + 1); break;
    case Qt::Key_Left: c = std::max(fixedCols_, c - 1); break;
    case Qt::Key_Right: c = std::min(cols_ - 1, c + 1); break;
    case Qt::Key_Home: c = fixedCols_; break;
    case Qt::Key_End: c = cols_ - 1; break;
    case Qt::Key_PageUp: r = std::max(fixedRows_, r - verticalScrollBar()->pageStep()); break;
    case Qt::Key_PageDown: r = std::min(rows_ - 1, r + verticalScrollBar()->pageStep()); break;
    // Only keys that do not move the current cell reach KeyPress, and only when they have a
    // character code.
    default: {
        int ch = classicCharCode(e);
        if (ch)
            KeyPress.fire(ch);
        e->accept();
        return;
    }
    }
    // In an empty grid the limits above yield -1, for example min(rows_ - 1, r + 1) with no rows,
    // so no move may be tried.
    if (rows_ > 0 && cols_ > 0 && (r != row_ || c != col_)) {
        guarded([&] { moveCurrent(r, c); });
        // Uses row_ and col_ rather than r and c, because a handler of the cell events may have
        // moved on to another cell.
        ensureVisible(row_, col_);
    }
    e->accept();
}

void FlexGrid::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
    GotFocus.fire();
}

void FlexGrid::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
    // The frame is repainted on every loss of focus, but LostFocus runs only for the reasons that
    // losesFocus accepts.
    if (losesFocus(e->reason()))
        LostFocus.fire();
}

} // namespace forms
