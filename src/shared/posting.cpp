/*
 * Writes one document line into the journal, the stock table, the cash book and the size history,
 * each through a procedure with its own transaction. PostJournalLine comes before PostCashEntry
 * and PostSizeGridHistory, because it chooses the line number that ties their rows to the line:
 * the cash entry takes it from JournalLineKey, the history rows from RecordNo. PostGoodsQuantity
 * does not use that number. Much of the input comes from the shared variables, so the operation
 * mode, direction, payment and size-grid values must be set before a call. Values outside the
 * 16-bit range are refused with a PostingError.
 */
#include "shared/posting.h"

#include "platform/db/connection.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/modes.h"
#include "shared/party_names.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"
#include "shared/stock_notices.h"

#include <cstdint>

namespace {

// The unit box of the goods card while nothing is typed in it.
const QString kUnitPrompt = QStringLiteral("Введите ->>>");
const QString kDefaultUnit = QStringLiteral("ШТ");

// Only a transfer coming from an outlet or a consignee counts as a return here; a transfer in
// another direction falls through to kInfoNone, as does a plain purchase or sale.
QString infoFor(const QString& mode, const QString& direction)
{
    if (mode == modes::kReturnToSupplier)
        return codes::kInfoReturnToSupplier;
    if (mode == modes::kReturnFromBuyer)
        return codes::kInfoReturnFromBuyer;
    if (mode == modes::kTransfer && (direction == modes::kFromOutlet || direction == modes::kFromConsignee))
        return codes::kInfoReturn;
    return codes::kInfoNone;
}

QString cut(const QString& table, const QString& field, const QString& text)
{
    return schema::cutToWidth(table, field, text);
}

// Both ends are allowed: 32767 passes and 32768 throws. The value comes in as 64 bits so that a
// computed result is tested before it is narrowed to int.
void requireShort(std::int64_t value, int low, const QString& what)
{
    if (value < low || value > kMaxShort)
        throw PostingError(QStringLiteral("%1 %2 вне допустимых пределов (от %3 до %4). Строка не записана.")
                               .arg(what).arg(value).arg(low).arg(kMaxShort));
}

} // namespace

QString JournalLineInfo(const QString& mode, const QString& direction) { return infoFor(mode, direction); }

// The line number, the sums and the Инфо are worked out here, while the kind, payment form and
// payment date come from the shared variables. Both range checks run before the transaction opens;
// a document number of 0 is refused.
void PostJournalLine(const QString& fromParty, const QString& toParty, const int& documentNumber,
                     const QDate& documentDate, const QString& itemName, const int& quantity,
                     const db::Money& purchasePrice, const db::Money& retailPrice,
                     const QString& goodsGroup)
{
    db::Connection& c = mainDb();
    requireShort(quantity, kMinShort, QStringLiteral("Количество"));
    requireShort(documentNumber, 1, QStringLiteral("Номер накладной"));

    db::Transaction tx(c);
    // Cash entries and size-grid history rows may outlive their lines; a number they still hold
    // is not given again, or the new line would take them over. Asked of the rows that hold a
    // number, each greatest one comes from an index.
    const std::int64_t greatest =
        c.scalar(QStringLiteral("SELECT max(coalesce((SELECT max(\"Строка\") FROM \"Отчет\" WHERE \"Строка\" IS NOT NULL), 0), "
                                "coalesce((SELECT max(\"Ключ\") FROM \"Касса\" WHERE \"Ключ\" IS NOT NULL), 0), "
                                "coalesce((SELECT max(\"Номер\") FROM \"ИсторияR\" WHERE \"Номер\" IS NOT NULL), 0))"))
            .toInt64();
    // The limit applies to the greatest number held, not to a count of rows, so gaps are not
    // filled. With 40 in Отчет, 42 in Касса and 41 in ИсторияR the new line is 43; with all three
    // empty it is 1. The last number that can be given is 32767.
    if (greatest >= kMaxShort)
        throw PostingError(QStringLiteral("В журнале уже %1 строк: новая строка не может быть записана. "
                                          "Удалите ненужные строки.").arg(kMaxShort));
    const int line = static_cast<int>(greatest) + 1;

    const QString info = infoFor(Shared.OperationMode, Shared.TransferDirection);
    // Сумма is the retail total and СуммаЗ the purchase total: 3 pieces bought at 7 and sold at 10
    // store 30 and 21. The values are bound by position, so their order must follow the column
    // list.
    c.execute(QStringLiteral(
                  "INSERT INTO \"Отчет\" (\"Строка\", \"Инфо\", \"Вид\", \"Откого\", \"Кому\", \"Номер\", \"Дата\", "
                  "\"ДатаОп\", \"ФормаОп\", \"Наименование\", \"Кво\", \"Цена\", \"ЦенаР\", \"Сумма\", \"СуммаЗ\", "
                  "\"Группа\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {line, info, cut("Отчет", "Вид", Shared.OperationKind), cut("Отчет", "Откого", fromParty),
               cut("Отчет", "Кому", toParty), documentNumber, documentDate, Shared.PaymentDate,
               cut("Отчет", "ФормаОп", Shared.PaymentForm), cut("Отчет", "Наименование", itemName), quantity,
               purchasePrice, retailPrice, retailPrice * quantity, purchasePrice * quantity,
               cut("Отчет", "Группа", goodsGroup)});
    // A window left open may still show a party renamed or deleted since.
    party_names::RequireHeldParties(c.lastInsertRowId(), Shared.OperationMode != modes::kStockTaking);
    tx.commit();
    // Reached only when the party check and the commit have not thrown, so a refused line is not
    // announced.
    stock_notices::Announce();

    // Set last, so a refused posting leaves the previous line's values in place. The key is the
    // same number as text, which PostCashEntry parses back.
    Shared.LoopCounter = line;
    Shared.RecordNo = line;
    Shared.JournalLineKey = QString::number(line);
}

// Finds the stock row by name, group and warehouse, works out the new quantity and then updates or
// inserts. The item code is stored only with a new row; an existing row is found without it and
// keeps its own.
void PostGoodsQuantity(const QString& itemCode, const QString& itemName, QString& unit,
                       const QString& goodsGroup, const QString& sizeKind,
                       const QString& warehouse, const int& quantity)
{
    db::Connection& c = mainDb();
    requireShort(quantity, kMinShort, QStringLiteral("Количество"));

    db::Transaction tx(c);
    // If several rows match, the one with the lowest Код is used and the others stay untouched.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT \"Код\", \"Кво\" FROM \"Товары\" WHERE \"Наименование\" = ? AND \"Группа\" = ? "
                       "AND \"Склад\" = ? ORDER BY \"Код\" LIMIT 1"),
        {itemName, goodsGroup, warehouse});
    const bool found = rs.RecordCount() > 0;
    const std::int64_t held = found ? rs.Fields(1).toInt64() : 0;
    // With 5 held and a quantity of 8, an incoming line gives 13 and an outgoing one -3. A missing
    // row counts as 0 held, so an outgoing line can create a row with negative stock. The 64-bit
    // sum cannot overflow before the range test below.
    const std::int64_t stock = Shared.IsIncoming ? held + quantity : held - quantity;
    if (stock < kMinShort || stock > kMaxShort)
        throw PostingError(QStringLiteral("Остаток товара \"%1\" на складе \"%2\" вышел бы за пределы "
                                          "от %3 до %4. Строка не записана.")
                               .arg(itemName, warehouse).arg(kMinShort).arg(kMaxShort));

    if (unit == kUnitPrompt)
        unit = kDefaultUnit;
    // A new row without a grid gets NULL as its Сетка.
    const bool sized = sizeKind != codes::kNoGrid;
    const QString kind = sized ? cut("Товары", "Размерность", sizeKind) : codes::kNoGrid;

    if (found) {
        // A row posted without a grid keeps the grid name it had.
        c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Кво\" = ?, \"Группа\" = ?, \"Наименование\" = ?, "
                                 "\"ЕдИзм\" = ?, \"Размерность\" = ?, \"Сетка\" = CASE WHEN ? THEN ? ELSE \"Сетка\" END, "
                                 "\"Склад\" = ? WHERE \"Код\" = ?"),
                  {stock, cut("Товары", "Группа", goodsGroup), cut("Товары", "Наименование", itemName),
                   cut("Товары", "ЕдИзм", unit), kind, sized ? 1 : 0, cut("Товары", "Сетка", Shared.SizeGridName),
                   cut("Товары", "Склад", warehouse), rs.Fields(0)});
    } else {
        c.execute(QStringLiteral("INSERT INTO \"Товары\" (\"Мкод\", \"Группа\", \"Наименование\", \"ЕдИзм\", "
                                 "\"Склад\", \"Кво\", \"Размерность\", \"Сетка\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {cut("Товары", "Мкод", itemCode), cut("Товары", "Группа", goodsGroup),
                   cut("Товары", "Наименование", itemName), cut("Товары", "ЕдИзм", unit),
                   cut("Товары", "Склад", warehouse), stock, kind,
                   sized ? db::Value(cut("Товары", "Сетка", Shared.SizeGridName)) : db::Value()});
    }
    tx.commit();

    // Negative stock is stored and only warned about. The message waits until after the commit, so
    // this procedure's own transaction is not held open while the user reads it.
    if (stock < 0)
        forms::MsgBox(QStringLiteral("Внимание! Количество товара меньше нуля."), forms::vbOKOnly);
}

// Takes all its input from the shared variables. The row is dated with DocumentDate, not
// PaymentDate.
void PostCashEntry()
{
    if (Shared.Amount.isZero())
        return;
    db::Connection& c = mainDb();

    QString code = Shared.CashCode;
    QString article = Shared.CashArticle;
    // Purchases and sales have a fixed code and article whatever the shared ones hold; other modes
    // use CashCode and CashArticle as set. Only the local copies change.
    if (Shared.OperationMode == modes::kPurchase) {
        code = codes::kCashExpense;
        article = codes::kArticlePurchase;
    } else if (Shared.OperationMode == modes::kSale) {
        code = codes::kCashIncome;
        article = codes::kArticleTakings;
    }
    // An empty or non-numeric key is not an error: the entry is stored with a NULL Ключ, tied to
    // no journal line, and the search for the next line number passes over it.
    bool numeric = false;
    const int key = Shared.JournalLineKey.trimmed().toInt(&numeric);

    db::Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO \"Касса\" (\"Дата\", \"КодОп\", \"Статья\", \"Сумма\", \"ФормаОп\", "
                             "\"Предмет\", \"Ключ\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {Shared.DocumentDate, cut("Касса", "КодОп", code), cut("Касса", "Статья", article), Shared.Amount,
               cut("Касса", "ФормаОп", Shared.PaymentForm), cut("Касса", "Предмет", Shared.ItemName),
               numeric ? db::Value(key) : db::Value()});
    tx.commit();
}

namespace {

// The whole number a cell begins with (blanks and a sign allowed, as stock per cell may be
// negative); 0 for an empty cell or one that begins otherwise, or for a cell outside the grid.
int cellQuantity(const forms::FlexGrid* grid, int row, int col)
{
    // Only the upper bounds are tested, so callers must pass indexes that are not negative. The
    // grid of earlier stock may be smaller than the counted one; its absent cells read as 0.
    if (!grid || row >= grid->Rows() || col >= grid->Cols())
        return 0;
    const QString text = grid->TextMatrix(row, col).trimmed();
    int i = 0;
    // The typographic minus U+2212 is accepted as well as the hyphen.
    const bool negative = i < text.size() && (text[i] == QChar('-') || text[i] == QChar(0x2212));
    if (negative || (i < text.size() && text[i] == QChar('+')))
        ++i;
    std::int64_t value = 0;
    const int start = i;
    // Stops at the first character that is not a digit: "12 шт" gives 12 and "3.9" gives 3. The
    // bound on the value keeps a long run of digits from overflowing; a number that large is then
    // refused by the range check.
    while (i < text.size() && text[i] >= QChar('0') && text[i] <= QChar('9') && value < 1'000'000'000'000)
        value = value * 10 + text[i++].digitValue();
    if (i == start)
        return 0;
    value = negative ? -value : value;
    requireShort(value, kMinShort, QStringLiteral("Количество в сетке размеров"));
    return static_cast<int>(value);
}

} // namespace

// PostJournalLine must have set RecordNo for this line first, since each history row is stored
// under it.
void PostSizeGridHistory()
{
    auto* grid = qobject_cast<forms::FlexGrid*>(Shared.CurrentControl.data());
    if (!grid)
        throw PostingError(QStringLiteral("Нет сетки размеров: количество по размерам не записано."));
    // The second grid, holding the stock before the count, is required only in stock-taking; other
    // modes store the cell quantities as they stand.
    const bool stockTaking = Shared.OperationMode == modes::kStockTaking;
    const auto* before = qobject_cast<forms::FlexGrid*>(Shared.FromControl.data());
    if (stockTaking && !before)
        throw PostingError(QStringLiteral("Нет сетки остатков: количество по размерам не записано."));

    db::Connection& c = mainDb();
    db::Transaction tx(c);
    const int lastRow = grid->Rows() - 1;
    // Starts at 1 in both directions because row 0 and column 0 hold labels. LoopCounter is
    // overwritten here, so the line number left in it by PostJournalLine is lost; RecordNo still
    // holds it.
    for (int r = 1; r <= lastRow; ++r) {
        Shared.LoopCounter = r;
        for (int col = 1; col <= grid->Cols() - 1; ++col) {
            Shared.LoopCounter2 = col;
            int q = cellQuantity(grid, r, col);
            if (stockTaking) {
                const int old = cellQuantity(before, r, col);
                // The sign follows the direction of the line. A cell going from 5 to 8 stores 3 on
                // an incoming line and -3 on an outgoing one; going from 8 to 5 stores 3 on an
                // outgoing line.
                q = Shared.IsIncoming ? q - old : old - q;
                // Two valid cells can still differ by up to 65535, so the difference needs its own
                // check.
                requireShort(q, kMinShort, QStringLiteral("Разница по размеру"));
            }
            // A cell without a quantity, or unchanged in stock-taking, gets no row; readers that
            // sum the history lose nothing by it.
            if (q == 0)
                continue;
            c.execute(QStringLiteral("INSERT INTO \"ИсторияR\" (\"Номер\", \"Рост\", \"Размер\", \"Кво\") "
                                     "VALUES (?, ?, ?, ?)"),
                      {Shared.RecordNo, r, col, q});
        }
    }
    tx.commit();
    // Released only on success: after an exception CurrentControl still points to the grid.
    // FromControl is left set either way.
    Shared.CurrentControl = nullptr;
}
