#pragma once
// A test of windows: an open working database, a main frame of 15000 × 10500 twips that the
// windows stand in front of, and workbooks written into the test's own folder.

#include "documents/counterparties_window.h"
#include "documents/goods_card.h"
#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/form.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"
#include "stock_cash_reports/stock_taking_window.h"
#include "support/fixtures.h"

#include <QCoreApplication>

#include <QWidget>

namespace support {

// Every window of the program under its own name again (tests may leave stand-ins there).
inline void registerRealWindows()
{
    registerInvoiceWindow();
    registerReportsWindow();
    forms::registerForm<frmИнфтов>();
    forms::registerForm<frmКонтрагенты>();
    forms::registerForm<frmИстория>();
    forms::registerForm<frmОстатки>();
    forms::registerForm<frmКасса>();
    forms::registerForm<frmПрайс>();
}

// No window loaded, `frame` as the main frame, workbooks written into `folder`.
inline void openWindowStage(QWidget& frame, const QString& folder)
{
    forms::Registry::instance().UnloadAll();
    excel::setOutputFolder(folder);
    frame.resize(1000, 700);
    forms::Registry::instance().setMainFrame(&frame);
}

// Every window unloaded and gone, the main frame and the workbook folder given back.
inline void closeWindowStage()
{
    forms::Registry::instance().UnloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    forms::Registry::instance().setMainFrame(nullptr);
    excel::setOutputFolder(QString());
}

class WindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        openWindowStage(frame, dir.path());
    }
    void TearDown() override
    {
        closeWindowStage();
        DbTest::TearDown();
    }

    QWidget frame;
};

} // namespace support
