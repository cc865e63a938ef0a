#include "shared/payment.h"

#include "documents/invoice_window.h"
#include "platform/db/connection.h"
#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"

namespace {

// The payment date of the invoice window, also kept in PaymentDate.
QDate takePaymentDate(frmНакладные& window)
{
    Shared.PaymentDate = window.DTPicker2->Value();
    return Shared.PaymentDate;
}

bool confirmed(const QString& question)
{
    Shared.MsgAnswer = forms::MsgBox(question, forms::vbQuestion + forms::vbOKCancel);
    return Shared.MsgAnswer == forms::vbOK;
}

void showInvoiceAgain(frmНакладные& window)
{
    window.Show();
    window.Label1->setCaption(QStringLiteral("НАКЛАДНАЯ ") + Shared.InvoiceKindWord + QStringLiteral("  № ")
                              + QString::number(Shared.DocumentNumber) + QStringLiteral("    от  "));
    window.DrawInvoice();
}

} // namespace

void PayDocumentLine()
{
    frmНакладные& window = *forms::form<frmНакладные>();
    const QDate day = takePaymentDate(window);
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

    showInvoiceAgain(window);
}

void PayDocument()
{
    frmНакладные& window = *forms::form<frmНакладные>();
    const QDate day = takePaymentDate(window);
    if (!confirmed(QStringLiteral("Дата оплаты = ") + forms::FormatShortDate(day) + QStringLiteral(". Оплатить?")))
        return;

    db::Connection& c = mainDb();
    db::Transaction t(c);
    const db::Value last = c.scalar(
        QStringLiteral("SELECT \"Строка\" FROM \"Отчет\" WHERE \"Номер\" = ? ORDER BY \"Код\" DESC LIMIT 1"),
        {Shared.DocumentNumber});
    if (!last.isNull())
        Shared.JournalLineKey = last.toString();
    c.execute(QStringLiteral("UPDATE \"Касса\" SET \"Дата\" = ?, \"ФормаОп\" = ? WHERE \"Ключ\" IN "
                             "(SELECT \"Строка\" FROM \"Отчет\" WHERE \"Номер\" = ?)"),
              {day, codes::kPaid, Shared.DocumentNumber});
    c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"ДатаОп\" = ?, \"ФормаОп\" = ? WHERE \"Номер\" = ?"),
              {day, codes::kPaid, Shared.DocumentNumber});
    t.commit();

    showInvoiceAgain(window);
}
