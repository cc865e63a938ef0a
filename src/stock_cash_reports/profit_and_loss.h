#pragma once
// The profit and loss statement of the cash book: income and expense groups chosen from the
// book's grids, their difference, the goods in stock and the results of stock-taking.

#include <QString>
#include <array>

namespace cashbook {

// Column 1 of the statement's rows 1 to 7.
inline const std::array<QString, 7> kStatementRows = {
    QStringLiteral("Доходы"),
    QStringLiteral("Расходы"),
    QStringLiteral("Прибыль"),
    QStringLiteral("Капитал в товаре"),
    QStringLiteral("Общий капитал (товар + деньги)"),
    QStringLiteral("Убытки по ревизии составили"),
    QStringLiteral("Доходы по ревизии составили"),
};

// Added to the stock-taking rows when the book shows a period: their sums are of all dates.
inline const QString kAllDatesNote = QStringLiteral(" (за все даты)");

} // namespace cashbook
