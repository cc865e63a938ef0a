// A careless user over an empty database: every window opened with nothing chosen, clicks on
// headings and blank rows with every button, bad numbers and names typed in every box, every
// button pressed. Nothing may crash, and an empty database stays empty.
#include "documents/counterparties_window.h"
#include "documents/goods_card.h"
#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shared/schema.h"
#include "shell/navigation.h"
#include "shell/program.h"
#include "shell/window_catalogue.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"
#include "stock_cash_reports/stock_taking_window.h"
#include "support/builders.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>


namespace {

const QStringList kBadInputs = {
    QString(), QStringLiteral("   "), QStringLiteral("абв"), QStringLiteral("-5"), QStringLiteral("32768"),
    QStringLiteral("99999999999999999999"), QString(300, QChar(u'Я')),
};

class Robustness : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        shell::registerProgramWindows();
        support::registerRealWindows();
        Shared.AccessFlag = codes::kAccessOn;
    }

    int rowsIn(const QString& table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

    // Every control of every loaded window, poked as a careless user would.
    void pokeLoadedWindows()
    {
        std::vector<QPointer<forms::Form>> windows;
        for (forms::Form* f : forms::Registry::instance().loadedForms())
            windows.emplace_back(f);
        for (const auto& w : windows)
            if (w)
                poke(w);
    }
    void poke(QPointer<forms::Form> w)
    {
        for (QPointer<forms::FlexGrid> g : w->findChildren<forms::FlexGrid*>()) {
            for (int button : {forms::vbLeftButton, forms::vbRightButton, forms::vbMiddleButton}) {
                for (int row : {0, -1}) {
                    if (!g || !w)
                        return;
                    if (row < 0)
                        row = g->Rows() - 1;
                    forms::guarded([&] { g->setRow(row); });
                    g->MouseDown.fire(button, 0, 10, 10);
                    if (!g)
                        break;
                    g->MouseUp.fire(button, 0, 10, 10);
                    if (!g)
                        break;
                    g->Click.fire();
                    if (!g)
                        break;
                    g->DblClick.fire();
                    if (!g)
                        break;
                    int key = 13;
                    g->KeyPress.fire(key);
                }
            }
        }
        for (const QString& bad : kBadInputs) {
            for (QPointer<forms::TextBox> t : w->findChildren<forms::TextBox*>()) {
                if (!t || !w)
                    return;
                t->setText(bad);
                t->Change.fire();
                int key = 13;
                if (t)
                    t->KeyPress.fire(key);
                if (t)
                    t->LostFocus.fire();
            }
            for (QPointer<forms::ComboBox> c : w->findChildren<forms::ComboBox*>()) {
                if (!c || !w)
                    return;
                c->setText(bad);
                c->Click.fire();
                int key = 13;
                if (c)
                    c->KeyPress.fire(key);
                if (c)
                    c->LostFocus.fire();
            }
            for (QPointer<forms::CommandButton> b : w->findChildren<forms::CommandButton*>()) {
                if (!b || !w)
                    return;
                b->Click.fire();
            }
        }
    }

    forms::MessageScript messages;
    forms::PopupScript popups;
    forms::ModalScript modal;
    excel::OpenScript opened;
};

TEST_F(Robustness, EveryWindowOverAnEmptyDatabase)
{
    for (const char* key : {"Закупка", "Продажа", "Перемещение", "Возврат", "Возврат покупателя",
                            "Возврат поставщику", "ВводОстатков", "Ревизия", "Товар", "Накладные",
                            "Прайс-лист", "НачалоРаботы", "Схема №2"}) {
        SCOPED_TRACE(key);
        shell::ToolbarButtonMenuClick(QString::fromUtf8(key));
        pokeLoadedWindows();
    }
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    pokeLoadedWindows();
    // Nothing typed there was a whole journal line, a goods row or a cash entry.
    for (const char* table : {"Отчет", "Товары", "Касса", "ИсторияR"})
        EXPECT_EQ(rowsIn(QString::fromUtf8(table)), 0) << table;
}

// The same over a little data, the reports window reused for each kind in turn and the goods
// card left open while the invoice window behind it is unloaded.
TEST_F(Robustness, EveryWindowOverALittleDataInOddOrders)
{
    db().execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')");
    support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "1"});
    support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "2"});
    support::addCounterparty(db(), {.Наименование = "ПОКУПАТЕЛЬ", .Тип = codes::kBuyer, .Мкод = "4"});
    support::addStockRow(db(), {.Мкод = "1", .Группа = "ОБУВЬ", .Наименование = "Валенки", .ЕдИзм = "ПАРА", .Склад = "СКЛАД", .Кво = 8});
    support::addJournalLine(db(), {.Номер = 1, .Дата = QDate(2004, 6, 3), .Наименование = "Валенки", .Кво = 10, .Цена = support::money("350"), .ЦенаР = support::money("520"), .Группа = "ОБУВЬ"});
    support::addCashEntry(db(), {.КодОп = "К", .Статья = "Закупка", .Сумма = support::money("3500")});
    const int lines = rowsIn(QStringLiteral("Отчет"));

    for (const char* kind : {"mnuГруппа", "mnuСклады"})
        for (const char* key : {"Остатки", "Реализация"}) {
            SCOPED_TRACE(std::string(key) + " " + kind);
            popups.choose(QString::fromUtf8(kind));
            shell::ToolbarButtonMenuClick(QString::fromUtf8(key));
            pokeLoadedWindows();
        }
    for (const char* key : {"Ревизия", "Продажа", "Накладные", "ВводОстатков"}) {
        SCOPED_TRACE(key);
        shell::ToolbarButtonMenuClick(QString::fromUtf8(key));
        pokeLoadedWindows();
    }
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    pokeLoadedWindows();

    shell::ToolbarButtonMenuClick(QStringLiteral("Закупка"));
    forms::Registry::instance().Show(QStringLiteral("frmИнфтов"));
    forms::Registry::instance().Unload(QStringLiteral("frmНакладные"));
    pokeLoadedWindows();
    // Only cancelled questions were asked: the journal keeps its line.
    EXPECT_GE(rowsIn(QStringLiteral("Отчет")), lines);
}

// Sums near the top of the currency's range: a total past it is refused with a message, never
// shown wrapped round to a negative or wrong amount.
TEST_F(Robustness, CashTotalsPastTheCurrencyRangeAreRefused)
{
    const db::Money huge = db::Money::fromUnits(900'000'000'000'000);
    for (const char* group : {"Аренда", "Выручка"})
        support::addCashEntry(db(), {.Статья = QString::fromUtf8(group), .Сумма = huge});
    shell::ToolbarButtonClick(QStringLiteral("Касса"));
    auto* book = forms::loadedForm<frmКасса>();
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->Label1->Caption().contains(u'-')) << book->Label1->Caption().toStdString();
    EXPECT_FALSE(book->Text1->Text().contains(u'-')) << book->Text1->Text().toStdString();
    EXPECT_TRUE(messages.prompts().contains(QStringLiteral("Переполнение"))) << messages.prompts().join('|').toStdString();
    EXPECT_FALSE(messages.prompts().contains(QStringLiteral("Касса пуста")));
}

// A rename on the goods card over a dictionary that has no such entry (the box still held its
// prompt when a name was typed) changes nothing, and says so instead of reporting it done.
TEST_F(Robustness, RenameOfAMissingDictionaryEntryIsNotReportedDone)
{
    db().execute("DELETE FROM \"ЕдИзмерений\"");
    struct Case {
        forms::ComboBox* frmИнфтов::*box;
        forms::CommandButton* frmИнфтов::*rename;
        const char* typed;
        const char* table;
    };
    for (const Case& c : {Case{&frmИнфтов::Combo4, &frmИнфтов::Command8, "ШТ", "ЕдИзмерений"},
                          Case{&frmИнфтов::Combo3, &frmИнфтов::Command13, "Опт", "Цены"}}) {
        SCOPED_TRACE(c.table);
        messages.clear();
        shell::ToolbarButtonMenuClick(QStringLiteral("Товар"));
        auto* card = forms::loadedForm<frmИнфтов>();
        ASSERT_NE(card, nullptr);
        (card->*c.box)->setText(QString::fromUtf8(c.typed));
        (card->*c.rename)->Click.fire();
        EXPECT_FALSE(messages.prompts().contains(QStringLiteral("Изменения внесены!")))
            << messages.prompts().join('|').toStdString();
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        EXPECT_EQ(rowsIn(QString::fromUtf8(c.table)), 0);
    }
}

} // namespace
