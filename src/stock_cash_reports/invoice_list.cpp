/*
 * Lists the journal's invoices of a chosen type and opens one of them in the invoice window. The
 * type becomes a Selection, a condition and a sum expression with their bound values, and one
 * grouped query built from it fills the grid. A chosen row returns as its shown text and is
 * resolved to an operation, by its type or, for a debt, by its first deferred line. The caller
 * puts that operation and the headline word into Shared before ShowInvoice, which adds the number
 * and condition, loads the window and fills its controls.
 */
#include "stock_cash_reports/invoice_list.h"

#include "documents/invoice_window.h"

#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "shared/codes.h"
#include "shared/line_mark.h"
#include "shared/document_grid.h"
#include "shared/modes.h"
#include "shared/shared_variables.h"

#include <exception>

namespace invoice_list {

namespace {

using forms::FlexGrid;

constexpr int kCols = 6;
// Zero width hides column 0, so the visible cells start at column 1.
const int kWidths[kCols] = {0, 800, 1000, 1500, 1500, 1500};
const char* const kHeadings[kCols] = {"", "Номер", "Дата", "Откого", "Кому", "Сумма"};

const QString kInvoiceWindow = QStringLiteral("frmНакладные");

// Which lines make the invoices of a type, and what of each is added up (bound values of the
// sum before those of the condition).
struct Selection {
    // An SQL fragment for the WHERE clause; its question marks take the values of params in order.
    QString condition;
    db::Params params;
    // The SQL expression that is added up over an invoice's lines; a plain column needs no
    // sumParams.
    QString sum;
    db::Params sumParams = {};
};

// What is owed for a line not yet paid: a purchase and a return to the supplier are settled at
// the purchase sum, everything else at the sales sum, as their cash entries are booked.
Selection debts()
{
    // The mark is wrapped in coalesce in the purchase branch because NOT over Null gives Null: an
    // unmarked purchase would then fall to ELSE and be summed at "Сумма". The sale branch needs no
    // such guard, as Null there leads to ELSE, which is right for a plain sale. A purchase marked
    // as a buyer's return counts at "Сумма" unless it comes from a surplus; a sale marked as a
    // return to the supplier counts at "СуммаЗ" unless it comes from a shortage.
    return Selection{
        QStringLiteral("\"ФормаОп\" = ?"), {codes::kDeferred},
        QStringLiteral("CASE WHEN (\"Вид\" = ? AND NOT (coalesce(%1, '') = ? COLLATE NOCASE "
                       "                           AND coalesce(\"Откого\", '') <> ? COLLATE NOCASE)) "
                       "OR (\"Вид\" = ? AND %1 = ? AND coalesce(\"Откого\", '') <> ? COLLATE NOCASE) "
                       "THEN \"СуммаЗ\" ELSE \"Сумма\" END")
            .arg(LineMarkSql()),
        {codes::kKindPurchase, codes::kInfoReturnFromBuyer, codes::kFromSurplus, codes::kKindSale,
         codes::kInfoReturnToSupplier, codes::kFromShortage}};
}

std::optional<Selection> selectionFor(const QString& type)
{
    // The two revision parties are bound first and the kind last, so the lists below must keep
    // that order. Surplus and shortage lines carry ordinary kinds and are kept out here, to be
    // listed under the revision type.
    const QString notRevision = QStringLiteral("\"Откого\" NOT IN (?, ?) AND \"Вид\" = ?");
    if (type == kIncoming)
        return Selection{notRevision, {codes::kFromSurplus, codes::kFromShortage, codes::kKindPurchase},
                         QStringLiteral("\"СуммаЗ\"")};
    if (type == kOutgoing)
        return Selection{notRevision, {codes::kFromSurplus, codes::kFromShortage, codes::kKindSale},
                         QStringLiteral("\"Сумма\"")};
    if (type == kInternal)
        return Selection{notRevision, {codes::kFromSurplus, codes::kFromShortage, codes::kKindTransfer},
                         QStringLiteral("\"Сумма\"")};
    if (type == kRevision)
        return Selection{QStringLiteral("\"Откого\" IN (?, ?)"), {codes::kFromSurplus, codes::kFromShortage},
                         QStringLiteral("\"Сумма\"")};
    // Debts are chosen by payment form alone, so an invoice listed here can also appear under
    // another type.
    if (type == kUnpaid)
        return debts();
    return std::nullopt;
}

// A step of opening an invoice that cannot be done is passed over; the next one runs.
template <class F>
void step(F&& f)
{
    // Only std::exception and its descendants are swallowed; anything else thrown still leaves the
    // function.
    try {
        f();
    } catch (const std::exception&) {
    }
}

template <class T>
T* control(forms::Form* window, const char* name)
{
    // Gives null for a missing window, a missing name or a control of another class, so callers
    // test the pointer before use.
    return window ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

} // namespace

QStringList Types() { return {kIncoming, kOutgoing, kInternal, kRevision, kUnpaid}; }

QString KindWordFor(const QString& type)
{
    // Other types are simply put in capitals: "Приходная" becomes "ПРИХОДНАЯ".
    return type == kRevision ? QStringLiteral("ПО РЕВИЗИИ") : type.toUpper();
}

int FillInvoiceList(FlexGrid& grid, const QString& type)
{
    grid.setRedraw(false);
    grid.setCols(kCols);
    // One heading row and one empty row, which is what remains when no invoice is found.
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.Clear();
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, kWidths[c]);
        grid.setTextMatrix(0, c, QString::fromUtf8(kHeadings[c]));
    }

    const std::optional<Selection> s = selectionFor(type);
    if (!s) {
        // Redraw was switched off at the top, so this early return has to switch it on again as
        // the normal end does.
        grid.setRedraw(true);
        return 0;
    }
    // Date and parties come from the invoice's first line among those taken.
    const QString sql = QStringLiteral(
                            "SELECT g.\"Номер\", o.\"Дата\", o.\"Откого\", o.\"Кому\", g.total "
                            "FROM (SELECT \"Номер\", min(\"Код\") AS first, sum(%1) AS total "
                            "      FROM \"Отчет\" WHERE %2 GROUP BY \"Номер\") g "
                            "JOIN \"Отчет\" o ON o.\"Код\" = g.first ORDER BY g.\"Номер\"")
                            .arg(s->sum, s->condition);
    // The sum stands before the condition in the query text, so its values are bound first. For
    // debts that is six values of the CASE and then the payment form.
    db::Params params = s->sumParams;
    params.insert(params.end(), s->params.begin(), s->params.end());
    const db::Recordset rs = mainDb().query(sql, params);
    const int count = rs.RecordCount();
    if (count > 0) {
        grid.setRows(count + 1);
        grid.setColAlignment(3, forms::flexAlignLeftTop);
        grid.setColAlignment(4, forms::flexAlignLeftTop);
        int r = 1;
        for (const auto& row : rs.rows()) {
            // Lines without a number form one group, whose number cell stays empty; ShowInvoice
            // refuses such a row.
            grid.setTextMatrix(r, 1, row[0].isNull() ? QString() : QString::number(row[0].toInt64()));
            const QDate date = row[1].toDate();
            grid.setTextMatrix(r, 2, date.isValid() ? forms::FormatShortDate(date) : QString());
            grid.setTextMatrix(r, 3, row[2].toString());
            grid.setTextMatrix(r, 4, row[3].toString());
            grid.setTextMatrix(r, 5, forms::FormatFixed(row[4].toMoney()));
            ++r;
        }
        // One past the last filled row: three invoices leave 4 here. With no invoices the counter
        // is not touched.
        Shared.LoopCounter = r;
    }
    grid.setRedraw(true);
    return count;
}

std::optional<Operation> OperationFor(const QString& type, const QString& fromParty)
{
    if (type == kIncoming)
        return Operation{true, modes::kPurchase, codes::kKindPurchase, {}};
    if (type == kOutgoing)
        return Operation{false, modes::kSale, codes::kKindSale, {}};
    if (type == kInternal)
        return Operation{false, modes::kTransfer, codes::kKindTransfer, {}};
    // A revision has no operation of its own: a shortage is opened as a sale, a surplus as a
    // purchase. Any other party gives nothing.
    if (type == kRevision) {
        if (fromParty == codes::kFromShortage)
            return Operation{false, modes::kSale, codes::kKindSale, {}};
        if (fromParty == codes::kFromSurplus)
            return Operation{true, modes::kPurchase, codes::kKindPurchase, {}};
    }
    return std::nullopt;
}

namespace {

// The operation that posted a journal line of this kind, information and from party.
std::optional<Operation> operationOfLine(const QString& kind, const QString& info, const QString& fromParty)
{
    // The exceptions match those in debts(): a purchase line marked as a buyer's return is that
    // return unless its party is the surplus, and the sale branch does the same with the supplier
    // and the shortage. The kind stays as stored; only the mode tells a return from a plain
    // purchase or sale.
    if (kind == codes::kKindPurchase) {
        if (info == codes::kInfoReturnFromBuyer && fromParty != codes::kFromSurplus)
            return Operation{true, modes::kReturnFromBuyer, kind, {}};
        return Operation{true, modes::kPurchase, kind, {}};
    }
    if (kind == codes::kKindSale) {
        if (info == codes::kInfoReturnToSupplier && fromParty != codes::kFromShortage)
            return Operation{false, modes::kReturnToSupplier, kind, {}};
        return Operation{false, modes::kSale, kind, {}};
    }
    // A transfer back keeps the transfer mode and differs only in its direction.
    if (kind == codes::kKindTransfer)
        return Operation{false, modes::kTransfer, kind, info == codes::kInfoReturn ? modes::kFromOutlet : QString()};
    return std::nullopt;
}

} // namespace

std::optional<Operation> OperationForRow(const QString& type, const Row& row)
{
    if (type != kUnpaid)
        return OperationFor(type, row.fromParty);
    bool ok = false;
    const int number = row.number.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // The lowest code among the deferred lines decides for the whole invoice. If the invoice has
    // no deferred line by now, for example because it was paid after the list was filled, the
    // result is nothing.
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Вид\", \"Инфо\", \"Откого\" FROM \"Отчет\" WHERE \"Номер\" = ? AND \"ФормаОп\" = ? "
                       "ORDER BY \"Код\" LIMIT 1"),
        {number, codes::kDeferred});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    // Null becomes an empty string, which matches no kind and no return mark.
    auto text = [&](int i) { return rs.Fields(i).isNull() ? QString() : rs.Fields(i).toString(); };
    return operationOfLine(text(0), LineMark(text(1)), text(2));
}

bool ShowInvoice(const Row& row)
{
    // The number is checked before Shared is changed, so a refused row leaves the current
    // document's context as it was.
    bool ok = false;
    const int number = row.number.trimmed().toInt(&ok);
    if (!ok)
        return false;
    Shared.DocumentNumber = number;
    Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {number});

    // Touching the window loads it: its load reads the context just set. One loaded for another
    // operation lists that operation's parties, so it is loaded afresh.
    forms::Registry& registry = forms::Registry::instance();
    if (const auto* loaded = forms::loadedForm<frmНакладные>();
        loaded && loaded->ShownInvoice().operation.OperationMode != Shared.OperationMode)
        step([&] { registry.Unload(kInvoiceWindow); });
    forms::Form* window = nullptr;
    step([&] { window = registry.Load(kInvoiceWindow); });
    // The result is true even though no window came up: it tells that the row held a number, not
    // that the invoice is visible.
    if (!window)
        return true;
    step([&] {
        for (const char* name : {"Command1", "Command2"})
            if (auto* button = control<QWidget>(window, name))
                button->setEnabled(true);
    });
    step([&] { registry.Show(kInvoiceWindow); });

    auto* from = control<forms::ComboBox>(window, "Combo1");
    auto* to = control<forms::ComboBox>(window, "Combo2");
    step([&] {
        if (from)
            from->setText(row.fromParty);
    });
    step([&] {
        if (to)
            to->setText(row.toParty);
    });
    // Setting the picker from code runs none of its handlers, so the invoice keeps its number.
    step([&] {
        // The format has to match the text FillInvoiceList put in the date cell. An empty or
        // unreadable date leaves the picker as it is.
        const QDate date = QDate::fromString(row.date, QStringLiteral("dd.MM.yyyy"));
        if (auto* picker = control<forms::DatePicker>(window, "DTPicker1"); picker && date.isValid())
            picker->setValue(date);
    });
    step([&] {
        if (auto* headline = control<forms::Label>(window, "Label1"))
            headline->setCaption(QStringLiteral("НАКЛАДНАЯ ") + Shared.InvoiceKindWord + QStringLiteral("  № ")
                                 + QString::number(Shared.DocumentNumber) + QStringLiteral("   от "));
    });
    step([&] {
        // FillDocumentGrid takes no arguments, so the grid, party and total controls are handed
        // over in Shared before it is called.
        Shared.DocumentGrid = control<FlexGrid>(window, "MSFНакладная");
        Shared.FromControl = from;
        Shared.ToControl = to;
        Shared.TotalControl = control<forms::TextBox>(window, "Text1");
        Shared.SumTotalControl = control<forms::TextBox>(window, "Text2");
        if (Shared.DocumentGrid)
            FillDocumentGrid();
    });
    // What is written to the invoice from now on goes by what the window shows.
    step([&] {
        if (auto* invoiceWindow = dynamic_cast<frmНакладные*>(window))
            invoiceWindow->TakeShownInvoice();
    });
    return true;
}

} // namespace invoice_list
