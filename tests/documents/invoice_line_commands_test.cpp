// Changing and deleting invoice lines through the grid's pop-up menu, with the journal, cash
// book, size history and stock checked afterwards.
#include "documents/goods_card.h"
#include "documents/invoice_window.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "support/builders.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QTest>

namespace {

using support::money;

// The two questions are compared word for word with the prompts collected, so the text alone tells
// a test whether the delete or the change command ran.
const QString kAskDelete = QStringLiteral("Удалить выделенную строку?");
const QString kAskChange =
    QStringLiteral("После удаления выделенной строки из накладной введите информацию заново. Продолжить?");

// Fixture for the grid's menu commands. A test adds stock and calls post() for the lines, then
// open() to show them, then click() and command() to act as the user. column() reads the screen
// afterwards, while lines(), cashOf(), historyOf() and stock() read the database. post() has to
// come before open(), because open() shows the window with what is stored by then.
class LineCommands : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Other tests may leave stand-ins under the windows' names.
        registerInvoiceWindow();
        forms::registerForm<frmИнфтов>();
        // The parties of the invoices below, so that their lines may be entered again.
        int code = 1;
        // The codes run from 1 to 4 in list order, so each party gets its own.
        for (auto [name, type] : {std::pair{"Склад А", "Склад"}, std::pair{"Склад Б", "Склад"},
                                  std::pair{"Покупатель", "Покупатель"}, std::pair{"Поставщик", "Поставщик"}})
            support::addCounterparty(db(), {.Наименование = QString::fromUtf8(name), .Тип = QString::fromUtf8(type),
                                            .Мкод = QString::number(code++)});
    }

    // An existing invoice opened as the invoice list opens it: context, number, then the window.
    void open(const QString& mode, const QString& kind, bool incoming, const QString& word, int number)
    {
        // The context is complete before Show(), so the window opens on this invoice and not on
        // what an earlier open() left in Shared.
        Shared.OperationMode = mode;
        Shared.OperationKind = kind;
        Shared.IsIncoming = incoming;
        Shared.InvoiceKindWord = word;
        Shared.MenuSection = QStringLiteral("Сервис");
        Shared.DocumentNumber = number;
        forms::Registry& r = forms::Registry::instance();
        // Several tests open invoices repeatedly. Unloading first makes Show() start from a fresh
        // window instead of one still holding the previous invoice.
        r.Unload(QStringLiteral("frmНакладные"));
        // The cast gives null when another class is registered under this name, which is why
        // SetUp() registers the real window again.
        w = dynamic_cast<frmНакладные*>(r.Show(QStringLiteral("frmНакладные")));
        ASSERT_NE(w, nullptr);
        // The parties are taken from the boxes once the window is up, so they are what the window
        // displays and not a second copy of the test's data.
        Shared.FromParty = w->Combo1->Text();
        Shared.ToParty = w->Combo2->Text();
    }
    void click(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // A real mouse event goes to the grid's viewport, so the window's own handlers run. Column
        // 2 holds the goods name, and row 0 is the heading, so the first line of an invoice is row
        // 1.
        QTest::mouseClick(w->MSFНакладная->viewport(), button, {}, w->MSFНакладная->cellRect(row, 2).center());
    }
    // A right click on the row and a choice in the pop-up menu.
    void command(int row, const char* item)
    {
        // The choice is scripted before the click because the menu is opened by the click itself.
        // Answers to message boxes are queued ahead of command() for the same reason.
        menus.choose(QString::fromUtf8(item));
        click(row, Qt::RightButton);
    }
    QStringList column(int col) const
    {
        // Starts at 1 to skip the heading but keeps the blank row after the data. An invoice of
        // one line therefore gives two entries, the second empty, and the expected lists end in
        // "".
        QStringList l;
        for (int r = 1; r < w->MSFНакладная->Rows(); ++r)
            l << w->MSFНакладная->TextMatrix(r, col);
        return l;
    }
    std::int64_t count(const QString& sql, const db::Params& params = {})
    {
        // Returns the query's single value as a number, so it serves for reading a stored quantity
        // as well as for count(*).
        return db().scalar(sql, params).toInt64();
    }
    std::int64_t stock(const QString& item, const QString& warehouse)
    {
        // Looks for exact names and expects one stock row for each pair of goods and warehouse,
        // which is how the tests here set up their stock.
        return db()
            .scalar("SELECT \"Кво\" FROM \"Товары\" WHERE \"Наименование\" = ? AND \"Склад\" = ?", {item, warehouse})
            .toInt64();
    }
    std::int64_t lines(int строка) { return count("SELECT count(*) FROM \"Отчет\" WHERE \"Строка\" = ?", {строка}); }
    std::int64_t cashOf(int строка) { return count("SELECT count(*) FROM \"Касса\" WHERE \"Ключ\" = ?", {строка}); }
    std::int64_t historyOf(int строка) { return count("SELECT count(*) FROM \"ИсторияR\" WHERE \"Номер\" = ?", {строка}); }

    // A posted line as the posting leaves it: the journal line, its cash entry and size history.
    int post(support::JournalLine line, bool withCash = true)
    {
        // The key returned is not the line number. It is what a test writes into column 0 of the
        // grid to stand for this journal line. Stock is left alone here, so the quantities a test
        // adds are those after the posting.
        const int key = support::addJournalLine(db(), line);
        if (withCash)
            support::addCashEntry(db(), {.Сумма = money("1"), .Ключ = *line.Строка});
        // One size row carries the whole quantity of the line. Both "Строка" and "Кво" are
        // dereferenced, so the caller must set them.
        support::addHistoryRow(db(), {.Номер = *line.Строка, .Рост = 1, .Размер = 1, .Кво = *line.Кво});
        return key;
    }

    // Set anew by each open(); a pointer kept from before it refers to a window that has been
    // unloaded.
    frmНакладные* w = nullptr;
    // Prompts pile up until clear(), so a test empties the script before a command whose messages
    // it compares in full.
    forms::MessageScript messages;
    forms::PopupScript menus;
};

// The window's context and the line's own fields are kept apart so that a case can make them
// disagree.
struct ReversalCase {
    const char* what;
    // the window's context, as its opener left it
    const char* mode;
    const char* kind;
    bool incoming;
    const char* word;
    // the line
    const char* вид;
    const char* откого;
    const char* кому;
    // stock of the item afterwards in "Склад А" and "Склад Б" (10 each before; the line holds 4)
    int stockA;
    int stockB;
};

// Each case posts two lines to one invoice and deletes the first. Everything recorded under the
// first must go and its 4 pieces must be reversed, while the second line and its goods stay as
// they were.
TEST_F(LineCommands, DeletingALineTakesBackItsJournalCashHistoryAndStock)
{
    // A purchase is reversed by 10 - 4 = 6, a sale by 10 + 4 = 14, and a transfer does both, 14 at
    // the source and 6 at the destination. In the stock-taking rows the warehouse stands in "Кому"
    // for a shortage as well as a surplus, so a shortage gives its pieces back to "Кому", unlike a
    // sale, which gives them back to "Откого".
    const ReversalCase cases[] = {
        {"purchase", "Закупка", "Закупка", true, "ПРИХОДНАЯ", "Закупка", "Поставщик", "Склад А", 6, 10},
        {"return from a buyer", "Возврат покупателя", "Закупка", true, "ПРИХОДНАЯ", "Закупка", "Покупатель",
         "Склад А", 6, 10},
        {"sale", "Продажа", "Продажа", false, "РАСХОДНАЯ", "Продажа", "Склад А", "Покупатель", 14, 10},
        {"return to a supplier", "Возврат поставщику", "Продажа", false, "РАСХОДНАЯ", "Продажа", "Склад А",
         "Поставщик", 14, 10},
        {"transfer", "Перемещение", "Перемещение", false, "НА ПЕРЕМЕЩЕНИЕ", "Перемещение", "Склад А", "Склад Б", 14, 6},
        // Opened with what an earlier purchase left in the context: both legs still go back.
        {"transfer under a purchase's context", "Закупка", "Закупка", true, "ПРИХОДНАЯ", "Перемещение", "Склад А",
         "Склад Б", 14, 6},
        {"stock-taking shortage", "Ввод остатков", "Продажа", false, "ПО РЕВИЗИИ", "Продажа", "Списание", "Склад А",
         14, 10},
        {"stock-taking surplus", "Ввод остатков", "Закупка", true, "ПО РЕВИЗИИ", "Закупка", "Приход", "Склад А", 6, 10},
    };
    int number = 0;
    for (const ReversalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        messages.clear();
        const QString item = QStringLiteral("Товар %1").arg(number);
        const QString other = QStringLiteral("Остаток %1").arg(number);
        // Both goods get a row in both warehouses, so a reversal applied to the wrong goods or the
        // wrong warehouse shows up as a changed quantity.
        for (const char* warehouse : {"Склад А", "Склад Б"})
            for (const QString& goods : {item, other})
                support::addStockRow(db(), {.Наименование = goods, .Склад = warehouse, .Кво = 10});
        const int first = 100 + 2 * number;
        const int second = first + 1;
        // Transfers are posted without a cash entry. This is decided by the line's own kind, so
        // the transfer opened under a purchase's context is covered too.
        const bool transfer = QString::fromUtf8(c.вид) == codes::kKindTransfer;
        post({.Строка = first, .Вид = c.вид, .Откого = c.откого, .Кому = c.кому, .Номер = number,
              .Наименование = item, .Кво = 4, .Цена = money("2,50")},
             !transfer);
        post({.Строка = second, .Вид = c.вид, .Откого = c.откого, .Кому = c.кому, .Номер = number,
              .Наименование = other, .Кво = 1},
             !transfer);
        open(QString::fromUtf8(c.mode), QString::fromUtf8(c.kind), c.incoming, QString::fromUtf8(c.word), number);
        ASSERT_EQ(column(2), (QStringList{item, other, ""}));

        messages.answer(forms::vbOK);
        // The left click makes the row current before the menu is used, as a user would.
        click(1);
        command(1, "mnuУдалить");
        // The question is the only message: a deletion that succeeds reports nothing further.
        EXPECT_EQ(messages.prompts(), QStringList{kAskDelete});
        EXPECT_EQ(messages.shown().front().style, forms::vbInformation + forms::vbOKCancel);
        EXPECT_EQ(lines(first), 0);
        EXPECT_EQ(cashOf(first), 0);
        EXPECT_EQ(historyOf(first), 0);
        EXPECT_EQ(stock(item, "Склад А"), c.stockA);
        EXPECT_EQ(stock(item, "Склад Б"), c.stockB);
        // The other line keeps all it has.
        EXPECT_EQ(lines(second), 1);
        // Zero for a transfer because none was posted; for the other kinds the entry of the
        // remaining line must survive.
        EXPECT_EQ(cashOf(second), transfer ? 0 : 1);
        EXPECT_EQ(historyOf(second), 1);
        EXPECT_EQ(stock(other, "Склад А"), 10);
        EXPECT_EQ(stock(other, "Склад Б"), 10);
        // Redrawn at once.
        EXPECT_EQ(column(2), (QStringList{other, ""}));
        EXPECT_EQ(w->Text1->Text(), QStringLiteral("1"));
        // The flag must be down and each wait cursor released once the command has ended, so that
        // nothing carries over to the next one.
        EXPECT_FALSE(Shared.DeleteLineFlag);
        EXPECT_EQ(forms::WaitCursor::depth(), 0);
    }
}

// Goes through one sale line in order: deletion cancelled, change cancelled, change confirmed,
// then both commands on a row whose line is already gone. Each stage relies on the state left by
// the one before.
TEST_F(LineCommands, CancelChangesNothingAndAChangeDeletesTheLineAndReopensTheGoodsCard)
{
    db().execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОДЕЖДА')"));
    // Two sizes and one height make up the grid "Костюмы". The stock row below refers to it by
    // "Сетка" and "Размерность", and the card's layout is checked against it later.
    for (auto [type, value] : {std::pair{"Размер", "48"}, {"Размер", "50"}, {"Рост", "170"}})
        db().execute(QStringLiteral("INSERT INTO \"Сетка\" (\"Наименование\", \"Тип\", \"Размер\", \"Размерность\") "
                                    "VALUES ('Костюмы', ?, ?, 'R')"),
                     {type, value});
    support::addStockRow(db(), {.Мкод = "7", .Группа = "ОДЕЖДА", .Наименование = "Костюм", .Склад = "Склад А",
                                .Кво = 10, .Размерность = "R", .Сетка = "Костюмы"});
    // The key is kept so that the stale row can be rebuilt at the end of the test.
    const int suit = post({.Строка = 5, .Вид = "Продажа", .Откого = "Склад А", .Кому = "Покупатель", .Номер = 3,
          .Наименование = "Костюм", .Кво = 4, .Цена = money("100"), .ЦенаР = money("150"), .Группа = "ОДЕЖДА"});
    open("Продажа", "Продажа", false, "РАСХОДНАЯ", 3);

    click(1);
    messages.answer(forms::vbCancel);
    command(1, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), QStringList{kAskDelete});
    EXPECT_EQ(lines(5), 1);
    EXPECT_EQ(cashOf(5), 1);
    EXPECT_EQ(historyOf(5), 1);
    EXPECT_EQ(stock("Костюм", "Склад А"), 10);
    EXPECT_EQ(column(2), (QStringList{"Костюм", ""}));
    EXPECT_FALSE(Shared.DeleteLineFlag);

    // Cancel at the change's question, then OK.
    messages.clear();
    command(1, "mnuИзменить");
    EXPECT_EQ(messages.prompts(), QStringList{kAskChange});
    EXPECT_EQ(lines(5), 1);
    // A refused change must not open the card either.
    EXPECT_FALSE(forms::IsLoaded<frmИнфтов>());
    messages.clear();
    messages.answer(forms::vbOK);
    command(1, "mnuИзменить");
    EXPECT_EQ(messages.prompts(), QStringList{kAskChange});
    EXPECT_EQ(messages.shown().front().style, forms::vbInformation + forms::vbOKCancel);
    EXPECT_EQ(lines(5), 0);
    EXPECT_EQ(cashOf(5), 0);
    EXPECT_EQ(historyOf(5), 0);
    // The sale's 4 pieces return to the 10 in stock. The change takes the old line back at once,
    // before anything new is entered.
    EXPECT_EQ(stock("Костюм", "Склад А"), 14);
    // The warehouse the goods were sold from becomes the current one, ready for the line to be
    // entered again.
    EXPECT_EQ(Shared.CurrentWarehouse, QStringLiteral("Склад А"));

    frmИнфтов* card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    // The card opens filled in from the deleted line and its goods, so the user corrects values
    // instead of searching for the item.
    EXPECT_EQ(card->Text2->Text(), QStringLiteral("Костюм"));
    EXPECT_EQ(card->Combo1->Text(), QStringLiteral("ОДЕЖДА"));
    EXPECT_EQ(card->Combo2->Text(), QStringLiteral("Костюмы"));
    EXPECT_TRUE(card->Frame2->isEnabled());
    // This is the line's "Цена" of 100, not its "ЦенаР" of 150.
    EXPECT_EQ(card->Text3->Text(), QStringLiteral("100"));
    // One heading row plus one height gives 2 rows, and one heading column plus two sizes gives 3
    // columns.
    EXPECT_EQ(card->MSFРазмернаяСетка->Rows(), 2);  // the item's grid laid out for typing anew
    EXPECT_EQ(card->MSFРазмернаяСетка->Cols(), 3);
    // The invoice still shows the old line until the new one is posted.
    EXPECT_EQ(column(2), (QStringList{"Костюм", ""}));

    // That row has no line any more: deleting or changing it only takes it off the screen.
    for (const char* item : {"mnuУдалить", "mnuИзменить"}) {
        SCOPED_TRACE(item);
        messages.clear();
        messages.answer(forms::vbOK);
        w->MSFНакладная->setRow(1);
        command(1, item);
        // Either command asks its own question first and only then finds that the line is gone,
        // hence two messages for one queued answer.
        EXPECT_EQ(messages.prompts(), (QStringList{QString::fromUtf8(item) == QStringLiteral("mnuУдалить") ? kAskDelete
                                                                                                          : kAskChange,
                                                   "Этой строки уже нет в накладной."}));
        // Still 14: a second reversal of the same line would have made it 18.
        EXPECT_EQ(stock("Костюм", "Склад А"), 14);
        EXPECT_EQ(column(2), (QStringList{""}));
        // Drawn anew, so put the stale row back for the next command.
        w->MSFНакладная->setRows(3);
        // Column 0 gets the key of the deleted journal line, so the row looks just as it did
        // before the deletion. The three rows are the heading, this one and the blank one.
        w->MSFНакладная->setTextMatrix(1, 0, QString::number(suit));
        w->MSFНакладная->setTextMatrix(1, 2, QStringLiteral("Костюм"));
    }
}

// A transfer of 2 pieces is put through each refusal in turn, with the line checked to be still
// there, and is finally deleted to show that stock-taking wording blocks a change but not a
// deletion.
TEST_F(LineCommands, RefusalsAndRowsWithoutALine)
{
    support::addStockRow(db(), {.Наименование = "Шарф", .Склад = "Склад А", .Кво = 10});
    support::addStockRow(db(), {.Наименование = "Шарф", .Склад = "Склад Б", .Кво = 10});
    post({.Строка = 1, .Вид = "Перемещение", .Откого = "Склад А", .Кому = "Склад Б", .Номер = 1,
          .Наименование = "Шарф", .Кво = 2},
         false);
    open("Перемещение", "Перемещение", false, "НА ПЕРЕМЕЩЕНИЕ", 1);

    // Nothing clicked yet: a change does nothing and says nothing.
    command(1, "mnuИзменить");
    // Not even the question is shown while no row has been chosen.
    EXPECT_TRUE(messages.shown().empty());

    // The blank row after the data.
    click(2);
    messages.answer(forms::vbOK);
    command(2, "mnuУдалить");
    // The question comes before the check for a blank row, so an OK has to be queued even though
    // nothing will be deleted.
    EXPECT_EQ(messages.prompts(), (QStringList{kAskDelete, "Нельзя удалить пустую строку!"}));
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_EQ(lines(1), 1);
    EXPECT_FALSE(Shared.DeleteLineFlag);

    // A transfer between the same boxes: change refused.
    click(1);
    // Only the box on the screen is altered; the stored line still goes from "Склад А" to "Склад
    // Б".
    w->Combo2->setText(w->Combo1->Text());
    messages.clear();
    command(1, "mnuИзменить");
    // The refusal takes the place of the question, so no answer is queued.
    EXPECT_EQ(messages.prompts(), QStringList{"Нельзя перемещать товар на тот же склад!"});
    EXPECT_EQ(lines(1), 1);

    // Stock-taking invoices: change refused, delete not.
    open("Перемещение", "Перемещение", false, "ПО РЕВИЗИИ", 1);
    click(1);
    messages.clear();
    command(1, "mnuИзменить");
    // The window differs from the first opening only in the word "ПО РЕВИЗИИ", so it is that word
    // that brings the refusal.
    EXPECT_EQ(messages.prompts(),
              QStringList{"В эти накладные нельзя вносить изменений! Можно только удалить строку накладной и ввести "
                          "остатки заново."});
    EXPECT_EQ(lines(1), 1);
    EXPECT_FALSE(forms::IsLoaded<frmИнфтов>());

    messages.clear();
    messages.answer(forms::vbOK);
    command(1, "mnuУдалить");
    EXPECT_EQ(messages.prompts(), QStringList{kAskDelete});
    EXPECT_EQ(lines(1), 0);
    // The line itself is a transfer, so both legs are reversed despite the stock-taking word: 10 +
    // 2 = 12 and 10 - 2 = 8.
    EXPECT_EQ(stock("Шарф", "Склад А"), 12);
    EXPECT_EQ(stock("Шарф", "Склад Б"), 8);
}

// The refusal must depend on "ПО РЕВИЗИИ" and not on the operation kind. A shortage is opened with
// the kind of a purchase and with an empty one, and a surplus with the kind of a sale.
TEST_F(LineCommands, AStockTakingInvoiceOpenedFromTheGoodsHistoryRefusesAChangeAsStockTaking)
{
    support::addStockRow(db(), {.Наименование = "Шарф", .Склад = "Склад А", .Кво = 10});
    post({.Строка = 1, .Вид = "Продажа", .Откого = "Списание", .Кому = "Склад А", .Номер = 1, .Наименование = "Шарф",
          .Кво = 2});
    post({.Строка = 2, .Вид = "Закупка", .Откого = "Приход", .Кому = "Склад А", .Номер = 2, .Наименование = "Шарф",
          .Кво = 3});
    // The history hands over the number and "ПО РЕВИЗИИ" and leaves the catalogue's mode and
    // whatever kind an earlier operation set.
    for (auto [number, kind] : {std::pair{1, "Закупка"}, std::pair{2, "Продажа"}, std::pair{1, ""}}) {
        SCOPED_TRACE(number);
        open("Товар", QString::fromUtf8(kind), false, "ПО РЕВИЗИИ", number);
        click(1);
        messages.clear();
        command(1, "mnuИзменить");
        EXPECT_EQ(messages.prompts(), QStringList{"В эти накладные нельзя вносить изменений! Можно только удалить "
                                                  "строку накладной и ввести остатки заново."});
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        EXPECT_EQ(lines(number), 1);
        EXPECT_EQ(stock("Шарф", "Склад А"), 10);
        EXPECT_FALSE(forms::IsLoaded<frmИнфтов>());
    }
}

// Reversing a transfer touches two warehouses. When the destination cannot be corrected, the
// source must not keep its half of the reversal, and the journal and size history must stay too.
TEST_F(LineCommands, ADeletionThatWouldLeaveTheStockWrongWritesNothing)
{
    // The second case sits one step inside the limit: -32767 - 2 = -32769, just below -32768.
    struct Case {
        const char* what;
        std::optional<int> stockOfB;  // nullopt: no stock row there
        const char* message;
    } cases[] = {
        {"no stock row at the destination", std::nullopt, "Строка не удалена: на складе \"Склад Б\" нет товара \"Шарф\"."},
        {"the destination below the 16-bit range", -32767,
         "Строка не удалена: остаток товара \"Шарф\" на складе \"Склад Б\" вышел бы за пределы от -32768 до 32767."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(QStringLiteral("DELETE FROM \"Товары\""));
        db().execute(QStringLiteral("DELETE FROM \"Отчет\""));
        db().execute(QStringLiteral("DELETE FROM \"ИсторияR\""));
        support::addStockRow(db(), {.Наименование = "Шарф", .Склад = "Склад А", .Кво = 10});
        if (c.stockOfB)
            support::addStockRow(db(), {.Наименование = "Шарф", .Склад = "Склад Б", .Кво = *c.stockOfB});
        post({.Строка = 1, .Вид = "Перемещение", .Откого = "Склад А", .Кому = "Склад Б", .Номер = 1,
              .Наименование = "Шарф", .Кво = 2},
             false);
        open("Перемещение", "Перемещение", false, "НА ПЕРЕМЕЩЕНИЕ", 1);
        messages.clear();
        messages.answer(forms::vbOK);
        click(1);
        command(1, "mnuУдалить");
        EXPECT_EQ(messages.prompts(), (QStringList{kAskDelete, QString::fromUtf8(c.message)}));
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        EXPECT_EQ(lines(1), 1);
        EXPECT_EQ(historyOf(1), 1);
        // 10 and not 12: the source has not received its pieces back.
        EXPECT_EQ(stock("Шарф", "Склад А"), 10);
        // The row stays on the screen, in step with the line that is still stored.
        EXPECT_EQ(column(2), (QStringList{"Шарф", ""}));
        EXPECT_FALSE(Shared.DeleteLineFlag);
        EXPECT_EQ(forms::WaitCursor::depth(), 0);
    }
}

// A full round trip: a purchase of 5 is taken back by the change command and posted again as 3 at
// another price, leaving one line, one cash entry and matching totals.
TEST_F(LineCommands, AChangedLineEnteredAgainThroughTheGoodsCard)
{
    db().execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')"));
    db().execute(QStringLiteral("INSERT INTO \"ЕдИзмерений\" (\"Наименование\") VALUES ('ПАРА')"));
    support::addCounterparty(db(), {.Наименование = "Поставщик", .Тип = codes::kSupplier});
    support::addCounterparty(db(), {.Наименование = "Склад А", .Тип = codes::kWarehouse});
    // The whole stock of 5 comes from the line posted next, so taking it back must leave exactly
    // 0.
    support::addStockRow(db(), {.Мкод = "3", .Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ПАРА",
                                .Склад = "Склад А", .Кво = 5});
    post({.Строка = 1, .Откого = "Поставщик", .Кому = "Склад А", .Номер = 2, .Дата = QDate::currentDate(),
          .Наименование = "Сапоги", .Кво = 5, .Цена = money("10"), .ЦенаР = money("14"), .Группа = "ОБУВЬ"});
    open("Закупка", "Закупка", true, "ПРИХОДНАЯ", 2);
    // The total uses "Цена": 5 × 10 = 50, where "ЦенаР" would have given 70.
    ASSERT_EQ(w->Text2->Text(), forms::FormatCurrency(money("50")));

    click(1);
    messages.answer(forms::vbOK);
    command(1, "mnuИзменить");
    EXPECT_EQ(stock("Сапоги", "Склад А"), 0);
    frmИнфтов* card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);

    // The user types the right quantity and price and posts the line again.
    card->Text8->Click.fire();
    // "Text8" takes the quantity, "Text3" the purchase price and "Text4" the sale price.
    card->Text8->setText(QStringLiteral("3"));
    card->Text3->setText(QStringLiteral("12"));
    card->Text4->setText(QStringLiteral("16"));
    // Checked before the press, so that a button left disabled is told apart from a posting that
    // went wrong.
    ASSERT_TRUE(card->Command7->isEnabled());
    messages.clear();
    card->Command7->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Не введена цена продажи!"});  // no price name: posted all the same
    EXPECT_EQ(count("SELECT count(*) FROM \"Отчет\""), 1);
    // Here count() returns the stored quantity itself, not a number of rows.
    EXPECT_EQ(count("SELECT \"Кво\" FROM \"Отчет\" WHERE \"Номер\" = 2 AND \"Наименование\" = 'Сапоги'"), 3);
    EXPECT_EQ(stock("Сапоги", "Склад А"), 3);
    // The old entry went with the old line and the new posting added its own, so exactly one
    // remains.
    EXPECT_EQ(count("SELECT count(*) FROM \"Касса\""), 1);
    EXPECT_EQ(column(2), (QStringList{"Сапоги", ""}));
    EXPECT_EQ(column(4), (QStringList{"3", ""}));
    // The open invoice has been redrawn with the new line: 3 × 12 = 36.
    EXPECT_EQ(w->Text2->Text(), forms::FormatCurrency(money("36")));
}

} // namespace
