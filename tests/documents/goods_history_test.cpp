#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "platform/forms/formats.h"
#include "platform/forms/grid_text.h"
#include "platform/forms/message_box.h"
#include "shell/help_window.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

const QString kInvoice = QStringLiteral("frmНакладные");
const QString kHelp = QStringLiteral("frmСправка");

// What the invoice window saw at its load.
struct InvoiceLoad {
    // The value -1 differs from the numbers used here, so a record that was never filled in cannot
    // pass for a real one.
    int number = -1;
    QString kindWord, kind;
};
// An empty value means that the invoice window has not been loaded since the last reset. The
// record lives outside the form so that it outlasts the window and can be read when none was
// opened.
std::optional<InvoiceLoad>& invoiceLoad()
{
    static std::optional<InvoiceLoad> l;
    return l;
}

// Stands for the invoice window: its picker and the two buttons a click enables; its load sets
// the picker and DocumentDate to today, as the real one does.
class InvoiceStandIn : public forms::Form {
public:
    InvoiceStandIn()
    {
        DTPicker1 = new forms::DatePicker(this);
        DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
        // Both buttons start disabled, so finding them enabled later proves that the click in the
        // history did it.
        for (forms::CommandButton** b : {&Command1, &Command2}) {
            *b = new forms::CommandButton(this);
            (*b)->setEnabled(false);
        }
        Command1->setObjectName(QStringLiteral("Command1"));
        Command2->setObjectName(QStringLiteral("Command2"));
        // A number assigned anew from the picker would show here.
        DTPicker1->Change += [] { Shared.DocumentNumber = -99; };
    }
    forms::DatePicker* DTPicker1;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;

protected:
    void Form_Load() override
    {
        // Taken before anything else in the load, to show that the number and both kind words were
        // set before the window was shown and not after.
        invoiceLoad() = InvoiceLoad{Shared.DocumentNumber, Shared.InvoiceKindWord, Shared.OperationKind};
        // Today's date overwrites whatever was set earlier. The invoice's date can therefore
        // appear only if the history sets it after the load.
        DTPicker1->setValue(QDate::currentDate());
        Shared.DocumentDate = QDate::currentDate();
    }
};

class GoodsHistoryTest : public support::DbTest {
protected:
    void SetUp() override
    {
        support::DbTest::SetUp();
        forms::Registry::instance().add(kInvoice, [] { return new InvoiceStandIn; });
        forms::Registry::instance().add(kHelp, [] { return new forms::Form; });
        // The record is static and would otherwise carry over from the previous test.
        invoiceLoad().reset();
        // The history is selected by both group and item name, so both are set before the window
        // opens.
        Shared.GoodsGroup = QStringLiteral("Обувь");
        Shared.ItemName = QStringLiteral("Сапоги");
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        // Widgets released with deleteLater() are destroyed only when their events are processed.
        // That is forced here so that no form from this test lives on into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Puts the real forms back under their names, as the registry is shared by the tests that
        // follow in the same process.
        forms::registerForm<frmНакладные>();
        forms::registerForm<frmСправка>();
        support::DbTest::TearDown();
    }

    // Adds one journal line of Сапоги dated June 2004. Without a day the invoice number serves as
    // the day, so number 6 means 6 June; this lets the click test derive each date from the
    // number.
    void line(const char* kind, const char* from, int number, int quantity, const char* sum, int day = 0)
    {
        support::addJournalLine(db(), {.Вид = QString::fromUtf8(kind), .Откого = QString::fromUtf8(from),
                                       .Номер = number, .Дата = QDate(2004, 6, day ? day : number),
                                       .Наименование = "Сапоги", .Кво = quantity, .Сумма = support::money(sum),
                                       .СуммаЗ = support::money(sum), .Группа = "Обувь"});
    }
    // Purchases of 10 pieces for 1000 in three invoices (invoice 1 of two lines), sales of 5
    // for 300 in five, one transfer, a revision surplus and a shortage, and lines of other items.
    void seedHistory()
    {
        line("Закупка", "Поставщик", 1, 3, "300");
        line("Продажа", "Склад", 2, 1, "60");
        line("Закупка", "Поставщик", 3, 4, "400");
        line("Продажа", "Склад", 4, 1, "60");
        line("Перемещение", "Склад", 5, 3, "0");
        line("Закупка", "Поставщик", 6, 1, "100");
        for (int n : {7, 8, 9})
            line("Продажа", "Склад", n, 1, "60");
        // A purchase from "Приход" is a revision surplus. It goes to the fourth block and stays
        // out of the purchase total: 5 + 4 + 1 = 10, not 12.
        line("Закупка", "Приход", 10, 2, "500");
        // A sale from "Списание" is a shortage shown in the fifth block; its 500 is not part of
        // the 300 sold.
        line("Продажа", "Списание", 11, 1, "500");
        // The second line of invoice 1 has a later day. The grid must still show one row for the
        // invoice, with 3 + 2 = 5 pieces and the earlier date, 1 June.
        line("Закупка", "Поставщик", 1, 2, "200", 20);
        support::addJournalLine(db(), {.Номер = 12, .Наименование = "Туфли", .Кво = 7, .Группа = "Обувь"});
        // The same item name in another group and, above it, another item in the same group:
        // neither may reach the history.
        support::addJournalLine(db(), {.Номер = 13, .Наименование = "Сапоги", .Кво = 7, .Группа = "Другая"});
        // The item's size kind is R, so a click that copied it to the shared state would replace
        // the value set by the click test.
        support::addStockRow(db(), {.Группа = "Обувь", .Наименование = "Сапоги", .Размерность = "R",
                                    .Сетка = "Обувь-1"});
    }

    static frmИстория* open()
    {
        // Unloading first makes the load run again, so the window is filled from the present
        // contents of the database.
        forms::Unload<frmИстория>();
        return forms::Show<frmИстория>();
    }
    // Clicks the middle of a cell as a user would, through the viewport, so the grid's own hit
    // testing is covered as well.
    static void click(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        forms::FlexGrid* g = forms::loadedForm<frmИстория>()->MSFИстория;
        // Scrolls the column into view, because a cell outside the visible part has no rectangle
        // to click. Column 0 has zero width and is never scrolled to.
        g->setLeftCol(std::max(1, col));
        const QRect cell = g->cellRect(row, col);
        // In a helper the assertion leaves only click() itself; the calling test goes on.
        ASSERT_FALSE(cell.isEmpty()) << row << "," << col;
        QTest::mouseClick(g->viewport(), button, {}, cell.center());
    }

    forms::MessageScript messages;
};

const QString kNoNumber = QStringLiteral("НЕ ВВЕДЕН НОМЕР НАКЛАДНОЙ!");

} // namespace

TEST_F(GoodsHistoryTest, FiveBlocksListTheInvoicesIndependentlyWithTheTotals)
{
    seedHistory();
    frmИстория* w = open();
    EXPECT_EQ(w->Caption(), "История товара:Сапоги");
    // The blocks are filled from the top independently of each other: five sales make five rows,
    // while three purchases and one transfer leave empty cells below them.
    EXPECT_EQ(forms_test::gridText(*w->MSFИстория).replace(QStringLiteral(" | "), QStringLiteral("|")),
              "|№ НАКЛ|ДАТА|ЗАКУПЛЕНО|№ НАКЛ|ДАТА|ПРОДАНО|№ НАКЛ|ДАТА|ПЕРЕМЕЩЕНО|№ НАКЛ|ДАТА|ОПРИХОД.|№ НАКЛ|ДАТА|СПИСАНО\n"
              "|1|01.06.2004|5|2|02.06.2004|1|5|05.06.2004|3|10|10.06.2004|2|11|11.06.2004|1\n"
              "|3|03.06.2004|4|4|04.06.2004|1|||||||||\n"
              "|6|06.06.2004|1|7|07.06.2004|1|||||||||\n"
              "||||8|08.06.2004|1|||||||||\n"
              "||||9|09.06.2004|1|||||||||");
    EXPECT_EQ(w->Label1->Caption(),
              QStringLiteral("Всего закуплено: 10 на сумму: ") + forms::FormatCurrency(support::money("1000")));
    // Profit is the sales total less the purchase total, 300 - 1000 = -700, whatever is still in
    // stock.
    EXPECT_EQ(w->Label2->Caption(), QStringLiteral("Всего продано: 5 на сумму: ")
                                        + forms::FormatCurrency(support::money("300")) + QStringLiteral(" . Прибыль= ")
                                        + forms::FormatCurrency(support::money("-700")));
    // The purchased quantity is left in the shared state, while the sold quantity is kept by the
    // window.
    EXPECT_EQ(Shared.Quantity, 10);
    EXPECT_EQ(w->SoldQuantity, 5);
    EXPECT_EQ(Shared.LoopCounter, 6);

    const forms::FlexGrid& g = *w->MSFИстория;
    const int width = g.Width();
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_EQ(g.ColWidth(1), int(std::lround(width * 0.07)));
    EXPECT_EQ(g.ColWidth(9), int(std::lround(width * 0.11)));
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 1; c < 16; ++c) {
            // Each block takes three columns from column 1 on, and the second and fourth are
            // shaded, the heading row included. Column 8, for example, belongs to the third block
            // and stays plain.
            const bool grey = (c >= 4 && c <= 6) || (c >= 10 && c <= 12);
            EXPECT_EQ(g.CellBackColorAt(r, c) == 14737632u, grey) << r << "," << c;
        }
}

TEST_F(GoodsHistoryTest, AnItemWithoutLinesShowsTheHeadingsAndZeroTotalsAndAClickOpensNothing)
{
    frmИстория* w = open();
    EXPECT_EQ(w->MSFИстория->Rows(), 1);
    const QString zero = forms::FormatCurrency(db::Money());
    EXPECT_EQ(w->Label1->Caption(), "Всего закуплено: 0 на сумму: " + zero);
    EXPECT_EQ(w->Label2->Caption(), "Всего продано: 0 на сумму: " + zero + " . Прибыль= " + zero);
    // With no data rows at all a click on the heading gives no message, unlike the same click on a
    // filled history.
    click(0, 1);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(invoiceLoad().has_value());
}

TEST_F(GoodsHistoryTest, ALeftClickOnANumberOpensThatInvoiceAndOtherCellsGiveTheMessage)
{
    seedHistory();
    struct Case {
        int row, col;
        int number;        // DocumentNumber afterwards
        // The pointer also selects the branch in the loop: null means a refusal with nothing
        // changed, otherwise an invoice must open.
        const char* word;  // kind word handed over; nullptr: the message, nothing opened
        const char* kind;  // OperationKind afterwards
        int day;           // invoice date in the picker
    };
    // Rows and columns refer to the grid checked above: row 2, column 4 is the second sale,
    // invoice 4. Surplus and shortage lines leave OperationKind as it was, hence "~".
    const Case cases[] = {
        {1, 1, 1, "ПРИХОДНАЯ", "Закупка", 1},
        {2, 4, 4, "РАСХОДНАЯ", "Продажа", 4},
        {1, 7, 5, "ВНУТРЕННЯЯ", "Перемещение", 5},
        {1, 10, 10, "ПО РЕВИЗИИ", "~", 10},
        {1, 13, 11, "ПО РЕВИЗИИ", "~", 11},
        // Beside a number nothing is handed on: the number an open invoice window may use stays.
        {5, 1, 77, nullptr, "~", 0},  // empty cell of a shorter block
        {1, 2, 77, nullptr, "~", 0},  // a date
        {1, 3, 77, nullptr, "~", 0},  // a quantity
        {0, 1, 77, nullptr, "~", 0},  // the heading
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // The history stays open for all the cases, but the invoice window is closed each time so
        // that every successful click has to load it afresh.
        forms::Registry::instance().Unload(kInvoice);
        invoiceLoad().reset();
        messages.clear();
        // Marker values that no invoice has, so an untouched field can be told from one that was
        // written.
        Shared.OperationKind = Shared.InvoiceKindWord = QStringLiteral("~");
        Shared.DocumentNumber = 77;
        Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {77});
        Shared.SizeKind = QStringLiteral("F");
        click(c.row, c.col);
        EXPECT_EQ(Shared.DocumentNumber, c.number);
        // Checked first, since at(0) on an empty list would throw.
        ASSERT_EQ(Shared.SqlFilter.params.size(), 1u);
        // The filter must follow the number in both branches: the clicked invoice after a success,
        // the old 77 after a refusal.
        EXPECT_EQ(Shared.SqlFilter.params.at(0).toInt(), c.number);
        EXPECT_EQ(Shared.OperationKind, c.kind);
        // A goods card open beside the history keeps the size kind of its own item.
        EXPECT_EQ(Shared.SizeKind, "F");
        if (!c.word) {
            EXPECT_EQ(messages.prompts(), QStringList{kNoNumber});
            EXPECT_EQ(messages.shown().at(0).style, forms::vbExclamation);
            EXPECT_FALSE(invoiceLoad().has_value());
            continue;
        }
        EXPECT_TRUE(messages.shown().empty());
        ASSERT_TRUE(invoiceLoad().has_value());
        EXPECT_EQ(invoiceLoad()->number, c.number);
        EXPECT_EQ(invoiceLoad()->kindWord, c.word);
        auto* inv = dynamic_cast<InvoiceStandIn*>(forms::Registry::instance().find(kInvoice));
        ASSERT_NE(inv, nullptr);
        EXPECT_TRUE(inv->isVisible());
        EXPECT_EQ(inv->DTPicker1->Value(), QDate(2004, 6, c.day));
        EXPECT_EQ(Shared.DocumentDate, QDate(2004, 6, c.day));
        EXPECT_TRUE(inv->Command1->isEnabled());
        EXPECT_TRUE(inv->Command2->isEnabled());
        // The clicked cell stays marked.
        const forms::FlexGrid& g = *forms::loadedForm<frmИстория>()->MSFИстория;
        EXPECT_EQ(g.CellBackColorAt(c.row, c.col), forms::vbHighlight);
        EXPECT_EQ(g.CellForeColorAt(c.row, c.col), forms::vbWhite);
    }
}

TEST_F(GoodsHistoryTest, ARightClickClosesAndChangesNothingTheHelpButtonShowsItsTopic)
{
    seedHistory();
    open();
    // A middle click does nothing at all: no message, no invoice, and the window stays open for
    // the right click below.
    click(1, 1, Qt::MiddleButton);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(invoiceLoad().has_value());

    // Markers set after the first click, so the checks below concern the right click alone.
    Shared.DocumentNumber = 77;
    Shared.SizeKind = QStringLiteral("~");
    click(1, 1, Qt::RightButton);
    EXPECT_FALSE(forms::IsLoaded<frmИстория>());
    EXPECT_EQ(Shared.DocumentNumber, 77);
    EXPECT_EQ(Shared.SizeKind, "~");
    EXPECT_TRUE(Shared.SqlFilter.isEmpty());
    EXPECT_FALSE(invoiceLoad().has_value());

    // The right click closed the window, so it is opened again before its help button is pressed.
    open()->Command1->Press();
    EXPECT_EQ(Shared.HelpTopic, "История");
    ASSERT_TRUE(forms::Registry::instance().IsLoaded(kHelp));
    EXPECT_TRUE(forms::Registry::instance().find(kHelp)->isVisible());
}

TEST_F(GoodsHistoryTest, TheWindowAndItsGridArePlacedFromTheScreen)
{
    frmИстория* w = open();
    // Twips pass through whole pixels: within one pixel.
    EXPECT_NEAR(w->Height(), 5000, 15);
    EXPECT_NEAR(w->Width(), forms::ScreenWidth() - 200, 15);
    EXPECT_NEAR(w->Top(), 700, 15);
    // The window is centred: a width of the screen less 200 leaves about 100 on each side.
    EXPECT_NEAR(w->Left(), (forms::ScreenWidth() - w->Width()) / 2, 15);
    EXPECT_NEAR(w->MSFИстория->Top(), 50, 15);
    // The grid ends about 1000 short of the window's height, which leaves the strip below it for
    // the totals and the button.
    EXPECT_NEAR(w->MSFИстория->Height(), w->Height() - 1000, 15);
    EXPECT_NEAR(w->MSFИстория->Width(), w->Width() - 50, 15);
    EXPECT_NEAR(w->Label1->Top(), 4200, 15);
    EXPECT_NEAR(w->Command1->Left(), w->Width() - 350, 15);
}

TEST_F(GoodsHistoryTest, TheInvoiceWindowShowsTheClickedInvoiceOnItsDate)
{
    forms::registerForm<frmНакладные>();
    Shared.OperationMode = QStringLiteral("Товар"); // the goods card's context
    Shared.MenuSection = QStringLiteral("Сервис");
    support::addJournalLine(db(), {.Откого = "Поставщик А", .Кому = "Склад 1", .Номер = 3, .Дата = QDate(2004, 6, 3),
                                   .Наименование = "Сапоги", .Кво = 4, .Группа = "Обувь"});
    // A different item on the same invoice. The invoice window has to list both lines, although
    // the history was opened for Сапоги alone.
    support::addJournalLine(db(), {.Откого = "Поставщик А", .Кому = "Склад 1", .Номер = 3, .Дата = QDate(2004, 6, 3),
                                   .Наименование = "Туфли", .Кво = 2, .Группа = "Обувь"});
    open();
    click(1, 1);
    frmНакладные* invoice = forms::loadedForm<frmНакладные>();
    ASSERT_NE(invoice, nullptr);
    EXPECT_TRUE(messages.shown().empty());
    // The caption ends after "от " because the date itself is shown by the picker checked next.
    EXPECT_EQ(invoice->Label1->Caption(), "НАКЛАДНАЯ ПРИХОДНАЯ  № 3   от ");
    EXPECT_EQ(invoice->DTPicker1->Value(), QDate(2004, 6, 3));
    EXPECT_EQ(Shared.DocumentNumber, 3);
    EXPECT_EQ(invoice->Combo1->Text(), "Поставщик А");
    EXPECT_EQ(invoice->Combo2->Text(), "Склад 1");
    EXPECT_EQ(invoice->MSFНакладная->TextMatrix(1, 2), "Сапоги");
    EXPECT_EQ(invoice->MSFНакладная->TextMatrix(2, 2), "Туфли");
    EXPECT_TRUE(invoice->Command1->isEnabled());
    EXPECT_TRUE(invoice->Command2->isEnabled());
}
