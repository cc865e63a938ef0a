// The invoice window driven as a user drives it: opened for an operation, parties and dates
// chosen, lines clicked, the pop-up menu, the print button.
#include "documents/invoice_window.h"

#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shell/help_window.h"
#include "shell/navigation.h"
#include "support/builders.h"
#include "support/window_fixture.h"
#include "support/user_input.h"

#include <QApplication>
#include <QTest>

namespace {

using support::choose;

using support::money;

// Each test fills the database, then opens the window through open() or the toolbar and acts on
// its controls. The window and the test share the global Shared, so the checks read the operation
// context and the chosen line from there as well as from the controls.
class InvoiceWindow : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        registerInvoiceWindow();  // other tests may leave a stand-in under its name
    }

    // Only the name and the type matter to these tests; the other fields keep the builder's
    // defaults. The name comes as UTF-8 bytes and is converted here.
    void party(const char* name, const QString& type)
    {
        support::addCounterparty(db(), {.Наименование = QString::fromUtf8(name), .Тип = type});
    }
    // What the toolbar does for an operation: context, then unload, load and show.
    frmНакладные* open(const QString& mode, const QString& kind, const QString& word,
                       const QString& section = QStringLiteral("Операции"))
    {
        // The context must be in place before Show, because the window takes its caption, document
        // number and party lists from it as it loads. ConsigneeScheme and TransferDirection are
        // not touched here; a test that needs them sets them before the call.
        Shared.OperationMode = mode;
        Shared.OperationKind = kind;
        Shared.InvoiceKindWord = word;
        Shared.MenuSection = section;
        // By name, as the toolbar and the scheme open it.
        forms::Registry& r = forms::Registry::instance();
        // Without the unload a second call in the same test would meet the window as the last one
        // left it, hidden or with boxes ticked.
        r.Unload(QStringLiteral("frmНакладные"));
        // The cast gives null when another form is registered under this name, which is why SetUp
        // registers the real one.
        w = dynamic_cast<frmНакладные*>(r.Show(QStringLiteral("frmНакладные")));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // With the section "Операции" the window picks the document number itself. With "Сервис" it
    // keeps the number already in Shared.DocumentNumber, so the test sets that first.
    frmНакладные* openPurchase(const QString& section = QStringLiteral("Операции"))
    {
        return open(QStringLiteral("Закупка"), QStringLiteral("Закупка"), QStringLiteral("ПРИХОДНАЯ"), section);
    }

    // Gives the entries in list order. The text shown in the box is checked apart, since it can be
    // a prompt or a name that the list does not hold.
    static QStringList items(const forms::ComboBox* box)
    {
        QStringList l;
        for (int i = 0; i < box->ListCount(); ++i)
            l << box->List(i);
        return l;
    }
    // A choice from the list, as the user makes it.
    QPoint cellCentre(int row, int col) const { return w->MSFНакладная->cellRect(row, col).center(); }
    // Sends a real mouse event to the viewport, because cellRect counts from there. Column 2, the
    // goods name, is the target: it is wide, while column 0 has no width to hit. Row 0 is the
    // headings, so the lines start at 1.
    void click(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w->MSFНакладная->viewport(), button, {}, cellCentre(row, 2));
    }
    // Skips the headings but keeps the blank row that closes the invoice, so the expected lists
    // end with an empty string.
    QStringList column(int col) const
    {
        QStringList l;
        for (int r = 1; r < w->MSFНакладная->Rows(); ++r)
            l << w->MSFНакладная->TextMatrix(r, col);
        return l;
    }

    // Set by open(), or by the test itself when it goes through the toolbar. click() and column()
    // work on it, so neither may be called before a window is open.
    frmНакладные* w = nullptr;
    // Gathers the message boxes for the whole test. A test that checks a second step calls clear()
    // first, or the earlier prompts would still be in the list.
    forms::MessageScript messages;
    // The entry to choose is named before the right click, because the menu opens and is answered
    // while that click is being handled.
    forms::PopupScript menus;
    excel::OpenScript opened;
};

// The warehouses are entered out of order to show that the list is sorted and that the first name
// is taken. The buyer belongs to neither side of a purchase and must appear in neither box.
TEST_F(InvoiceWindow, PurchaseWithoutSuppliersOpensANewInvoiceLaidOutForTheFrame)
{
    party("Склад 2", codes::kWarehouse);
    party("Склад 1", codes::kWarehouse);
    party("Магазин", codes::kBuyer);
    // The only journal line has number 4, so the new invoice must get 5.
    support::addJournalLine(db(), {.Номер = 4});
    // A leftover text, so that the empty status line checked below proves that opening the window
    // cleared it.
    forms::setStatusText(QStringLiteral("старый текст"));
    Shared.AccessFlag = codes::kAccessOn;
    shell::ToolbarButtonMenuClick(QStringLiteral("Закупка"));
    w = forms::loadedForm<frmНакладные>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());

    EXPECT_EQ(w->Caption(), QStringLiteral("НАКЛАДНЫЕ  Режим: Закупка"));
    EXPECT_EQ(w->Combo1->Text(), QStringLiteral("Добавьте контрагента ->>>"));
    EXPECT_EQ(items(w->Combo1), QStringList());
    EXPECT_EQ(w->Combo2->Text(), QStringLiteral("Склад 1"));
    EXPECT_EQ(items(w->Combo2), (QStringList{"Склад 1", "Склад 2"}));
    EXPECT_EQ(Shared.DocumentNumber, 5);
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 5   от "));
    EXPECT_EQ(w->DTPicker1->Value(), QDate::currentDate());
    EXPECT_EQ(Shared.DocumentDate, QDate::currentDate());
    EXPECT_EQ(Shared.PaymentForm, codes::kPaid);
    EXPECT_EQ(w->Check2->Value(), 0);
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->MSFСетка->Visible());
    EXPECT_EQ(w->Combo3->Text(), QStringLiteral("Цены отсутствуют"));
    EXPECT_EQ(forms::statusText(), QString());
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    // An empty invoice: headings and the blank row, totals at zero.
    forms::FlexGrid* g = w->MSFНакладная;
    // Stops the test on a wrong column count, since the loop below reads eight headings.
    ASSERT_EQ(g->Cols(), 8);
    EXPECT_EQ(g->Rows(), 2);
    QStringList headings;
    for (int c = 0; c < 8; ++c)
        headings << g->TextMatrix(0, c);
    EXPECT_EQ(headings, (QStringList{"", "№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."}));
    // Column 0 keeps the journal code of each line. It is there for the program and hidden from
    // the user by its zero width.
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_EQ(g->ColWidth(2), 3500);
    EXPECT_EQ(w->Text1->Text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text2->Text(), forms::FormatCurrency(db::Money()));

    // The window and its bottom row follow the main frame's size (to the pixel: 15 twips).
    EXPECT_NEAR(w->Width(), 15000 - 300, 15);
    EXPECT_NEAR(w->Height(), 10500 - 1350, 15);
    // The other positions are reckoned from the height the window really got, not from 10500 -
    // 1350 = 9150, so its own rounding to whole pixels does not add to theirs.
    const int h = w->Height();
    EXPECT_NEAR(g->Height(), h - 2500, 15);
    EXPECT_NEAR(g->Width(), w->Width() - 400, 15);
    EXPECT_NEAR(w->Label4->Top(), h - 900, 15);
    EXPECT_NEAR(w->Label5->Left(), 6300, 15);
    EXPECT_NEAR(w->Text1->Top(), h - 900, 15);
    EXPECT_NEAR(w->Text2->Left(), 7300, 15);
    EXPECT_NEAR(w->Text2->Height(), 400, 15);
    EXPECT_NEAR(w->Command2->Top(), h - 1000, 15);
    EXPECT_NEAR(w->Command5->Left(), w->Width() - 500, 15);
    EXPECT_EQ(w->Command4->Height(), w->Command3->Height());
}

// One operation and what both boxes must then hold. The scheme goes to Shared.ConsigneeScheme and
// the direction to Shared.TransferDirection; empty strings mean that the toolbar set neither.
struct PartyCase {
    const char* mode;
    const char* scheme;
    const char* direction;
    QStringList fromList;
    const char* fromText;
    QStringList toList;
    const char* toText;
};

// There is one party of each type, so a list shows exactly which types an operation admits. Where
// a box takes two types, the text is the name of the second: a sale lists "Комиссионер Г" and
// "Склад В" and shows "Склад В".
TEST_F(InvoiceWindow, PartyBoxesListTheTypesOfTheOperation)
{
    party("Поставщик А", codes::kSupplier);
    party("Покупатель Б", codes::kBuyer);
    party("Склад В", codes::kWarehouse);
    party("Комиссионер Г", codes::kConsignee);
    const QString prompt = QStringLiteral("Добавьте контрагента ->>>");
    const PartyCase cases[] = {
        {"Закупка", "", "", {"Поставщик А"}, "Поставщик А", {"Склад В"}, "Склад В"},
        {"Возврат покупателя", "", "", {"Покупатель Б"}, "Покупатель Б", {"Склад В"}, "Склад В"},
        {"Возврат поставщику", "", "", {"Склад В"}, "Склад В", {"Поставщик А"}, "Поставщик А"},
        // From the toolbar: consignees then warehouses against buyers then warehouses.
        {"Продажа", "", "", {"Комиссионер Г", "Склад В"}, "Склад В", {"Покупатель Б", "Склад В"}, "Склад В"},
        // A consignee pays for goods sold.
        {"Продажа", "Контрагент", "", {"Комиссионер Г"}, "Комиссионер Г", {"Склад В"}, "Склад В"},
        {"Перемещение", "", "К нему", {"Комиссионер Г", "Склад В"}, "Склад В", {"Комиссионер Г"}, "Комиссионер Г"},
        {"Перемещение", "", "От него", {"Комиссионер Г"}, "Комиссионер Г", {"Комиссионер Г", "Склад В"}, "Склад В"},
        {"Перемещение", "", "", {"Комиссионер Г", "Склад В"}, "Склад В", {"Комиссионер Г", "Склад В"}, "Склад В"},
        {"Товар", "", "", {}, "", {}, ""},
    };
    for (const PartyCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.scheme + " / " + c.direction);
        // Both are written for every case, empty ones included, because open() leaves them alone
        // and the value of the case before would change the lists.
        Shared.ConsigneeScheme = QString::fromUtf8(c.scheme);
        Shared.TransferDirection = QString::fromUtf8(c.direction);
        open(QString::fromUtf8(c.mode), QString::fromUtf8(c.mode), QString());
        EXPECT_EQ(items(w->Combo1), c.fromList);
        EXPECT_EQ(w->Combo1->Text(), QString::fromUtf8(c.fromText));
        EXPECT_EQ(items(w->Combo2), c.toList);
        EXPECT_EQ(w->Combo2->Text(), QString::fromUtf8(c.toText));
        // Shared must follow the text shown, also in the last case, where both are empty.
        EXPECT_EQ(Shared.FromParty, w->Combo1->Text());
        EXPECT_EQ(Shared.ToParty, w->Combo2->Text());
    }
    // The second type without names leaves the prompt although the list holds the first type.
    db().execute(QStringLiteral("DELETE FROM \"Контрагенты\" WHERE \"Тип\" = ?"), {codes::kWarehouse});
    Shared.ConsigneeScheme.clear();
    open(QStringLiteral("Продажа"), QStringLiteral("Продажа"), QString());
    EXPECT_EQ(items(w->Combo1), QStringList{"Комиссионер Г"});
    EXPECT_EQ(w->Combo1->Text(), prompt);
}

TEST_F(InvoiceWindow, PartiesAndDateChosenShowTheInvoiceTheyDesignate)
{
    party("Альфа", codes::kSupplier);
    party("Бета", codes::kSupplier);
    party("Склад", codes::kWarehouse);
    // The unit comes from the stock row and is shown in small letters, "ПАР" as "пар". The belt
    // below has no stock row, so its unit stays empty.
    support::addStockRow(db(), {.Наименование = "Сапоги", .ЕдИзм = "ПАР", .Склад = "Склад"});
    const QDate june3(2004, 6, 3);
    // The two prices differ so that column 5 tells which one was used: a purchase shows Цена,
    // 100,125, and not ЦенаР, 150.
    const int boots = support::addJournalLine(db(), {.Откого = "Бета", .Кому = "Склад", .Номер = 3, .Дата = june3,
                                                     .Наименование = "Сапоги", .Кво = 2, .Цена = money("100,125"),
                                                     .ЦенаР = money("150")});
    // "О" in ФормаОп makes the last column "Нет"; the line before keeps the builder's default and
    // shows "Да".
    support::addJournalLine(db(), {.Откого = "Бета", .Кому = "Склад", .Номер = 3, .Дата = june3,
                                   .ФормаОп = "О", .Наименование = "Ремень", .Кво = 3, .Цена = money("10")});
    // A sale of the same day with the parties the other way round. It must not be taken for the
    // purchase looked for below.
    support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "Склад", .Кому = "Бета", .Номер = 2, .Дата = june3});
    openPurchase();
    EXPECT_EQ(w->Combo1->Text(), QStringLiteral("Альфа"));
    // No purchase from "Альфа" exists today, so this is a new invoice, one above the highest
    // number in the journal: 3 + 1 = 4.
    EXPECT_EQ(Shared.DocumentNumber, 4);

    choose(w->Combo1, QStringLiteral("Бета"));
    EXPECT_EQ(Shared.FromParty, QStringLiteral("Бета"));
    EXPECT_EQ(Shared.DocumentNumber, 4);  // not on this day
    w->DTPicker1->setDate(june3);         // the user's change of the date
    EXPECT_EQ(Shared.DocumentDate, june3);
    EXPECT_EQ(Shared.DocumentNumber, 3);
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 3   от "));
    EXPECT_EQ(w->MSFНакладная->Rows(), 4);
    // The two lines were added one directly after the other, so the second code is the first plus
    // one. Another line added between them would break this check.
    EXPECT_EQ(column(0), (QStringList{QString::number(boots), QString::number(boots + 1), ""}));
    EXPECT_EQ(column(1), (QStringList{"1", "2", ""}));
    EXPECT_EQ(column(2), (QStringList{"Сапоги", "Ремень", ""}));
    EXPECT_EQ(column(3), (QStringList{"пар", "", ""}));
    EXPECT_EQ(column(5), (QStringList{forms::FormatCurrency(money("100,125")), forms::FormatCurrency(money("10")), ""}));
    EXPECT_EQ(column(7), (QStringList{"Да", "Нет", ""}));
    // The quantities are 2 + 3 = 5. In the total below the first line counts 2 x 100,125 = 200,25;
    // with the price rounded to 100,13 beforehand it would be 200,26.
    EXPECT_EQ(w->Text1->Text(), QStringLiteral("5"));
    // Each line's sum as shown: 200,25 + 30,00.
    EXPECT_EQ(w->Text2->Text(), forms::FormatCurrency(money("230,25")));

    // On a day without an invoice between these parties the window goes back to a new one: the
    // next free number, and a grid of headings and blank row only.
    w->DTPicker1->setDate(june3.addDays(1));
    EXPECT_EQ(Shared.DocumentNumber, 4);
    EXPECT_EQ(w->MSFНакладная->Rows(), 2);
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 4   от "));
}

// The journal reaches number 8, so a window that numbered anew would show 9. Neither party of
// invoice 7 is in the directory, which shows that the names come from the journal line and that a
// box can show a name outside its list.
TEST_F(InvoiceWindow, OpenedForAnExistingInvoiceKeepsItsNumberAndShowsItsParties)
{
    party("Альфа", codes::kSupplier);
    party("Склад", codes::kWarehouse);
    support::addJournalLine(db(), {.Откого = "Бета", .Кому = "Склад 9", .Номер = 7, .Наименование = "Шапка"});
    support::addJournalLine(db(), {.Номер = 8});
    Shared.DocumentNumber = 7;
    openPurchase(QStringLiteral("Сервис"));
    EXPECT_EQ(Shared.DocumentNumber, 7);
    EXPECT_EQ(w->Label1->Caption(), QStringLiteral("НАКЛАДНАЯ ПРИХОДНАЯ  № 7   от "));
    EXPECT_EQ(column(2), (QStringList{"Шапка", ""}));
    EXPECT_EQ(w->Combo1->Text(), QStringLiteral("Бета"));
    EXPECT_EQ(w->Combo2->Text(), QStringLiteral("Склад 9"));
}

// Ticking Check1 sorts the drawing it causes and no later one, while Check2 sets the payment form
// for as long as the window stays loaded.
TEST_F(InvoiceWindow, AlphabeticalOrderHoldsForOneDrawingAndTheDeferredBoxSetsThePaymentForm)
{
    party("Альфа", codes::kSupplier);
    party("Склад", codes::kWarehouse);
    const QDate today = QDate::currentDate();
    // "Яблоко" is entered first but sorts last, so entry order and alphabetical order cannot be
    // mistaken for each other.
    const int pear = support::addJournalLine(db(), {.Откого = "Альфа", .Кому = "Склад", .Номер = 1, .Дата = today,
                                                    .Наименование = "Яблоко"});
    const int melon = support::addJournalLine(db(), {.Откого = "Альфа", .Кому = "Склад", .Номер = 1, .Дата = today,
                                                     .Наименование = "Арбуз"});
    openPurchase();
    ASSERT_EQ(Shared.DocumentNumber, 1);
    EXPECT_EQ(column(2), (QStringList{"Яблоко", "Арбуз", ""}));

    w->Check1->setValue(1);
    EXPECT_EQ(column(2), (QStringList{"Арбуз", "Яблоко", ""}));
    // The line numbers follow the place on the screen and are given anew, while the codes in
    // column 0 move with their goods. A click after sorting therefore still finds the right
    // journal line.
    EXPECT_EQ(column(1), (QStringList{"1", "2", ""}));
    EXPECT_EQ(column(0), (QStringList{QString::number(melon), QString::number(pear), ""}));
    EXPECT_FALSE(Shared.SortByName);
    // Going to the day before and back makes the window draw the same invoice again without
    // touching the tick.
    w->DTPicker1->setDate(today.addDays(-1));
    w->DTPicker1->setDate(today);
    EXPECT_EQ(column(2), (QStringList{"Яблоко", "Арбуз", ""}));  // entry order although ticked

    w->Check2->setValue(1);
    EXPECT_EQ(Shared.PaymentForm, codes::kDeferred);
    w->Check2->setValue(0);
    EXPECT_EQ(Shared.PaymentForm, codes::kPaid);
    w->Check2->setValue(1);
    w->Command1->Press();  // hidden, still loaded, the tick in force
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(forms::IsLoaded<frmНакладные>());
    EXPECT_EQ(Shared.PaymentForm, codes::kDeferred);
    // open() unloads the hidden window first, and only with the fresh one do the tick and the
    // payment form return to their starting values.
    openPurchase();
    EXPECT_EQ(Shared.PaymentForm, codes::kPaid);
    EXPECT_EQ(w->Check2->Value(), 0);
}

// The grid holds "Шарф" in row 1, "Шапка" in row 2 and the blank row in 3. The groups differ so
// that the check can tell whose group was stored.
TEST_F(InvoiceWindow, ClickingALineSelectsItAndTheBlankRowSelectsNothing)
{
    party("Альфа", codes::kSupplier);
    party("Склад", codes::kWarehouse);
    const QDate today = QDate::currentDate();
    support::addJournalLine(db(), {.Откого = "Альфа", .Кому = "Склад", .Дата = today, .Наименование = "Шарф",
                                   .Группа = "ОДЕЖДА"});
    const int hat = support::addJournalLine(db(), {.Откого = "Альфа", .Кому = "Склад", .Дата = today,
                                                   .Наименование = "Шапка", .Группа = "ГОЛОВНЫЕ"});
    openPurchase();
    click(2);
    EXPECT_EQ(Shared.SelectedLineCode, hat);
    EXPECT_EQ(Shared.ItemName, QStringLiteral("Шапка"));
    EXPECT_EQ(Shared.GoodsGroup, QStringLiteral("ГОЛОВНЫЕ"));
    EXPECT_EQ(w->MSFНакладная->Row(), 2);

    // The blank row must wipe what the click before stored. Otherwise a command from the menu
    // would act on a line that is no longer chosen.
    click(3);
    EXPECT_EQ(Shared.SelectedLineCode, 0);
    EXPECT_EQ(Shared.ItemName, QString());
    EXPECT_EQ(Shared.GoodsGroup, QString());
    menus.choose(QStringLiteral("mnuОплатить"));
    // The right click lands on the blank row, so the payment command finds no line code and
    // refuses.
    click(3, Qt::RightButton);
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран тоывар! Оплата не произведена."});
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
}

TEST_F(InvoiceWindow, ClickOnALineOfGoodsWithASizeGridShowsItsQuantitiesPerCell)
{
    party("Альфа", codes::kSupplier);
    party("Склад", codes::kWarehouse);
    // Sizes and heights lie in one table, both with their value in the column "Размер"; "Тип"
    // tells which of the two a row is. They are entered in turn here, so the window has to sort
    // them apart.
    for (auto [type, value] : {std::pair{"Размер", "28"}, {"Рост", "110"}, {"Размер", "30"}, {"Рост", "116"}})
        db().execute(QStringLiteral("INSERT INTO \"Сетка\" (\"Наименование\", \"Тип\", \"Размер\", \"Размерность\") "
                                    "VALUES ('ДЕТСКАЯ', ?, ?, 'R')"),
                     {type, value});
    // Размерность and Сетка of the stock row tie the goods to the size grid. The scarf below has a
    // stock row without them, and so no grid to show.
    support::addStockRow(db(), {.Наименование = "Комбинезон", .Склад = "Склад", .Размерность = "R", .Сетка = "ДЕТСКАЯ"});
    support::addStockRow(db(), {.Наименование = "Шарф", .Склад = "Склад"});
    const QDate today = QDate::currentDate();
    support::addJournalLine(db(), {.Строка = 7, .Откого = "Альфа", .Кому = "Склад", .Дата = today,
                                   .Наименование = "Комбинезон", .Кво = 4});
    // Номер here is the line's Строка, 7, not an invoice number. Рост and Размер are places
    // counted from 1, not the values: height 1 is 110 and size 2 is 30, so 3 pieces belong there.
    // The next row puts 1 piece at height 116, size 28, and together they make the 4 of the
    // journal line.
    support::addHistoryRow(db(), {.Номер = 7, .Рост = 1, .Размер = 2, .Кво = 3});
    support::addHistoryRow(db(), {.Номер = 7, .Рост = 2, .Размер = 1, .Кво = 1});
    support::addJournalLine(db(), {.Строка = 8, .Откого = "Альфа", .Кому = "Склад", .Дата = today,
                                   .Наименование = "Шарф"});
    openPurchase();

    click(1);
    forms::FlexGrid* sizes = w->MSFСетка;
    ASSERT_TRUE(sizes->Visible());
    EXPECT_EQ(Shared.SizeKind, codes::kSizesAndHeights);
    QStringList shown;
    // Read row by row: the sizes 28 and 30 across the top, then each height with its quantities.
    // Cells without a history row show 0 and not an empty string.
    for (int r = 0; r < sizes->Rows(); ++r)
        for (int c = 0; c < sizes->Cols(); ++c)
            shown << sizes->TextMatrix(r, c);
    EXPECT_EQ(shown, (QStringList{"", "28", "30", "110", "0", "3", "116", "1", "0"}));
    EXPECT_NEAR(sizes->Height(), Shared.SizeGridHeight, 15);
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    click(2);  // goods without a grid
    EXPECT_FALSE(sizes->Visible());
    // Brings the grid back after the scarf hid it, so that the click on the blank row has
    // something visible to leave alone.
    click(1);
    click(3);  // the blank row leaves it as it was
    EXPECT_TRUE(sizes->Visible());
    QTest::mouseClick(sizes->viewport(), Qt::RightButton, {}, sizes->cellRect(1, 1).center());
    EXPECT_FALSE(sizes->Visible());
}

// Only a warehouse exists, so the supplier box holds the prompt. While it does, a right click
// brings a message in place of the menu.
TEST_F(InvoiceWindow, PopUpMenuOffersTheLineCommandsOnceBothPartiesAreKnown)
{
    party("Склад", codes::kWarehouse);
    openPurchase();
    ASSERT_EQ(w->Combo1->Text(), QStringLiteral("Добавьте контрагента ->>>"));
    // Shown by hand, so that the check below proves that a right click hides it even when the menu
    // is refused.
    w->MSFСетка->show();
    click(1, Qt::RightButton);
    EXPECT_TRUE(menus.shown().empty());
    EXPECT_EQ(messages.prompts(), QStringList{"Определите Откого/Кому!"});
    EXPECT_EQ(messages.shown().back().style, forms::vbExclamation);
    EXPECT_FALSE(w->MSFСетка->Visible());

    // An empty box passes; "Отмена" does nothing.
    messages.clear();
    w->Combo1->setText(QString());
    menus.choose(QStringLiteral("mnuОтмена"));
    click(1, Qt::RightButton);
    // Must hold before front() is read. The list was empty after the refused click, so the one
    // menu in it comes from this click.
    ASSERT_EQ(menus.shown().size(), 1u);
    QStringList captions;
    for (const forms::MenuItem& item : menus.shown().front().items)
        captions << item.caption;
    EXPECT_EQ(captions, (QStringList{"Добавить строку", "Изменить строку", "Удалить строку", QString(46, '-'),
                                     "Оплатить выбранный товар", "Оплатить всю накладную", "Отмена"}));
    // The row of dashes is an ordinary entry at index 3, disabled so that it cannot be chosen.
    EXPECT_FALSE(menus.shown().front().items[3].enabled);
    EXPECT_TRUE(messages.shown().empty());
}

// With a single warehouse in the directory both boxes of a transfer show "Склад", which makes
// source and target the same without any choice by the test.
TEST_F(InvoiceWindow, AddingALineIsRefusedForATransferIntoItsSourceAndForStockTaking)
{
    party("Склад", codes::kWarehouse);
    struct Case {
        const char* mode;
        const char* word;
        const char* message;
    } cases[] = {
        {"Перемещение", "ВНУТРЕННЯЯ", "Нельзя перемещать товар на тот же склад!"},
        {"Ввод остатков", "ПО РЕВИЗИИ",
         "В эти накладные нельзя вносить изменений! Можно только удалить строку накладной и ввести остатки заново."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        messages.clear();
        open(QString::fromUtf8(c.mode), QString::fromUtf8(c.mode), QString::fromUtf8(c.word));
        menus.choose(QStringLiteral("mnuДобавить"));
        click(1, Qt::RightButton);
        EXPECT_EQ(messages.prompts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        // The refusal must come before the goods card is opened, not after.
        EXPECT_FALSE(forms::Registry::instance().IsLoaded(QStringLiteral("frmИнфтов")));
    }
}

// A price kind added while the window is open must appear when the user comes back to it, without
// a reload.
TEST_F(InvoiceWindow, EachActivationRefillsThePriceKinds)
{
    db().execute(QStringLiteral("INSERT INTO \"Цены\" (\"Наименование\") VALUES ('Оптовая')"));
    open(QStringLiteral("Продажа"), QStringLiteral("Продажа"), QStringLiteral("РАСХОДНАЯ"));
    // "Цена закупки" is offered although the table holds only "Оптовая"; the window adds it
    // itself.
    EXPECT_EQ(items(w->Combo3), (QStringList{"Оптовая", "Цена закупки"}));
    EXPECT_EQ(w->Combo3->Text(), QStringLiteral("Оптовая"));

    db().execute(QStringLiteral("INSERT INTO \"Цены\" (\"Наименование\") VALUES ('Розничная')"));
    // Back from the main frame (a window's own message box or menu does not count).
    QEvent away(QEvent::WindowActivate), back(QEvent::WindowActivate);
    // sendEvent returns only after the event is handled, so the list can be checked at once. The
    // frame goes first, so that the window's own activation counts as a return from elsewhere.
    QApplication::sendEvent(&frame, &away);
    QApplication::sendEvent(w, &back);
    // Two names from the table and "Цена закупки" make 3. Filling without emptying the list first
    // would leave 2 + 3 = 5.
    EXPECT_EQ(w->Combo3->ListCount(), 3);
    EXPECT_EQ(w->Combo3->Text(), QStringLiteral("Оптовая"));
}

TEST_F(InvoiceWindow, HelpButtonsNameTheirTopics)
{
    party("Склад", codes::kWarehouse);
    openPurchase();
    // The test opens the help database itself and reads the expected texts from it, so they need
    // not be repeated here and may change with the file.
    Shared.SecondConnection = db::Connection::open(files::assetPath(schema::kHelpFile));
    const auto topicText = [](const char* topic) {
        return Shared.SecondConnection->scalar(QStringLiteral("SELECT \"Текст\" FROM \"Справка\" WHERE \"FL\" = ?"),
                                               {QString::fromUtf8(topic)}).toString();
    };
    w->Command5->Press();
    // Command5 asks for the topic of the operation in hand, while Command6 below has a topic of
    // its own that differs from it.
    EXPECT_EQ(Shared.HelpTopic, QStringLiteral("Закупка"));
    auto* help = forms::loadedForm<frmСправка>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Text1->Text(), topicText("Закупка"));
    // The second button must load a new help window. The old pointer is of no use after this, so
    // it is fetched again below.
    forms::Unload<frmСправка>();
    w->Command6->Press();
    EXPECT_EQ(Shared.HelpTopic, QStringLiteral("Смена цены продажи"));
    help = forms::loadedForm<frmСправка>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Text1->Text(), topicText("Смена цены продажи"));
    // The comparison above would also hold if the topic were missing and both texts were empty.
    EXPECT_FALSE(help->Text1->Text().isEmpty());
}

// The refused print must leave nothing behind: no Excel object and no wait cursor. The second
// print then runs from the same window.
TEST_F(InvoiceWindow, PrintRefusesAnEmptyInvoiceAndWritesAnInvoiceWorkbook)
{
    party("Альфа", codes::kSupplier);
    party("Склад", codes::kWarehouse);
    openPurchase();
    w->Command2->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Пустую накладную не печатаю!"});
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_FALSE(Shared.ExcelApp);
    EXPECT_EQ(forms::WaitCursor::depth(), 0);

    messages.clear();
    support::addStockRow(db(), {.Наименование = "Сапоги", .ЕдИзм = "ПАР", .Склад = "Склад"});
    // Takes the number the window has given the invoice, so that the line joins the invoice on the
    // screen and does not start another.
    support::addJournalLine(db(), {.Откого = "Альфа", .Кому = "Склад", .Номер = Shared.DocumentNumber,
                                   .Дата = QDate::currentDate(), .Наименование = "Сапоги", .Кво = 2,
                                   .Цена = money("100,50")});
    // The line went into the database past the window, and the change of date there and back makes
    // the window read it.
    w->DTPicker1->setDate(QDate(2004, 6, 3));
    w->DTPicker1->setDate(QDate::currentDate());
    ASSERT_EQ(w->MSFНакладная->Rows(), 3);
    w->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    // Stops the test before the pointer is used if no workbook was made.
    ASSERT_TRUE(Shared.ExcelApp);
    const excel::Worksheet& s = Shared.ExcelApp->workbookAt(1).ActiveSheet();
    EXPECT_EQ(s.textAt(1, 2), QStringLiteral("Накладная приходная  № %1 от  %2")
                                  .arg(Shared.DocumentNumber)
                                  .arg(forms::FormatLongDate(QDate::currentDate())));
    EXPECT_EQ(s.textAt(3, 1), QStringLiteral("Поставщик: Альфа"));
    EXPECT_EQ(s.textAt(7, 1), QStringLiteral("Покупатель: Склад"));
    QStringList heading, line;
    // Sheet columns 1 to 7 match the grid's columns of the same number; the hidden code in column
    // 0 is not printed. The lines begin in row 12, under the headings in 11, so with one line the
    // total stands in row 13.
    for (int c = 1; c <= 7; ++c) {
        heading << s.textAt(11, c);
        line << s.textAt(12, c);
    }
    EXPECT_EQ(heading, (QStringList{"№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."}));
    // The sum is 2 x 100,50 = 201, and with a single line the total below is the same.
    EXPECT_EQ(line, (QStringList{"1", "Сапоги", "пар", "2", forms::FormatCurrency(money("100,50")),
                                 forms::FormatCurrency(money("201")), "Да"}));
    EXPECT_EQ(s.textAt(13, 2), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(s.textAt(13, 6), forms::FormatCurrency(money("201")));
    EXPECT_EQ(opened.opened().size(), 1);
    // The window goes on with its operation: purchase prices in the next drawing.
    EXPECT_EQ(Shared.OperationMode, QStringLiteral("Закупка"));
    // Drawn once more because the price column depends on the mode: had printing changed it,
    // another price than 100,50 could stand here.
    w->DrawInvoice();
    EXPECT_EQ(w->MSFНакладная->TextMatrix(1, 5), forms::FormatCurrency(money("100,50")));
    EXPECT_EQ(forms::WaitCursor::depth(), 0);
}

} // namespace
