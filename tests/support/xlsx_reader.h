#pragma once
// Reads back a written .xlsx file: sheets in tab order, cells with their fonts, alignment and
// borders, column widths and hidden columns, page orientation and margins. Test use only.

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace support {

struct XlsxCell {
    bool isNumber = false;
    double number = 0;
    QString text;              // a string cell's text, or the number as its number format shows it
    QString numberFormat;      // the format code, "" for general
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    QString alignment;         // "center", "left", … or empty
    QString borderTop, borderBottom, borderLeft, borderRight;  // "thin", "hair", … or empty
};

struct XlsxColumn {
    double width = 0;
    bool hidden = false;
};

struct XlsxSheet {
    QString name;
    std::map<QString, XlsxCell> cells;        // by address, "B15"
    std::map<int, XlsxColumn> columns;        // by column number from 1
    std::map<int, double> rowHeights;         // by row number from 1, points, rows given one
    QString orientation;                      // "portrait", "landscape" or empty
    int paperSize = 0;                        // 9 for A4, 0 when not written
    bool fitToPage = false;
    int fitToWidth = 1, fitToHeight = 1;      // pages, when fitted; 0: as many as it takes
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;  // inches

    const XlsxCell* cell(const QString& address) const;
    QString text(const QString& address) const;  // "" for a missing cell
};

struct XlsxBook {
    std::vector<XlsxSheet> sheets;            // tab order
    int activeSheet = 0;                      // index into sheets
    QString title;
};

// Throws std::runtime_error when the file is not a workbook this reader understands.
XlsxBook readXlsx(const QString& path);

} // namespace support
