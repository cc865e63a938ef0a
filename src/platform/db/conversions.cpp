/*
 * Turns typed text and doubles into numbers under two sets of rules. numericValue is strict: it
 * accepts the whole text or nothing, and CInt, CCur, IsNumeric and ParseNumeric rest on it,
 * throwing ConversionError where a value is unusable. Val is lenient: it reads as far as the text
 * makes sense and gives 0 when there is no number.
 */
#include "platform/db/conversions.h"

#include <cmath>
#include <limits>
#include <optional>

namespace db {

namespace {

// "1 234,50 ₽" loses its sign and blanks, becomes "1234.50" and gives 1234.5. Empty text, text
// without digits and results too large for a double give nullopt.
std::optional<double> numericValue(const QString& input)
{
    QString s = input.trimmed();
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    if (s.endsWith(QChar(0x20BD)))
        s.chop(1);
    else if (s.endsWith(QStringLiteral("р.")))
        s.chop(2);
    s = s.trimmed();
    if (s.isEmpty())
        return std::nullopt;

    QString plain;
    int i = 0;
    if (s[0] == '+' || s[0] == '-') {
        plain += s[0];
        i = 1;
    }
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit()) {
            plain += c;
            digits = true;
        } else if ((c == ',' || c == '.') && !point) {
            plain += '.';
            point = true;
        } else if (c == ' ' && !point && digits) {
            continue; // digit group separator
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        QString exp = "e";
        int j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp += s[j++];
        int expDigits = 0;
        for (; j < s.size() && s[j].isDigit(); ++j, ++expDigits)
            exp += s[j];
        // "1,5e3" gives 1500, while "5e" is refused; Val reads the latter as 5.
        if (expDigits == 0)
            return std::nullopt;
        plain += exp;
        i = j;
    }
    // Anything left unread makes the whole text invalid, so "12abc" is not taken as 12.
    if (i != s.size())
        return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

int CInt(double value)
{
    // NaN compares false with both limits and would slip through the range check below.
    if (!std::isfinite(value))
        throw ConversionError("Переполнение");
    // Rounding comes before the range check: 2.5 gives 2 and 3.5 gives 4, 32767.4 still fits, and
    // 32767.5 becomes 32768 and overflows.
    const double r = std::nearbyint(value); // default rounding mode: halves to even
    if (r < -32768.0 || r > 32767.0)
        throw ConversionError("Переполнение");
    return static_cast<int>(r);
}

int CInt(const QString& text)
{
    const auto v = numericValue(text);
    if (!v)
        throw ConversionError("Несоответствие типа");
    return CInt(*v);
}

Money CCur(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.0e14)
        throw ConversionError("Переполнение");
    return Money::fromDouble(value);
}

// The strict check comes first, so Money::parse sees only text already known to be a number.
// Exponents, and amounts parse declines, go through double and its limit of 9.0e14.
Money CCur(const QString& text)
{
    if (!numericValue(text))
        throw ConversionError("Несоответствие типа");
    QString s = text.trimmed();
    if (s.contains('e') || s.contains('E'))
        return CCur(*numericValue(s));
    // Exact decimal reading for ordinary amounts; group blanks are dropped by the parser.
    if (auto m = Money::parse(s))
        return *m;
    return CCur(*numericValue(s));
}

// Blanks are dropped wherever they stand, so "1 2 3" gives 123. Only a point marks decimals:
// "12,5" gives 12.
double Val(const QString& text)
{
    QString s;
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;
    if (s.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive) ||
        s.startsWith(QStringLiteral("&O"), Qt::CaseInsensitive)) {
        // "&HFF" gives 255 and "&O17" gives 15; reading stops at the first character that is no
        // digit of the base.
        const int base = s[1].toUpper() == 'H' ? 16 : 8;
        qint64 v = 0;
        for (int i = 2; i < s.size(); ++i) {
            const int d = QString(s[i]).toInt(nullptr, 16);
            // toInt returns 0 for a character that is no hex digit, so validity has to be tested
            // separately from d.
            const bool ok = s[i].isDigit() || (base == 16 && QString("abcdefABCDEF").contains(s[i]));
            if (!ok || d >= base)
                break;
            v = v * base + d;
        }
        return static_cast<double>(v);
    }
    QString plain;
    int i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        plain += s[i++];
    bool point = false;
    bool digits = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            plain += s[i];
            digits = true;
        } else if (s[i] == '.' && !point) {
            plain += '.';
            point = true;
        } else {
            break;
        }
    }
    // D serves as an exponent mark like E: "1d2" gives 100. A mark without digits after it is
    // ignored.
    if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        QString exp = "e";
        int j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp += s[j++];
        int n = 0;
        for (; j < s.size() && s[j].isDigit(); ++j, ++n)
            exp += s[j];
        if (n > 0)
            plain += exp;
    }
    if (!digits)
        return 0.0;
    return plain.toDouble();
}

// Says nothing about range: "40000" is numeric, yet CInt throws an overflow for it.
bool IsNumeric(const QString& text)
{
    return numericValue(text).has_value();
}

double ParseNumeric(const QString& text)
{
    const auto v = numericValue(text);
    if (!v)
        throw ConversionError("Несоответствие типа");
    return *v;
}

} // namespace db
