/*
 * Turns money amounts and dates into the text the windows show. A double is first made into
 * db::Money, so both number types share one formatting path. The date functions put their text
 * together from the day, month and year, without asking the system locale. The two Format
 * functions reduce the style name to a key and pass the value to the matching function.
 */
#include "platform/forms/formats.h"

#include <stdexcept>

namespace forms {

QString FormatCurrency(db::Money value) { return value.formatCurrency(); }
QString FormatCurrency(double value) { return db::Money::fromDouble(value).formatCurrency(); }
QString FormatFixed(db::Money value) { return value.formatFixed(); }
QString FormatFixed(double value) { return db::Money::fromDouble(value).formatFixed(); }

QString FormatShortDate(const QDate& date)
{
    // An invalid or null date shows as empty text, not as an error.
    if (!date.isValid())
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QChar('0'))
        .arg(date.month(), 2, 10, QChar('0'))
        .arg(date.year(), 4, 10, QChar('0'));
}

QString FormatLongDate(const QDate& date)
{
    // Genitive month names: the system's locale may be anything.
    static const char* const kMonths[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                          "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    if (!date.isValid())
        return {};
    // Months count from 1 and the table from 0, so June (6) reads entry 5; the validity check
    // above keeps the index within the twelve names.
    return QStringLiteral("%1 %2 %3 г.")
        .arg(date.day())
        .arg(QString::fromUtf8(kMonths[date.month() - 1]))
        .arg(date.year());
}

namespace {
// Lower-cases the name and drops its white space, so " Short  Date" and "shortdate" both give
// "shortdate".
QString key(const QString& style) { return style.simplified().toLower().remove(QChar(' ')); }
} // namespace

QString Format(db::Money value, const QString& style)
{
    const QString k = key(style);
    if (k == QLatin1String("currency"))
        return FormatCurrency(value);
    if (k == QLatin1String("fixed"))
        return FormatFixed(value);
    throw std::invalid_argument("unknown number format: " + style.toStdString());
}

QString Format(const QDate& date, const QString& style)
{
    const QString k = key(style);
    if (k == QLatin1String("shortdate"))
        return FormatShortDate(date);
    if (k == QLatin1String("longdate"))
        return FormatLongDate(date);
    throw std::invalid_argument("unknown date format: " + style.toStdString());
}

} // namespace forms
