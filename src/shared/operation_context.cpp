#include "shared/operation_context.h"

#include "shared/shared_variables.h"

OperationContext OperationContext::fromShared()
{
    const SharedVariables& s = Shared;
    return {s.OperationMode,     s.OperationKind,   s.IsIncoming, s.MenuSection, s.ReportKind, s.ConsigneeScheme,
            s.TransferDirection, s.InvoiceKindWord, s.CashCode,   s.CashArticle};
}

void OperationContext::install() const
{
    SharedVariables& s = Shared;
    s.OperationMode = OperationMode;
    s.OperationKind = OperationKind;
    s.IsIncoming = IsIncoming;
    s.MenuSection = MenuSection;
    s.ReportKind = ReportKind;
    s.ConsigneeScheme = ConsigneeScheme;
    s.TransferDirection = TransferDirection;
    s.InvoiceKindWord = InvoiceKindWord;
    s.CashCode = CashCode;
    s.CashArticle = CashArticle;
}

DocumentContext DocumentContext::fromShared()
{
    const SharedVariables& s = Shared;
    DocumentContext d;
    d.operation = OperationContext::fromShared();
    d.FromParty = s.FromParty;
    d.ToParty = s.ToParty;
    d.DocumentNumber = s.DocumentNumber;
    d.DocumentDate = s.DocumentDate;
    d.PaymentDate = s.PaymentDate;
    d.PaymentForm = s.PaymentForm;
    return d;
}

void DocumentContext::install() const
{
    operation.install();
    SharedVariables& s = Shared;
    s.FromParty = FromParty;
    s.ToParty = ToParty;
    s.DocumentNumber = DocumentNumber;
    s.DocumentDate = DocumentDate;
    s.PaymentDate = PaymentDate;
    s.PaymentForm = PaymentForm;
}

GoodsVariables GoodsVariables::fromShared()
{
    const SharedVariables& s = Shared;
    return {s.ItemName,     s.GoodsGroup, s.ItemCode,      s.SizeKind,
            s.SizeGridName, s.GoodsUnit,  s.PurchasePrice, s.RetailPrice};
}

void GoodsVariables::install() const
{
    SharedVariables& s = Shared;
    s.ItemName = ItemName;
    s.GoodsGroup = GoodsGroup;
    s.ItemCode = ItemCode;
    s.SizeKind = SizeKind;
    s.SizeGridName = SizeGridName;
    s.GoodsUnit = GoodsUnit;
    s.PurchasePrice = PurchasePrice;
    s.RetailPrice = RetailPrice;
}
