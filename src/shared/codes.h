#pragma once
// The coded values stored in the tables. Cyrillic letters, defined once.

#include <QString>

namespace codes {

// Отчет.Вид
inline const QString kKindPurchase = QStringLiteral("Закупка");
inline const QString kKindSale = QStringLiteral("Продажа");
inline const QString kKindTransfer = QStringLiteral("Перемещение");

// Отчет.Инфо
inline const QString kInfoNone = QStringLiteral("Ничего");
inline const QString kInfoReturn = QStringLiteral("Возврат");
inline const QString kInfoReturnToSupplier = QStringLiteral("Возврат поставщику");
inline const QString kInfoReturnFromBuyer = QStringLiteral("Возврат от покупателя");

// Отчет.Откого on stock-taking lines
inline const QString kFromSurplus = QStringLiteral("Приход");
inline const QString kFromShortage = QStringLiteral("Списание");

// Касса.КодОп
inline const QString kCashIncome = QStringLiteral("Д");
inline const QString kCashExpense = QStringLiteral("К");

// Касса.Статья
inline const QString kArticlePurchase = QStringLiteral("Закупка");
inline const QString kArticleTakings = QStringLiteral("Выручка");
inline const QString kArticleSurplus = QStringLiteral("Доход от списания");
inline const QString kArticleShortage = QStringLiteral("Убыток от списания");

// ФормаОп
inline const QString kPaid = QStringLiteral("Ф");
inline const QString kDeferred = QStringLiteral("О");

// Контрагенты.Тип
inline const QString kSupplier = QStringLiteral("Поставщик");
inline const QString kBuyer = QStringLiteral("Покупатель");
inline const QString kWarehouse = QStringLiteral("Склад");
inline const QString kConsignee = QStringLiteral("Контрагент");

// Размерность
inline const QString kNoGrid = QStringLiteral("F");
inline const QString kSizesOnly = QStringLiteral("I");
inline const QString kSizesAndHeights = QStringLiteral("R");

// Сетка.Тип
inline const QString kGridSize = QStringLiteral("Размер");
inline const QString kGridHeight = QStringLiteral("Рост");

// The group of goods taken out of the catalogue.
inline const QString kDeletedGroup = QStringLiteral("УДАЛЕННЫЕ");

// A goods item without a code.
inline const QString kNoItemCode = QStringLiteral(" 0");

// Access flag
inline const QString kAccessOn = QStringLiteral("T");
inline const QString kAccessOff = QStringLiteral("F");

} // namespace codes
