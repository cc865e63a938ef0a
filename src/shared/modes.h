/*
 * Holds each word as an inline constant, so all files that include it share one object per word
 * and need no separate definition. IsInvoiceMode splits the operation modes into those that write
 * an invoice and the rest. The comparison is plain QString equality, so letter case and spaces
 * count.
 */
#pragma once
// The words of the operation context: operation modes, toolbar sections, transfer directions.
// Compared exactly by the code; defined once.

#include <QString>

namespace modes {

inline const QString kPurchase = QStringLiteral("Закупка");
inline const QString kSale = QStringLiteral("Продажа");
inline const QString kTransfer = QStringLiteral("Перемещение");
inline const QString kReturnToSupplier = QStringLiteral("Возврат поставщику");
// Not the wording of the return mark in Инфо, which is "Возврат от покупателя": the mode and the
// mark can't be compared with each other.
inline const QString kReturnFromBuyer = QStringLiteral("Возврат покупателя");
inline const QString kStockTaking = QStringLiteral("Ввод остатков");
inline const QString kRevisionAct = QStringLiteral("Акт ревизии");
inline const QString kSales = QStringLiteral("Реализация");
inline const QString kStock = QStringLiteral("Остатки");
inline const QString kGoods = QStringLiteral("Товар");
inline const QString kInvoices = QStringLiteral("Накладные");
inline const QString kPriceList = QStringLiteral("Прайс");
inline const QString kGraphic = QStringLiteral("Графический интерфейс");

// The modes an invoice is written in, whose lines the goods card posts.
inline bool IsInvoiceMode(const QString& mode)
{
    // Stock-taking, the revision act and the viewing modes give false, as does an empty mode. A
    // new invoice mode has to be added to this list as well as to the constants.
    return mode == kPurchase || mode == kSale || mode == kTransfer || mode == kReturnToSupplier ||
           mode == kReturnFromBuyer;
}

// MenuSection
inline const QString kSectionOperations = QStringLiteral("Операции");
inline const QString kSectionReports = QStringLiteral("Отчет");
inline const QString kSectionService = QStringLiteral("Сервис");
inline const QString kSectionCash = QStringLiteral("Касса");

// TransferDirection
inline const QString kToConsignee = QStringLiteral("К нему");
inline const QString kFromConsignee = QStringLiteral("От него");
inline const QString kFromOutlet = QStringLiteral("От торговой точки");

// ReportKind
inline const QString kStockByWarehouse = QStringLiteral("Остатки по складам");
inline const QString kStockByGroup = QStringLiteral("Остатки по группам");
inline const QString kSalesByWarehouse = QStringLiteral("Реализация по складам");
inline const QString kSalesByGroup = QStringLiteral("Реализация по группам");

} // namespace modes
