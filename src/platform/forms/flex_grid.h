#pragma once
// The classic flex grid: a custom-painted grid of text cells, fast at 32767 rows.

#include "platform/forms/keys.h"
#include "platform/forms/geometry.h"
#include "platform/forms/guard.h"

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

namespace forms {

// Mouse buttons and shift state as the classic events pass them.

// Column alignments (the classic codes).
enum FlexAlignment : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9, // text left, numbers right
};

class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Empties every cell's text and formatting; the size stays.
    void Clear();

    int Rows() const { return rows_; }
    void setRows(int n);
    int Cols() const { return cols_; }
    void setCols(int n);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    // Twips; a width of 0 hides the column. -1 restores the default.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // Out-of-range cells throw std::out_of_range, as the classic grid raises its error.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }

    // Setting the current cell from code raises LeaveCell, then RowColChange, when it changes.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);

    // The first scrollable row shown at the top.
    int TopRow() const { return topRow_; }
    void setTopRow(int row);
    int LeftCol() const { return leftCol_; }
    void setLeftCol(int col);

    // Position and size of the current cell in twips inside the grid (brought into view first).
    int CellTop();
    int CellLeft();
    int CellWidth() const;
    int CellHeight() const;

    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // Formatting of the current cell.
    OleColor CellBackColor() const;
    void setCellBackColor(OleColor colour);
    OleColor CellForeColor() const;
    void setCellForeColor(OleColor colour);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    // The same for any cell.
    void setCellBackColorAt(int row, int col, OleColor colour);
    void setCellForeColorAt(int row, int col, OleColor colour);
    void setCellFontBoldAt(int row, int col, bool bold);
    OleColor CellBackColorAt(int row, int col) const;
    OleColor CellForeColorAt(int row, int col) const;
    bool CellFontBoldAt(int row, int col) const;

    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor c);
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c);
    OleColor BackColorFixed() const { return backColorFixed_; }
    void setBackColorFixed(OleColor c);
    OleColor BackColorBkg() const { return backColorBkg_; }
    void setBackColorBkg(OleColor c);

    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on) { setEnabled(on); }
    bool Visible() const { return !isHidden(); }
    // Off while a long fill runs: the grid paints once when it is switched back on.
    bool Redraw() const { return updatesEnabled(); }
    void setRedraw(bool on) { setUpdatesEnabled(on); if (on) viewport()->update(); }

    // Geometry in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top, int width, int height);

    // The cell under the mouse at the last mouse event (-1 outside the cells).
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // Cell under a point of the viewport, in pixels; -1 when none.
    int rowAt(int y) const;
    int colAt(int x) const;
    // Rectangle of a cell in viewport pixels (empty when not in view).
    QRect cellRect(int row, int col) const;

    // Events: button, shift, x and y in twips.
    Event<int, int, double, double> MouseDown;
    Event<int, int, double, double> MouseUp;
    Event<> Click;
    Event<> DblClick;
    Event<int&> KeyPress;      // character code; set to 0 to swallow
    Event<int&, int> KeyDown;  // key code, shift; set to 0 to swallow
    Event<> LeaveCell;         // before the current cell changes
    Event<> EnterCell;         // after, before RowColChange
    Event<> RowColChange;      // after it has changed
    Event<> LostFocus;
    Event<> GotFocus;
    Event<> Scroll;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize sizeHint() const override;

private:
    struct Cell {
        QString text;
        OleColor back = 0;
        OleColor fore = 0;
        quint8 flags = 0; // 1 back set, 2 fore set, 4 bold
    };
    Cell& cell(int row, int col);
    const Cell& cell(int row, int col) const;
    void checkCell(int row, int col) const;
    void resizeStore(int rows, int cols);
    void moveCurrent(int row, int col);
    void ensureVisible(int row, int col);
    void updateScrollBars();
    int colPixels(int col) const;
    int rowPixels(int row) const;
    int fixedHeight() const;
    int fixedWidth() const;
    int maxTopRow() const;
    int maxLeftCol() const;
    void noteMouse(const QPoint& p);

    int rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 1, col_ = 1, topRow_ = 1, leftCol_ = 1;
    int mouseRow_ = -1, mouseCol_ = -1;
    std::vector<Cell> cells_; // row-major, rows_ * cols_
    std::vector<int> colWidths_; // twips, -1 default
    std::vector<int> rowHeights_; // twips, -1 default
    std::vector<int> colAlign_;
    OleColor backColor_ = vbWindowBackground, foreColor_ = vbWindowText;
    OleColor backColorFixed_ = vbButtonFace, backColorBkg_ = vbApplicationWorkspace;
    bool syncingScroll_ = false;
};

} // namespace forms
