// The price list driven as a user drives it: opened from the service menu, warehouse, group and
// price kind chosen, "Показать" pressed, the list sent to a workbook.
#include "stock_cash_reports/price_list_window.h"

#include "platform/forms/grid_text.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "shell/navigation.h"
#include "support/builders.h"
#include "support/fixtures.h"
#include "support/xlsx_reader.h"
#include "support/user_input.h"

#include <QTest>

#include <functional>

namespace {

using support::choose;

using support::money;

// The text the list puts in the price column when no price is found; tests pass it to row() where
// rub() would otherwise go.
const QString kNone = QStringLiteral("нет");

// Each test first writes its rows to the database, then calls open(), then show(). Warehouses,
// groups and price kinds must be in place before open(), because the window fills its three boxes
// while loading; stock and prices are looked up when the list is shown.
class PriceList : public support::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        forms::registerForm<frmПрайс>();  // other tests may leave a stand-in under its name
        // Workbooks go to the test's own folder. The setting outlives the test object, so TearDown
        // has to clear it.
        excel::setOutputFolder(dir.path());
    }
    // Undoes SetUp in reverse: windows are unloaded while the database fixture is still up, and
    // the base class is torn down last. The pointer w must not be used after this.
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        excel::setOutputFolder(QString());
        DbTest::TearDown();
    }

    // A warehouse is a counterparty whose type is "Склад"; those of another type are not offered
    // in Combo1.
    void warehouse(const char* name) { support::addCounterparty(db(), {.Наименование = QString::fromUtf8(name), .Тип = "Склад"}); }
    // Fills only the group catalogue behind Combo2. Goods belong to a group through the name given
    // to stock() and delivery(), so the spelling must match.
    void group(const char* name)
    {
        db().execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES (?)"), {QString::fromUtf8(name)});
    }
    // One row is one kind of price for one item code. The kind's name is what Combo3 offers, and
    // the value is written with a decimal comma, as in "15,5".
    void price(const char* code, const char* name, const char* value)
    {
        db().execute(QStringLiteral("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, ?, ?)"),
                     {QString::fromUtf8(code), QString::fromUtf8(name), money(value)});
    }
    // The quantity may be zero or negative. The same goods may be added again under another code,
    // group or warehouse, which several tests rely on.
    void stock(const char* code, const char* group, const char* name, int quantity, const char* where = "СКЛАД")
    {
        support::addStockRow(db(), {.Мкод = QString::fromUtf8(code), .Группа = QString::fromUtf8(group),
                                    .Наименование = QString::fromUtf8(name), .Склад = QString::fromUtf8(where),
                                    .Кво = quantity});
    }
    // No date is passed, so a test that cares which delivery is the earliest relies on the order
    // of its calls. With the defaults the line is a purchase from a supplier into "СКЛАД"; a sale
    // is made by swapping the kind and both ends.
    void delivery(const char* group, const char* name, const char* cost, const char* to = "СКЛАД",
                  const char* kind = "Закупка", const char* from = "ПОСТАВЩИК")
    {
        support::addJournalLine(db(), {.Вид = QString::fromUtf8(kind), .Откого = QString::fromUtf8(from),
                                       .Кому = QString::fromUtf8(to), .Наименование = QString::fromUtf8(name),
                                       .Цена = money(cost), .Группа = QString::fromUtf8(group)});
    }

    // As the service menu opens it: the context, then unload, load and show by name.
    frmПрайс* open()
    {
        Shared.MenuSection = QStringLiteral("Сервис");
        Shared.OperationMode = QStringLiteral("Прайс");
        forms::Registry& r = forms::Registry::instance();
        // Unloading first makes Show build the window anew, so its boxes reflect the rows inserted
        // so far and its mode the context set above.
        r.Unload(QStringLiteral("frmПрайс"));
        w = dynamic_cast<frmПрайс*>(r.Show(QStringLiteral("frmПрайс")));
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a pointer.
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Sets only the text of the box and selects no item, as when a user types. This also allows
    // text that the box does not offer.
    static void type(forms::ComboBox* box, const QString& text) { box->setEditText(text); }
    // Presses Command1 and returns the listed rows without the heading. The group goes back to
    // "Все группы" on each call that names none, while an empty kind leaves Combo3 as the test or
    // an earlier call set it.
    QStringList show(const QString& group = QStringLiteral("Все группы"), const QString& kind = QString())
    {
        type(w->Combo2, group);
        if (!kind.isEmpty())
            type(w->Combo3, kind);
        w->Command1->Press();
        return forms_test::gridRows(*w->MSFlexGrid1).mid(1);
    }
    // Builds a line as gridRows() gives it. It starts with a separator because the hidden column 0
    // is empty: row(1, "Сапоги", kNone, "5") gives " | 1 | Сапоги | нет | 5".
    static QString row(int n, const char* name, const QString& price, const char* quantity)
    {
        // The three texts are put in by one arg() call, so a percent sign in a name or price is
        // not taken for a placeholder.
        return QStringLiteral(" | %1 | %2 | %3 | %4").arg(n).arg(QString::fromUtf8(name), price, QString::fromUtf8(quantity));
    }
    static QString rub(const char* value) { return forms::FormatCurrency(money(value)); }
    static QStringList items(const forms::ComboBox* box)
    {
        QStringList l;
        for (int i = 0; i < box->ListCount(); ++i)
            l << box->List(i);
        return l;
    }

    // Null until open() runs, and dangling once the window is unloaded.
    frmПрайс* w = nullptr;
    // Records the message boxes of this test. The fixture is built afresh for each test, so the
    // list starts empty.
    forms::MessageScript messages;
    // Records the workbooks the export opens; tests read the files back by these paths.
    excel::OpenScript opened;
};

TEST_F(PriceList, LoadOffersTheWarehousesGroupsAndPriceKinds)
{
    warehouse("ГЛАВНЫЙ");
    warehouse("ВТОРОЙ");
    // A supplier, there to show that Combo1 leaves it out.
    support::addCounterparty(db(), {.Наименование = "ОПТТОРГ", .Тип = "Поставщик"});
    group("ОБУВЬ");
    group("УДАЛЕННЫЕ");
    price("1", "Оптовая", "5");
    price("1", "Розничная", "7");
    // A value left over from another report; loading the window must clear it.
    Shared.ReportKind = QStringLiteral("Остатки по складам");

    open();
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    EXPECT_EQ(w->Caption(), QStringLiteral("Составление прайс-листа"));
    EXPECT_TRUE(w->isPriceListMode());
    EXPECT_EQ(Shared.ReportKind, QString());
    EXPECT_EQ(w->Combo1->Text(), QStringLiteral("ГЛАВНЫЙ"));
    EXPECT_EQ(Shared.CurrentWarehouse, QStringLiteral("ГЛАВНЫЙ"));
    EXPECT_EQ(items(w->Combo1), (QStringList{"ГЛАВНЫЙ", "ВТОРОЙ"}));
    EXPECT_EQ(w->Combo2->Text(), QStringLiteral("Все группы"));
    EXPECT_EQ(items(w->Combo2), (QStringList{"Все группы", "ОБУВЬ", "УДАЛЕННЫЕ"}));
    EXPECT_EQ(w->Combo3->Text(), QStringLiteral("Оптовая"));
    // The purchase price is not a row of the price table: the window adds it after the kinds found
    // there.
    EXPECT_EQ(items(w->Combo3), (QStringList{"Оптовая", "Розничная", "Цена закупки"}));
    EXPECT_EQ(forms_test::gridRows(*w->MSFlexGrid1),
              (QStringList{" | № | Наименование | Цена | Кол-во на складе", " |  |  |  | "}));
    EXPECT_EQ(w->MSFlexGrid1->ColWidth(0), 0);
    EXPECT_EQ(w->MSFlexGrid1->FixedCols(), 2);
    EXPECT_EQ(w->Width(), 6750);
    EXPECT_EQ(w->Height(), 6780);
    EXPECT_NEAR(w->Top(), 800, forms::kTwipsPerPixel);  // whole pixels
    EXPECT_NEAR(w->Left(), (forms::ScreenWidth() - 6750) / 2, forms::kTwipsPerPixel);
}

TEST_F(PriceList, EmptyCatalogueIsToldAndTheWindowStaysOpen)
{
    open();
    // Warehouses are reported before groups. Missing prices bring no message, only the text in
    // Combo3.
    EXPECT_EQ(messages.prompts(), (QStringList{"В базе данных отсутствует информация о складах!",
                                               "В базе данных отсутствует информация о группах!"}));
    EXPECT_EQ(messages.shown().front().style, forms::vbCritical);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Combo1->Text(), QString());
    EXPECT_EQ(w->Combo1->ListCount(), 0);
    EXPECT_EQ(w->Combo2->ListCount(), 0);
    EXPECT_EQ(w->Combo3->Text(), QStringLiteral("Цены отсутствуют"));
    EXPECT_EQ(w->Combo3->ListCount(), 0);
}

// The sale of 50 and the delivery of 99 to another warehouse must not count for "Ботинки", so it
// has no price. "Сапоги" takes 10, the first of its two deliveries, not 12.
TEST_F(PriceList, PurchasePriceIsThatOfTheEarliestDeliveryToTheWarehouse)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    // The stored name has blanks that the list trims. Rows follow the stored name, so the leading
    // blanks put this item ahead of "Ботинки".
    stock("1", "ОБУВЬ", "  Сапоги  ", 3);
    stock("2", "ОБУВЬ", "Ботинки", -2);   // only sold from here
    stock("3", "ОБУВЬ", "Тапки", 0);
    stock("1", "ОБУВЬ", "Сапоги", 9, "ДРУГОЙ");
    delivery("ОБУВЬ", "Ботинки", "99", "ДРУГОЙ");
    delivery("ОБУВЬ", "Ботинки", "50", "ПОКУПАТЕЛЬ", "Продажа", "СКЛАД");
    delivery("ОБУВЬ", "  Сапоги  ", "10");
    delivery("ОБУВЬ", "  Сапоги  ", "12");
    delivery("ОБУВЬ", "Тапки", "4", "СКЛАД", "Закупка", "Приход");  // a stock-taking surplus counts too
    price("1", "Оптовая", "5");

    open();
    EXPECT_EQ(show(QStringLiteral("Все группы"), QStringLiteral("Цена закупки")),
              (QStringList{row(1, "Сапоги", rub("10"), "3"), row(2, "Ботинки", kNone, "-2"),
                           row(3, "Тапки", rub("4"), "0")}));
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены!"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PriceList, OneGroupTakesPricesOfThatGroupOnlyAllGroupsOfAnyGroup)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    group("ДЕТСКАЯ");
    stock("1", "ОБУВЬ", "Сапоги", 1);
    stock("2", "ДЕТСКАЯ", "Сапоги", 2);
    delivery("ДЕТСКАЯ", "Сапоги", "3");
    delivery("ОБУВЬ", "Сапоги", "8");

    open();
    const QString purchase = QStringLiteral("Цена закупки");
    EXPECT_EQ(show(QStringLiteral("ОБУВЬ"), purchase), (QStringList{row(1, "Сапоги", rub("8"), "1")}));
    EXPECT_EQ(show(QStringLiteral("ДЕТСКАЯ"), purchase), (QStringList{row(1, "Сапоги", rub("3"), "2")}));
    // Across all groups the price is looked up by name alone: the earlier delivery, 3 in
    // "ДЕТСКАЯ", prices both rows, although the "ОБУВЬ" row cost 8.
    EXPECT_EQ(show(QStringLiteral("Все группы"), purchase),
              (QStringList{row(1, "Сапоги", rub("3"), "1"), row(2, "Сапоги", rub("3"), "2")}));
}

TEST_F(PriceList, NamedPriceComesByTheItemsCodeAndAMissingOneTurnsTheColumnRight)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    group("УДАЛЕННЫЕ");
    stock("7", "ОБУВЬ", "Сапоги", 1, "ДРУГОЙ");  // the first row of the item gives its code
    stock("8", "ОБУВЬ", "Сапоги", 4);
    stock("9", "УДАЛЕННЫЕ", "Валенки", 2);
    price("7", "Розничная", "15,5");
    price("8", "Розничная", "99");
    price("9", "Оптовая", "1");

    open();
    choose(w->Combo3, QStringLiteral("Розничная"));
    // "Сапоги" gets code 7 from its first stock row, though that row is in another warehouse, and
    // so costs 15,5 and not the 99 of code 8. "Валенки" has only a wholesale price, hence none
    // here.
    EXPECT_EQ(show(), (QStringList{row(1, "Валенки", kNone, "2"), row(2, "Сапоги", rub("15,5"), "4")}));
    EXPECT_EQ(w->MSFlexGrid1->ColAlignment(3), forms::flexAlignRightCenter);
    EXPECT_EQ(w->MSFlexGrid1->Row(), 1);

    // Prices found for every row: the column keeps the turn of the listing before.
    EXPECT_EQ(show(QStringLiteral("ОБУВЬ")), (QStringList{row(1, "Сапоги", rub("15,5"), "4")}));
    EXPECT_EQ(w->MSFlexGrid1->ColAlignment(3), forms::flexAlignRightCenter);
}

TEST_F(PriceList, TickedBoxLeavesOutGoodsWithoutStockForOneListing)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    stock("1", "ОБУВЬ", "Ботинки", -1);
    stock("2", "ОБУВЬ", "Сапоги", 5);
    stock("3", "ОБУВЬ", "Тапки", 0);

    open();
    // The tick keeps only quantities above zero, so both -1 and 0 drop out. The listing then
    // clears it, and the next show() has all three rows.
    w->Check1->setValue(1);
    EXPECT_EQ(show(QStringLiteral("Все группы"), QStringLiteral("Цена закупки")),
              (QStringList{row(1, "Сапоги", kNone, "5")}));
    EXPECT_EQ(w->Check1->Value(), 0);
    EXPECT_EQ(show().size(), 3);
}

TEST_F(PriceList, NoPriceTableListsNoneUntilPurchasePriceIsTyped)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    stock("1", "ОБУВЬ", "Сапоги", 2);
    delivery("ОБУВЬ", "Сапоги", "6");

    open();
    EXPECT_EQ(show(), (QStringList{row(1, "Сапоги", kNone, "2")}));
    // With an empty price table Combo3 offers no items, yet the typed text is still recognised and
    // the price comes from the journal.
    EXPECT_EQ(show(QStringLiteral("Все группы"), QStringLiteral("Цена закупки")),
              (QStringList{row(1, "Сапоги", rub("6"), "2")}));
}

TEST_F(PriceList, NoGoodsIsToldAndLeavesTheHeadingsAndOneEmptyRow)
{
    warehouse("СКЛАД");
    warehouse("ПУСТОЙ");
    group("ОБУВЬ");
    stock("1", "ОБУВЬ", "Сапоги", 2);
    stock("2", "ОБУВЬ", "Ботинки", 2);

    open();
    // Fills the grid first, so the empty listing below has old rows to remove.
    ASSERT_EQ(show().size(), 2);
    type(w->Combo1, QStringLiteral("ПУСТОЙ"));
    w->Check1->setValue(1);
    EXPECT_EQ(show(), (QStringList{" |  |  |  | "}));
    EXPECT_EQ(messages.prompts(),
              (QStringList{"В базе данных отсутствует информация по этому складу или группе товара."}));
    EXPECT_EQ(messages.shown().front().style, forms::vbCritical);
    EXPECT_EQ(forms_test::gridRows(*w->MSFlexGrid1).front(), QStringLiteral(" | № | Наименование | Цена | Кол-во на складе"));
    // The status line reads the same as after a successful listing; only the message box tells
    // them apart.
    EXPECT_EQ(forms::statusText(), QStringLiteral("Данные загружены!"));
    EXPECT_EQ(w->Check1->Value(), 0);
    // The current warehouse follows the typed name even when nothing was found in it.
    EXPECT_EQ(Shared.CurrentWarehouse, QStringLiteral("ПУСТОЙ"));
}

TEST_F(PriceList, ChoosingAnotherWarehouseChangesNothingUntilShown)
{
    warehouse("СКЛАД");
    warehouse("ДРУГОЙ");
    group("ОБУВЬ");
    stock("1", "ОБУВЬ", "Сапоги", 2);
    stock("2", "ОБУВЬ", "Ботинки", 1, "ДРУГОЙ");

    open();
    const QStringList first = show();
    choose(w->Combo1, QStringLiteral("ДРУГОЙ"));
    // Choosing alone neither clears nor refills the grid; the rows change at the next press of
    // Command1.
    EXPECT_EQ(forms_test::gridRows(*w->MSFlexGrid1).mid(1), first);
    EXPECT_EQ(show(), (QStringList{row(1, "Ботинки", kNone, "1")}));
}

TEST_F(PriceList, WorkbookHasNumberNameAndPriceButNoStock)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    stock("1", "ОБУВЬ", "Сапоги", 2);
    stock("2", "ОБУВЬ", "Ботинки", 7);
    price("1", "Оптовая", "12");

    open();
    show();
    // The cash-book button moved the section meanwhile: the export still lays out a price list.
    Shared.MenuSection = QStringLiteral("Касса");
    w->Command2->Press();

    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    // Checked with ASSERT because front() on an empty list is undefined.
    ASSERT_EQ(opened.opened().size(), 1);
    const support::XlsxBook book = support::readXlsx(opened.opened().front());
    const support::XlsxSheet& s = book.sheets.at(book.activeSheet);
    EXPECT_EQ(s.text("B1"), QStringLiteral("Прайс-лист на: ") + forms::FormatLongDate(QDate::currentDate()));
    EXPECT_EQ((QStringList{s.text("A3"), s.text("B3"), s.text("C3"), s.text("D3")}),
              (QStringList{"№", "Наименование", "Цена", ""}));
    // "Ботинки" comes first by name and has no price row. Column D stays empty although the grid
    // shows a stock of 7.
    EXPECT_EQ((QStringList{s.text("A4"), s.text("B4"), s.text("C4"), s.text("D4")}),
              (QStringList{"1", "Ботинки", "нет", ""}));
    EXPECT_EQ((QStringList{s.text("A5"), s.text("B5"), s.text("C5"), s.text("D5")}),
              (QStringList{"2", "Сапоги", rub("12"), ""}));
    EXPECT_EQ(s.text("A7"), QStringLiteral("Директор:"));

    // The export puts back the section it found, not the one the window was opened under.
    EXPECT_EQ(Shared.MenuSection, QStringLiteral("Касса"));
    EXPECT_EQ(Shared.OperationMode, QStringLiteral("Прайс"));
    EXPECT_EQ(forms::statusText(), QString());
    EXPECT_TRUE(Shared.CurrentControl.isNull());

    // The window keeps its mode: a second export is a price list again.
    w->Command2->Press();
    ASSERT_EQ(opened.opened().size(), 2);
    const support::XlsxBook again = support::readXlsx(opened.opened().back());
    EXPECT_EQ(again.sheets.at(again.activeSheet).text("B1"), s.text("B1"));
}

TEST_F(PriceList, ToolbarAndSchemeOpenTheWindowAfreshInTheirMode)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    Shared.AccessFlag = QStringLiteral("T");
    // The cases alternate between the two modes and nothing is unloaded in between, so each press
    // must replace the window left by the one before. open() is not used here and w stays null.
    const struct {
        std::function<void()> press;
        bool priceList;
        const char* caption;
    } cases[] = {
        {[] { shell::ToolbarButtonMenuClick(QStringLiteral("Прайс-лист")); }, true, "Составление прайс-листа"},
        {[] { shell::ToolbarButtonMenuClick(QStringLiteral("Накладные")); }, false, "Перечень накладных"},
        {[] { shell::SchemeButtonClick(QStringLiteral("Command6")); }, true, "Составление прайс-листа"},
        {[] { shell::SchemeButtonClick(QStringLiteral("Command15")); }, false, "Перечень накладных"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        c.press();
        // This local hides the fixture's workbook record of the same name.
        auto* opened = forms::loadedForm<frmПрайс>();
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isVisible());
        EXPECT_EQ(opened->isPriceListMode(), c.priceList);
        EXPECT_EQ(opened->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Shared.MenuSection, QStringLiteral("Сервис"));
        EXPECT_EQ(Shared.OperationMode, c.priceList ? QStringLiteral("Прайс") : QStringLiteral("Накладные"));
    }
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
}

TEST_F(PriceList, RightClickOnTheListClosesTheWindow)
{
    warehouse("СКЛАД");
    group("ОБУВЬ");
    open();
    // Mouse events of a scrolling view go to its viewport, and cellRect() is in viewport
    // coordinates. The left click comes first to show that only the right button closes the
    // window.
    QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, w->MSFlexGrid1->cellRect(1, 2).center());
    EXPECT_TRUE(forms::Registry::instance().IsLoaded(QStringLiteral("frmПрайс")));
    QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::RightButton, {}, w->MSFlexGrid1->cellRect(1, 2).center());
    // Asked through the registry by name, since w may no longer be used once the window is
    // unloaded.
    EXPECT_FALSE(forms::Registry::instance().IsLoaded(QStringLiteral("frmПрайс")));
}

} // namespace
