#pragma once
// The fixed-point currency of the system: a whole number of ten-thousandths.

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace db {

class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { Money m; m.raw_ = tenThousandths; return m; }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * kScale); }
    // Rounds to four decimals, halves to even (as the classic currency conversion does).
    static Money fromDouble(double value);
    // Reads "1234,5", "1234.50", "1 234,50 ₽", "-12", "(12,00 ₽)" is not accepted. Empty optional on bad text.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    constexpr bool isZero() const { return raw_ == 0; }

    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money operator-() const { return fromRaw(-raw_); }
    constexpr Money operator*(std::int64_t k) const { return fromRaw(raw_ * k); }
    Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

    // "Currency" in the Russian locale: "1 234,50 ₽" (non-breaking group separator), "-0,01 ₽".
    QString formatCurrency() const;
    // "Fixed": "1234,50", two decimals, no grouping.
    QString formatFixed() const;
    // The exact value with the decimals it needs ("12,5", "3"), for editing boxes.
    QString toPlainString() const;

private:
    std::int64_t raw_ = 0;
};

inline constexpr Money operator*(std::int64_t k, Money m) { return m * k; }

} // namespace db
