/*
 * Turns toolbar keys, menu keys and scheme button names into opened windows. A command first
 * writes its context into Shared (section, mode, kind, direction, cash codes) and then shows a
 * window, so the context must be complete before the Show or Reopen call. Both menu and scheme
 * commands clear the previous context first and use the same set functions, which keeps an
 * operation alike from either side. Apart from the exit, no window or report opens unless
 * Shared.AccessFlag is on. Report windows also get their combo box filled beforehand.
 */
#include "shell/navigation.h"

#include "platform/forms/controls.h"
#include "platform/forms/geometry.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/wait_cursor.h"
#include "shell/help_window.h"
#include "shared/codes.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "shared/list_fillers.h"
#include "shell/main_window.h"
#include "shared/database_lifecycle.h"
#include "shell/window_ops.h"

#include <QApplication>

namespace shell {

namespace {

const QString kChooseWarehouse = QStringLiteral("Определите склад");
const QString kChooseConsignee = QStringLiteral("Определите контрагента");
const QString kAllGroups = QStringLiteral("Сводная по всем группам");
const QString kMovementCaption = QStringLiteral("Движение товара на складе").toUpper();

// Any value other than kAccessOn counts as closed.
bool accessOpen() { return Shared.AccessFlag == codes::kAccessOn; }

// The operation contexts shared by the toolbar and the scheme.
void setPurchase()
{
    // Sets the fields that describe an invoice together; one left out would keep its value from
    // the previous operation.
    Shared.MenuSection = modes::kSectionOperations;
    Shared.OperationMode = QStringLiteral("Закупка");
    Shared.OperationKind = codes::kKindPurchase;
    Shared.IsIncoming = true;
    Shared.CashArticle = codes::kArticlePurchase;
    Shared.CashCode = codes::kCashExpense;
    Shared.InvoiceKindWord = QStringLiteral("приходная").toUpper();
}

void setSaleKeepingScheme()
{
    // Leaves ConsigneeScheme alone, so that Command11 can set it beforehand; setSale is the same
    // context with that field cleared.
    Shared.MenuSection = modes::kSectionOperations;
    Shared.OperationKind = codes::kKindSale;
    Shared.IsIncoming = false;
    Shared.OperationMode = QStringLiteral("Продажа");
    Shared.CashArticle = codes::kArticleTakings;
    Shared.CashCode = codes::kCashIncome;
    Shared.InvoiceKindWord = QStringLiteral("расходная").toUpper();
}

void setSale()
{
    setSaleKeepingScheme();
    Shared.ConsigneeScheme.clear();
}

void setTransfer()
{
    // Does not touch TransferDirection or the cash fields. A caller that needs a direction sets it
    // itself, and without one the cleared value stays.
    Shared.MenuSection = modes::kSectionOperations;
    Shared.OperationKind = codes::kKindTransfer;
    Shared.IsIncoming = false;
    Shared.OperationMode = QStringLiteral("Перемещение");
    Shared.InvoiceKindWord = QStringLiteral("внутренняя").toUpper();
}

void setBuyerReturn()
{
    // Differs from setPurchase only in OperationMode: the goods come in and the cash code is an
    // expense, as with a purchase. Code that must tell the two apart has to look at the mode, not
    // the kind.
    Shared.MenuSection = modes::kSectionOperations;
    Shared.IsIncoming = true;
    Shared.OperationKind = codes::kKindPurchase;
    Shared.OperationMode = QStringLiteral("Возврат покупателя");
    Shared.CashArticle = codes::kArticlePurchase;
    Shared.CashCode = codes::kCashExpense;
    Shared.InvoiceKindWord = QStringLiteral("приходная").toUpper();
}

void setSupplierReturn()
{
    // The mirror case: the fields of a sale, with only OperationMode telling them apart.
    // ConsigneeScheme is left as it is.
    Shared.MenuSection = modes::kSectionOperations;
    Shared.IsIncoming = false;
    Shared.OperationKind = codes::kKindSale;
    Shared.OperationMode = QStringLiteral("Возврат поставщику");
    Shared.CashArticle = codes::kArticleTakings;
    Shared.CashCode = codes::kCashIncome;
    Shared.InvoiceKindWord = QStringLiteral("расходная").toUpper();
}

void setStockTaking(const QString& scheme)
{
    // The scheme records where the command came from: "Без схемы" from the toolbar,
    // codes::kConsignee from Command17, empty from Command21 and Command5.
    Shared.MenuSection = modes::kSectionOperations;
    Shared.OperationMode = QStringLiteral("Ввод остатков");
    Shared.ConsigneeScheme = scheme;
}

forms::ComboBox* reportCombo()
{
    // qobject_cast gives null for a control of another type; the exception then stops the command
    // before a null combo box is used.
    auto* combo = qobject_cast<forms::ComboBox*>(win::Control(wnd::kReport, QStringLiteral("Combo1")));
    if (!combo)
        throw std::runtime_error("frmОтчет.Combo1 is not a combo box");
    return combo;
}

// Report list of the consignees followed by the warehouses, from a cleared box.
void fillConsigneesThenWarehouses()
{
    // FillCounterpartyCombo takes no arguments: the type and the target control reach it through
    // Shared, so both are set before each of the two calls.
    Shared.CounterpartyType = codes::kConsignee;
    Shared.CurrentControl = reportCombo();
    reportCombo()->Clear();
    FillCounterpartyCombo();
    Shared.CounterpartyType = codes::kWarehouse;
    Shared.CurrentControl = reportCombo();
    FillCounterpartyCombo();
    // The prompt goes in last, after both fills, as the text shown until the user picks an entry.
    reportCombo()->setText(kChooseWarehouse);
}

void showReportKindMenu()
{
    const std::vector<forms::MenuItem> items = {
        {QStringLiteral("mnuГруппа"), QStringLiteral("По группам")},
        {QStringLiteral("mnuСклады"), QStringLiteral("По складам")},
    };
    // Centres a menu taken to be 2000 twips wide, a quarter of the way down. A screen of 15360 by
    // 11520 twips gives x = 6680 and y = 2880.
    const double x = (forms::ScreenWidth() - 2000) / 2.0;
    const double y = forms::ScreenHeight() / 4.0;
    const auto chosen = forms::PopupMenu(items, frameWindow(), x, y, true);
    // No choice means no report, though the section and mode set by ToolbarButtonMenuClick stay in
    // Shared.
    if (!chosen)
        return;
    if (*chosen == items[0].name)
        mnuГруппа_Click();
    else if (*chosen == items[1].name)
        mnuСклады_Click();
}

void (*g_exitHandler)() = nullptr;

} // namespace

void setExitHandler(void (*handler)()) { g_exitHandler = handler; }

void runExit()
{
    // A handler replaces the whole exit: neither ExitSequence nor QApplication::exit runs.
    if (g_exitHandler) {
        g_exitHandler();
        return;
    }
    {
        // The block ends the wait cursor's life before the application is told to quit.
        // QApplication::exit only asks the event loop to stop and then returns, so callers such as
        // closeEvent go on to their next line.
        forms::WaitCursor wait;
        lifecycle::ExitSequence();
    }
    QApplication::exit(0);
}

void ToolbarButtonClick(const QString& key)
{
    // Stands before the access test, so the program can be left without a password.
    if (key == QStringLiteral("Выход")) {
        runExit();
        return;
    }
    // The mode and section are written even when access is closed; only the window depends on it.
    if (key == QStringLiteral("Касса")) {
        Shared.OperationMode.clear();
        Shared.MenuSection = QStringLiteral("Касса");
        if (accessOpen()) {
            forms::WaitCursor wait;
            win::Reopen(wnd::kCashBook);
        }
    }
}

void ToolbarButtonMenuClick(const QString& key)
{
    forms::WaitCursor wait;
    Shared.OperationMode.clear();
    // Drops windows still open from an earlier command, so that Show below starts them under the
    // new context.
    for (const QString& form : {wnd::kInvoice, wnd::kReport, wnd::kGoods, wnd::kHelp})
        win::Unload(form);
    // Wipes what the last command left, as the branches below set only the fields they need:
    // "Закупка", for example, never sets TransferDirection.
    Shared.PaymentForm = codes::kPaid;
    Shared.MenuSection.clear();
    Shared.OperationMode.clear();
    Shared.ReportKind.clear();
    Shared.TransferDirection.clear();
    // The unloading and clearing above happen in any case; every item below, help and the login
    // window included, needs open access.
    if (!accessOpen())
        return;

    if (key == QStringLiteral("Закупка")) {
        setPurchase();
        win::Show(wnd::kInvoice);
    } else if (key == QStringLiteral("Продажа")) {
        setSale();
        win::Show(wnd::kInvoice);
    } else if (key == QStringLiteral("Перемещение")) {
        setTransfer();
        win::Show(wnd::kInvoice);
    } else if (key == QStringLiteral("Возврат")) {
        // Set after the general clearing and before Show. It is all that separates this item from
        // "Перемещение", since setTransfer leaves the direction alone.
        Shared.TransferDirection = modes::kFromOutlet;
        setTransfer();
        win::Show(wnd::kInvoice);
    } else if (key == QStringLiteral("Возврат покупателя")) {
        setBuyerReturn();
        win::Show(wnd::kInvoice);
    } else if (key == QStringLiteral("Возврат поставщику")) {
        setSupplierReturn();
        win::Show(wnd::kInvoice);
    } else if (key == QStringLiteral("ВводОстатков")) {
        setStockTaking(QStringLiteral("Без схемы"));
        win::Reopen(wnd::kStockTaking);
    } else if (key == QStringLiteral("Схема №2")) {
        Shared.MenuSection = modes::kSectionOperations;
        Shared.OperationMode = modes::kGraphic;
        win::Reopen(wnd::kScheme);
    } else if (key == QStringLiteral("Остатки") || key == QStringLiteral("Реализация")) {
        Shared.MenuSection = modes::kSectionReports;
        Shared.OperationMode = key;
        // Ends the wait cursor before a menu that waits for the user.
        wait.release();
        showReportKindMenu();
    } else if (key == QStringLiteral("Ревизия")) {
        Shared.MenuSection = modes::kSectionReports;
        // The report window finds its mode, list and caption ready when it is shown.
        Shared.OperationMode = QStringLiteral("Акт ревизии");
        fillConsigneesThenWarehouses();
        win::SetCaption(wnd::kReport, kMovementCaption);
        win::Show(wnd::kReport);
    } else if (key == QStringLiteral("Товар")) {
        Shared.MenuSection = modes::kSectionService;
        Shared.OperationMode = QStringLiteral("Товар");
        win::Show(wnd::kGoods);
    } else if (key == QStringLiteral("Накладные")) {
        // Shares its window with "Прайс-лист"; OperationMode, "Накладные" or "Прайс", is what
        // tells them apart.
        Shared.MenuSection = modes::kSectionService;
        Shared.OperationMode = QStringLiteral("Накладные");
        win::Reopen(wnd::kPriceList);
    } else if (key == QStringLiteral("Прайс-лист")) {
        Shared.MenuSection = modes::kSectionService;
        Shared.OperationMode = QStringLiteral("Прайс");
        win::Reopen(wnd::kPriceList);
    } else if (key == QStringLiteral("Резерв")) {
        wait.release();
        Shared.MsgAnswer = forms::MsgBox(QStringLiteral("Перейти к резервной базе данных?"),
                                         forms::vbQuestion + forms::vbOKCancel);
        if (Shared.MsgAnswer == forms::vbOK)
            lifecycle::SwitchToBackupDatabase();
    } else if (key == QStringLiteral("НачалоРаботы")) {
        ShowHelp(QStringLiteral("Основная справка"));
    } else if (key == QStringLiteral("БлокСхема")) {
        win::Show(wnd::kMenuDiagram);
    } else if (key == QStringLiteral("Пароль")) {
        win::Show(wnd::kLogin);
    }
}

void mnuГруппа_Click()
{
    // Builds on the mode set by the menu command: "Остатки" becomes "Остатки по группам". Under
    // another mode ReportKind is left unchanged.
    if (Shared.OperationMode == QStringLiteral("Остатки"))
        Shared.ReportKind = QStringLiteral("Остатки по группам");
    else if (Shared.OperationMode == QStringLiteral("Реализация"))
        Shared.ReportKind = QStringLiteral("Реализация по группам");
    // FillGroupCombo takes no arguments either, so its target must be in Shared first.
    Shared.CurrentControl = reportCombo();
    FillGroupCombo();
    reportCombo()->setText(kAllGroups);
    // Added as an entry besides being the text, so the user can return to the summary after
    // picking a group.
    reportCombo()->AddItem(kAllGroups);
    win::Show(wnd::kReport);
}

void mnuСклады_Click()
{
    if (Shared.OperationMode == QStringLiteral("Остатки"))
        Shared.ReportKind = QStringLiteral("Остатки по складам");
    else if (Shared.OperationMode == QStringLiteral("Реализация"))
        Shared.ReportKind = QStringLiteral("Реализация по складам");
    fillConsigneesThenWarehouses();
    win::Show(wnd::kReport);
}

void ResetSchemeMode()
{
    // The starting point of each scheme command. Unlike the toolbar's clearing, it presets
    // ConsigneeScheme and the graphic mode, and it leaves PaymentForm as it was.
    Shared.MenuSection.clear();
    Shared.ReportKind.clear();
    Shared.TransferDirection.clear();
    Shared.ConsigneeScheme = codes::kConsignee;
    Shared.OperationMode = modes::kGraphic;
}

namespace {

void openInvoice(void (*set)())
{
    // The old invoice goes before the context is set, so nothing its closing may write to Shared
    // can overwrite the new values.
    win::Unload(wnd::kInvoice);
    set();
    win::Show(wnd::kInvoice);
}

void openReport(const QString& menuSection, const QString& reportKind, const QString& mode,
                const QString& type, const QString& prompt, bool movement)
{
    // An empty reportKind or mode means "keep what ResetSchemeMode left": a stock report stays in
    // the graphic mode, and a movement report keeps an empty ReportKind.
    Shared.MenuSection = menuSection;
    if (!reportKind.isEmpty())
        Shared.ReportKind = reportKind;
    if (!mode.isEmpty())
        Shared.OperationMode = mode;
    Shared.CounterpartyType = type;
    // A fresh list of one type under the prompt, also when the report window is still open.
    reportCombo()->Clear();
    // The type and the control have to be in Shared before the fill, which reads them from there;
    // the prompt follows the fill.
    Shared.CurrentControl = reportCombo();
    FillCounterpartyCombo();
    reportCombo()->setText(prompt);
    if (movement)
        win::SetCaption(wnd::kReport, kMovementCaption);
    win::Show(wnd::kReport);
}

} // namespace

bool isSchemeCommand(const QString& b)
{
    // Matches whole names, so "Command3" and "Command33" stay distinct. A new scheme button needs
    // its name here as well as a branch in SchemeButtonClick, or the click is dropped.
    static const QStringList known = {
        "Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7",
        "Command8", "Command9", "Command10", "Command11", "Command12", "Command13", "Command14",
        "Command15", "Command16", "Command17", "Command18", "Command19", "Command20", "Command21",
        "Command22", "Command23", "Command24", "Command25", "Command26", "Command27", "Command28",
        "Command29", "Command30", "Command31", "Command32", "Command33", "Command35", "Command36"};
    return known.contains(b);
}

void SchemeButtonClick(const QString& b)
{
    // Command34 (the direct buyers' "Добавить") has no action at all.
    if (!accessOpen() || !isSchemeCommand(b))
        return;
    // Comes after both tests, so a refused click leaves Shared as it was.
    ResetSchemeMode();

    const QString stock = QStringLiteral("Остатки по складам");
    const QString sales = QStringLiteral("Реализация по складам");
    const QString revision = QStringLiteral("Акт ревизии");

    if (b == "Command8") {
        openInvoice(setPurchase);
    } else if (b == "Command9") {
        openInvoice(setSupplierReturn);
    } else if (b == "Command1" || b == "Command20") {
        // Where two names share a branch, both buttons run exactly the same command.
        openInvoice(setTransfer);
    } else if (b == "Command33" || b == "Command32") {
        // The lambdas capture nothing, which lets them convert to the plain function pointer that
        // openInvoice takes.
        openInvoice([] { Shared.TransferDirection = modes::kFromOutlet; setTransfer(); });
    } else if (b == "Command10") {
        openInvoice([] {
            // Set again although ResetSchemeMode has just done so, because openInvoice unloads the
            // old invoice in between.
            Shared.ConsigneeScheme = codes::kConsignee;
            Shared.TransferDirection = QStringLiteral("К нему");
            setTransfer();
        });
    } else if (b == "Command24") {
        openInvoice([] {
            Shared.ConsigneeScheme = codes::kConsignee;
            Shared.TransferDirection = QStringLiteral("От него");
            setTransfer();
        });
    } else if (b == "Command11") {
        // Uses setSaleKeepingScheme because setSale would clear ConsigneeScheme before the invoice
        // opens.
        openInvoice([] {
            Shared.ConsigneeScheme = codes::kConsignee;
            Shared.TransferDirection = QStringLiteral("От него");
            setSaleKeepingScheme();
        });
        // The consignee scheme is needed only while the invoice opens; it is cleared once Show has
        // returned.
        Shared.ConsigneeScheme.clear();
    } else if (b == "Command22" || b == "Command35") {
        openInvoice(setSale);
    } else if (b == "Command23" || b == "Command36") {
        openInvoice(setBuyerReturn);
    } else if (b == "Command17") {
        setStockTaking(codes::kConsignee);
        win::Reopen(wnd::kStockTaking);
    } else if (b == "Command21" || b == "Command5") {
        setStockTaking(QString());
        win::Reopen(wnd::kStockTaking);
    } else if (b == "Command2" || b == "Command28") {
        // The braces give an empty mode. The consignee reports from Command25 on differ from these
        // only in the type and the prompt.
        openReport(modes::kSectionReports, stock, {}, codes::kWarehouse, kChooseWarehouse, false);
    } else if (b == "Command3" || b == "Command29") {
        openReport(modes::kSectionReports, sales, {}, codes::kWarehouse, kChooseWarehouse, false);
    } else if (b == "Command4" || b == "Command30") {
        // Here the kind is empty and the mode names the report; the last argument sets the
        // movement caption.
        openReport(modes::kSectionReports, {}, revision, codes::kWarehouse, kChooseWarehouse, true);
    } else if (b == "Command25") {
        openReport(modes::kSectionReports, stock, {}, codes::kConsignee, kChooseConsignee, false);
    } else if (b == "Command26") {
        openReport(modes::kSectionReports, sales, {}, codes::kConsignee, kChooseConsignee, false);
    } else if (b == "Command27") {
        openReport(modes::kSectionReports, {}, revision, codes::kConsignee, kChooseConsignee, true);
    } else if (b == "Command6") {
        Shared.MenuSection = modes::kSectionService;
        Shared.OperationMode = QStringLiteral("Прайс");
        win::Reopen(wnd::kPriceList);
    } else if (b == "Command15") {
        Shared.MenuSection = modes::kSectionService;
        Shared.OperationMode = QStringLiteral("Накладные");
        win::Reopen(wnd::kPriceList);
    } else if (b == "Command14") {
        Shared.MenuSection = modes::kSectionService;
        Shared.OperationMode = QStringLiteral("Товар");
        win::Show(wnd::kGoods);
    } else if (b == "Command16") {
        win::Reopen(wnd::kCashBook);
    } else if (b == "Command31") {
        ShowHelp(QStringLiteral("Капитал в товаре"));
    } else if (b == "Command12" || b == "Command13" || b == "Command7" || b == "Command19"
               || b == "Command18") {
        win::Show(wnd::kCounterparties);
    }
}

} // namespace shell
