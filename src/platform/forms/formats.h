#pragma once
// The formats the windows show, in the Russian locale whatever the system's.

#include "platform/db/money.h"

#include <QDate>
#include <QString>

namespace forms {

// "Currency": "1 234,50 ₽" with a non-breaking group separator.
QString FormatCurrency(db::Money value);
QString FormatCurrency(double value);
// "Fixed": "1234,50".
QString FormatFixed(db::Money value);
QString FormatFixed(double value);
// Short date "03.06.2004", long date "3 июня 2004 г.".
QString FormatShortDate(const QDate& date);
QString FormatLongDate(const QDate& date);

// The named formats: "Currency", "Fixed", "Short Date", "Long Date" (case ignored).
// An unknown name throws std::invalid_argument.
QString Format(db::Money value, const QString& style);
QString Format(const QDate& date, const QString& style);

} // namespace forms
