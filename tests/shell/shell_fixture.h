#pragma once
// A program folder with an open working and help database, the shell's windows registered, and
// every later window replaced by a recorder that notes its load and unload.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shell/navigation.h"
#include "shell/window_catalogue.h"
#include "shell/program.h"
#include "support/fixtures.h"

#include <QApplication>

#include <string>
#include <vector>

namespace shelltest {

// The operation context as one line, for comparing what a window saw.
inline std::string contextLine()
{
    const SharedVariables& s = Shared;
    const QString line = QStringLiteral(
        "MenuSection=%1;OperationMode=%2;OperationKind=%3;IsIncoming=%4;ReportKind=%5;"
        "ConsigneeScheme=%6;TransferDirection=%7;InvoiceKindWord=%8;CashCode=%9;CashArticle=%10;"
        "PaymentForm=%11;HelpTopic=%12")
        .arg(s.MenuSection, s.OperationMode, s.OperationKind, s.IsIncoming ? "1" : "0", s.ReportKind,
             s.ConsigneeScheme, s.TransferDirection, s.InvoiceKindWord, s.CashCode)
        .arg(s.CashArticle, s.PaymentForm, s.HelpTopic);
    return line.toStdString();
}

// Every context variable set to a mark, so that a variable nobody sets shows as "~".
inline void markContext(bool incoming)
{
    for (QString* v : {&Shared.MenuSection, &Shared.OperationMode, &Shared.OperationKind,
                       &Shared.ReportKind, &Shared.ConsigneeScheme, &Shared.TransferDirection,
                       &Shared.InvoiceKindWord, &Shared.CashCode, &Shared.CashArticle,
                       &Shared.PaymentForm, &Shared.HelpTopic})
        *v = QStringLiteral("~");
    Shared.IsIncoming = incoming;
}

struct Journal {
    std::vector<std::string> events;
    std::vector<std::pair<std::string, std::string>> loads; // window, context at its load
};

inline Journal& journal()
{
    static Journal j;
    return j;
}

class Recorder : public forms::Form {
public:
    explicit Recorder(bool withCombo)
    {
        if (withCombo) {
            auto* c = new forms::ComboBox(this);
            c->setObjectName(QStringLiteral("Combo1"));
        }
    }

protected:
    void Form_Load() override
    {
        journal().events.push_back("load " + FormName().toStdString());
        journal().loads.emplace_back(FormName().toStdString(), contextLine());
    }
    void Form_Unload() override { journal().events.push_back("unload " + FormName().toStdString()); }
};

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A plain window with its caption in place of each window outside the shell, so the shell's
// tests see only what the shell itself does. `Combo1` exists where the shell fills it.
class StandIn : public forms::Form {
public:
    explicit StandIn(bool combo)
    {
        if (combo) {
            auto* box = new forms::ComboBox(this);
            box->setObjectName(QStringLiteral("Combo1"));
            box->hide();
        }
    }
};

inline void registerStandIns()
{
    for (const QString& n : {shell::wnd::kInvoice, shell::wnd::kGoods, shell::wnd::kCounterparties,
                             shell::wnd::kHistory, shell::wnd::kReport, shell::wnd::kStockTaking,
                             shell::wnd::kCashBook, shell::wnd::kPriceList}) {
        const bool combo = n == shell::wnd::kReport;
        forms::Registry::instance().add(n, [combo] { return new StandIn(combo); });
    }
}

class ShellTest : public support::DbTest {
protected:
    void SetUp() override
    {
        support::DbTest::SetUp();
        Shared.SecondConnection = db::Connection::open(files::assetPath(schema::kHelpFile));
        Shared.AccessFlag = QStringLiteral("T");
        shell::registerProgramWindows();
        registerStandIns();
        journal() = Journal{};
    }
    void TearDown() override
    {
        shell::closeProgram();
        flushDeletes();
        support::DbTest::TearDown();
    }

    // Later windows (and, when asked, the shell's own) replaced by recorders.
    void recordWindows(const std::vector<QString>& names)
    {
        for (const QString& n : names) {
            const bool combo = n == shell::wnd::kReport;
            forms::Registry::instance().add(n, [combo] { return new Recorder(combo); });
        }
    }
    void addCounterparty(const QString& name, const QString& type)
    {
        db().execute(QStringLiteral("INSERT INTO \"Контрагенты\" (\"Наименование\", \"Тип\") VALUES (?, ?)"),
                     {name, type});
    }

    static forms::Registry& reg() { return forms::Registry::instance(); }

    forms::MessageScript messages;
    forms::PopupScript popups;
};

} // namespace shelltest
