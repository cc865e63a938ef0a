#pragma once
// The classic conversions the windows rely on, with their exact rules.

#include "platform/db/money.h"

#include <QString>

#include <stdexcept>

namespace db {

// Raised where the classic conversion raises "Overflow" or "Type mismatch".
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nearest whole number, halves to even; outside −32768…32767 raises ConversionError.
int CInt(double value);
// Text: a number as IsNumeric accepts it; anything else raises ConversionError.
int CInt(const QString& text);
// Money from a number (four decimals, halves to even) or from text as IsNumeric accepts it.
Money CCur(double value);
Money CCur(const QString& text);
// The leading number of a text: blanks are skipped, reading stops at the first other character;
// "." is the only decimal point; "&H" and "&O" prefixes read hexadecimal and octal.
double Val(const QString& text);
// True when the text is a number: optional blanks, sign, digits with "," or "." as decimal point,
// digit groups, an exponent, a trailing currency sign. Empty text is not numeric.
bool IsNumeric(const QString& text);
// The number IsNumeric accepts; ConversionError when it is not one.
double ParseNumeric(const QString& text);

} // namespace db
