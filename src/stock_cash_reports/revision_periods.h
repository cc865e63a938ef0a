#pragma once
// Revision periods of a warehouse or consignee: a chain of periods in the order they were made,
// the last one being current. A new period begins on the day the one before it ends.

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace revision {

struct Period {
    std::int64_t code = 0;
    QDate start;
    QDate end; // invalid while the period is open
};

// The party's periods in stored order.
std::vector<Period> PeriodsOf(const QString& party);

// Asks the user and opens a period of the party from `start`, closing the current one on that
// day. A start on or before the current period's start is refused with a message; nothing is
// written then, nor on Cancel.
void CreateRevisionPeriod(const QString& party, const QDate& start);

// Removes one period; its neighbours keep their dates.
void DeleteRevisionPeriod(std::int64_t code);

} // namespace revision
