/*
 * Drives a FlexGrid through its setters and through simulated mouse and keyboard input, then
 * checks events, stored text, scrolling and painted pixels. Most tests share a fixture whose
 * handlers write to one log, so the log shows both which events came and which cell was current at
 * that moment. Tests that care about later events alone clear the log first. The last two tests
 * build their own grid, one for speed at a large size and one for colours in a rendered image.
 */
#include "platform/forms/flex_grid.h"
#include "platform/forms/message_box.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <stdexcept>

using forms::FlexGrid;

namespace {

// A grid of 100 rows and 4 columns with one fixed row and column, shown at 400 x 200 pixels.
struct GridFixture : ::testing::Test {
    void SetUp() override
    {
        grid.resize(400, 200);
        grid.setRows(100);
        grid.setCols(4);
        // The text names its own cell, so "2:1" found later proves that the cell kept its place.
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                grid.setTextMatrix(r, c, QStringLiteral("%1:%2").arg(r).arg(c));
        grid.show();
        // Connected after the grid is filled, so the log begins with what a test does. The
        // handlers read Row and Col while the event runs: LeaveCell still sees the old cell,
        // RowColChange already sees the new one.
        grid.LeaveCell.connect([this] { log << QStringLiteral("Leave %1,%2").arg(grid.Row()).arg(grid.Col()); });
        grid.RowColChange.connect([this] { log << QStringLiteral("Change %1,%2").arg(grid.Row()).arg(grid.Col()); });
        // Row is the current cell and MouseRow the one under the pointer. Logging both shows
        // whether the click moved the current cell before the event.
        grid.MouseDown.connect([this](int button, int, double, double) {
            log << QStringLiteral("Down %1 row %2 mouse %3,%4")
                       .arg(button).arg(grid.Row()).arg(grid.MouseRow()).arg(grid.MouseCol());
        });
    }
    // Gives viewport coordinates, which is why the clicks are sent to grid.viewport() and not to
    // the grid.
    QPoint centreOf(int row, int col) const { return grid.cellRect(row, col).center(); }

    FlexGrid grid;
    QStringList log;
};

} // namespace

TEST_F(GridFixture, LeaveCellComesBeforeRowColChangeFromCodeAndFromClicks)
{
    grid.setRow(3);
    grid.setCol(2);
    grid.setRow(3); // unchanged: no events
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(5, 1));
    // The current cell starts at (1, 1), the first after the fixed row and column. Setting row and
    // column from code gives two pairs of events; the click changes both at once and gives one
    // pair, followed by MouseDown.
    EXPECT_EQ(log, (QStringList{"Leave 1,1", "Change 3,1", "Leave 3,1", "Change 3,2", "Leave 3,2", "Change 5,1",
                                "Down 1 row 5 mouse 5,1"}));
    EXPECT_EQ(grid.Row(), 5);
}

TEST_F(GridFixture, RightClickReportsTheCellButKeepsTheCurrentRow)
{
    grid.setRow(2);
    log.clear();
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centreOf(6, 3));
    EXPECT_EQ(log, QStringList{"Down 2 row 2 mouse 6,3"});
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
}

TEST_F(GridFixture, ClickOnAFixedCellDoesNotMoveTheCurrentCell)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(0, 2));
    // The pointer is over (0, 2) but the row stays 1, and there is neither LeaveCell nor
    // RowColChange.
    EXPECT_EQ(log, QStringList{"Down 1 row 1 mouse 0,2"});
}

TEST_F(GridFixture, ArrowKeysMoveTheCellAndOtherKeysArriveAsKeyPress)
{
    std::vector<int> pressed, down;
    grid.KeyPress.connect([&](int& k) { pressed.push_back(k); });
    grid.KeyDown.connect([&](int& k, int) { down.push_back(k); });
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_5);
    QTest::keyClick(&grid, Qt::Key_Backspace);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    // The arrows, codes 40 and 39, reach KeyDown but not KeyPress. Backspace and Return arrive in
    // both, as 8 and 13.
    EXPECT_EQ(pressed, (std::vector<int>{'5', 8, 13}));
    EXPECT_EQ(down, (std::vector<int>{40, 39, '5', 8, 13}));
}

TEST_F(GridFixture, TextMatrixReachesFixedCellsAndRefusesCellsOutside)
{
    EXPECT_EQ(grid.TextMatrix(0, 0), "0:0");
    grid.setTextMatrix(0, 3, "Сумма");
    EXPECT_EQ(grid.TextMatrix(0, 3), "Сумма");
    // Valid rows are 0 to 99 and columns 0 to 3, so this call and the next go one past the end.
    EXPECT_THROW(grid.TextMatrix(100, 0), std::out_of_range);
    EXPECT_THROW(grid.setTextMatrix(0, 4, "x"), std::out_of_range);
    EXPECT_THROW(grid.TextMatrix(-1, 0), std::out_of_range);
}

TEST_F(GridFixture, RowsAndColsKeepTheTextThatStillFitsAndClearEmptiesIt)
{
    grid.setRows(3);
    grid.setCols(2);
    EXPECT_EQ(grid.TextMatrix(2, 1), "2:1");
    // Growing again must not bring back the text that was cut off: row 4 held "4:1" before and is
    // now empty.
    grid.setRows(5);
    EXPECT_EQ(grid.TextMatrix(4, 1), "");
    grid.setCellBackColorAt(2, 1, 0x0000FF);
    // Clear removes text, that of fixed cells included, and cell colours, but the number of rows
    // stays.
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.TextMatrix(0, 0), "");
    EXPECT_EQ(grid.CellBackColorAt(2, 1), grid.BackColor());
    EXPECT_THROW(grid.setRows(0), std::out_of_range); // fewer than the fixed rows
}

TEST_F(GridFixture, ZeroWidthHidesAColumnAndWidthsAreInTwips)
{
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 1500);
    EXPECT_EQ(grid.ColWidth(2), 1500);
    // 1500 twips at 15 to the pixel are 100 pixels.
    EXPECT_EQ(grid.cellRect(1, 2).width(), 100);
    EXPECT_EQ(grid.colAt(grid.cellRect(1, 2).left()), 2);
    EXPECT_EQ(grid.cellRect(1, 2).left(), grid.cellRect(1, 0).right() + 1); // column 1 takes no room
}

TEST_F(GridFixture, TopRowScrollsAndCellTopBringsTheCurrentCellIntoView)
{
    grid.setTopRow(50);
    EXPECT_EQ(grid.TopRow(), 50);
    // The first pixel below the fixed row belongs to the row at the top of the scrolled part.
    EXPECT_EQ(grid.rowAt(grid.cellRect(0, 0).bottom() + 1), 50);
    grid.setRow(10);
    // The view begins at row 50, so row 10 is out of sight. CellTop must be read before TopRow is
    // checked, since reading it is what the test expects to bring the row into view.
    const int top = grid.CellTop();
    EXPECT_EQ(grid.TopRow(), 10);
    EXPECT_EQ(top, grid.RowHeight(0)); // just below the fixed row
    grid.setTopRow(99); // the last rows: the grid keeps the view filled
    // Row 99 cannot stand at the top without leaving empty space below it, so the view stops
    // earlier, by fewer than 19 rows.
    EXPECT_LT(grid.TopRow(), 99);
    EXPECT_GT(grid.TopRow(), 80);
}

TEST_F(GridFixture, AFailingHandlerIsReportedAndTheGridGoesOn)
{
    // Must exist before the handler throws, as it collects the message box that reports the
    // failure.
    forms::MessageScript script;
    grid.RowColChange.connect([] { throw std::runtime_error("Нет такой строки"); });
    grid.setRow(4);
    EXPECT_EQ(grid.Row(), 4);
    ASSERT_EQ(script.prompts(), QStringList{"Нет такой строки"});
    EXPECT_EQ(script.shown()[0].style, forms::vbCritical);
}

TEST(FlexGrid, HoldsTheLargestTableQuickly)
{
    FlexGrid grid;
    grid.resize(600, 400);
    grid.setCols(8);
    QElapsedTimer t;
    t.start();
    // Row indexes end at 32767. The loop fills 32767 x 8 = 262136 cells, and the time limit covers
    // filling, scrolling and painting together.
    grid.setRows(32768);
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < 8; ++c)
            grid.setTextMatrix(r, c, QString::number(r * 8 + c));
    grid.setTopRow(32767);
    grid.show();
    QImage img(grid.size(), QImage::Format_ARGB32);
    grid.render(&img);
    grid.setRow(32767);
    EXPECT_EQ(grid.TextMatrix(32767, 7), QString::number(32767 * 8 + 7));
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(FlexGrid, PaintsCellTextAndColours)
{
    FlexGrid grid;
    grid.resize(300, 120);
    grid.setRows(3);
    grid.setCols(3);
    grid.setTextMatrix(1, 1, "ЖЖЖЖЖЖ");
    grid.setCellBackColorAt(1, 1, 0x00FFFF); // yellow
    grid.setCellForeColorAt(1, 1, 0xFF0000); // blue
    grid.setCellBackColorAt(2, 2, forms::vbHighlight);
    grid.setBackColorBkg(0x00FF00);
    grid.show();
    QImage img(grid.size(), QImage::Format_RGB32);
    grid.render(&img);

    // render draws the whole grid with its border, so cell rectangles are shifted by the
    // viewport's position inside it.
    const QRect cell = grid.cellRect(1, 1).translated(grid.viewport()->pos());
    int yellow = 0, blue = 0;
    for (int y = cell.top(); y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            yellow += c == QColor(255, 255, 0);
            // A loose range, because the edges of the letters blend blue with the yellow behind
            // them.
            blue += c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_GT(yellow, cell.width() * cell.height() / 2);
    EXPECT_GT(blue, 10); // the text in its own colour
    // The centre can be compared exactly because this cell has no text over its background.
    const QPoint hi = grid.cellRect(2, 2).translated(grid.viewport()->pos()).center();
    EXPECT_EQ(img.pixelColor(hi), forms::toQColor(forms::vbHighlight));
    // Beyond the last column: the background colour.
    const QPoint beyond(grid.cellRect(1, 2).translated(grid.viewport()->pos()).right() + 20, cell.center().y());
    // The point lies 20 pixels to the right of column 2, the last of the three.
    EXPECT_EQ(img.pixelColor(beyond), QColor(0, 255, 0));
}
