#include "shared/payment.h"

#include "platform/db/connection.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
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
