/*
 * Builds workbooks in memory through an object model like that of Excel, then writes them as files
 * when the application is made visible. The application owns its books and a book its sheets,
 * while a Range is a light handle of sheet and area. Writes through a range create the cells they
 * need in the sheet's sparse store; reads create nothing and fall back to defaults. Each book and
 * the application also keep a pointer to the active sheet or book, which newly added ones take
 * over. Arguments out of range raise Error.
 */
#include "platform/excel/application.h"

#include "platform/db/money.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <cmath>
#include <cstdlib>

namespace excel {

namespace {

// Larger areas are whole columns or rows, which nothing here fills cell by cell.
constexpr qint64 kMaxCellsPerCall = 1 << 18;

// The bounds are checked here because touch accepts whatever numbers it is given.
void checkCell(int row, int column)
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw Error(QStringLiteral("Нет ячейки в строке %1, столбце %2").arg(row).arg(column));
}

} // namespace

QString valueText(const CellValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3. The
    // decimal point is "." in every locale.
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 15);
    return QString();
}

// Shows a number as its format asks: 1234.5 becomes "1 234,50 ₽" as currency and "1234,50" as
// fixed. Text ignores the format, and a format not listed here falls back to valueText.
QString formattedText(const CellValue& value, const QString& numberFormat)
{
    const auto* number = std::get_if<double>(&value);
    if (!number || numberFormat.isEmpty())
        return valueText(value);
    if (numberFormat == kNumberFormatCurrency)
        return db::Money::fromDouble(*number).formatCurrency();
    if (numberFormat == kNumberFormatFixed)
        return db::Money::fromDouble(*number).formatFixed();
    // Halves go to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
    if (numberFormat == kNumberFormatWhole)
        return QString::number(std::nearbyint(*number), 'f', 0);
    return valueText(value);
}

TypedEntry typedEntry(const QString& text)
{
    // Only a text the program itself would show for the number is taken as one, so a code
    // such as "007" or "1.5" stays as it was written.
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    // "7" passes, but "007" reads as 7, prints as "7" and so differs from what was typed. From
    // 2^53 on a double can't hold every whole number, so a long code stays text and keeps its last
    // digits.
    if (whole && QString::number(n) == text && std::llabs(n) < (1LL << 53))
        return {double(n), kNumberFormatWhole};
    // "12,50" parses and prints back the same as fixed, giving 12.5 with that format. "12,505"
    // prints with two decimals, does not match and stays text.
    if (const auto money = db::Money::parse(text)) {
        if (money->formatCurrency() == text)
            return {money->toDouble(), kNumberFormatCurrency};
        if (money->formatFixed() == text)
            return {money->toDouble(), kNumberFormatFixed};
    }
    return {text, QString()};
}

// --- page set-up ---------------------------------------------------------------------------

void PageSetup::setOrientation(int orientation)
{
    if (orientation != xlPortrait && orientation != xlLandscape)
        throw Error(QStringLiteral("Неверная ориентация страницы: %1").arg(orientation));
    orientation_ = orientation;
}

void PageSetup::setPaperSize(int paper)
{
    if (paper != xlPaperA4 && paper != xlPaperLetter)
        throw Error(QStringLiteral("Неверный размер бумаги: %1").arg(paper));
    paper_ = paper;
}

int PageSetup::checkedPages(int pages)
{
    if (pages < 0 || pages > 32767)
        throw Error(QStringLiteral("Неверное число страниц: %1").arg(pages));
    return pages;
}

double PageSetup::checkedMargin(double points)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(points >= 0 && points < 1000))
        throw Error(QStringLiteral("Неверное поле страницы: %1").arg(points));
    return points;
}

// --- worksheet -----------------------------------------------------------------------------

void Worksheet::Activate()
{
    // The active sheet also decides where Sheets::Add inserts the next one.
    book_->active_ = this;
}

Range Worksheet::Range(const QString& address)
{
    // The namespace is spelled out because inside Worksheet the plain name means this method.
    return excel::Range(this, parseAddress(address));
}

Range Worksheet::Cells(int row, int column)
{
    checkCell(row, column);
    return excel::Range(this, {row, column, row, column});
}

Cell& Worksheet::touch(int row, int column)
{
    // Creates an empty cell when there is none yet, so code that merely reads goes through cellAt
    // instead.
    return cells_[key(row, column)];
}

// Applies f to each cell of the area, row by row, creating the missing ones. The setters for
// values, formats and fonts all work through it.
template <class F> void Worksheet::eachCell(const CellArea& area, F f)
{
    // Counted in 64 bits, since a whole sheet has 1048576 × 16384 cells, more than an int holds.
    // The check comes before the loop, so a refused area is left unchanged.
    const qint64 count = qint64(area.lastRow - area.firstRow + 1) * (area.lastColumn - area.firstColumn + 1);
    if (count > kMaxCellsPerCall)
        throw Error(QStringLiteral("Слишком большой диапазон ячеек"));
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            f(touch(r, c));
}

const Cell* Worksheet::cellAt(int row, int column) const
{
    // Null means that nothing was ever written or formatted there; a cell that has a format but no
    // value is still found.
    const auto it = cells_.constFind(key(row, column));
    return it == cells_.cend() ? nullptr : &it.value();
}

CellValue Worksheet::valueAt(int row, int column) const
{
    const Cell* cell = cellAt(row, column);
    return cell ? cell->value : CellValue();
}

QString Worksheet::textAt(int row, int column) const
{
    const Cell* cell = cellAt(row, column);
    return cell ? formattedText(cell->value, cell->format.numberFormat) : QString();
}

double Worksheet::columnWidth(int column) const
{
    // Widths are kept apart from the cells, so a column can have one without holding any cell.
    const auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

// --- ranges --------------------------------------------------------------------------------

QString Range::Address() const
{
    // A single cell gives "B7", a larger area its two corners, as in "A5:H5".
    const QString first = cellAddress(area_.firstRow, area_.firstColumn);
    if (area_.firstRow == area_.lastRow && area_.firstColumn == area_.lastColumn)
        return first;
    return first + QChar(':') + cellAddress(area_.lastRow, area_.lastColumn);
}

CellValue Range::Value() const
{
    // For an area of several cells the top left one answers, as in the other getters of a range
    // and its font.
    return sheet_->valueAt(area_.firstRow, area_.firstColumn);
}

void Range::setValue(const CellValue& value)
{
    // Infinity and NaN are refused before any cell changes.
    if (const auto* number = std::get_if<double>(&value); number && !std::isfinite(*number))
        throw Error(QStringLiteral("Значение ячейки не является числом"));
    sheet_->eachCell(area_, [&](Cell& cell) { cell.value = value; });
}

void Range::setTyped(const QString& text)
{
    // Value and format are set together, so plain text also clears a number format left from an
    // earlier entry.
    const TypedEntry entry = typedEntry(text);
    setValue(entry.value);
    setNumberFormat(entry.numberFormat);
}

QString Range::NumberFormat() const
{
    const Cell* cell = sheet_->cellAt(area_.firstRow, area_.firstColumn);
    return cell ? cell->format.numberFormat : QString();
}

void Range::setNumberFormat(const QString& format)
{
    sheet_->eachCell(area_, [&](Cell& cell) { cell.format.numberFormat = format; });
}

int Range::HorizontalAlignment() const
{
    const Cell* cell = sheet_->cellAt(area_.firstRow, area_.firstColumn);
    return cell ? cell->format.horizontalAlignment : xlGeneral;
}

void Range::setHorizontalAlignment(int alignment)
{
    if (alignment != xlGeneral && alignment != xlLeft && alignment != xlCenter && alignment != xlRight)
        throw Error(QStringLiteral("Неверное выравнивание: %1").arg(alignment));
    sheet_->eachCell(area_, [&](Cell& cell) { cell.format.horizontalAlignment = alignment; });
}

// Draws the outline of the area: cells inside it are not touched, and the edge cells keep the
// lines on their other sides.
void Range::BorderAround(int lineStyle)
{
    // "No line" is stored as 0; a negative style other than that constant is refused.
    const int style = lineStyle == xlLineStyleNone ? 0 : lineStyle;
    if (style < 0)
        throw Error(QStringLiteral("Неверный тип линии: %1").arg(lineStyle));
    const CellArea a = area_;
    // The same limit as in eachCell, which this method does not go through.
    if (qint64(a.lastRow - a.firstRow + 1) * (a.lastColumn - a.firstColumn + 1) > kMaxCellsPerCall)
        throw Error(QStringLiteral("Слишком большой диапазон ячеек"));
    // For B2:D4 the top line goes to B2:D2 and the bottom line to B4:D4; the next loop adds the
    // left to B2:B4 and the right to D2:D4. In a single cell all four meet.
    for (int c = a.firstColumn; c <= a.lastColumn; ++c) {
        sheet_->touch(a.firstRow, c).format.borderTop = style;
        sheet_->touch(a.lastRow, c).format.borderBottom = style;
    }
    for (int r = a.firstRow; r <= a.lastRow; ++r) {
        sheet_->touch(r, a.firstColumn).format.borderLeft = style;
        sheet_->touch(r, a.lastColumn).format.borderRight = style;
    }
}

double Range::ColumnWidth() const
{
    return sheet_->columnWidth(area_.firstColumn);
}

void Range::setColumnWidth(double width)
{
    if (!(width >= 0 && width <= 255))
        throw Error(QStringLiteral("Неверная ширина столбца: %1").arg(width));
    // One entry per column and no cells created, so whole columns such as "B:D" are accepted here
    // although eachCell would refuse them.
    for (int c = area_.firstColumn; c <= area_.lastColumn; ++c)
        sheet_->widths_[c] = width;
}

QString RangeFont::Name() const
{
    const Cell* cell = sheet_->cellAt(area_.firstRow, area_.firstColumn);
    return cell ? cell->format.fontName : QString();
}

double RangeFont::Size() const
{
    const Cell* cell = sheet_->cellAt(area_.firstRow, area_.firstColumn);
    // A cell never touched reports size 0, which setSize itself would not accept.
    return cell ? cell->format.fontSize : 0;
}

bool RangeFont::Bold() const
{
    const Cell* cell = sheet_->cellAt(area_.firstRow, area_.firstColumn);
    return cell && cell->format.bold;
}

void RangeFont::setName(const QString& name)
{
    sheet_->eachCell(area_, [&](Cell& cell) { cell.format.fontName = name; });
}

void RangeFont::setSize(double size)
{
    if (!(size >= 1 && size <= 409))
        throw Error(QStringLiteral("Неверный размер шрифта: %1").arg(size));
    sheet_->eachCell(area_, [&](Cell& cell) { cell.format.fontSize = size; });
}

void RangeFont::setBold(bool bold)
{
    sheet_->eachCell(area_, [&](Cell& cell) { cell.format.bold = bold; });
}

// --- sheets and workbooks ------------------------------------------------------------------

Workbook::Workbook()
{
    // A new book already has one sheet, and it is active, so Sheets::Add can rely on finding it.
    // The pointer stays good as the list grows, because the list holds owners and not the sheets
    // themselves.
    sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(this, nextSheetNumber_++)));
    active_ = sheets_.front().get();
}

const Worksheet& Workbook::sheetAt(int index) const
{
    // Sheets are counted from 1, hence the index - 1 below.
    if (index < 1 || index > SheetCount())
        throw Error(QStringLiteral("Нет листа с номером %1").arg(index));
    return *sheets_[index - 1];
}

int Sheets::Count() const
{
    return book_->SheetCount();
}

Worksheet& Sheets::Item(int index)
{
    return const_cast<Worksheet&>(book_->sheetAt(index));
}

Worksheet& Sheets::Add()
{
    auto& list = book_->sheets_;
    auto at = list.begin();
    // The new sheet goes in front of the active one: with sheets 1 and 2 and the second active,
    // the order becomes 1, 3, 2.
    while (at != list.end() && at->get() != book_->active_)
        ++at;
    auto sheet = std::unique_ptr<Worksheet>(new Worksheet(book_, book_->nextSheetNumber_++));
    // Taken before the move, which leaves the local owner empty.
    Worksheet* added = sheet.get();
    list.insert(at, std::move(sheet));
    book_->active_ = added;
    return *added;
}

int Workbooks::Count() const
{
    return app_->workbookCount();
}

Workbook& Workbooks::Item(int index)
{
    return const_cast<Workbook&>(app_->workbookAt(index));
}

Workbook& Workbooks::Add()
{
    app_->books_.push_back(std::unique_ptr<Workbook>(new Workbook()));
    // The latest book becomes active, so ActiveWorkbook returns it until another is added.
    app_->active_ = app_->books_.back().get();
    return *app_->active_;
}

// --- application ---------------------------------------------------------------------------

namespace {

// The program window printing from now: the active one, or the one active last while a box or
// a menu is in front of it.
QPointer<QWidget> printingWindow()
{
    // A box or menu is soon gone and can't stand for the window that printed. The QPointer turns
    // null if that window is destroyed before the opener reports.
    QWidget* w = QApplication::activeWindow();
    if (!w || qobject_cast<QMessageBox*>(w) || qobject_cast<QMenu*>(w))
        w = forms::lastActiveWindow();
    return w;
}

// Told when the opener gives up, which may be a while after the print: over the window that
// printed, brought to the front for it, since a box stands over the active window. A window
// closed meanwhile leaves the box where boxes go by themselves.
void tellNotOpened(const QString& path, const QPointer<QWidget>& printedFrom)
{
    QWidget* window = printedFrom ? printedFrom->window() : nullptr;
    // While a modal window is open the order of windows is left alone, so the box does not pull
    // another window in front of it.
    if (window && window->isVisible() && !QApplication::activeModalWidget()
        && QApplication::activeWindow() != window) {
        window->raise();
        QApplication::setActiveWindow(window);
    }
    forms::MsgBox(QStringLiteral("Не удалось открыть книгу в программе электронных таблиц:\n%1\n\n"
                                 "Установите программу электронных таблиц, например пакет libreoffice-calc.")
                      .arg(path),
                  forms::vbCritical);
}

} // namespace

Application::Application() = default;
Application::~Application() = default;

Workbook& Application::ActiveWorkbook()
{
    if (!active_)
        throw Error(QStringLiteral("Нет открытой книги"));
    return *active_;
}

const Workbook& Application::workbookAt(int index) const
{
    if (index < 1 || index > workbookCount())
        throw Error(QStringLiteral("Нет книги с номером %1").arg(index));
    return *books_[index - 1];
}

void Application::setVisible(bool visible)
{
    // Files are written on the change from hidden to visible. A second call with true does
    // nothing, so books added later wait until the application is hidden and shown again.
    const bool showing = visible && !visible_;
    visible_ = visible;
    if (!showing)
        return;
    // Found before any error box below can become the active window.
    const QPointer<QWidget> printedFrom = printingWindow();
    for (auto& book : books_) {
        // A book with a file name was written at an earlier showing and is not written or opened
        // again.
        if (!book->fullName_.isEmpty())
            continue;
        QString path;
        try {
            const QString title = book->title_.isEmpty() ? caption_ : book->title_;
            path = newWorkbookPath(title);
            writeXlsx(*book, path, title);
        } catch (const std::exception& e) {
            forms::MsgBox(QStringLiteral("Не удалось записать книгу: %1").arg(QString::fromUtf8(e.what())),
                          forms::vbCritical);
            // One failed book does not hold up the others. Its name stays empty, so the next
            // change to visible tries it again.
            continue;
        }
        book->fullName_ = path;
        // Path and window are captured by value because the callback may run after this method has
        // returned.
        openWorkbookFile(path, [path, printedFrom] { forms::guarded([&] { tellNotOpened(path, printedFrom); }); });
    }
}

} // namespace excel
