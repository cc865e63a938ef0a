/*
 * Lets a user define a size grid on the goods card, stores it in Сетка, and then takes quantities
 * typed into its cells. OpenDefinition empties the grid and resets the shared counters, AddSize
 * and AddHeight append headings at those counters, and Done stores and redraws the result while
 * Cancel gives it up. During quantity entry the digits of the current cell collect in
 * Shared.SizeCellText, and leaving the cell or the grid moves them into Shared.GridQuantityTotal.
 * CellsTotal instead sums the cells themselves, which is what posting compares with the card's
 * quantity.
 */
#include "documents/size_grid_entry.h"

#include "documents/goods_card.h"
#include "documents/goods_card_filling.h"
#include "platform/db/connection.h"
#include "platform/db/conversions.h"
#include "platform/forms/keys.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"

#include <cmath>

using namespace forms;

namespace size_grid {

namespace {

// The largest quantity one cell may hold (quantities are 16-bit).
constexpr int kMaxCell = 32767;

void emptyGrid(FlexGrid* g)
{
    g->Clear();
    // The fixed counts go to zero before the resize and return only once two rows and columns
    // exist, so fixed lines never fill the whole grid.
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(2);
    g->setCols(2);
    g->setFixedRows(1);
    g->setFixedCols(1);
}

bool onDataCell(const FlexGrid& g)
{
    return g.Rows() > g.FixedRows() && g.Cols() > g.FixedCols() && g.Row() >= g.FixedRows() &&
           g.Col() >= g.FixedCols() && g.Row() < g.Rows() && g.Col() < g.Cols();
}

// Clearing the buffer here keeps a number from being counted twice when LeaveCell and LostFocus
// follow one another.
void addBufferToTotal()
{
    const double v = db::Val(Shared.SizeCellText);
    Shared.GridQuantityTotal += static_cast<int>(std::nearbyint(v));
    Shared.SizeCellText.clear();
}

QString cut(const QString& field, const QString& text) { return schema::cutToWidth(QStringLiteral("Сетка"), field, text); }

// The new item begun on the card has no grid, whatever was chosen before.
void dropGrid(frmИнфтов& card)
{
    Shared.SizeKind = codes::kNoGrid;
    Shared.SizeGridName.clear();
    card.TakeShownGrid();
}

} // namespace

void OpenDefinition(frmИнфтов& card)
{
    card.Command20->setTop(300);
    card.Command20->setLeft(140);
    card.Command20->show();
    card.Frame6->setTop(400);
    card.Frame6->setLeft(240);
    card.Frame6->show();
    card.Command20->raise();
    card.Frame6->raise();
    card.Text7->SetFocus();
    emptyGrid(card.MSFРазмернаяСетка);
    // LoopCounter is the next height's row and LoopCounter2 the next size's column; both start at
    // 1 because row 0 and column 0 hold the labels.
    Shared.LoopCounter = 1;
    Shared.LoopCounter2 = 1;
    card.Command9->setEnabled(false);
    card.Command10->setEnabled(false);
    // The grid chosen before is given up: the new item has none until this one is done.
    dropGrid(card);
}

void AddSize(frmИнфтов& card)
{
    FlexGrid* g = card.MSFРазмернаяСетка;
    // The first size goes to column 1 and leaves the counter at 2; the second widens the grid to
    // three columns.
    const int col = Shared.LoopCounter2;
    g->setCols(col + 1);
    g->setColWidth(col, 500);
    g->setTextMatrix(0, col, card.Text5->Text());
    card.Text5->setText(QString());
    card.Text5->SetFocus();
    Shared.LoopCounter2 = col + 1;
    card.Command9->setEnabled(false);
}

void AddHeight(frmИнфтов& card)
{
    FlexGrid* g = card.MSFРазмернаяСетка;
    // The first height fills row 1, which emptyGrid already made, so the row count stays 2 until a
    // second height arrives.
    const int row = Shared.LoopCounter;
    g->setRows(row + 1);
    g->setTextMatrix(row, 0, card.Text6->Text());
    Shared.LoopCounter = row + 1;
    card.Text6->setText(QString());
    card.Text6->SetFocus();
    card.Command10->setEnabled(false);
}

void Done(frmИнфтов& card)
{
    if (!card.ActOnShownItem())
        return;
    const QString name = card.Text7->Text();
    // A missing name discards the headings typed so far, whereas a name already stored leaves them
    // in place for another try.
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Не задано название сетки! Запись не произведена"), vbCritical);
        Shared.LoopCounter = 1;
        Shared.LoopCounter2 = 1;
        emptyGrid(card.MSFРазмернаяСетка);
        return;
    }
    const std::int64_t stored =
        mainDb().scalar(QStringLiteral("SELECT count(*) FROM \"Сетка\" WHERE \"Наименование\" = ?"), {name}).toInt64();
    if (stored > 0) {
        MsgBox(QStringLiteral("Такое название сетки уже существует! Введите другое."), vbCritical);
        return;
    }
    card.Command20->hide();
    Shared.SizeGridName = name;
    // The headings are read from the grid control, so they must be stored before it is cleared and
    // rebuilt.
    ЗаписьТаблицыСетка(card);
    card.Frame6->hide();
    ClearSizeGrid();
    card.FillSizeGridCombo();
    card.Combo2->setText(Shared.SizeGridName);
    // The card names the grid it now shows, as a grid chosen from the box does.
    card.Label1->setCaption(QStringLiteral("Размерная сетка: ") + Shared.SizeGridName.toUpper());
    Shared.CurrentControl = card.MSFРазмернаяСетка;
    BuildSizeGrid();
    card.TakeShownGrid();
}

// Writes one row per size and one per height, told apart by Тип, and commits only after the last
// insert. Three sizes and two heights give five rows, all marked kSizesAndHeights.
void ЗаписьТаблицыСетка(frmИнфтов& card)
{
    const FlexGrid* g = card.MSFРазмернаяСетка;
    // A single height counts: its label was typed and must be kept.
    const bool heights = g->Rows() > 2 || (g->Rows() == 2 && !g->TextMatrix(1, 0).isEmpty());
    Shared.SizeKind = heights ? codes::kSizesAndHeights : codes::kSizesOnly;
    const QString name = cut(QStringLiteral("Наименование"), card.Text7->Text());
    const QString sql = QStringLiteral(
        "INSERT INTO \"Сетка\" (\"Наименование\", \"Тип\", \"Размер\", \"Размерность\") VALUES (?, ?, ?, ?)");
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    for (int k = 1; k < g->Cols(); ++k)
        c.execute(sql, {name, codes::kGridSize, cut(QStringLiteral("Размер"), g->TextMatrix(0, k)), Shared.SizeKind});
    if (heights) {
        for (int k = 1; k < g->Rows(); ++k) {
            Shared.LoopCounter = k;
            c.execute(sql, {name, codes::kGridHeight, cut(QStringLiteral("Размер"), g->TextMatrix(k, 0)),
                            codes::kSizesAndHeights});
        }
    }
    tx.commit();
}

void Cancel(frmИнфтов& card)
{
    ClearSizeGrid();
    dropGrid(card);
    card.Command20->hide();
    card.Frame6->hide();
}

void RowColChange(frmИнфтов& card)
{
    // Typing in a cell starts afresh: 5 typed over a stored 12 gives 5, not 125.
    Shared.SizeCellText.clear();
    FlexGrid* g = card.MSFРазмернаяСетка;
    if (!onDataCell(*g))
        return;
    g->setCellBackColor(vbHighlight);
    g->setCellForeColor(0xFFFFFF);
}

void KeyPress(frmИнфтов& card, int& key)
{
    FlexGrid* g = card.MSFРазмернаяСетка;
    if (!onDataCell(*g))
        return;
    if (key >= '0' && key <= '9') {
        // With 3276 in the buffer, 7 is accepted (32767) and 8 is ignored.
        const QString next = Shared.SizeCellText + QChar(key);
        // A digit that would take the cell past the 16-bit range is not taken.
        if (next.toLongLong() > kMaxCell)
            return;
        Shared.SizeCellText = next;
        g->setTextMatrix(g->Row(), g->Col(), Shared.SizeCellText);
    } else if (key == vbKeyBack) {
        Shared.SizeCellText.chop(1);
        g->setTextMatrix(g->Row(), g->Col(), Shared.SizeCellText);
    }
}

void LeaveCell(frmИнфтов& card)
{
    // Runs before the cell check, so the buffer is emptied even when the current position is no
    // data cell.
    addBufferToTotal();
    FlexGrid* g = card.MSFРазмернаяСетка;
    if (!onDataCell(*g))
        return;
    g->setCellBackColor(0xFFFFFF);
    g->setCellForeColor(0x8);
}

void LostFocus(frmИнфтов&)
{
    addBufferToTotal();
}

std::int64_t CellsTotal(const FlexGrid& g)
{
    std::int64_t total = 0;
    for (int r = 1; r < g.Rows(); ++r) {
        for (int c = 1; c < g.Cols(); ++c) {
            const QString text = g.TextMatrix(r, c).trimmed();
            int i = 0;
            std::int64_t v = 0;
            // Only leading digits count, so "12x" adds 12 and a blank cell adds nothing; the bound
            // on v stops long digit strings before they can overflow.
            while (i < text.size() && text[i] >= QChar('0') && text[i] <= QChar('9') && v < kMaxCell * 10LL) {
                v = v * 10 + text[i].digitValue();
                ++i;
            }
            total += v;
        }
    }
    return total;
}

} // namespace size_grid
