#pragma once
// Every report of the program run as a user runs it on a database of bench::fillDatabase: the
// window opened afresh, the choices made, the button pressed. The benchmark times these runs;
// the report tests digest the grids they leave.

#include "ceiling_fill.h"

#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>

#include <functional>
#include <vector>

namespace bench {

struct ReportRun {
    const char* title;
    double goalMs;
    // Runs the report and returns the grids it filled.
    std::function<std::vector<const forms::FlexGrid*>()> run;
};

// What the event loop does between two user actions: windows unloaded meanwhile are destroyed.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

namespace detail {

inline frmОтчет* openReports(const QString& kind, const QString& mode)
{
    forms::Registry::instance().Unload(QStringLiteral("frmОтчет"));
    settle();
    Shared.MenuSection = modes::kSectionReports;
    Shared.ReportKind = kind;
    Shared.OperationMode = mode;
    return forms::Show<frmОтчет>();
}

inline std::vector<const forms::FlexGrid*> report(const QString& kind, const QString& mode, const QString& choice)
{
    frmОтчет* w = openReports(kind, mode);
    w->Combo1->setText(choice);
    w->DTPicker1->setValue(QDate(2004, 3, 1));
    w->DTPicker2->setValue(QDate(2004, 12, 31));
    w->Command1->Press();
    return {w->MSFОтчет};
}

inline std::vector<const forms::FlexGrid*> revisionAct()
{
    frmОтчет* w = openReports(QString(), modes::kRevisionAct);
    w->Combo1->setText(kOutlet);
    w->Command1->Press();
    // The second of the outlet's periods.
    w->MSFПериод->setRow(2);
    w->MSFПериод->Click.fire();
    return {w->MSFОтчет};
}

inline std::vector<const forms::FlexGrid*> priceList(const QString& priceKind)
{
    forms::Registry::instance().Unload(QStringLiteral("frmПрайс"));
    settle();
    Shared.MenuSection = modes::kSectionService;
    Shared.OperationMode = modes::kPriceList;
    auto* w = forms::Show<frmПрайс>();
    w->Combo1->setText(kMainWarehouse);
    w->Combo2->setText(price_list::kAllGroups);
    w->Combo3->setText(priceKind);
    w->Command1->Press();
    return {w->MSFlexGrid1};
}

inline std::vector<const forms::FlexGrid*> profitAndLoss()
{
    forms::Unload<frmКасса>();
    settle();
    auto* w = forms::Show<frmКасса>();
    w->DTPicker1->setValue(QDate(2004, 3, 1));
    w->DTPicker2->setValue(QDate(2004, 12, 31));
    w->Command3->Press();
    w->Command9->Press();
    w->Command10->Press();
    w->Command18->Press();
    w->Command11->Press();
    w->Command18->Press();
    w->Command15->Press();
    return {w->MSFОтчет, w->MSFlexGrid1, w->MSFlexGrid2};
}

} // namespace detail

// A digest of every cell of the grids: size, text and colours, row by row.
inline QString gridDigest(const std::vector<const forms::FlexGrid*>& grids)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const forms::FlexGrid* g : grids) {
        h.addData(QStringLiteral("%1x%2;").arg(g->Rows()).arg(g->Cols()).toUtf8());
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                h.addData(QStringLiteral("%1|%2|%3\n")
                              .arg(g->TextMatrix(r, c))
                              .arg(qulonglong(g->CellForeColorAt(r, c)))
                              .arg(qulonglong(g->CellBackColorAt(r, c)))
                              .toUtf8());
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

// The reports, each with its goal at the ceiling.
inline std::vector<ReportRun> reportRuns()
{
    using namespace detail;
    const QString allGroups = QStringLiteral("Сводная по всем группам");
    const QString oneGroup = QStringLiteral("Ёлочные 1");
    return {
        {"movement report, main warehouse", 150,
         [] { return report(QString(), modes::kRevisionAct, kMainWarehouse); }},
        {"revision act, outlet's second period", 150, [] { return revisionAct(); }},
        {"price list at a named price", 150, [] { return priceList(kNamedPrice); }},
        {"price list at the purchase price", 150, [] { return priceList(price_list::kPurchasePrice); }},
        {"sales of every group", 150, [=] { return report(modes::kSalesByGroup, modes::kSales, allGroups); }},
        {"sales of one group", 150, [=] { return report(modes::kSalesByGroup, modes::kSales, oneGroup); }},
        {"warehouse sales, main warehouse", 150,
         [] { return report(modes::kSalesByWarehouse, modes::kSales, kMainWarehouse); }},
        {"profit and loss (cash book opened, every group)", 150, [] { return profitAndLoss(); }},
        {"warehouse stock, main warehouse", 150,
         [] { return report(modes::kStockByWarehouse, modes::kStock, kMainWarehouse); }},
        {"stock matrix of every group", 150, [=] { return report(modes::kStockByGroup, modes::kStock, allGroups); }},
        {"stock matrix of one group", 150, [=] { return report(modes::kStockByGroup, modes::kStock, oneGroup); }},
    };
}

} // namespace bench
