/*
 * Does fixed-point money arithmetic on whole ten-thousandths: reading text, rounding, printing,
 * and sums of exact quotients. Money::parse turns text into a raw count; the two display
 * formatters go back through toCents and formatCents, while the editing form prints the raw count
 * unrounded. ExactSum only gathers 128-bit numerators per divisor; the division waits until
 * roundedToKopecks, which brings the remainders over a common divisor held in a Natural. Two
 * rounding rules live side by side: input rounds halves to even at the fourth decimal, display
 * rounds halves away from zero at the second.
 */
#include "platform/db/money.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace db {

namespace {

// Rounds a count of ten-thousandths to hundredths, halves away from zero (display rounding).
std::int64_t toCents(std::int64_t raw)
{
    // The sign is set aside so that adding 50 pushes halves away from zero on both sides: 12350
    // gives 124 and -12350 gives -124.
    const std::int64_t mag = raw < 0 ? -raw : raw;
    const std::int64_t cents = (mag + 50) / 100;
    return raw < 0 ? -cents : cents;
}

QString groupDigits(QString digits, QChar sep)
{
    // Works from the right, so an insertion never shifts a position still to come: "1234567" is
    // split at 4, then at 1. Stopping above 0 keeps a separator from leading "123".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return digits;
}

QString formatCents(std::int64_t cents, bool grouped)
{
    // The sign comes from the rounded cents, not the raw amount: a raw -49 has already become 0
    // and prints "0,00" without a minus.
    const bool negative = cents < 0;
    const std::uint64_t mag = negative ? static_cast<std::uint64_t>(-cents) : static_cast<std::uint64_t>(cents);
    QString whole = QString::number(mag / 100);
    if (grouped)
        whole = groupDigits(whole, QChar(0x00A0));
    const QString frac = QStringLiteral("%1").arg(mag % 100, 2, 10, QChar('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QChar(',') + frac;
}

// An unsigned whole number of any size, with just what the exact sum needs.
class Natural {
public:
    // Zero is the empty vector. The defaulted equality and the size test in operator< both rely on
    // each number having just one form.
    explicit Natural(std::uint32_t v = 0) { if (v) limbs_.push_back(v); }

    void multiply(std::uint32_t m)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Limb times m plus the carry stays below 2^64, so the 64-bit carry cannot overflow.
            carry += std::uint64_t(limb) * m;
            limb = std::uint32_t(carry);
            carry >>= 32;
        }
        if (carry)
            limbs_.push_back(std::uint32_t(carry));
        trim();
    }
    // Divides in place and returns the remainder.
    std::uint32_t divide(std::uint32_t m)
    {
        std::uint64_t rest = 0;
        // Long division from the highest limb down. The remainder is below m before each shift, so
        // every partial quotient fits one limb. m must not be zero.
        for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
            rest = (rest << 32) | *it;
            *it = std::uint32_t(rest / m);
            rest %= m;
        }
        trim();
        return std::uint32_t(rest);
    }
    std::uint32_t remainder(std::uint32_t m) const
    {
        Natural copy = *this;
        return copy.divide(m);
    }
    void add(const Natural& o)
    {
        if (limbs_.size() < o.limbs_.size())
            limbs_.resize(o.limbs_.size(), 0);
        std::uint64_t carry = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            carry += std::uint64_t(limbs_[i]) + (i < o.limbs_.size() ? o.limbs_[i] : 0);
            limbs_[i] = std::uint32_t(carry);
            carry >>= 32;
        }
        if (carry)
            limbs_.push_back(std::uint32_t(carry));
    }
    friend bool operator<(const Natural& a, const Natural& b)
    {
        // With no leading zero limbs, the number with more limbs is the larger one.
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size();
        for (size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i];
        return false;
    }
    bool operator==(const Natural&) const = default;

private:
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;  // lowest first, no leading zero
};

__int128 floorDiv(__int128 n, __int128 d, __int128* rest = nullptr)
{
    // Built-in division truncates toward zero, so a negative remainder is moved up by one divisor:
    // -7 by 2 gives -3 rest -1, corrected to -4 rest 1. The divisor must be positive.
    __int128 q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (rest)
        *rest = r;
    return q;
}

[[noreturn]] void overflow() { throw std::overflow_error("Переполнение"); }

} // namespace

void ExactSum::add(Money amount, std::int64_t times, std::int64_t divisor)
{
    // Checked before the map is touched: the divisor becomes a 32-bit key and is later divided by,
    // so zero must not get in.
    if (divisor < 1 || divisor > std::int64_t(UINT32_MAX))
        throw std::invalid_argument("ExactSum: divisor out of range");
    // Two 64-bit factors always fit in 128 bits; only the running numerator needs the overflow
    // check.
    __int128 product = __int128(amount.raw()) * times;
    __int128& numerator = byDivisor_[std::uint32_t(divisor)];
    if (__builtin_add_overflow(numerator, product, &numerator))
        overflow();
}

void ExactSum::add(const ExactSum& other)
{
    for (const auto& [divisor, numerator] : other.byDivisor_) {
        __int128& mine = byDivisor_[divisor];
        if (__builtin_add_overflow(mine, numerator, &mine))
            overflow();
    }
}

Money ExactSum::roundedToKopecks() const
{
    // The sum is the whole part of every quotient plus their remainders over a common divisor;
    // the remainders add up to less than the number of divisors.
    __int128 whole = 0;
    Natural common(1);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rests;  // divisor, remainder
    for (const auto& [divisor, numerator] : byDivisor_) {
        __int128 rest = 0;
        if (__builtin_add_overflow(whole, floorDiv(numerator, divisor, &rest), &whole))
            overflow();
        if (rest == 0)
            continue;
        rests.emplace_back(divisor, std::uint32_t(rest));
        // Grows common to the least common multiple. For divisors 4 and 6: 4 mod 6 is 4, gcd(4, 6)
        // is 2, so 4 is multiplied by 3 and gives 12.
        common.multiply(divisor / std::gcd(common.remainder(divisor), divisor));
    }
    Natural rested;
    for (const auto& [divisor, rest] : rests) {
        Natural part = common;
        // Exact, since common is a multiple of every divisor in rests. With 1/4 and 5/6 the parts
        // are 3 and 10, so rested is 13 over 12: one more whole, and a fraction left.
        part.divide(divisor);
        part.multiply(rest);
        rested.add(part);
    }
    // The whole ten-thousandths in the remainders, and whether a fraction of one is left over.
    Natural below;
    for (Natural next = common; !(rested < next); next.add(common)) {
        below = next;
        ++whole;
    }
    const bool fraction = !(below == rested);

    // Ten-thousandths to kopecks: from whole + fraction, halves away from zero.
    __int128 within = 0;
    __int128 kopecks = floorDiv(whole, 100, &within);
    // whole is a floor, so below zero a leftover fraction moves the value toward zero. Exactly
    // -150 splits into -2 rest 50 and stays -2, but -150 plus a fraction is nearer to -1 and is
    // raised.
    if (whole >= 0 ? within >= 50 : (within > 50 || (within == 50 && fraction)))
        ++kopecks;
    __int128 raw = kopecks * 100;
    if (raw > INT64_MAX || raw < INT64_MIN)
        overflow();
    return Money::fromRaw(std::int64_t(raw));
}

Money Money::fromDouble(double value)
{
    // nearbyint follows the current rounding mode, which by default sends halves to even.
    return fromRaw(static_cast<std::int64_t>(std::nearbyint(value * kScale)));
}

std::optional<Money> Money::parse(const QString& input)
{
    QString s;
    s.reserve(input.size());
    for (QChar c : input) {
        // Blanks are dropped everywhere, not just at the ends, so grouped digits such as "1
        // 234,50" join up.
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        s += c;
    }
    if (s.endsWith(QChar(0x20BD)))
        s.chop(1);
    else if (s.endsWith(QStringLiteral("р.")))
        s.chop(2);
    if (s.isEmpty())
        return std::nullopt;

    bool negative = false;
    int i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    std::int64_t whole = 0;
    int wholeDigits = 0;
    for (; i < s.size() && s[i].isDigit(); ++i, ++wholeDigits) {
        whole = whole * 10 + s[i].digitValue();
        // Tested after each digit, so a long run of digits is refused at 90 billion units, long
        // before the 64-bit value could overflow.
        if (whole > 900'000'000'000'000LL / kScale)
            return std::nullopt;
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    int roundDigit = -1;
    bool beyond = false;
    if (i < s.size() && (s[i] == ',' || s[i] == '.')) {
        ++i;
        for (; i < s.size() && s[i].isDigit(); ++i) {
            if (fracDigits < 4) {
                frac = frac * 10 + s[i].digitValue();
                ++fracDigits;
            } else if (roundDigit < 0) {
                // The fifth decimal decides the rounding; later nonzero digits only tell an exact
                // half from more than a half.
                roundDigit = s[i].digitValue();
            } else if (s[i].digitValue() != 0) {
                beyond = true;
            }
        }
    }
    // Refuses leftover characters and a lone sign or separator, while "5," and ",5" both pass.
    if (i != s.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    // Rounding works on the magnitude, before the sign is applied: "0,00025" stays at 2, "0,00035"
    // goes to 4, and "0,000251" goes to 3 because it is past the half.
    std::int64_t raw = whole * kScale + frac;
    // Halves to even beyond the fourth decimal.
    if (roundDigit > 5 || (roundDigit == 5 && (beyond || (raw % 2) == 1)))
        ++raw;
    return fromRaw(negative ? -raw : raw);
}

QString Money::formatCurrency() const
{
    return formatCents(toCents(raw_), true) + QChar(0x00A0) + QChar(0x20BD);
}

QString Money::formatFixed() const
{
    return formatCents(toCents(raw_), false);
}

QString Money::toPlainString() const
{
    const bool negative = raw_ < 0;
    const std::uint64_t mag = negative ? static_cast<std::uint64_t>(-raw_) : static_cast<std::uint64_t>(raw_);
    QString out = QString::number(mag / kScale);
    std::uint64_t frac = mag % kScale;
    if (frac != 0) {
        // Padding to four digits comes before trimming zeros, so 12 ten-thousandths print "0,0012"
        // and 125000 print "12,5".
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar('0'));
        while (f.endsWith('0'))
            f.chop(1);
        out += QChar(',') + f;
    }
    return negative ? QStringLiteral("-") + out : out;
}

} // namespace db
