/*
 * Copies groups of shared variables into structs a window can keep, and back again. fromShared
 * takes a snapshot by value, and install writes that snapshot over the shared variables. Both
 * directions run through the same field list, and KeepShared relies on the pair to restore a group
 * at the end of a scope.
 */
#include "shared/operation_context.h"

#include "shared/shared_variables.h"

namespace {

// Each group's fields carry the names of the shared variables they mirror, so one list copies
// them either way.
template <class To, class From>
void copyOperation(To& to, const From& from)
{
    to.OperationMode = from.OperationMode;
    to.OperationKind = from.OperationKind;
    to.IsIncoming = from.IsIncoming;
    to.MenuSection = from.MenuSection;
    to.ReportKind = from.ReportKind;
    to.ConsigneeScheme = from.ConsigneeScheme;
    to.TransferDirection = from.TransferDirection;
    to.InvoiceKindWord = from.InvoiceKindWord;
    to.CashCode = from.CashCode;
    to.CashArticle = from.CashArticle;
}

// The nested operation is not in this list; DocumentContext copies it through OperationContext.
template <class To, class From>
void copyDocument(To& to, const From& from)
{
    to.FromParty = from.FromParty;
    to.ToParty = from.ToParty;
    to.DocumentNumber = from.DocumentNumber;
    to.DocumentDate = from.DocumentDate;
    to.PaymentDate = from.PaymentDate;
    to.PaymentForm = from.PaymentForm;
}

// A field added to the struct needs a line here too: without it fromShared leaves the default
// value and install never writes it back.
template <class To, class From>
void copyGoods(To& to, const From& from)
{
    to.ItemName = from.ItemName;
    to.GoodsGroup = from.GoodsGroup;
    to.ItemCode = from.ItemCode;
    to.SizeKind = from.SizeKind;
    to.SizeGridName = from.SizeGridName;
    to.GoodsUnit = from.GoodsUnit;
    to.PurchasePrice = from.PurchasePrice;
    to.RetailPrice = from.RetailPrice;
    to.OldGoodsName = from.OldGoodsName;
    to.SelectedUnit = from.SelectedUnit;
    to.SelectedPriceName = from.SelectedPriceName;
}

} // namespace

OperationContext OperationContext::fromShared()
{
    OperationContext o;
    copyOperation(o, Shared);
    return o;
}

void OperationContext::install() const { copyOperation(Shared, *this); }

DocumentContext DocumentContext::fromShared()
{
    DocumentContext d;
    d.operation = OperationContext::fromShared();
    copyDocument(d, Shared);
    return d;
}

void DocumentContext::install() const
{
    operation.install();
    copyDocument(Shared, *this);
}

GoodsVariables GoodsVariables::fromShared()
{
    GoodsVariables g;
    copyGoods(g, Shared);
    return g;
}

// Overwrites the whole group, empty values included, so nothing a lookup left in these variables
// survives.
void GoodsVariables::install() const { copyGoods(Shared, *this); }
