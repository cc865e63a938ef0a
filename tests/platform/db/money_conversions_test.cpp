/*
 * Pins down how amounts are stored, rounded, parsed and shown, and how loose text and doubles
 * become numbers. Money counts ten-thousandths in an integer, so 12,5 has the raw value 125000.
 * Two rounding rules meet here: fitting a value into four decimals takes halves to even, while
 * showing two decimals takes them away from zero. ExactSum gathers fractions of raw units and
 * rounds once at the end.
 */
#include "platform/db/conversions.h"
#include "platform/db/money.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using db::Money;

namespace {
// Spelled by code point because a no-break space looks like a blank in the source. rub is built
// from nb, so nb has to stay first.
const QString nb = QString(QChar(0x00A0));
const QString rub = nb + QChar(0x20BD);
}

TEST(Money, FormatsCurrencyAndFixed)
{
    struct Case { double value; QString currency; QString fixed; };
    // The value is first reduced to four decimals, then shown with two: 999.995 becomes raw
    // 9999950, whose half kopeck rounds up and carries into a new thousands group. -0.004 rounds
    // to zero and loses its minus sign.
    const Case cases[] = {
        {1234.5, "1" + nb + "234,50" + rub, "1234,50"},
        {0, "0,00" + rub, "0,00"},
        {-0.005, "-0,01" + rub, "-0,01"},
        {-0.004, "0,00" + rub, "0,00"},
        {1234567.891, "1" + nb + "234" + nb + "567,89" + rub, "1234567,89"},
        {-42, "-42,00" + rub, "-42,00"},
        {999.995, "1" + nb + "000,00" + rub, "1000,00"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromDouble(c.value);
        EXPECT_EQ(m.formatCurrency(), c.currency) << c.value;
        EXPECT_EQ(m.formatFixed(), c.fixed) << c.value;
    }
}

TEST(Money, ParsesTypedAndShownText)
{
    struct Case { QString text; std::optional<std::int64_t> raw; };
    const Case cases[] = {
        {"12,5", 125000},
        {"12.50", 125000},
        {" 1 234,50 ₽", 12345000},
        {"1" + nb + "234,50" + rub, 12345000},
        {"-3", -30000},
        {"0,00005", 0},      // halves to even
        {"0,00015", 2},
        {"0,000151", 2},
        {",5", 5000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12р.", 120000},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(c.text);
        // Fatal on a mismatch, so c.raw is not dereferenced while empty when a parse succeeds
        // unexpectedly.
        ASSERT_EQ(m.has_value(), c.raw.has_value()) << c.text.toStdString();
        if (m) {
            EXPECT_EQ(m->raw(), *c.raw) << c.text.toStdString();
        }
    }
}

TEST(Money, ArithmeticIsExact)
{
    Money sum;
    // Ten additions of raw 1000 give exactly 10000; ten additions of the double 0.1 fall just
    // short of 1.
    for (int i = 0; i < 10; ++i)
        sum += Money::parse("0,1").value();
    EXPECT_EQ(sum, Money::fromUnits(1));
    EXPECT_EQ((Money::parse("19,99").value() * 3).toPlainString(), "59,97");
    EXPECT_EQ((-Money::fromRaw(12345)).toPlainString(), "-1,2345");
}

TEST(ExactSum, RoundsOnceFromTheExactValueHalvesAwayFromZero)
{
    const auto raw = [](std::int64_t r) { return Money::fromRaw(r); };
    struct Term { std::int64_t amount, times, divisor; };
    // Terms over 2..200 that cancel exactly, with common divisors far past 128 bits.
    std::vector<Term> cancelling;
    // 1/d and -2/(2d) cancel in pairs, so the whole list adds up to zero.
    for (std::int64_t d = 2; d <= 100; ++d) {
        cancelling.push_back({1, 1, d});
        cancelling.push_back({-2, 1, 2 * d});
    }
    // A term is worth amount × times / divisor in raw units, and 50 raw units are half a kopeck.
    // 100/3 + 100/6 is exactly 50 and shows as 0,01; 149/3 is about 49,67 and goes to zero.
    const struct {
        const char* what;
        std::vector<Term> terms;
        const char* shown;
    } cases[] = {
        // 51 × average(33,3350; 33,3300; 12,5000) = 1345,805: a double lands below the half.
        {"half a kopeck up", {{333350 + 333300 + 125000, 51, 3}}, "1345,81"},
        {"negative half away from zero", {{10050, -3, 1}}, "-3,02"},
        {"thirds and sixths make a half", {{100, 1, 3}, {100, 1, 6}}, "0,01"},
        {"negative thirds and sixths", {{-100, 1, 3}, {-100, 1, 6}}, "-0,01"},
        {"just below a half", {{149, 1, 3}}, "0,00"},
        {"just below a negative half", {{-149, 1, 3}}, "0,00"},
        {"nothing", {}, "0,00"},
    };
    for (const auto& c : cases) {
        db::ExactSum sum;
        for (const Term& t : c.terms)
            sum.add(raw(t.amount), t.times, t.divisor);
        EXPECT_EQ(sum.roundedToKopecks().formatFixed(), QString::fromUtf8(c.shown)) << c.what;
    }
    // Exactly on the half, and a hair either side of it, over those divisors.
    const struct { std::int64_t whole, hair; const char* shown; } halves[] = {
        {50, 0, "0,01"}, {50, -1, "0,00"}, {50, 1, "0,01"}, {-50, 0, "-0,01"}, {-50, 1, "0,00"}, {-50, -1, "-0,01"}};
    for (const auto& h : halves) {
        db::ExactSum sum;
        for (const Term& t : cancelling)
            sum.add(raw(t.amount), t.times, t.divisor);
        sum.add(raw(h.whole), 1, 1);
        // The hair is 1/8633 of a raw unit: 50 less that much must show 0,00, while 50 itself
        // shows 0,01.
        if (h.hair)
            sum.add(raw(h.hair), 1, 89 * 97);
        EXPECT_EQ(sum.roundedToKopecks().formatFixed(), QString::fromUtf8(h.shown)) << h.whole << " " << h.hair;
    }
    // Sums add up exactly too.
    db::ExactSum a, b;
    a.add(raw(100), 1, 3);
    b.add(raw(100), 1, 6);
    a.add(b);
    EXPECT_EQ(a.roundedToKopecks(), Money::fromRaw(100));
}

TEST(Conversions, CIntRoundsHalvesToEvenAndChecksRange)
{
    struct Case { double in; int out; };
    // Rounding comes before the range check: 32767.4 becomes 32767 and passes, 32767.5 goes to the
    // even 32768 and throws.
    const Case ok[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.6, 3}, {32767, 32767}, {-32768, -32768}, {32767.4, 32767}};
    for (const auto& c : ok)
        EXPECT_EQ(db::CInt(c.in), c.out) << c.in;
    for (double bad : {32767.5, -32768.6, 40000.0, double(NAN)})
        EXPECT_THROW(db::CInt(bad), db::ConversionError) << bad;
    EXPECT_EQ(db::CInt(QString(" 12 ")), 12);
    EXPECT_EQ(db::CInt(QString("3,5")), 4);
    EXPECT_THROW(db::CInt(QString("12a")), db::ConversionError);
    EXPECT_THROW(db::CInt(QString("")), db::ConversionError);
    EXPECT_THROW(db::CInt(QString("40000")), db::ConversionError);
}

TEST(Conversions, CCur)
{
    EXPECT_EQ(db::CCur(1.23456).raw(), 12346);
    EXPECT_EQ(db::CCur(0.00005).raw(), 0);
    EXPECT_EQ(db::CCur(QString("12,34")).raw(), 123400);
    EXPECT_EQ(db::CCur(QString("1e2")).raw(), 1000000);
    EXPECT_THROW(db::CCur(QString("Цена отсутствует")), db::ConversionError);
    EXPECT_THROW(db::CCur(1e300), db::ConversionError);
}

TEST(Conversions, ValReadsTheLeadingNumber)
{
    struct Case { QString in; double out; };
    // Reading stops at the first character that cannot continue the number, and text without one
    // gives 0 instead of an error. Blanks are skipped, and the comma is no decimal sign here, so
    // "3,5" is 3.
    const Case cases[] = {
        {"12", 12}, {" 1 2 3", 123}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"3.5", 3.5},
        {"3,5", 3}, {"-7", -7}, {"&H1F", 31}, {"&O17", 15}, {"1e3", 1000}, {" 0", 0}, {"12.3.4", 12.3},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(db::Val(c.in), c.out) << c.in.toStdString();
}

TEST(Conversions, IsNumeric)
{
    struct Case { QString in; bool out; };
    // Unlike Val, the whole text has to form a number, so "12a" and the unfinished exponent "1e"
    // fail. Comma and point both serve as the decimal sign.
    const Case cases[] = {
        {"12", true}, {" 12 ", true}, {"-1,5", true}, {"1.5", true}, {"1 234,5", true},
        {"12 ₽", true}, {"1e5", true}, {"", false}, {" ", false}, {"abc", false}, {"12a", false},
        {"1,2,3", false}, {"Введите ->>>", false}, {"-", false}, {"1e", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::IsNumeric(c.in), c.out) << c.in.toStdString();
}
