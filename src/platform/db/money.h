#pragma once
// The fixed-point currency of the system: a whole number of ten-thousandths.

#include <QString>

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>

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

    // A result past the range raises "Переполнение" rather than wrapping round to a wrong sum.
    constexpr Money operator+(Money o) const
    {
        std::int64_t r = 0;
        return fromRaw(checked(__builtin_add_overflow(raw_, o.raw_, &r), r));
    }
    constexpr Money operator-(Money o) const
    {
        std::int64_t r = 0;
        return fromRaw(checked(__builtin_sub_overflow(raw_, o.raw_, &r), r));
    }
    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator*(std::int64_t k) const
    {
        std::int64_t r = 0;
        return fromRaw(checked(__builtin_mul_overflow(raw_, k, &r), r));
    }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

    // "Currency" in the Russian locale: "1 234,50 ₽" (non-breaking group separator), "-0,01 ₽".
    QString formatCurrency() const;
    // "Fixed": "1234,50", two decimals, no grouping.
    QString formatFixed() const;
    // The exact value with the decimals it needs ("12,5", "3"), for editing boxes.
    QString toPlainString() const;

private:
    static constexpr std::int64_t checked(bool overflowed, const std::int64_t& result)
    {
        if (overflowed)
            throw std::overflow_error("Переполнение");
        return result;
    }
    std::int64_t raw_ = 0;
};

inline constexpr Money operator*(std::int64_t k, Money m) { return m * k; }

// A sum of exact quotients of money, such as a quantity times an average price, that is rounded
// once to kopecks, halves away from zero, when it is shown. A double would land just below a
// half (51 × 26,388333… = 1345,805 became 1345,80).
class ExactSum {
public:
    // Adds amount × times / divisor; the divisor is a count of rows, 1 to 4294967295.
    void add(Money amount, std::int64_t times, std::int64_t divisor);
    void add(const ExactSum& other);
    // The sum to the kopeck; raises "Переполнение" past the range of Money.
    Money roundedToKopecks() const;

private:
    // Numerators in ten-thousandths, one per divisor: quotients with the same divisor add exactly.
    std::map<std::uint32_t, __int128> byDivisor_;
};

} // namespace db
