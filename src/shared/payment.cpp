#include "shared/payment.h"

#include "platform/db/connection.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

namespace {

PaymentWindow& registered()
{
    static PaymentWindow w;
    return w;
}

// The payment date of the invoice window, also kept in PaymentDate.
QDate takePaymentDate()
{
    const PaymentWindow& w = registered();
    if (!w.paymentDate)
        throw db::Error(QStringLiteral("Окно накладной не открыто: оплата не произведена."));
    Shared.PaymentDate = w.paymentDate();
    return Shared.PaymentDate;
}

bool confirmed(const QString& question)
{
    Shared.MsgAnswer = forms::MsgBox(question, forms::vbQuestion + forms::vbOKCancel);
    return Shared.MsgAnswer == forms::vbOK;
}

void showInvoiceAgain()
{
    if (registered().showAgain)
        registered().showAgain();
}

// A deferred line whose cash entry is gone (its cash group was deleted meanwhile) has its money
// booked anew, paid on the payment day: the side, group and sum its posting gave it. Transfers
// have no money; a line of sum 0 never had an entry.
void bookLostCashEntries(db::Connection& c, const QDate& day, const QString& lines, const db::Value& selector)
{
    const db::Recordset lost = c.query(
        QStringLiteral("SELECT \"Строка\", \"Вид\", \"Инфо\", \"Сумма\", \"СуммаЗ\", \"Наименование\" FROM \"Отчет\" o "
                       "WHERE ") + lines
            + QStringLiteral(" AND coalesce(o.\"ФормаОп\", '') <> ? AND o.\"Строка\" IS NOT NULL AND NOT EXISTS "
                             "(SELECT 1 FROM \"Касса\" k WHERE k.\"Ключ\" = o.\"Строка\")"),
        {selector, codes::kPaid});
    for (const auto& r : lost.rows()) {
        const QString kind = r[1].toString();
        const QString info = r[2].toString();
        const bool purchase = kind == codes::kKindPurchase;
        if (!purchase && kind != codes::kKindSale)
            continue;
        // Returns are booked at the other price: a buyer's return at the selling, a return to the
        // supplier at the purchase price.
        const bool atSellingPrice = purchase ? info == codes::kInfoReturnFromBuyer : info != codes::kInfoReturnToSupplier;
        const db::Money sum = (atSellingPrice ? r[3] : r[4]).toMoney();
        if (sum.isZero())
            continue;
        c.execute(QStringLiteral("INSERT INTO \"Касса\" (\"Дата\", \"КодОп\", \"Статья\", \"Сумма\", \"ФормаОп\", "
                                 "\"Предмет\", \"Ключ\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {day, purchase ? codes::kCashExpense : codes::kCashIncome,
                   purchase ? codes::kArticlePurchase : codes::kArticleTakings, sum, codes::kPaid,
                   schema::cutToWidth(QStringLiteral("Касса"), QStringLiteral("Предмет"), r[5].toString()), r[0]});
    }
}

} // namespace

void RegisterPaymentWindow(PaymentWindow window) { registered() = std::move(window); }

void UnregisterPaymentWindow(const QObject* owner)
{
    if (registered().owner == owner)
        registered() = PaymentWindow();
}

void PayDocumentLine()
{
    const QDate day = takePaymentDate();
    db::Connection& c = mainDb();

    // The key stays from the last click; the shown invoice may have changed since.
    const db::Recordset found = c.query(
        QStringLiteral("SELECT \"Строка\" FROM \"Отчет\" WHERE \"Код\" = ? AND \"Номер\" = ?"),
        {Shared.SelectedLineCode, Shared.DocumentNumber});
    if (found.IsEOF()) {
        forms::MsgBox(QStringLiteral("Не выбран тоывар! Оплата не произведена."), forms::vbCritical);
        return;
    }
    const db::Value line = found[0];
    if (!confirmed(QStringLiteral("Дата оплаты = ") + forms::FormatShortDate(day) + QStringLiteral(". Оплатить ")
                   + Shared.ItemName + QStringLiteral(" ?")))
        return;

    db::Transaction t(c);
    bookLostCashEntries(c, day, QStringLiteral("o.\"Код\" = ?"), Shared.SelectedLineCode);
    if (!line.isNull()) {
        Shared.JournalLineKey = line.toString();
        c.execute(QStringLiteral("UPDATE \"Касса\" SET \"Дата\" = ?, \"ФормаОп\" = ? WHERE \"Ключ\" = ?"),
                  {day, codes::kPaid, line});
    }
    c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"ДатаОп\" = ?, \"ФормаОп\" = ? WHERE \"Код\" = ?"),
              {day, codes::kPaid, Shared.SelectedLineCode});
    t.commit();

    showInvoiceAgain();
}

void PayDocument()
{
    const QDate day = takePaymentDate();
    if (!confirmed(QStringLiteral("Дата оплаты = ") + forms::FormatShortDate(day) + QStringLiteral(". Оплатить?")))
        return;

    db::Connection& c = mainDb();
    db::Transaction t(c);
    const db::Value last = c.scalar(
        QStringLiteral("SELECT \"Строка\" FROM \"Отчет\" WHERE \"Номер\" = ? ORDER BY \"Код\" DESC LIMIT 1"),
        {Shared.DocumentNumber});
    if (!last.isNull())
        Shared.JournalLineKey = last.toString();
    bookLostCashEntries(c, day, QStringLiteral("o.\"Номер\" = ?"), Shared.DocumentNumber);
    // What was paid before keeps its date: moving it would change a day the cash book has closed.
    c.execute(QStringLiteral("UPDATE \"Касса\" SET \"Дата\" = ?1, \"ФормаОп\" = ?2 WHERE \"Ключ\" IN "
                             "(SELECT \"Строка\" FROM \"Отчет\" WHERE \"Номер\" = ?3) "
                             "AND coalesce(\"ФормаОп\", '') <> ?2"),
              {day, codes::kPaid, Shared.DocumentNumber});
    c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"ДатаОп\" = ?1, \"ФормаОп\" = ?2 WHERE \"Номер\" = ?3 "
                             "AND coalesce(\"ФормаОп\", '') <> ?2"),
              {day, codes::kPaid, Shared.DocumentNumber});
    t.commit();

    showInvoiceAgain();
}
