#pragma once
// Windows opened as the menus and the toolbar open them, for the tests that print from them.
#include "documents/invoice_window.h"
#include "platform/forms/form.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"

#include <QDate>

#include <gtest/gtest.h>

namespace support {

// The reports window as the menu opens it: context, the box filled, shown.
inline frmОтчет* openReportWindow(const QString& kind, const QString& mode, const QString& box)
{
    forms::Registry::instance().Unload(QStringLiteral("frmОтчет"));
    Shared.MenuSection = modes::kSectionReports;
    Shared.ReportKind = kind;
    Shared.OperationMode = mode;
    auto* w = forms::form<frmОтчет>();
    w->Combo1->AddItem(box);
    w->Combo1->setText(box);
    w->Show();
    return w;
}

// A fresh purchase invoice window opened by name, as the toolbar opens it.
inline frmНакладные* openPurchaseWindow()
{
    Shared.OperationMode = modes::kPurchase;
    Shared.OperationKind = modes::kPurchase;
    Shared.InvoiceKindWord = QStringLiteral("ПРИХОДНАЯ");
    Shared.MenuSection = modes::kSectionOperations;
    forms::Registry& r = forms::Registry::instance();
    r.Unload(QStringLiteral("frmНакладные"));
    auto* w = dynamic_cast<frmНакладные*>(r.Show(QStringLiteral("frmНакладные")));
    EXPECT_NE(w, nullptr);
    return w;
}

// The price list as the service menu opens it.
inline frmПрайс* openPriceListWindow()
{
    Shared.MenuSection = modes::kSectionService;
    Shared.OperationMode = modes::kPriceList;
    forms::Registry::instance().Unload(QStringLiteral("frmПрайс"));
    auto* w = dynamic_cast<frmПрайс*>(forms::Registry::instance().Show(QStringLiteral("frmПрайс")));
    EXPECT_NE(w, nullptr);
    return w;
}

// The cash book as the cash menu opens it, over June 2004, with the profit and loss statement
// of its expense groups composed and shown, ready to print.
inline frmКасса* openJuneStatement()
{
    Shared.MenuSection = modes::kSectionCash;
    forms::Unload<frmКасса>();
    frmКасса* w = forms::Show<frmКасса>();
    w->DTPicker1->setValue(QDate(2004, 6, 1));
    w->DTPicker2->setValue(QDate(2004, 6, 30));
    w->Command3->Press();
    w->Command9->Press();
    w->Command11->Press();
    w->Command18->Press();
    w->Command15->Press();
    return w;
}

} // namespace support
