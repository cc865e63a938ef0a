#pragma once
// An in-memory workbook model shaped like the spreadsheet automation interface the export code is
// written against: application, workbooks, sheets, page set-up, ranges and cells. Nothing reaches
// the disk until the application is made visible; then each workbook is written as .xlsx and handed
// to the desktop's spreadsheet program (see workbook_files.h).

#include "platform/excel/address.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace excel {

// Horizontal alignment.
constexpr int xlGeneral = 1;
constexpr int xlLeft = -4131;
constexpr int xlCenter = -4108;
constexpr int xlRight = -4152;
// Page orientation.
constexpr int xlPortrait = 1;
constexpr int xlLandscape = 2;
// Border line styles: 1 is a continuous line; other positive styles are kept as given and drawn
// by the writer (3 as a fine line); none removes the border.
constexpr int xlContinuous = 1;
constexpr int xlLineStyleNone = -4142;
// Paper sizes.
constexpr int xlPaperLetter = 1;
constexpr int xlPaperA4 = 9;

// Number formats of cells that hold amounts, shown in the Russian way in any spreadsheet
// locale: "1 234,50 ₽", "1234,50" and whole numbers. An empty format is the general one.
inline const QString kNumberFormatCurrency = QStringLiteral("[$-419]#,##0.00\\ \"₽\"");
inline const QString kNumberFormatFixed = QStringLiteral("[$-419]0.00");
inline const QString kNumberFormatWhole = QStringLiteral("0");

constexpr double kDefaultColumnWidth = 8.43;
constexpr double kDefaultFontSize = 11;  // points, the size of a cell whose size was never set

// A cell holds nothing, a number or a text. Texts are never read as formulas.
using CellValue = std::variant<std::monostate, double, QString>;

struct CellFormat {
    QString fontName;          // empty: the workbook's default font
    double fontSize = 0;       // 0: the default size
    bool bold = false;
    int horizontalAlignment = xlGeneral;
    QString numberFormat;      // empty: general
    int borderTop = 0;         // line style of each edge, 0 for none
    int borderBottom = 0;
    int borderLeft = 0;
    int borderRight = 0;
    bool operator==(const CellFormat&) const = default;
};

struct Cell {
    CellValue value;
    CellFormat format;
};

// What a text typed into a cell becomes: a whole number, a "Currency" or a "Fixed" amount (as the
// program shows them) becomes that number under the format that shows it so again; anything
// else stays the text, a leading "=" included.
struct TypedEntry {
    CellValue value;
    QString numberFormat;
};
TypedEntry typedEntry(const QString& text);

class Worksheet;
class Workbook;
class Workbooks;
class Sheets;
class Application;

class PageSetup {
public:
    int Orientation() const { return orientation_; }
    void setOrientation(int orientation);  // xlPortrait or xlLandscape
    int PaperSize() const { return paper_; }
    void setPaperSize(int paper);          // xlPaperA4 or xlPaperLetter
    // Printed scaled down to so many pages across and down; 0 and 0: at full size.
    int FitToPagesWide() const { return fitWide_; }
    int FitToPagesTall() const { return fitTall_; }
    void setFitToPagesWide(int pages) { fitWide_ = checkedPages(pages); }
    void setFitToPagesTall(int pages) { fitTall_ = checkedPages(pages); }
    // Margins in points.
    double LeftMargin() const { return left_; }
    double RightMargin() const { return right_; }
    double TopMargin() const { return top_; }
    double BottomMargin() const { return bottom_; }
    void setLeftMargin(double points) { left_ = checkedMargin(points); }
    void setRightMargin(double points) { right_ = checkedMargin(points); }
    void setTopMargin(double points) { top_ = checkedMargin(points); }
    void setBottomMargin(double points) { bottom_ = checkedMargin(points); }

private:
    static double checkedMargin(double points);
    static int checkedPages(int pages);
    int orientation_ = xlPortrait;
    int paper_ = xlPaperA4;  // the paper of the Russian locale
    int fitWide_ = 0;
    int fitTall_ = 0;
    double left_ = 50.4;   // 0.7 inch
    double right_ = 50.4;
    double top_ = 54;      // 0.75 inch
    double bottom_ = 54;
};

class Range;

// The font of a range: reads the first cell, writes every cell.
class RangeFont {
public:
    QString Name() const;
    double Size() const;
    bool Bold() const;
    void setName(const QString& name);
    void setSize(double size);
    void setBold(bool bold);

private:
    friend class Range;
    RangeFont(Worksheet* sheet, CellArea area) : sheet_(sheet), area_(area) {}
    Worksheet* sheet_;
    CellArea area_;
};

// A rectangle of cells of one sheet. Reading gives the first cell; writing sets every cell.
class Range {
public:
    CellArea Area() const { return area_; }
    QString Address() const;

    CellValue Value() const;
    void setValue(const CellValue& value);
    void setValue(double number) { setValue(CellValue(number)); }
    void setValue(int number) { setValue(CellValue(static_cast<double>(number))); }
    void setValue(const QString& text) { setValue(CellValue(text)); }
    void setValue(const char*) = delete;  // say QStringLiteral: no silent Latin-1
    void setValue(bool) = delete;
    // The text as if typed into the cell (see typedEntry): value and number format.
    void setTyped(const QString& text);
    QString NumberFormat() const;
    void setNumberFormat(const QString& format);

    RangeFont Font() const { return RangeFont(sheet_, area_); }
    int HorizontalAlignment() const;
    void setHorizontalAlignment(int alignment);
    // A frame along the outer edges of the range.
    void BorderAround(int lineStyle);
    // Width of the range's whole columns, in characters; 0 hides the column.
    double ColumnWidth() const;
    void setColumnWidth(double width);

private:
    friend class Worksheet;
    Range(Worksheet* sheet, CellArea area) : sheet_(sheet), area_(area) {}
    Worksheet* sheet_;
    CellArea area_;
};

class Worksheet {
public:
    QString Name() const { return name_; }
    int AddedOrder() const { return order_; }  // 1 for a workbook's first sheet, then on as added
    void Activate();
    excel::PageSetup& PageSetup() { return page_; }
    const excel::PageSetup& PageSetup() const { return page_; }
    excel::Range Range(const QString& address);
    excel::Range Cells(int row, int column);

    // Reading back, for the writer and for tests.
    const Cell* cellAt(int row, int column) const;  // nullptr: never touched
    CellValue valueAt(int row, int column) const;
    QString textAt(int row, int column) const;      // as the cell shows it, in its number format
    double columnWidth(int column) const;           // the default when never set
    const std::map<int, double>& columnWidths() const { return widths_; }
    template <class F> void forEachCell(F f) const
    {
        for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
            f(int(it.key() >> 16), int(it.key() & 0xFFFF), it.value());
    }
    int cellCount() const { return int(cells_.size()); }

private:
    friend class Workbook;
    friend class excel::Sheets;
    friend class excel::Range;
    friend class RangeFont;
    Worksheet(Workbook* book, int order)
        : book_(book), name_(QStringLiteral("Лист%1").arg(order)), order_(order) {}
    static quint64 key(int row, int column) { return (quint64(row) << 16) | quint64(column); }
    Cell& touch(int row, int column);
    // Runs f on every cell of the area, refusing areas no export would write.
    template <class F> void eachCell(const CellArea& area, F f);

    Workbook* book_;
    QString name_;
    int order_;
    excel::PageSetup page_;
    QHash<quint64, Cell> cells_;
    std::map<int, double> widths_;
};

class Workbook;

// The sheets of a workbook, counted from 1 in tab order.
class Sheets {
public:
    int Count() const;
    Worksheet& Item(int index);
    // A new sheet in front of the active one; it becomes the active sheet.
    Worksheet& Add();

private:
    friend class Workbook;
    explicit Sheets(Workbook* book) : book_(book) {}
    Workbook* book_;
};

class Workbook {
public:
    excel::Sheets Sheets() { return excel::Sheets(this); }
    Worksheet& Worksheets(int index) { return Sheets().Item(index); }
    Worksheet& ActiveSheet() { return *active_; }
    const Worksheet& ActiveSheet() const { return *active_; }
    int SheetCount() const { return int(sheets_.size()); }
    const Worksheet& sheetAt(int index) const;  // from 1, tab order

    // What the document is, for its file name and properties; empty: the application's caption.
    QString Title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // The file it was written to when its application was made visible; empty before.
    QString FullName() const { return fullName_; }

private:
    friend class excel::Sheets;
    friend class excel::Workbooks;
    friend class Worksheet;
    friend class Application;
    Workbook();
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    Worksheet* active_ = nullptr;
    int nextSheetNumber_ = 1;
    QString title_;
    QString fullName_;
};

class Workbooks {
public:
    int Count() const;
    Workbook& Item(int index);
    // A new empty workbook of one sheet; it becomes the active workbook.
    Workbook& Add();

private:
    friend class Application;
    explicit Workbooks(Application* app) : app_(app) {}
    Application* app_;
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    bool Visible() const { return visible_; }
    // Making it visible writes every workbook not yet written and opens it for the user. A
    // failure to write is told in a message box at once; a failure to open once the opener has
    // given up, over the window printed from, the file named. The caller goes on either way.
    void setVisible(bool visible);

    excel::Workbooks Workbooks() { return excel::Workbooks(this); }
    // Throw Error when there is no workbook.
    Workbook& ActiveWorkbook();
    Worksheet& ActiveSheet() { return ActiveWorkbook().ActiveSheet(); }
    Worksheet& Worksheets(int index) { return ActiveWorkbook().Worksheets(index); }
    double InchesToPoints(double inches) const { return inches * 72.0; }

    int workbookCount() const { return int(books_.size()); }
    const Workbook& workbookAt(int index) const;  // from 1

private:
    friend class excel::Workbooks;
    QString caption_;
    bool visible_ = false;
    std::vector<std::unique_ptr<Workbook>> books_;
    Workbook* active_ = nullptr;
};

// The text of a value as a plain cell shows it: "" for nothing, 12 for 12.0, 1.5 for 1.5.
QString valueText(const CellValue& value);
// The text of a value under a number format: the three formats above as the program shows
// amounts, any other format plainly.
QString formattedText(const CellValue& value, const QString& numberFormat);

} // namespace excel
