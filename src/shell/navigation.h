#pragma once
// The commands of the toolbar and of the operations scheme: each sets the operation context
// in the shared variables and opens the window of the operation.

#include <QString>

namespace shell {

// Window names.
namespace wnd {
inline const QString kInvoice = QStringLiteral("frmНакладные");
inline const QString kReport = QStringLiteral("frmОтчет");
inline const QString kGoods = QStringLiteral("frmИнфтов");
inline const QString kHelp = QStringLiteral("frmСправка");
inline const QString kStockTaking = QStringLiteral("frmОстатки");
inline const QString kCashBook = QStringLiteral("frmКасса");
inline const QString kPriceList = QStringLiteral("frmПрайс");
inline const QString kCounterparties = QStringLiteral("frmКонтрагенты");
inline const QString kHistory = QStringLiteral("frmИстория");
inline const QString kScheme = QStringLiteral("frmСхема2");
inline const QString kLogin = QStringLiteral("frmПароль");
inline const QString kMenuDiagram = QStringLiteral("frmОсновноеМеню");
inline const QString kAbout = QStringLiteral("frmAbout");
} // namespace wnd

// The button event of the toolbar, by the button's key ("Выход", "Касса"; others do nothing).
void ToolbarButtonClick(const QString& key);
// The button-menu event of the toolbar, by the chosen item's key (empty for separator rows).
void ToolbarButtonMenuClick(const QString& key);
// The report-kind pop-up's two items.
void mnuГруппа_Click();
void mnuСклады_Click();

// The first step of every scheme button.
void ResetSchemeMode();
// A click on a button of the operations scheme, by its name ("Command8"). Buttons without an
// action do nothing.
bool isSchemeCommand(const QString& button);
void SchemeButtonClick(const QString& button);

// What ends the program (the exit sequence, then the event loop). Tests replace it.
void setExitHandler(void (*handler)());
void runExit();

} // namespace shell
