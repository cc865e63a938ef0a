/*
 * Translates between numeric cell positions and letter addresses, in both directions. parseAddress
 * splits a text at the colon, has parseCorner read each side through columnNumber, and returns an
 * area with its corners in ascending order. Positions count from 1, which leaves 0 free to mean a
 * missing or invalid part.
 */
#include "platform/excel/address.h"

#include <QStringView>

#include <utility>

namespace excel {

QString columnLetters(int column)
{
    if (column < 1 || column > kMaxColumn)
        throw Error(QStringLiteral("Нет столбца с номером %1").arg(column));
    QString letters;
    while (column > 0) {
        // There is no zero digit, hence the minus one at each step: 28 gives B, then 27 / 26 = 1
        // gives A, so "AB".
        const int digit = (column - 1) % 26;
        letters.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

int columnNumber(const QString& letters)
{
    // The limit of three letters also keeps the sum below small.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return 0;
        // Reverses columnLetters: "AB" is 1 × 26 + 2 = 28.
        n = n * 26 + (c - u'A' + 1);
    }
    return n <= kMaxColumn ? n : 0;
}

QString cellAddress(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

namespace {

// One side of an address: column letters and/or a row number, each optionally after '$'.
struct Corner {
    int row = 0;     // 0: not given
    int column = 0;  // 0: not given
};

bool parseCorner(QStringView text, Corner& out)
{
    qsizetype i = 0;
    // The $ marks are accepted and dropped, so "$A$1" reads like "A1".
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter())
        ++i;
    const QString letters = text.mid(lettersStart, i - lettersStart).toString();
    if (i < text.size() && text[i] == u'$')
        ++i;
    const QStringView digits = text.mid(i);
    if (!letters.isEmpty()) {
        out.column = columnNumber(letters);
        if (out.column == 0)
            return false;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        out.row = digits.toInt(&ok);
        // toInt would accept a sign, so "A+5" has to be refused separately.
        if (!ok || digits[0] == u'+' || digits[0] == u'-' || out.row < 1 || out.row > kMaxRow)
            return false;
    }
    return out.column != 0 || out.row != 0;
}

} // namespace

CellArea parseAddress(const QString& address)
{
    const QString text = address.trimmed();
    const auto bad = [&] { return Error(QStringLiteral("Неверный адрес ячейки: \"%1\"").arg(address)); };
    const qsizetype colon = text.indexOf(u':');
    Corner a, b;
    if (colon < 0) {
        if (!parseCorner(text, a) || a.row == 0 || a.column == 0)
            throw bad();
        return {a.row, a.column, a.row, a.column};
    }
    if (!parseCorner(QStringView(text).left(colon), a) || !parseCorner(QStringView(text).mid(colon + 1), b))
        throw bad();
    CellArea area;
    if (a.row && a.column && b.row && b.column) {
        area = {a.row, a.column, b.row, b.column};
    } else if (!a.row && !b.row && a.column && b.column) {
        // "B:D" takes every row; rows alone, such as "1:3", are refused below.
        area = {1, a.column, kMaxRow, b.column};  // whole columns
    } else {
        throw bad();
    }
    // Corners may come in either order: "C5:A1" becomes rows 1 to 5, columns 1 to 3.
    if (area.firstRow > area.lastRow)
        std::swap(area.firstRow, area.lastRow);
    if (area.firstColumn > area.lastColumn)
        std::swap(area.firstColumn, area.lastColumn);
    return area;
}

} // namespace excel
