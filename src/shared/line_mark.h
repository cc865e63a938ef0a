#pragma once
// The return mark of a journal line ("Ничего", "Возврат", "Возврат поставщику", "Возврат от
// покупателя"), as every reader of Отчет.Инфо takes it. While a goods item is hidden among the
// deleted goods its lines' Инфо holds the former group, the item's code and the mark behind them;
// the mark reads the same there as on any other line.

#include <QString>

// The mark of a line whose Инфо is `info`.
QString LineMark(const QString& info);

// The same as an SQL expression over the column (compared without regard to case, as the column).
QString LineMarkSql(const QString& column = QStringLiteral("\"Инфо\""));

// What a hidden line keeps in Инфо.
struct HiddenLineInfo {
    bool hasGroup = false;  // false: the line was posted while the item was hidden
    QString group;
    QString code;           // the item's Мкод when it was hidden; empty when unknown
    QString mark;
};

// The Инфо of a line of `group` hidden with the item's `code`; `mark` is the line's Инфо before.
QString HiddenInfoText(const QString& group, const QString& code, const QString& mark);

// Reads the Инфо of a line in "УДАЛЕННЫЕ", also in the forms written before the code was kept: the
// former group alone for an ordinary line, or the group with the mark behind it.
HiddenLineInfo ReadHiddenInfo(const QString& info);
