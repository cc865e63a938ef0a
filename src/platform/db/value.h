#pragma once
// A value bound to a statement or read from a field: Null, whole number, real, text, money or date.

#include "platform/db/money.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <variant>

namespace db {

struct Null {
    bool operator==(const Null&) const = default;
};

class Value {
public:
    Value() = default;
    Value(Null) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(Money v) : v_(v) {}
    // An invalid date binds as Null.
    Value(const QDate& v) { if (v.isValid()) v_ = v; }
    Value(bool) = delete;

    bool isNull() const { return std::holds_alternative<Null>(v_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    bool isMoney() const { return std::holds_alternative<Money>(v_); }
    bool isDate() const { return std::holds_alternative<QDate>(v_); }

    // Conversions for reading fields. Null gives 0, empty text or an invalid date.
    std::int64_t toInt64() const;
    int toInt() const { return static_cast<int>(toInt64()); }
    double toDouble() const;
    QString toString() const;        // Money as its plain value, a date as ISO text
    Money toMoney() const;           // an INTEGER field holds ten-thousandths
    QDate toDate() const;            // ISO text "YYYY-MM-DD"

    const auto& variant() const { return v_; }
    bool operator==(const Value& o) const = default;

private:
    std::variant<Null, std::int64_t, double, QString, Money, QDate> v_;
};

} // namespace db
