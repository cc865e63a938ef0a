/*
 * Posts the result of a stock count for one item: the goods row takes the counted quantity, and
 * the difference goes into the journal and the cash book as a surplus or a shortage. Much of the
 * data travels through Shared, which PostCountedRemain fills step by step before it calls the
 * posting routines, so the order of its assignments matters. The database work sits in one
 * transaction that is committed last. When size grids are given, the old stock per cell is laid
 * out before the journal line is posted, and the size history is written after it.
 */
#include "stock_cash_reports/revision_posting.h"

#include "platform/db/connection.h"
#include "platform/forms/flex_grid.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/modes.h"
#include "shared/numbering.h"
#include "shared/posting.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"

#include <algorithm>

namespace revision {

RevisionModeScope::RevisionModeScope() : saved_(Shared.OperationMode)
{
    Shared.OperationMode = modes::kStockTaking;
}

RevisionModeScope::~RevisionModeScope() { Shared.OperationMode = saved_; }

RevisionPostingScope::RevisionPostingScope(const QDate& date)
{
    Shared.OperationMode = modes::kStockTaking;
    Shared.PaymentForm = codes::kPaid;
    Shared.PaymentDate = date;
}

namespace {

// Two grids of one size grid: the same sizes and heights in the same places.
bool sameCells(const forms::FlexGrid& a, const forms::FlexGrid& b)
{
    if (a.Rows() != b.Rows() || a.Cols() != b.Cols())
        return false;
    // Row 0 holds the sizes and column 0 the heights; the corner cell and the quantities are not
    // compared.
    for (int c = 1; c < a.Cols(); ++c)
        if (a.TextMatrix(0, c) != b.TextMatrix(0, c))
            return false;
    for (int r = 1; r < a.Rows(); ++r)
        if (a.TextMatrix(r, 0) != b.TextMatrix(r, 0))
            return false;
    return true;
}

// The stock per cell of the item GoodsGroup/ItemName in CurrentWarehouse as the journal holds it
// now, laid into `grid`. A refused count leaves `grid` showing what it showed.
void fillStockPerCell(forms::FlexGrid& grid, const forms::FlexGrid& newCounts)
{
    // BuildSizeGrid works on Shared.CurrentControl, so the present layout goes into a scratch grid
    // and is compared before the caller's grid is touched.
    forms::FlexGrid layout;
    Shared.CurrentControl = &layout;
    BuildSizeGrid();
    if (!sameCells(layout, newCounts))
        throw SizeGridChanged(QStringLiteral("Сетка размеров товара изменилась, пока вводились остатки. Запись не "
                                             "произведена: введите количество по размерам заново."));
    RedrawSizeGridStock(grid, Shared.CurrentWarehouse);
}

} // namespace

// Reads digits up to the first other character: "12 шт" gives 12, while "-5" and an empty text
// give 0.
int leadingNumber(const QString& text)
{
    // The cap keeps a long run of digits from overflowing, yet lies above kMaxShort, so
    // RequireCountedRemain still refuses such a number.
    constexpr int kCap = 10 * kMaxShort;
    int value = 0;
    for (const QChar ch : text) {
        if (ch < QChar('0') || ch > QChar('9'))
            break;
        value = std::min(kCap, value * 10 + ch.digitValue());
    }
    return value;
}

void RequireCountedRemain(int counted)
{
    if (counted < 0 || counted > kMaxShort)
        throw PostingError(QStringLiteral("Новый остаток %1 вне допустимых пределов (от 0 до %2). Остаток не записан.")
                               .arg(counted).arg(kMaxShort));
}

// Returns the size of the posted difference, or nothing when no goods row has this code.
// Shared.CurrentWarehouse must already name the warehouse of that row, since the row's own is not
// read.
std::optional<int> PostCountedRemain(std::int64_t stockCode, int counted, const QDate& date,
                                     forms::FlexGrid* newCounts, forms::FlexGrid* oldCounts)
{
    // Checked first, so a refused count leaves Shared and the database as they were.
    RequireCountedRemain(counted);
    const RevisionPostingScope scope(date);
    db::Connection& c = mainDb();
    db::Transaction tx(c);

    const db::Recordset row = c.query(
        QStringLiteral("SELECT \"Наименование\", \"Группа\", \"Кво\" FROM \"Товары\" WHERE \"Код\" = ?"), {stockCode});
    if (row.RecordCount() == 0)
        return std::nullopt;
    Shared.ItemName = row.Fields(0).toString();
    Shared.GoodsGroup = row.Fields(1).toString();
    // An item never posted has no price of its own: it must not take the last item's.
    Shared.PurchasePrice = db::Money();
    Shared.RetailPrice = db::Money();
    LoadGoodsCard();

    if (newCounts) {
        if (!oldCounts)
            throw PostingError(QStringLiteral("Нет сетки остатков: количество по размерам не записано."));
        // Before the line is posted: the stock per cell leaves RecordNo at the item's last line.
        fillStockPerCell(*oldCounts, *newCounts);
    }

    const std::int64_t stored = row.Fields(2).toInt64();
    // Stored 7 and counted 4 is a shortage of 3; stored 4 and counted 7 a surplus of 3. Equal
    // figures count as a surplus of 0 and are still posted.
    const bool surplus = stored <= counted;
    const std::int64_t difference = surplus ? counted - stored : stored - counted;
    // A negative stored quantity can push the difference past the limit even when the count itself
    // is within it.
    if (difference > kMaxShort)
        throw PostingError(QStringLiteral("Разница между новым и старым остатком (%1) больше %2. Остаток не записан.")
                               .arg(difference).arg(kMaxShort));
    Shared.OperationKind = surplus ? codes::kKindPurchase : codes::kKindSale;
    Shared.IsIncoming = surplus;
    Shared.FromParty = surplus ? codes::kFromSurplus : codes::kFromShortage;
    Shared.CashArticle = surplus ? codes::kArticleSurplus : codes::kArticleShortage;
    Shared.CashCode = surplus ? codes::kCashIncome : codes::kCashExpense;
    Shared.Amount = Shared.PurchasePrice * difference;

    c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Кво\" = ? WHERE \"Код\" = ?"), {counted, stockCode});

    Shared.DocumentDate = date;
    // The warehouse is the receiver for a shortage too; FromParty and the kind tell the two apart,
    // and the movement report subtracts such lines by them.
    Shared.ToParty = Shared.CurrentWarehouse;
    Shared.Quantity = static_cast<int>(difference);
    AssignDocumentNumber();
    PostJournalLine(Shared.FromParty, Shared.ToParty, Shared.DocumentNumber, Shared.DocumentDate, Shared.ItemName,
                    Shared.Quantity, Shared.PurchasePrice, Shared.RetailPrice, Shared.GoodsGroup);
    PostCashEntry();
    if (newCounts) {
        Shared.CurrentControl = newCounts;
        Shared.FromControl = oldCounts;
        PostSizeGridHistory();
    }
    tx.commit();
    return Shared.Quantity;
}

} // namespace revision
