#include "platform/db/money.h"

#include <cmath>

namespace db {

namespace {

// Rounds a count of ten-thousandths to hundredths, halves away from zero (display rounding).
std::int64_t toCents(std::int64_t raw)
{
    const std::int64_t mag = raw < 0 ? -raw : raw;
    const std::int64_t cents = (mag + 50) / 100;
    return raw < 0 ? -cents : cents;
}

QString groupDigits(QString digits, QChar sep)
{
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return digits;
}

QString formatCents(std::int64_t cents, bool grouped)
{
    const bool negative = cents < 0;
    const std::uint64_t mag = negative ? static_cast<std::uint64_t>(-cents) : static_cast<std::uint64_t>(cents);
    QString whole = QString::number(mag / 100);
    if (grouped)
        whole = groupDigits(whole, QChar(0x00A0));
    const QString frac = QStringLiteral("%1").arg(mag % 100, 2, 10, QChar('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QChar(',') + frac;
}

} // namespace

Money Money::fromDouble(double value)
{
    return fromRaw(static_cast<std::int64_t>(std::nearbyint(value * kScale)));
}

std::optional<Money> Money::parse(const QString& input)
{
    QString s;
    s.reserve(input.size());
    for (QChar c : input) {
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
                roundDigit = s[i].digitValue();
            } else if (s[i].digitValue() != 0) {
                beyond = true;
            }
        }
    }
    if (i != s.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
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
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar('0'));
        while (f.endsWith('0'))
            f.chop(1);
        out += QChar(',') + f;
    }
    return negative ? QStringLiteral("-") + out : out;
}

} // namespace db
