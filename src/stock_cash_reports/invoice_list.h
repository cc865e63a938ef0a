#pragma once
// The invoice list: one row per invoice number of a chosen type, and the step that opens one
// of them in the invoice window.

#include <QString>
#include <QStringList>

#include <optional>

namespace forms { class FlexGrid; }

namespace invoice_list {

inline const QString kIncoming = QStringLiteral("Приходная");
inline const QString kOutgoing = QStringLiteral("Расходная");
inline const QString kInternal = QStringLiteral("Внутренняя");
inline const QString kRevision = QStringLiteral("По результатам ревизии");
inline const QString kUnpaid = QStringLiteral("Долги по оплате");

// The types in the order the list offers them.
QStringList Types();

// The word the invoice window's headline shows for a type.
QString KindWordFor(const QString& type);

// Six columns (hidden, "Номер", "Дата", "Откого", "Кому", "Сумма"), then one row per invoice of
// the type in number order. Returns the number of invoices; with none (or a type the list does
// not know) the grid keeps its headings and one empty row. Reads the database only.
int FillInvoiceList(forms::FlexGrid& grid, const QString& type);

// The operation the invoice window is opened in for a row of the type.
struct Operation {
    bool isIncoming = false;
    QString mode;
    QString kind;              // OperationKind: the journal kind of the invoice's lines
    QString transferDirection; // of a transfer back
};
// Nothing for the unpaid invoices (and a type the list does not know): the operation stays.
std::optional<Operation> OperationFor(const QString& type, const QString& fromParty);

// One row of the list as shown.
struct Row {
    QString number;
    QString date;
    QString fromParty;
    QString toParty;
};

// The operation a row's invoice opens under: an unpaid invoice (a debt of any kind) under that of
// its own deferred lines, the other types by OperationFor. Nothing when it cannot be told.
std::optional<Operation> OperationForRow(const QString& type, const Row& row);

// Shows the invoice of the row in the invoice window, reached by its registered name: sets the
// invoice's number and condition, loads the window when needed, enables its ">>" and print
// buttons, writes the parties, date and headline and redraws its grid. InvoiceKindWord and the
// operation are set by the caller. A step that cannot be done is passed over. False (and
// nothing done) when the row holds no invoice number.
bool ShowInvoice(const Row& row);

} // namespace invoice_list
