#pragma once
// A flex grid as text, for tests that compare what a window shows: one line per row, cells
// separated by " | ".

#include "platform/forms/flex_grid.h"

#include <QStringList>

namespace forms_test {

inline QStringList gridRows(const forms::FlexGrid& grid)
{
    QStringList rows;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells << grid.TextMatrix(r, c);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

inline QString gridText(const forms::FlexGrid& grid) { return gridRows(grid).join(QChar('\n')); }

} // namespace forms_test
