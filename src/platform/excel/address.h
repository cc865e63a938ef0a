#pragma once
// Cell addresses in the A1 form: column letters past Z (AA, AB, …, XFD), rows from 1.

#include <QString>

#include <stdexcept>

namespace excel {

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// A failure of the workbook layer: a bad address, a cell outside the sheet, a file not written.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Letters of a column counted from 1: 1 → "A", 27 → "AA". Throws Error outside 1..kMaxColumn.
QString columnLetters(int column);
// Column number of letters (either case); 0 when they are not a column.
int columnNumber(const QString& letters);
// "B7" for row 7, column 2.
QString cellAddress(int row, int column);

// A rectangle of cells, rows and columns from 1, first ≤ last.
struct CellArea {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
    bool operator==(const CellArea&) const = default;
};

// Parses "A5", "$A$5", "A5:H5" or whole columns "B:B", "B:D". Throws Error on anything else.
CellArea parseAddress(const QString& address);

} // namespace excel
