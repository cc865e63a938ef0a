#pragma once
// Payment of invoice lines posted with deferred payment: the journal line and its cash entry
// turn paid on the payment date of the invoice window, so the money enters the cash book on
// that day; a deferred line whose cash entry is gone (its group deleted in the cash book) gets a
// new one, paid. Each payment is one transaction.

#include <QDate>
#include <QObject>

#include <functional>

// The invoice window's part in a payment, registered by that window: the payment date it shows,
// and showing the paid invoice again.
struct PaymentWindow {
    const QObject* owner = nullptr;
    std::function<QDate()> paymentDate;
    std::function<void()> showAgain;
};
void RegisterPaymentWindow(PaymentWindow window);
// Forgets the window registered by this owner (a later window's registration stays).
void UnregisterPaymentWindow(const QObject* owner);

// Pays the line whose Код is in SelectedLineCode (its goods in ItemName), after the user's OK.
// A line that is not one of the shown invoice's is refused with a message and nothing changes.
void PayDocumentLine();

// Pays the lines of invoice DocumentNumber not paid yet, with their cash entries, after the
// user's OK; what was paid before keeps its payment date.
void PayDocument();
