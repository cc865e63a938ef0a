#pragma once
// The rows of one counterparty: its Контрагенты and Реквизиты rows and its telephones, linked by
// the text code Мкод. Each writer runs in one transaction; texts are cut to their stored widths.

#include <QString>

#include <optional>

namespace counterparty_records {

// What the counterparties window saves, box by box.
struct Details {
    QString Наименование;
    QString Тип;
    QString Индекс, Страна, Город, Улица, Дом, Кв, Факс;
    QString Банк, ГородБанка, Расчетный, Корр, БИК, ИНН, КПП;
};

// The code of a counterparty of that name within the type, if any: `preferred` when it is one of
// them (the one the window shows, of two namesakes), else the first.
std::optional<QString> findCode(const QString& name, const QString& type, const QString& preferred = QString());

// A new counterparty under `code`: its Контрагенты and Реквизиты rows.
void insertCounterparty(const QString& code, const Details& details);

// Rewrites the rows of `code` and carries `oldName` into the new name wherever the journal, the
// stock rows and the revision periods name it in a place where a counterparty of its type
// stands; the windows that watch party names are told. A counterparty without a Реквизиты row
// gets one. Nothing is written, and the refusal to show is returned, when the new name is one
// another counterparty bears and their rows would join (a change of letter case alone joins
// none), or when a same-named counterparty of its own type, or of another type, has rows in one
// of those places; otherwise an empty text.
QString updateCounterparty(const QString& code, const QString& oldName, const Details& details);

// Removes the counterparty's Контрагенты, Реквизиты and Телефон rows and tells the windows that
// watch party names; the journal, the stock rows and the periods keep its name, so that a
// namesake of its type keeps the rows the two shared.
void deleteCounterparty(const QString& code);

// One more telephone row for `code`.
void addTelephone(const QString& code, const QString& number);

} // namespace counterparty_records
