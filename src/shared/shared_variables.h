#pragma once
// The shared state every window and shared procedure reads and writes. One thread; no locks.
// Reset with resetSharedVariables() (tests do so before each case).

#include "platform/db/connection.h"
#include "platform/db/money.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace excel { class Application; }

// A condition handed to a procedure that builds a query: SQL text written by the program
// (never typed text) and the values bound to its placeholders.
struct SqlCondition {
    QString text;
    db::Params params;

    SqlCondition() = default;
    SqlCondition(QString t, db::Params p = {}) : text(std::move(t)), params(std::move(p)) {}
    bool isEmpty() const { return text.trimmed().isEmpty(); }
    void clear() { text.clear(); params.clear(); }
};

struct SharedVariables {
    // Operation context
    QString OperationMode;
    QString OperationKind;
    bool IsIncoming = false;
    QString MenuSection;
    QString ReportKind;
    QString ConsigneeScheme;
    QString TransferDirection;
    QString InvoiceKindWord;
    QString CashCode;
    QString CashArticle;
    QString PaymentForm = QStringLiteral("Ф");
    QString HelpTopic;
    QString AccessFlag;

    // Current document and line
    QString FromParty;
    QString ToParty;
    int DocumentNumber = 0;
    QDate DocumentDate;
    QString DocumentDateText;
    QDate PaymentDate;
    QString JournalLineKey;
    int RecordNo = 0;
    int SelectedLineCode = 0;
    bool SortByName = false;
    bool DeleteLineFlag = false;
    bool EditMode = false;

    // Current goods item
    QString ItemName;
    QString GoodsGroup;
    QString ItemCode;
    QString SizeGridName;
    QString SizeKind;
    QString GoodsUnit;
    QString CurrentWarehouse;
    QString OldGoodsName;
    bool IsNewGoods = false;
    QString SelectedUnit;
    QString SelectedPriceName;
    db::Money PurchasePrice;
    db::Money RetailPrice;
    int Quantity = 0;
    db::Money Amount;

    // Query inputs
    SqlCondition SqlFilter;
    SqlCondition SqlFilter2;
    QString LookupTable;
    QString CounterpartyType;

    // Controls handed to shared procedures; guarded, so an unloaded window leaves them empty.
    QPointer<QWidget> CurrentControl;
    QPointer<QWidget> FromControl;
    QPointer<QWidget> ToControl;
    QPointer<QWidget> TotalControl;
    QPointer<QWidget> SumTotalControl;
    QPointer<QWidget> DocumentGrid;

    // Counterparty details of the invoice print
    QString CounterpartyName;
    QString CounterpartyAddress;
    QString CounterpartyInn;
    QString CounterpartyKpp;

    // Size grids
    int SizeGridHeight = 0;
    int SizeGridWidth = 0;
    QString SizeCellText;
    int GridQuantityTotal = 0;
    QString RevisionCellText;
    int SizeGridTotal = 0;

    // Cash-book totals
    db::Money CashIncomeTotal;
    db::Money CashExpenseTotal;
    db::Money RevisionLossTotal;
    db::Money RevisionGainTotal;

    // Excel export
    std::shared_ptr<excel::Application> ExcelApp;
    bool ExcelNoNumberColumn = false;
    int ExcelHeaderRow = 0;
    int ExcelSheetNumber = 0;
    int ExcelColumn = 0;
    int ExcelSheetRow = 0;
    int ExcelLastColumn = 0;
    int ExcelLastGridRow = 0;
    int ExcelRowLimit = 0;
    int ExcelWidthDivisor = 0;
    int ExcelFooterRow = 0;
    QString ReportGroup;

    // User login
    QString PasswordFilePath;
    QString WindowsFolder;
    int FileNumber = 0;

    // Scratch and answers
    int MsgAnswer = 0;
    int LoopCounter = 0;
    int LoopCounter2 = 0;

    // Database objects
    std::shared_ptr<db::Connection> MainConnection;
    std::shared_ptr<db::Connection> SecondConnection;
    db::Recordset WorkRecordset;
    db::Recordset Recordset2;
    db::Recordset Recordset3;
    db::Recordset Recordset4;
    db::Recordset Recordset5;
    db::Recordset Recordset6;
};

// The one instance.
extern SharedVariables Shared;

// Back to the values at start (the database objects are released).
void resetSharedVariables();

// The main connection; throws db::Error when the database is not open.
db::Connection& mainDb();
