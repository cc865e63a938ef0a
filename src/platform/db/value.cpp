#include "platform/db/value.h"

#include <cmath>

namespace db {

std::int64_t Value::toInt64() const
{
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    if (auto p = std::get_if<double>(&v_)) return static_cast<std::int64_t>(std::nearbyint(*p));
    if (auto p = std::get_if<QString>(&v_)) return p->trimmed().toLongLong();
    // Gives the raw count, so 12,5 becomes 125000 and toMoney can restore it from that integer.
    if (auto p = std::get_if<Money>(&v_)) return p->raw();
    return 0;
}

double Value::toDouble() const
{
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<QString>(&v_)) return p->trimmed().toDouble();
    if (auto p = std::get_if<Money>(&v_)) return p->toDouble();
    return 0.0;
}

QString Value::toString() const
{
    if (auto p = std::get_if<std::int64_t>(&v_)) return QString::number(*p);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    if (auto p = std::get_if<double>(&v_)) return QString::number(*p, 'g', 15);
    if (auto p = std::get_if<QString>(&v_)) return *p;
    if (auto p = std::get_if<Money>(&v_)) return p->toPlainString();
    if (auto p = std::get_if<QDate>(&v_)) return p->toString(Qt::ISODate);
    return QString();
}

Money Value::toMoney() const
{
    if (auto p = std::get_if<Money>(&v_)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v_)) return Money::fromRaw(*p);
    // A real counts ten-thousandths here, unlike in Money::fromDouble, which takes units.
    if (auto p = std::get_if<double>(&v_)) return Money::fromRaw(static_cast<std::int64_t>(std::nearbyint(*p)));
    if (auto p = std::get_if<QString>(&v_)) return Money::parse(*p).value_or(Money());
    return Money();
}

QDate Value::toDate() const
{
    if (auto p = std::get_if<QDate>(&v_)) return *p;
    // Only the first ten characters are read, so a time after the date is ignored.
    if (auto p = std::get_if<QString>(&v_)) return QDate::fromString(p->left(10), Qt::ISODate);
    return QDate();
}

} // namespace db
