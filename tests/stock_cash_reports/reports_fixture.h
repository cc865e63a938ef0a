#pragma once
// The reports window opened as its openers open it, offscreen, over a fresh database.

#include "platform/excel/workbook_files.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shared/list_fillers.h"
#include "shared/modes.h"
#include "stock_cash_reports/reports_window.h"
#include "support/builders.h"
#include "support/window_fixture.h"
#include "platform/forms/grid_text.h"

#include <QWidget>

namespace reports_test {

using support::money;

class ReportsTest : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        registerReportsWindow();  // other tests may leave a stand-in under its name
    }

    void party(const QString& name, const QString& type)
    {
        support::addCounterparty(db(), {.Наименование = name, .Тип = type});
    }
    void group(const QString& name) { db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {name}); }

    // What an opener does: the context first, then the first touch of Combo1 loads the window,
    // then the list, its text, and the window is shown.
    frmОтчет* open(const QString& reportKind, const QString& mode, const QString& comboText,
                   const QStringList& list = {})
    {
        forms::Registry::instance().Unload(QStringLiteral("frmОтчет"));
        Shared.MenuSection = modes::kSectionReports;
        Shared.ReportKind = reportKind;
        Shared.OperationMode = mode;
        w = forms::form<frmОтчет>();
        for (const QString& item : list)
            w->Combo1->AddItem(item);
        w->Combo1->setText(comboText);
        w->Show();
        return w;
    }
    QStringList shown() const { return forms_test::gridRows(*w->MSFОтчет); }

    frmОтчет* w = nullptr;
    forms::MessageScript messages;
    excel::OpenScript opened;
};

} // namespace reports_test
