#include "shared/line_mark.h"

#include "shared/codes.h"

namespace {

// Neither separator can stand in a mark or a code, so the last of each is the one written here,
// whatever the group's name holds.
const QChar kCodeSeparator(0x1E);
const QChar kMarkSeparator(0x1F);

bool isLineMark(const QString& text)
{
    return text == codes::kInfoNone || text == codes::kInfoReturn || text == codes::kInfoReturnToSupplier ||
           text == codes::kInfoReturnFromBuyer;
}

} // namespace

QString LineMark(const QString& info)
{
    const qsizetype sep = info.lastIndexOf(kMarkSeparator);
    return sep < 0 ? info : info.mid(sep + 1);
}

QString LineMarkSql(const QString& column)
{
    // rtrim by every other character of the text leaves it up to its last separator.
    return QStringLiteral("(CASE WHEN instr(%1, char(31)) = 0 THEN %1 "
                          "ELSE substr(%1, length(rtrim(%1, replace(%1, char(31), ''))) + 1) END COLLATE NOCASE)")
        .arg(column);
}

QString HiddenInfoText(const QString& group, const QString& code, const QString& mark)
{
    return group + kCodeSeparator + code + kMarkSeparator + (mark.isEmpty() ? codes::kInfoNone : mark);
}

HiddenLineInfo ReadHiddenInfo(const QString& info)
{
    HiddenLineInfo h;
    const qsizetype sep = info.lastIndexOf(kMarkSeparator);
    if (sep < 0) {
        // Written before the mark was always kept: a bare mark is a line posted while hidden.
        if (info.isEmpty() || isLineMark(info)) {
            h.mark = info.isEmpty() ? codes::kInfoNone : info;
        } else {
            h.hasGroup = true;
            h.group = info;
            h.mark = codes::kInfoNone;
        }
        return h;
    }
    h.hasGroup = true;
    h.mark = info.mid(sep + 1);
    if (h.mark.isEmpty())
        h.mark = codes::kInfoNone;
    const QString head = info.left(sep);
    const qsizetype codeSep = head.lastIndexOf(kCodeSeparator);
    if (codeSep < 0) {
        h.group = head;
    } else {
        h.group = head.left(codeSep);
        h.code = head.mid(codeSep + 1);
    }
    return h;
}
