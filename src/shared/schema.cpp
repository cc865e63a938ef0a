/*
 * Lists the database tables and cuts texts to their field widths. cutToWidth looks the width up
 * with fieldWidth and leaves the cutting to cutText.
 */
#include "shared/schema.h"

#include <map>
#include <utility>

namespace schema {

const QStringList& tables()
{
    static const QStringList list = {
        QStringLiteral("Отчет"), QStringLiteral("Товары"), QStringLiteral("Группа"),
        QStringLiteral("Период"), QStringLiteral("Цены"), QStringLiteral("ИсторияR"),
        QStringLiteral("Касса"), QStringLiteral("ЕдИзмерений"), QStringLiteral("Сетка"),
        QStringLiteral("Контрагенты"), QStringLiteral("Реквизиты"), QStringLiteral("Телефон"),
    };
    return list;
}

int fieldWidth(const QString& table, const QString& field)
{
    // Only fields of Контрагенты and Реквизиты have a width. The texts posting.cpp passes for
    // Отчет, Товары and Касса find none and stay whole.
    static const std::map<std::pair<QString, QString>, int> widths = {
        {{"Контрагенты", "Индекс"}, 6},  {{"Контрагенты", "Страна"}, 20},
        {{"Контрагенты", "Город"}, 50},  {{"Контрагенты", "Улица"}, 50},
        {{"Контрагенты", "Дом"}, 5},     {{"Контрагенты", "Кв"}, 8},
        {{"Контрагенты", "Факс"}, 15},
        {{"Реквизиты", "Банк"}, 50},     {{"Реквизиты", "Город"}, 50},
        {{"Реквизиты", "Расчетный"}, 30}, {{"Реквизиты", "Корр"}, 30},
        {{"Реквизиты", "БИК"}, 10},      {{"Реквизиты", "ИНН"}, 15},
        {{"Реквизиты", "КПП"}, 15},
    };
    // 0 means "no limit" to cutText, not "empty".
    const auto it = widths.find({table, field});
    return it == widths.end() ? 0 : it->second;
}

QString cutText(const QString& text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    // Width counts UTF-16 units. At width 5, a pair in units 5 and 6 would be split, so 4 units
    // remain.
    QString out = text.left(width);
    // Never leave half of a surrogate pair.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

QString cutToWidth(const QString& table, const QString& field, const QString& text)
{
    return cutText(text, fieldWidth(table, field));
}

} // namespace schema
