// Every toolbar item and every scheme button: what the opened window sees at its load, which
// window opens and what is unloaded first.
#include "shell/main_window.h"

#include <QToolButton>
#include "shell/scheme_window.h"
#include "shell_fixture.h"

#include <map>
#include <sstream>

namespace {

using namespace shelltest;
using shell::wnd::kCashBook;
using shell::wnd::kGoods;
using shell::wnd::kHelp;
using shell::wnd::kInvoice;
using shell::wnd::kPriceList;
using shell::wnd::kReport;
using shell::wnd::kStockTaking;

// Tells run() how to trigger a row and what to expect besides the row's own values. A menu item
// clears part of the context even with closed access, a toolbar button clears nothing, and a
// scheme command sets a baseline of its own first.
enum class Source { Menu, Button, Scheme };

// One expectation of the table, written for open access. What closed access should give is not
// stored here: run() derives it from the source.
struct Row {
    Source source;
    const char* key;
    const char* popup;    // choice in the report-kind pop-up ("" dismisses, nullptr: none shown)
    const char* context;  // variables that differ from the source's baseline
    // Compared as one whole string, so the order counts and an extra or missing event fails the
    // row.
    std::string events;   // loads and unloads, "|"-separated
    const char* opens;    // the window shown, or ""
    const char* combo;    // items of frmОтчет.Combo1 then "=" and its text, or nullptr
    const char* caption;  // caption of frmОтчет, or nullptr
};

const char* const kFour = "unload frmНакладные|unload frmОтчет|unload frmИнфтов|unload frmСправка";
// The same list as a string, for joining with cat(). It must stay below kFour, as variables of one
// file are initialized in the order they are written.
const std::string four = kFour;

// Each macro supplies the first two fields of a Row, the source and the key.
#define MENU(k) Source::Menu, k
#define SCHEME(k) Source::Scheme, k

// Pairs are separated by ";" and go into a map, so their order is free. Names must be ones listed
// in kOrder, since line() prints no others, and "Name=" with nothing after it means that the
// variable is emptied.
const char* const kPurchase = "MenuSection=Операции;OperationMode=Закупка;OperationKind=Закупка;IsIncoming=1;CashArticle=Закупка;CashCode=К;InvoiceKindWord=ПРИХОДНАЯ";
const char* const kSale = "MenuSection=Операции;OperationKind=Продажа;ConsigneeScheme=;IsIncoming=0;OperationMode=Продажа;CashArticle=Выручка;CashCode=Д;InvoiceKindWord=РАСХОДНАЯ";
const char* const kTransfer = "MenuSection=Операции;OperationKind=Перемещение;IsIncoming=0;OperationMode=Перемещение;InvoiceKindWord=ВНУТРЕННЯЯ";
const char* const kBuyerReturn = "MenuSection=Операции;IsIncoming=1;OperationKind=Закупка;OperationMode=Возврат покупателя;CashArticle=Закупка;CashCode=К;InvoiceKindWord=ПРИХОДНАЯ";
const char* const kSupplierReturn = "MenuSection=Операции;IsIncoming=0;OperationKind=Продажа;OperationMode=Возврат поставщику;CashArticle=Выручка;CashCode=Д;InvoiceKindWord=РАСХОДНАЯ";

const char* const kGroups = "ОБУВЬ|Сводная по всем группам=Сводная по всем группам";
// The entries before "=" are in alphabetical order, though SetUp adds Склад Б ahead of Склад А.
// The buyer it adds must not appear.
const char* const kBoth = "Комиссионер|Склад А|Склад Б=Определите склад";
const char* const kWarehouses = "Склад А|Склад Б=Определите склад";
const char* const kConsignees = "Комиссионер=Определите контрагента";
const char* const kMovement = "ДВИЖЕНИЕ ТОВАРА НА СКЛАДЕ";

// With nothing to add, no separator is written: cat("a", "") is "a" and cat("a", "b") is "a|b".
std::string cat(const std::string& a, const std::string& b) { return b.empty() ? a : a + "|" + b; }

// The table is built at the first call and kept, so both table tests go through the same rows and
// the returned reference stays valid.
const std::vector<Row>& rows()
{
    static const std::string invoice = cat(four, "load frmНакладные");
    static const std::string report = cat(four, "load frmОтчет");
    // Menu rows begin with the four unloads, while scheme rows name at most the unload of the
    // window they open. A window unloaded and then loaded, such as frmПрайс, must be opened anew
    // and not just brought to the front. Every row stands on its own, so a new item needs its full
    // list of events here.
    static const std::vector<Row> r = {
        {MENU("Закупка"), nullptr, kPurchase, invoice, "frmНакладные", nullptr, nullptr},
        {MENU("Продажа"), nullptr, kSale, invoice, "frmНакладные", nullptr, nullptr},
        {MENU("Перемещение"), nullptr, kTransfer, invoice, "frmНакладные", nullptr, nullptr},
        {MENU("Возврат"), nullptr, "TransferDirection=От торговой точки;MenuSection=Операции;OperationKind=Перемещение;IsIncoming=0;OperationMode=Перемещение;InvoiceKindWord=ВНУТРЕННЯЯ", invoice, "frmНакладные", nullptr, nullptr},
        {MENU("Возврат покупателя"), nullptr, kBuyerReturn, invoice, "frmНакладные", nullptr, nullptr},
        {MENU("Возврат поставщику"), nullptr, kSupplierReturn, invoice, "frmНакладные", nullptr, nullptr},
        {MENU("ВводОстатков"), nullptr, "MenuSection=Операции;OperationMode=Ввод остатков;ConsigneeScheme=Без схемы", "unload frmНакладные|unload frmОтчет|unload frmИнфтов|unload frmСправка|unload frmОстатки|load frmОстатки", "frmОстатки", nullptr, nullptr},
        {MENU("Схема №2"), nullptr, "MenuSection=Операции;OperationMode=Графический интерфейс", "unload frmНакладные|unload frmОтчет|unload frmИнфтов|unload frmСправка|load frmСхема2", "frmСхема2", nullptr, nullptr},
        {MENU("Остатки"), "mnuГруппа", "MenuSection=Отчет;OperationMode=Остатки;ReportKind=Остатки по группам", report, "frmОтчет", kGroups, nullptr},
        {MENU("Остатки"), "mnuСклады", "MenuSection=Отчет;OperationMode=Остатки;ReportKind=Остатки по складам", report, "frmОтчет", kBoth, nullptr},
        {MENU("Реализация"), "mnuГруппа", "MenuSection=Отчет;OperationMode=Реализация;ReportKind=Реализация по группам", report, "frmОтчет", kGroups, nullptr},
        {MENU("Реализация"), "mnuСклады", "MenuSection=Отчет;OperationMode=Реализация;ReportKind=Реализация по складам", report, "frmОтчет", kBoth, nullptr},
        {MENU("Остатки"), "", "MenuSection=Отчет;OperationMode=Остатки", kFour, "", nullptr, nullptr},
        {MENU("Ревизия"), nullptr, "MenuSection=Отчет;OperationMode=Акт ревизии", report, "frmОтчет", kBoth, kMovement},
        {MENU("Товар"), nullptr, "MenuSection=Сервис;OperationMode=Товар", cat(four, "load frmИнфтов"), "frmИнфтов", nullptr, nullptr},
        {MENU("Накладные"), nullptr, "MenuSection=Сервис;OperationMode=Накладные", "unload frmНакладные|unload frmОтчет|unload frmИнфтов|unload frmСправка|unload frmПрайс|load frmПрайс", "frmПрайс", nullptr, nullptr},
        {MENU("Прайс-лист"), nullptr, "MenuSection=Сервис;OperationMode=Прайс", "unload frmНакладные|unload frmОтчет|unload frmИнфтов|unload frmСправка|unload frmПрайс|load frmПрайс", "frmПрайс", nullptr, nullptr},
        {MENU("Резерв"), nullptr, "", kFour, "", nullptr, nullptr},
        {MENU("НачалоРаботы"), nullptr, "HelpTopic=Основная справка", cat(four, "load frmСправка"), "frmСправка", nullptr, nullptr},
        {MENU("БлокСхема"), nullptr, "", cat(four, "load frmОсновноеМеню"), "frmОсновноеМеню", nullptr, nullptr},
        {MENU("Пароль"), nullptr, "", cat(four, "load frmПароль"), "frmПароль", nullptr, nullptr},
        {MENU(""), nullptr, "", kFour, "", nullptr, nullptr},
        {Source::Button, "Касса", nullptr, "OperationMode=;MenuSection=Касса", "unload frmКасса|load frmКасса", "frmКасса", nullptr, nullptr},
        {Source::Button, "Операции", nullptr, "", "", "", nullptr, nullptr},
        {Source::Button, "Отчет", nullptr, "", "", "", nullptr, nullptr},
        {Source::Button, "Сервис", nullptr, "", "", "", nullptr, nullptr},
        {Source::Button, "Справка", nullptr, "", "", "", nullptr, nullptr},

        {SCHEME("Command8"), nullptr, kPurchase, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command9"), nullptr, kSupplierReturn, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command1"), nullptr, kTransfer, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command20"), nullptr, kTransfer, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command33"), nullptr, "TransferDirection=От торговой точки;MenuSection=Операции;OperationKind=Перемещение;IsIncoming=0;OperationMode=Перемещение;InvoiceKindWord=ВНУТРЕННЯЯ", "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command32"), nullptr, "TransferDirection=От торговой точки;MenuSection=Операции;OperationKind=Перемещение;IsIncoming=0;OperationMode=Перемещение;InvoiceKindWord=ВНУТРЕННЯЯ", "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command10"), nullptr, "TransferDirection=К нему;MenuSection=Операции;OperationKind=Перемещение;IsIncoming=0;OperationMode=Перемещение;InvoiceKindWord=ВНУТРЕННЯЯ", "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command24"), nullptr, "TransferDirection=От него;MenuSection=Операции;OperationKind=Перемещение;IsIncoming=0;OperationMode=Перемещение;InvoiceKindWord=ВНУТРЕННЯЯ", "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command11"), nullptr, "TransferDirection=От него;MenuSection=Операции;OperationKind=Продажа;IsIncoming=0;OperationMode=Продажа;CashArticle=Выручка;CashCode=Д;InvoiceKindWord=РАСХОДНАЯ", "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command22"), nullptr, kSale, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command35"), nullptr, kSale, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command23"), nullptr, kBuyerReturn, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command36"), nullptr, kBuyerReturn, "unload frmНакладные|load frmНакладные", "frmНакладные", nullptr, nullptr},
        {SCHEME("Command17"), nullptr, "MenuSection=Операции;OperationMode=Ввод остатков", "unload frmОстатки|load frmОстатки", "frmОстатки", nullptr, nullptr},
        {SCHEME("Command21"), nullptr, "MenuSection=Операции;OperationMode=Ввод остатков;ConsigneeScheme=", "unload frmОстатки|load frmОстатки", "frmОстатки", nullptr, nullptr},
        {SCHEME("Command5"), nullptr, "MenuSection=Операции;OperationMode=Ввод остатков;ConsigneeScheme=", "unload frmОстатки|load frmОстатки", "frmОстатки", nullptr, nullptr},
        {SCHEME("Command2"), nullptr, "MenuSection=Отчет;ReportKind=Остатки по складам", "load frmОтчет", "frmОтчет", kWarehouses, ""},
        {SCHEME("Command28"), nullptr, "MenuSection=Отчет;ReportKind=Остатки по складам", "load frmОтчет", "frmОтчет", kWarehouses, ""},
        {SCHEME("Command3"), nullptr, "MenuSection=Отчет;ReportKind=Реализация по складам", "load frmОтчет", "frmОтчет", kWarehouses, ""},
        {SCHEME("Command29"), nullptr, "MenuSection=Отчет;ReportKind=Реализация по складам", "load frmОтчет", "frmОтчет", kWarehouses, ""},
        {SCHEME("Command4"), nullptr, "MenuSection=Отчет;OperationMode=Акт ревизии", "load frmОтчет", "frmОтчет", kWarehouses, kMovement},
        {SCHEME("Command30"), nullptr, "MenuSection=Отчет;OperationMode=Акт ревизии", "load frmОтчет", "frmОтчет", kWarehouses, kMovement},
        {SCHEME("Command25"), nullptr, "MenuSection=Отчет;ReportKind=Остатки по складам", "load frmОтчет", "frmОтчет", kConsignees, ""},
        {SCHEME("Command26"), nullptr, "MenuSection=Отчет;ReportKind=Реализация по складам", "load frmОтчет", "frmОтчет", kConsignees, ""},
        {SCHEME("Command27"), nullptr, "MenuSection=Отчет;OperationMode=Акт ревизии", "load frmОтчет", "frmОтчет", kConsignees, kMovement},
        {SCHEME("Command6"), nullptr, "MenuSection=Сервис;OperationMode=Прайс", "unload frmПрайс|load frmПрайс", "frmПрайс", nullptr, nullptr},
        {SCHEME("Command15"), nullptr, "MenuSection=Сервис;OperationMode=Накладные", "unload frmПрайс|load frmПрайс", "frmПрайс", nullptr, nullptr},
        {SCHEME("Command14"), nullptr, "MenuSection=Сервис;OperationMode=Товар", "load frmИнфтов", "frmИнфтов", nullptr, nullptr},
        {SCHEME("Command16"), nullptr, "", "unload frmКасса|load frmКасса", "frmКасса", nullptr, nullptr},
        {SCHEME("Command31"), nullptr, "HelpTopic=Капитал в товаре", "load frmСправка", "frmСправка", nullptr, nullptr},
        {SCHEME("Command12"), nullptr, "", "load frmКонтрагенты", "frmКонтрагенты", nullptr, nullptr},
        {SCHEME("Command13"), nullptr, "", "load frmКонтрагенты", "frmКонтрагенты", nullptr, nullptr},
        {SCHEME("Command7"), nullptr, "", "load frmКонтрагенты", "frmКонтрагенты", nullptr, nullptr},
        {SCHEME("Command19"), nullptr, "", "load frmКонтрагенты", "frmКонтрагенты", nullptr, nullptr},
        {SCHEME("Command18"), nullptr, "", "load frmКонтрагенты", "frmКонтрагенты", nullptr, nullptr},
    };
    return r;
}

using Context = std::map<std::string, std::string>;
// The names and order in which line() writes the context. The result is compared as text with
// contextLine() and with the lines in the journal, so a variable added or moved there has to be
// added or moved here as well.
const char* const kOrder[] = {"MenuSection", "OperationMode", "OperationKind", "IsIncoming", "ReportKind",
                              "ConsigneeScheme", "TransferDirection", "InvoiceKindWord", "CashCode",
                              "CashArticle", "PaymentForm", "HelpTopic"};

// Writes the pairs of a text over the context, and names that don't occur keep their value. From
// "MenuSection=Касса;ReportKind=" the first becomes "Касса" and the second empty. Each part needs
// its "=": without one, the whole part would become both name and value.
void overlay(Context& c, const std::string& diffs)
{
    std::stringstream in(diffs);
    std::string part;
    while (std::getline(in, part, ';'))
        if (!part.empty())
            c[part.substr(0, part.find('='))] = part.substr(part.find('=') + 1);
}

std::string line(const Context& c)
{
    std::string out;
    // at() throws for a name that isn't in the map, so the context must have been filled for all
    // of kOrder before this is called.
    for (const char* k : kOrder)
        out += (out.empty() ? "" : ";") + std::string(k) + "=" + c.at(k);
    return out;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string out;
    for (const auto& s : v)
        out += (out.empty() ? "" : "|") + s;
    return out;
}

class NavigationTable : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Added against the alphabet on purpose: the combo lists in the table show Склад А first,
        // so the window has to do the sorting.
        addCounterparty(QStringLiteral("Склад Б"), QStringLiteral("Склад"));
        addCounterparty(QStringLiteral("Склад А"), QStringLiteral("Склад"));
        addCounterparty(QStringLiteral("Комиссионер"), QStringLiteral("Контрагент"));
        addCounterparty(QStringLiteral("Иванов"), QStringLiteral("Покупатель"));
        db().execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')"));
        // The scheme window is left out here because run() decides per row whether the real one is
        // needed.
        recordWindows({kInvoice, kReport, kGoods, kHelp, kStockTaking, kCashBook, kPriceList,
                       shell::wnd::kCounterparties, shell::wnd::kLogin, shell::wnd::kMenuDiagram});
    }

    // Plays one row: start from no windows, load those that may be unloaded, work out the expected
    // context, mark the variables, trigger the item, then compare events, context, lists and
    // pop-ups. The marks and the empty journal must come after the loading, or the preparation
    // itself would show up in the results.
    void run(const Row& row, bool accessOpen)
    {
        const bool scheme = row.source == Source::Scheme;
        // Windows left from the row before would add unload events to this one, so all are closed
        // and their deletions carried out first.
        shell::closeProgram();
        flushDeletes();
        if (scheme) {
            // A scheme row clicks a button of the real window, so the real class is registered for
            // it. In the other rows the window is merely one that is recorded.
            reg().add(shell::wnd::kScheme, [] { return new frmСхема2; });
            reg().Show(shell::wnd::kScheme);
            // An unload is expected for windows that are loaded, so those a scheme button may
            // replace are opened in advance. The report, goods and help windows stay closed, as
            // scheme rows expect a plain load for them.
            for (const QString& n : {kInvoice, kStockTaking, kCashBook, kPriceList})
                reg().Load(n);
        } else {
            recordWindows({shell::wnd::kScheme});
            for (const QString& n : {kInvoice, kReport, kGoods, kHelp, kStockTaking, kCashBook, kPriceList})
                reg().Load(n);
        }
        Shared.AccessFlag = accessOpen ? "T" : "F";

        Context expected;
        // "~" stands for a variable nobody has touched. Whatever neither the baseline nor the row
        // sets must still carry this mark at the end, so an unexpected assignment is noticed.
        for (const char* k : kOrder)
            expected[k] = "~";
        Context diffs;
        overlay(diffs, row.context);
        // A flag with two states has no room for the mark, so it starts at the opposite of what
        // the row expects. A row with IsIncoming=1 starts at 0 and one with IsIncoming=0 starts at
        // 1, which makes the assignment visible. A row that doesn't name it starts at 1 and must
        // stay there.
        const bool setsIncoming = diffs.count("IsIncoming") > 0;
        const bool incomingBefore = setsIncoming ? diffs["IsIncoming"] == "0" : true;
        expected["IsIncoming"] = incomingBefore ? "1" : "0";
        // The overlays follow the order in which the program sets the variables, and later ones
        // win. For Command4 the scheme baseline gives OperationMode "Графический интерфейс" and
        // the row then replaces it with "Акт ревизии", while Command2 names no mode and keeps the
        // baseline.
        if (accessOpen || row.source == Source::Menu) {
            if (row.source == Source::Menu)
                overlay(expected, "PaymentForm=Ф;MenuSection=;OperationMode=;ReportKind=;TransferDirection=");
            if (accessOpen) {
                if (scheme && shell::isSchemeCommand(row.key))
                    overlay(expected, "MenuSection=;ReportKind=;TransferDirection=;ConsigneeScheme=Контрагент;OperationMode=Графический интерфейс");
                overlay(expected, row.context);
            }
        }
        if (!accessOpen && row.source == Source::Button)
            overlay(expected, row.context); // "Касса" sets its section before the test

        // Done after the windows above were loaded, since loading them may change the variables
        // and does write to the journal.
        markContext(incomingBefore);
        journal() = Journal{};
        // A name is the choice to make in the pop-up, an empty string closes it without a choice,
        // and a null pointer means that none is expected and no answer is prepared.
        if (row.popup) {
            if (*row.popup)
                popups.choose(QString::fromUtf8(row.popup));
            else
                popups.dismiss();
        }
        // Answers given in earlier rows stay in this list, so only the difference can be tested.
        const size_t popupsBefore = popups.shown().size();

        // Built after the journal was emptied, so creating the main window must itself load
        // nothing and leave the marked variables alone.
        shell::MDIForm1 frame;
        if (row.source == Source::Menu) {
            // Through the toolbar's own menu action.
            bool found = false;
            // The key is looked for in all four menus and the first match is chosen, by its index
            // from 0. The row with an empty key takes the first item that has none.
            for (const QString& b : {QStringLiteral("Операции"), QStringLiteral("Отчет"), QStringLiteral("Сервис"), QStringLiteral("Справка")}) {
                const auto items = frame.menuItems(b);
                for (size_t i = 0; i < items.size() && !found; ++i)
                    if (items[i].first == QString::fromUtf8(row.key)) {
                        frame.chooseMenuItem(b, int(i));
                        found = true;
                    }
            }
            ASSERT_TRUE(found) << row.key;
        } else if (row.source == Source::Button) {
            QToolButton* face = nullptr;
            // Buttons are counted from 1, unlike the menu items above.
            for (int i = 1; i <= frame.buttonCount(); ++i)
                if (frame.Buttons(i).key == QString::fromUtf8(row.key))
                    face = frame.Buttons(i).button;
            ASSERT_TRUE(face) << row.key;
            // A click on a disabled Qt button does nothing, so all are enabled first. What closed
            // access prevents must then be stopped by the handler and not by a greyed button.
            for (int i = 1; i <= 12; ++i)
                frame.enableButton(i);
            face->click();
        } else {
            auto* w = static_cast<frmСхема2*>(reg().find(shell::wnd::kScheme));
            ASSERT_TRUE(w);
            auto* b = w->button(QString::fromUtf8(row.key));
            // A key in the table that names no button of the window stops here instead of ending
            // in a null pointer.
            ASSERT_TRUE(b) << row.key;
            b->click();
        }

        // With closed access the row's own events don't apply: a menu item still gives the four
        // unloads, and a button or scheme command gives none.
        std::string events = accessOpen ? row.events : "";
        if (!accessOpen && row.source == Source::Menu)
            events = four;
        if (!accessOpen && row.source == Source::Button)
            events = "";
        EXPECT_EQ(joined(journal().events), events);
        if (!accessOpen) {
            // Closed access is silent: nothing opens and no message explains why.
            EXPECT_TRUE(messages.shown().empty());
        }
        const std::string opens = accessOpen ? row.opens : "";
        if (!opens.empty()) {
            forms::Form* f = reg().find(QString::fromStdString(opens));
            ASSERT_TRUE(f) << opens;
            EXPECT_TRUE(f->isVisible()) << opens;
            // The context the window saw when it loaded.
            const auto it = std::find_if(journal().loads.begin(), journal().loads.end(),
                                         [&](const auto& l) { return l.first == opens; });
            ASSERT_NE(it, journal().loads.end());
            EXPECT_EQ(it->second, line(expected)) << opens;
        } else {
            // No window has seen the context here, so the variables themselves are compared.
            EXPECT_EQ(contextLine(), line(expected));
        }
        // Builds the same form as the table, for example "Склад А|Склад Б=Определите склад", so
        // the order of the items and the prompt shown are checked together.
        if (accessOpen && row.combo) {
            auto* combo = reg().find(kReport)->findChild<forms::ComboBox*>("Combo1");
            QStringList items;
            for (int i = 0; i < combo->ListCount(); ++i)
                items << combo->List(i);
            EXPECT_EQ((items.join('|') + "=" + combo->Text()).toStdString(), row.combo);
        }
        // An empty caption in the table is still compared and means that the title must be empty.
        // A null pointer skips the check.
        if (accessOpen && row.caption) {
            EXPECT_EQ(reg().find(kReport)->Caption().toStdString(), row.caption);
        }
        if (row.popup) {
            // With closed access the pop-up must not appear at all, even though an answer was
            // prepared for it.
            EXPECT_EQ(popups.shown().size(), popupsBefore + (accessOpen ? 1 : 0));
        }
    }
};

// Names the row in a failure message, for example "menu Остатки / mnuСклады". The pop-up part is
// needed because two or three rows share the same source and key.
std::string title(const Row& r)
{
    return std::string(r.source == Source::Scheme ? "scheme " : r.source == Source::Menu ? "menu " : "button ")
        + r.key + (r.popup ? std::string(" / ") + r.popup : "");
}

TEST_F(NavigationTable, EveryItemAndButtonWithAccess)
{
    for (const Row& r : rows()) {
        SCOPED_TRACE(title(r));
        run(r, true);
    }
}

TEST_F(NavigationTable, ClosedAccessOpensNothing)
{
    // The menu items still close the four windows and clear the context; scheme buttons
    // change nothing at all; "Касса" only sets its section.
    for (const Row& r : rows()) {
        SCOPED_TRACE(title(r));
        run(r, false);
    }
}

// The table compares the context as the window saw it at its load, so it can't notice a change
// made afterwards. Here the invoice must have loaded with "Контрагент", and the variable must be
// empty once the click has returned.
TEST_F(NavigationTable, PaymentButtonLeavesConsigneeSchemeEmptyAfterTheInvoiceLoaded)
{
    reg().Show(shell::wnd::kScheme);
    static_cast<frmСхема2*>(reg().find(shell::wnd::kScheme))->button("Command11")->click();
    EXPECT_EQ(Shared.ConsigneeScheme, "");
    EXPECT_EQ(Shared.TransferDirection, "От него");
    ASSERT_EQ(journal().loads.back().first, "frmНакладные");
    EXPECT_NE(journal().loads.back().second.find("ConsigneeScheme=Контрагент"), std::string::npos);
}

TEST_F(NavigationTable, DirectBuyersAddAndTheListsDoNothing)
{
    reg().Show(shell::wnd::kScheme);
    auto* w = static_cast<frmСхема2*>(reg().find(shell::wnd::kScheme));
    // Marking and clearing come after the window is shown, so its own loading counts neither as an
    // event nor as a change. From here on, any write to the context would make the two lines
    // differ.
    markContext(false);
    journal() = Journal{};
    const std::string before = contextLine();
    w->button("Command34")->click();
    w->List1->setCurrentRow(0);
    w->Combo1->setCurrentIndex(0);
    EXPECT_EQ(contextLine(), before);
    EXPECT_TRUE(journal().events.empty());
}

TEST_F(NavigationTable, ReserveAsksAndSwitchesOnlyOnOk)
{
    shell::MDIForm1 frame;
    const auto items = frame.menuItems("Сервис");
    const int reserve = 4;
    // Stops the test if the menu order changes, since the index below would then choose a
    // different item.
    ASSERT_EQ(items[reserve].first, "Резерв");
    frame.chooseMenuItem("Сервис", reserve); // no answer scripted: Cancel
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].prompt, "Перейти к резервной базе данных?");
    EXPECT_EQ(messages.shown()[0].style, forms::vbQuestion + forms::vbOKCancel);
    // 2 is the answer code for Cancel. It stays in MsgAnswer, where the outcome of the question
    // can be read after the call.
    EXPECT_EQ(Shared.MsgAnswer, 2);
}

} // namespace
