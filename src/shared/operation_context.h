#pragma once
// What a window acts on, kept by the window itself. The shared variables hand context from the
// window that opens another to the window it opens, but every window writes them; a window that
// writes puts its own context back first, so that what another window left there cannot
// redirect the write.

#include "platform/db/money.h"

#include <QDate>
#include <QString>

// The operation a window was opened for.
struct OperationContext {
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

    static OperationContext fromShared();
    void install() const;
};

// The document a window shows: its operation, parties, number, dates and payment form.
struct DocumentContext {
    OperationContext operation;
    QString FromParty;
    QString ToParty;
    int DocumentNumber = 0;
    QDate DocumentDate;
    QDate PaymentDate;
    QString PaymentForm;

    static DocumentContext fromShared();
    void install() const;
};

// The current goods item, which lookups, the stock valuation and every window's pick overwrite.
// A window that writes an item keeps its own copy, taken when the user picks the item, and
// installs it before the write.
struct GoodsVariables {
    QString ItemName;
    QString GoodsGroup;
    QString ItemCode;
    QString SizeKind;
    QString SizeGridName;
    QString GoodsUnit;
    db::Money PurchasePrice;
    db::Money RetailPrice;
    // The name the item had when it was picked: the rows a rename finds.
    QString OldGoodsName;
    // The unit and the selling-price name the goods card showed last: the old names of a rename.
    QString SelectedUnit;
    QString SelectedPriceName;

    static GoodsVariables fromShared();
    void install() const;
};

// Puts one group of shared variables back as they were when the scope ends, also when it ends
// by an exception.
template <class Context>
class KeepShared {
public:
    KeepShared() : saved_(Context::fromShared()) {}
    ~KeepShared() { saved_.install(); }
    KeepShared(const KeepShared&) = delete;
    KeepShared& operator=(const KeepShared&) = delete;
    const Context& saved() const { return saved_; }

private:
    Context saved_;
};

using KeepOperationContext = KeepShared<OperationContext>;
using KeepGoodsVariables = KeepShared<GoodsVariables>;
