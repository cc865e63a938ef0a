/*
 * Runs the posting routines against a test database: the journal line, its cash entry, the stock
 * row it moves and its history by size. The routines take much of their input from the global
 * Shared and leave results there, so a test sets Shared, calls a routine, then reads back both the
 * tables and Shared. Posting a journal line chooses its number and leaves it in Shared.RecordNo
 * and Shared.JournalLineKey; the history and cash routines store those as their link, so the
 * journal line must be posted before them. Refusals arrive as PostingError, and the tests then
 * check that the tables kept their earlier contents.
 */
#include "shared/posting.h"

#include "platform/forms/flex_grid.h"
#include "platform/forms/message_box.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using support::money;

namespace {

// The starting state is one valid purchase of 3 pieces at 7 bought and 10,50 retail. Tests change
// only the fields they are about, so a changed default here shifts the expected sums and numbers
// below.
class PostingTest : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Shared.OperationMode = "Закупка";
        Shared.OperationKind = "Закупка";
        Shared.FromParty = "ПОСТАВЩИК";
        Shared.ToParty = "СКЛАД";
        Shared.DocumentNumber = 4;
        Shared.DocumentDate = QDate(2004, 6, 3);
        Shared.ItemName = "САПОГИ";
        Shared.GoodsGroup = "ОБУВЬ";
        Shared.Quantity = 3;
        Shared.PurchasePrice = money("7");
        Shared.RetailPrice = money("10,50");
        // Both rows are needed for postLine() to succeed: a purchase is refused unless its from
        // side is a known supplier and its to side a known warehouse.
        support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = "Поставщик", .Мкод = "1"});
        support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = "Склад", .Мкод = "2"});
    }
    // Only part of the line travels as arguments. The mode, kind, transfer direction and payment
    // fields are picked up from Shared inside the routine, so they must be set before this call.
    void postLine()
    {
        PostJournalLine(Shared.FromParty, Shared.ToParty, Shared.DocumentNumber, Shared.DocumentDate,
                        Shared.ItemName, Shared.Quantity, Shared.PurchasePrice, Shared.RetailPrice,
                        Shared.GoodsGroup);
    }
    // The quantity is given without a direction; Shared.IsIncoming decides whether it is added or
    // taken away. The call overwrites Shared.Quantity, so a postLine() after it would store this
    // quantity instead of the fixture's 3.
    void postStock(const QString& warehouse, int quantity, bool incoming)
    {
        Shared.IsIncoming = incoming;
        Shared.CurrentWarehouse = warehouse;
        Shared.Quantity = quantity;
        PostGoodsQuantity(Shared.ItemCode, Shared.ItemName, Shared.GoodsUnit, Shared.GoodsGroup, Shared.SizeKind,
                          Shared.CurrentWarehouse, Shared.Quantity);
    }
    // A table name cannot be bound as an SQL parameter, so it is joined into the text; pass
    // literals only.
    int count(const char* table) { return db().scalar(QString("SELECT count(*) FROM ") + table).toInt(); }
};

TEST_F(PostingTest, JournalLineStoresTheDocumentLine)
{
    // The payment date differs from the document date so that a mix-up of the two date columns
    // would show.
    Shared.PaymentDate = QDate(2004, 6, 10);
    Shared.PaymentForm = "О";
    postLine();

    db::Recordset rs = db().query("SELECT * FROM Отчет");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["Строка"].toInt(), 1);
    EXPECT_EQ(rs["Вид"].toString(), "Закупка");
    EXPECT_EQ(rs["Откого"].toString(), "ПОСТАВЩИК");
    EXPECT_EQ(rs["Кому"].toString(), "СКЛАД");
    EXPECT_EQ(rs["Номер"].toInt(), 4);
    EXPECT_EQ(rs["Дата"].toDate(), QDate(2004, 6, 3));
    EXPECT_EQ(rs["ДатаОп"].toDate(), QDate(2004, 6, 10));
    EXPECT_EQ(rs["ФормаОп"].toString(), "О");
    EXPECT_EQ(rs["Наименование"].toString(), "САПОГИ");
    EXPECT_EQ(rs["Группа"].toString(), "ОБУВЬ");
    EXPECT_EQ(rs["Кво"].toInt(), 3);
    EXPECT_EQ(rs["Цена"].toMoney(), money("7"));
    EXPECT_EQ(rs["ЦенаР"].toMoney(), money("10,50"));
    // Сумма is quantity times retail price, 3 × 10,50 = 31,50, and СуммаЗ is quantity times
    // purchase price, 3 × 7 = 21.
    EXPECT_EQ(rs["Сумма"].toMoney(), money("31,50"));
    EXPECT_EQ(rs["СуммаЗ"].toMoney(), money("21"));
    // An empty journal starts numbering at 1, and the number comes back both as an integer and as
    // text.
    EXPECT_EQ(Shared.RecordNo, 1);
    EXPECT_EQ(Shared.JournalLineKey, "1");
    EXPECT_EQ(Shared.LoopCounter, 1);
}

TEST_F(PostingTest, InfoFollowsModeAndDirection)
{
    struct Case { const char* mode; const char* direction; const char* info; };
    // The direction counts only for "Перемещение", where the two "От ..." values give "Возврат"
    // and the others "Ничего". "Ввод остатков" with "От него" shows that the same direction has no
    // effect in another mode.
    const Case cases[] = {
        {"Возврат поставщику", "От него", "Возврат поставщику"},
        {"Возврат покупателя", "", "Возврат от покупателя"},
        {"Перемещение", "От него", "Возврат"},
        {"Перемещение", "От торговой точки", "Возврат"},
        {"Перемещение", "К нему", "Ничего"},
        {"Перемещение", "", "Ничего"},
        {"Ввод остатков", "От него", "Ничего"},
        {"Продажа", "", "Ничего"},
    };
    // A buyer's return comes from a buyer.
    support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = "Покупатель", .Мкод = "3"});
    // ПОСТАВЩИК now exists both as supplier and as buyer, so the unchanged parties are accepted in
    // every mode of the table.
    for (const Case& c : cases) {
        Shared.OperationMode = c.mode;
        Shared.TransferDirection = c.direction;
        postLine();
        // Lines pile up from case to case, so the one just stored is found by the number the
        // posting left in Shared.
        EXPECT_EQ(db().scalar("SELECT Инфо FROM Отчет WHERE Строка = ?", {Shared.RecordNo}).toString(), c.info)
            << c.mode << " / " << c.direction;
    }
}

TEST_F(PostingTest, LineNumberIsOneAboveTheGreatest)
{
    // Gaps are not filled: with 5 and 9 in the journal the next number is 10, not 1 or 6.
    support::addJournalLine(db(), {.Строка = 5});
    const int last = support::addJournalLine(db(), {.Строка = 9});
    postLine();
    EXPECT_EQ(Shared.RecordNo, 10);
    EXPECT_EQ(Shared.JournalLineKey, "10");

    // The number of a deleted last line is given again.
    db().execute("DELETE FROM Отчет WHERE Строка = 10");
    // The builder returned the row key Код, not the line number, hence the different column. With
    // 10 and 9 gone the greatest is 5, so the next line gets 6.
    db().execute("DELETE FROM Отчет WHERE Код = ?", {last});
    postLine();
    EXPECT_EQ(Shared.RecordNo, 6);

    // A number still held by a cash entry or a size-grid history row whose line is gone is not
    // given again.
    support::addCashEntry(db(), {.Ключ = 20});
    // The greatest number is taken over journal, cash and history together. Journal 6 and cash 20
    // give 21; afterwards journal 21 and history 30 give 31.
    postLine();
    EXPECT_EQ(Shared.RecordNo, 21);
    support::addHistoryRow(db(), {.Номер = 30, .Кво = 4});
    postLine();
    EXPECT_EQ(Shared.RecordNo, 31);
}

TEST_F(PostingTest, RefusesBeyondSixteenBitsBeforeWriting)
{
    // The next number would be 32768, one more than a signed 16-bit field can hold.
    support::addJournalLine(db(), {.Строка = 32767});
    // An arbitrary marker: finding it unchanged afterwards proves that a refused line does not
    // touch the number in Shared.
    Shared.RecordNo = 77;
    try {
        postLine();
        FAIL() << "a line number above 32767 was accepted";
    } catch (const PostingError& e) {
        EXPECT_TRUE(e.message().contains("32767")) << e.message().toStdString();
    }
    EXPECT_EQ(count("Отчет"), 1);
    EXPECT_EQ(Shared.RecordNo, 77);

    // With the journal empty the next line number is valid again, so a refusal below can only come
    // from the value under test.
    db().execute("DELETE FROM Отчет");
    // These are the nearest values outside the signed 16-bit range of -32768 to 32767.
    for (int bad : {32768, -32769}) {
        Shared.Quantity = bad;
        EXPECT_THROW(postLine(), PostingError) << bad;
    }
    // A valid quantity leaves the document number as the only reason to refuse. Zero is refused as
    // well, although it would fit into 16 bits.
    Shared.Quantity = 1;
    for (int bad : {0, 32768}) {
        Shared.DocumentNumber = bad;
        EXPECT_THROW(postLine(), PostingError) << bad;
    }
    EXPECT_EQ(count("Отчет"), 0);
}

// Each side names a counterparty of a type that stands there; a stock-taking line's from side is
// its code.
TEST_F(PostingTest, ALineNamingNoCounterpartyOfItsPlaceIsRefused)
{
    support::addCounterparty(db(), {.Наименование = "ПОКУПАТЕЛЬ", .Тип = "Покупатель", .Мкод = "3"});
    struct Case {
        const char* what;
        const char* mode;
        const char* kind;
        const char* from;
        const char* to;
        const char* refused;  // the name the message gives, or nullptr when stored
    };
    // A name must exist with the type its side calls for: СКЛАД is known, yet cannot be the seller
    // in a purchase. In stock-taking the warehouse stays on the to side even for a shortage, whose
    // kind is "Продажа", while "Приход" and "Списание" pass without being counterparties.
    const Case cases[] = {
        {"a purchase from the supplier into the warehouse", "Закупка", "Закупка", "ПОСТАВЩИК", "СКЛАД", nullptr},
        {"a purchase into a warehouse no one holds", "Закупка", "Закупка", "ПОСТАВЩИК", "СКЛАД 2", "СКЛАД 2"},
        {"a purchase from the warehouse's name", "Закупка", "Закупка", "СКЛАД", "СКЛАД", "СКЛАД"},
        {"a sale to a buyer", "Продажа", "Продажа", "СКЛАД", "ПОКУПАТЕЛЬ", nullptr},
        {"a sale from the buyer's name", "Продажа", "Продажа", "ПОКУПАТЕЛЬ", "ПОКУПАТЕЛЬ", "ПОКУПАТЕЛЬ"},
        {"a buyer's return from a supplier", "Возврат покупателя", "Закупка", "ПОСТАВЩИК", "СКЛАД", "ПОСТАВЩИК"},
        {"a counted surplus", "Ввод остатков", "Закупка", "Приход", "СКЛАД", nullptr},
        {"a counted shortage of a warehouse no one holds", "Ввод остатков", "Продажа", "Списание", "СКЛАД 2",
         "СКЛАД 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each case from an empty journal lets the count tell stored (1) from refused
        // (0).
        db().execute("DELETE FROM Отчет");
        Shared.OperationMode = c.mode;
        Shared.OperationKind = c.kind;
        Shared.FromParty = c.from;
        Shared.ToParty = c.to;
        if (!c.refused) {
            postLine();
            EXPECT_EQ(count("Отчет"), 1);
            continue;
        }
        try {
            postLine();
            ADD_FAILURE() << "stored";
        } catch (const PostingError& e) {
            // The whole text is compared, so rewording the message in the posting code means
            // changing it here too.
            EXPECT_EQ(e.message(), QStringLiteral("Запись не произведена! Контрагента \"%1\" нет в списке контрагентов: "
                                                  "он переименован или удален. Выберите контрагента заново.")
                                       .arg(c.refused));
        }
        EXPECT_EQ(count("Отчет"), 0);
    }
}

TEST_F(PostingTest, OneDocumentLineIsStoredWholeOrNotAtAll)
{
    // Close enough to the 16-bit limit that the stock step fails only after the journal line and
    // cash entry have been written: 32760 + 10 = 32770.
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "САПОГИ", .Склад = "СКЛАД", .Кво = 32760});
    {
        // The exception is caught inside this scope, so the transaction is destroyed uncommitted
        // at the closing brace and takes the two earlier writes back with it. The counts must
        // therefore be read after that brace.
        db::Transaction tx(db());
        try {
            postLine();
            // The cash routine takes its sum from Shared.Amount; postLine() is not relied on to
            // fill it.
            Shared.Amount = money("21");
            PostCashEntry();
            postStock("СКЛАД", 10, true);  // would hold 32770
            tx.commit();
        } catch (const PostingError&) {
        }
    }
    EXPECT_EQ(count("Отчет"), 0);
    EXPECT_EQ(count("Касса"), 0);
    EXPECT_EQ(db().scalar("SELECT Кво FROM Товары").toInt(), 32760);
}

TEST_F(PostingTest, CashEntryKindAndArticle)
{
    struct Case { const char* mode; const char* code; const char* article; const char* amount;
                  const char* storedCode; const char* storedArticle; };
    // A purchase forces "К" and "Закупка", a sale "Д" and "Выручка"; the first two cases pass in
    // the opposite values to prove the override. In the other modes the caller's code and article
    // are stored as given, and a negative amount keeps its sign.
    const Case cases[] = {
        {"Закупка", "Д", "Выручка", "21", "К", "Закупка"},
        {"Продажа", "К", "Закупка", "31,5", "Д", "Выручка"},
        {"Возврат поставщику", "Д", "Выручка", "7", "Д", "Выручка"},
        {"Ввод остатков", "К", "Убыток от списания", "-14", "К", "Убыток от списания"},
        {"", "Д", "Аренда", "100", "Д", "Аренда"},
    };
    Shared.ItemName = "САПОГИ";
    Shared.PaymentForm = "О";
    for (const Case& c : cases) {
        Shared.OperationMode = c.mode;
        Shared.CashCode = c.code;
        Shared.CashArticle = c.article;
        Shared.Amount = money(c.amount);
        // The key is text in Shared but lands in the integer column Ключ as 12.
        Shared.JournalLineKey = "12";
        PostCashEntry();
        // Entries pile up over the cases; the highest key is the one just written.
        db::Recordset rs = db().query("SELECT * FROM Касса ORDER BY Код DESC LIMIT 1");
        ASSERT_EQ(rs.RecordCount(), 1) << c.mode;
        EXPECT_EQ(rs["КодОп"].toString(), c.storedCode) << c.mode;
        EXPECT_EQ(rs["Статья"].toString(), c.storedArticle) << c.mode;
        EXPECT_EQ(rs["Сумма"].toMoney(), money(c.amount)) << c.mode;
        EXPECT_EQ(rs["Дата"].toDate(), QDate(2004, 6, 3));
        EXPECT_EQ(rs["ФормаОп"].toString(), "О");
        EXPECT_EQ(rs["Предмет"].toString(), "САПОГИ");
        EXPECT_EQ(rs["Ключ"].toInt(), 12);
    }
    const int before = count("Касса");
    // A default-constructed amount adds no cash row at all, and it is not treated as an error.
    Shared.Amount = db::Money();
    PostCashEntry();
    EXPECT_EQ(count("Касса"), before);
}

TEST_F(PostingTest, StockRowPerItemAndWarehouse)
{
    // Records the message boxes, so the warning can be checked by its count, text and style.
    forms::MessageScript boxes;
    Shared.ItemCode = "17";
    Shared.GoodsUnit = "ПАР";
    Shared.SizeKind = "F";
    // Four calls end in two rows, because the item and warehouse pick the row. СКЛАД А gets 4 + 1
    // = 5, and СКЛАД Б gets 2 - 5 = -3.
    postStock("СКЛАД А", 4, true);
    postStock("Склад б", 2, true);   // texts compare without regard to case
    postStock("склад а", 1, true);
    postStock("СКЛАД Б", 5, false);

    db::Recordset rs = db().query("SELECT Мкод, Склад, Кво, ЕдИзм FROM Товары ORDER BY Код");
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs["Мкод"].toString(), "17");
    EXPECT_EQ(rs["Кво"].toInt(), 5);
    EXPECT_EQ(rs["ЕдИзм"].toString(), "ПАР");
    rs.MoveNext();
    EXPECT_EQ(rs["Кво"].toInt(), -3);  // below zero is saved after the warning
    // Just one box: only the last posting brought a stock below zero.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Внимание! Количество товара меньше нуля.");
    EXPECT_EQ(boxes.shown()[0].style, forms::vbOKOnly);
}

TEST_F(PostingTest, StockRowTakesUnitAndGridOfTheLine)
{
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "САПОГИ", .Кво = 2, .Размерность = "R",
                                .Сетка = "ДЕТСКАЯ"});
    // This prompt text counts as no unit chosen. The posting replaces it with "ШТ", both in the
    // stored row and in Shared.
    Shared.GoodsUnit = "Введите ->>>";
    Shared.SizeKind = "F";
    postStock("СКЛАД", 1, true);
    EXPECT_EQ(Shared.GoodsUnit, "ШТ");
    db::Recordset rs = db().query("SELECT ЕдИзм, Размерность, Сетка, Кво FROM Товары");
    EXPECT_EQ(rs["ЕдИзм"].toString(), "ШТ");
    EXPECT_EQ(rs["Размерность"].toString(), "F");
    EXPECT_EQ(rs["Сетка"].toString(), "ДЕТСКАЯ");
    EXPECT_EQ(rs["Кво"].toInt(), 3);

    Shared.SizeKind = "I";
    Shared.SizeGridName = "ВЗРОСЛАЯ";
    postStock("СКЛАД", 1, true);
    rs = db().query("SELECT Размерность, Сетка FROM Товары");
    EXPECT_EQ(rs["Размерность"].toString(), "I");
    EXPECT_EQ(rs["Сетка"].toString(), "ВЗРОСЛАЯ");
}

TEST_F(PostingTest, StockBeyondSixteenBitsIsRefused)
{
    forms::MessageScript boxes;
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "САПОГИ", .Кво = -32000});
    // -32000 - 1000 = -33000 lies below -32768. The refusal comes ahead of the below-zero warning,
    // so no box appears and the row keeps its quantity.
    EXPECT_THROW(postStock("СКЛАД", 1000, false), PostingError);
    EXPECT_EQ(db().scalar("SELECT Кво FROM Товары").toInt(), -32000);
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace

namespace {

// A size grid laid out as the goods card has it: labels in row 0 and column 0, quantities from
// (1, 1); `cells` lists the data rows.
std::unique_ptr<forms::FlexGrid> sizeGrid(const std::vector<QStringList>& cells)
{
    auto grid = std::make_unique<forms::FlexGrid>();
    grid->setRows(static_cast<int>(cells.size()) + 1);
    // The first data row sets the width for the whole grid, so no later row may be longer. The
    // extra column, like the extra row, is for labels.
    grid->setCols(cells.empty() ? 1 : static_cast<int>(cells[0].size()) + 1);
    for (int r = 0; r < static_cast<int>(cells.size()); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            grid->setTextMatrix(r + 1, c + 1, cells[r][c]);
    grid->setTextMatrix(0, 1, "40");  // a label, never read as a quantity
    return grid;
}

class SizeHistoryTest : public PostingTest {
protected:
    // Рост:Размер=Кво of every history row of line 7, in stored order.
    QStringList history()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Рост, Размер, Кво FROM ИсторияR WHERE Номер = 7 ORDER BY Ключ");
        for (const auto& r : rs.rows())
            out << QString("%1:%2=%3").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt());
        return out;
    }
};

TEST_F(SizeHistoryTest, WritesEveryCellThatHoldsAQuantity)
{
    struct Case { std::vector<QStringList> cells; QStringList rows; };
    // The grid position is the key: row 1, column 3 becomes "1:3". Zero, empty and non-numeric
    // cells leave no row, and "2 пары" counts as its leading number 2.
    const Case cases[] = {
        {{{"0", "0", "0"}, {"0", "0", "0"}}, {}},
        {{{"0", "", "1"}, {"0", "0", "12"}}, {"1:3=1", "2:3=12"}},
        {{{"3", "x", "2 пары"}}, {"1:1=3", "1:3=2"}},  // sizes only: all on Рост 1
    };
    for (const Case& c : cases) {
        db().execute("DELETE FROM ИсторияR");
        auto grid = sizeGrid(c.cells);
        Shared.CurrentControl = grid.get();
        Shared.RecordNo = 7;
        PostSizeGridHistory();
        EXPECT_EQ(history(), c.rows);
        // The posting clears the grid pointer when it is done, so the grid has to be assigned
        // again before every call.
        EXPECT_TRUE(Shared.CurrentControl.isNull());
    }
}

TEST_F(SizeHistoryTest, StockTakingWritesTheDifferenceByDirection)
{
    // Incoming rows hold counted minus held: 5 - 3 = 2, 1 - 4 = -3, 0 - (-2) = 2. Outgoing rows
    // hold the same differences with the sign turned, and the equal 7s leave no row.
    auto counted = sizeGrid({{"5", "1", "7", "0"}});
    auto held = sizeGrid({{"3", "4", "7", "-2"}});
    for (bool incoming : {true, false}) {
        db().execute("DELETE FROM ИсторияR");
        Shared.OperationMode = "Ввод остатков";
        Shared.IsIncoming = incoming;
        Shared.CurrentControl = counted.get();
        Shared.FromControl = held.get();
        Shared.RecordNo = 7;
        PostSizeGridHistory();
        EXPECT_EQ(history(), incoming ? QStringList({"1:1=2", "1:2=-3", "1:4=2"})
                                      : QStringList({"1:1=-2", "1:2=3", "1:4=-2"}));
        // Unlike CurrentControl, the grid of held stock stays assigned after the posting.
        EXPECT_EQ(Shared.FromControl.data(), held.get());
    }

    // A stock grid smaller than the count reads as 0 beyond its edge.
    auto small = sizeGrid({{"5"}});
    // Only the first cell has a counterpart: 5 - 5 = 0 leaves no row, then 1 - 0 = 1 and 7 - 0 = 7
    // are written, and the last 0 - 0 is skipped.
    Shared.IsIncoming = true;
    Shared.CurrentControl = counted.get();
    Shared.FromControl = small.get();
    db().execute("DELETE FROM ИсторияR");
    PostSizeGridHistory();
    EXPECT_EQ(history(), QStringList({"1:2=1", "1:3=7"}));
}

TEST_F(SizeHistoryTest, RefusedWholeWithoutAGridOrBeyondSixteenBits)
{
    Shared.RecordNo = 7;
    EXPECT_THROW(PostSizeGridHistory(), PostingError);

    // The valid 4 stands before the oversized 40000, yet it must leave no row either: one bad cell
    // refuses the whole grid.
    auto grid = sizeGrid({{"4", "40000"}});
    Shared.CurrentControl = grid.get();
    EXPECT_THROW(PostSizeGridHistory(), PostingError);
    EXPECT_EQ(history(), QStringList());
}

TEST_F(SizeHistoryTest, WholeLineWithItsSizesRollsBackTogether)
{
    auto grid = sizeGrid({{"2", "1"}});
    {
        db::Transaction tx(db());
        postLine();
        Shared.IsIncoming = true;
        postStock("СКЛАД", 3, true);
        Shared.CurrentControl = grid.get();
        PostSizeGridHistory();
        // the caller gives up before committing
    }
    EXPECT_EQ(count("Отчет"), 0);
    EXPECT_EQ(count("Товары"), 0);
    EXPECT_EQ(count("ИсторияR"), 0);

    // The first posting cleared the pointer, so the grid is assigned again. The journal line then
    // goes first, because it sets the number under which the sizes are stored.
    Shared.CurrentControl = grid.get();
    db::Transaction tx(db());
    postLine();
    PostSizeGridHistory();
    tx.commit();
    // The line number is 1 again, since the rolled-back attempt left nothing in the tables that
    // would raise it.
    EXPECT_EQ(db().scalar("SELECT group_concat(Номер || ':' || Кво) FROM ИсторияR").toString(), "1:2,1:1");
}

} // namespace
