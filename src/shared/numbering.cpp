/*
 * Finds the number a journal line is written under. AssignDocumentNumber reads the shared document
 * variables, looks for an invoice already in the journal and otherwise takes the next number that
 * no window holds. The held numbers live in one map for the whole program, filled and emptied by
 * the windows. MoveLinesToFromParty runs the same search for each stored line by loading that line
 * into the shared variables first.
 */
#include "shared/numbering.h"

#include "platform/db/connection.h"
#include "shared/operation_context.h"
#include "shared/posting.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <map>

namespace {

// One number per window: the one its headline shows.
std::map<const void*, int>& shownNumbers()
{
    static std::map<const void*, int> numbers;
    return numbers;
}

// The asking window's own number counts too: with 57 the greatest in the journal and 58 held by
// that window, a further new number is 59.
bool shownByAWindow(int number)
{
    for (const auto& [window, shown] : shownNumbers())
        if (shown == number)
            return true;
    return false;
}

} // namespace

void AssignDocumentNumber()
{
    db::Connection& c = mainDb();
    const std::int64_t greatest = c.scalar(QStringLiteral("SELECT max(\"Номер\") FROM \"Отчет\"")).toInt64();

    // An existing invoice keeps its number even when no new one is left.
    if (!Shared.FromParty.isEmpty() && !Shared.ToParty.isEmpty()) {
        const QDate& d = Shared.DocumentDate;
        // Month, day, year without leading zeros: 5 March 2024 becomes "3/5/2024".
        Shared.DocumentDateText = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
        const db::Value existing = c.scalar(
            QStringLiteral("SELECT \"Номер\" FROM \"Отчет\" WHERE \"Откого\" = ? AND \"Кому\" = ? AND \"Вид\" = ? "
                           "AND \"Дата\" = ? ORDER BY \"Код\" LIMIT 1"),
            {Shared.FromParty, Shared.ToParty, Shared.OperationKind, d});
        if (!existing.isNull()) {
            Shared.DocumentNumber = existing.toInt();
            return;
        }
    }
    // A number a window shows is that window's document, though it has no line yet.
    std::int64_t next = greatest + 1;
    // With 57 the greatest and windows showing 58 and 60, this stops at 59. The limit is tested
    // first, so the cast to int can't overflow.
    while (next <= kMaxShort && shownByAWindow(static_cast<int>(next)))
        ++next;
    // Thrown before the assignment below, so DocumentNumber keeps its old value.
    if (next > kMaxShort)
        throw PostingError(QStringLiteral("Номер накладной не может превышать %1: новая накладная не может быть "
                                          "заведена.").arg(kMaxShort));
    Shared.DocumentNumber = static_cast<int>(next);
}

// The pointer serves only as a key and is never followed. A window must release its number before
// it is destroyed, or the number stays taken.
void HoldShownNumber(const void* window, int number) { shownNumbers()[window] = number; }

void ReleaseShownNumber(const void* window) { shownNumbers().erase(window); }

void MoveLinesToFromParty(const std::vector<std::int64_t>& lineCodes, const QString& fromParty)
{
    const KeepShared<DocumentContext> others;
    // DocumentDateText is no field of DocumentContext, so KeepShared doesn't cover it.
    const QString dateText = Shared.DocumentDateText;
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    // Cut before the loop, so that the invoice search compares the same text the UPDATE stores.
    const QString party = schema::cutToWidth("Отчет", "Откого", fromParty);
    // Line by line: a line moved first is the existing invoice of the next one of its day.
    for (const std::int64_t code : lineCodes) {
        const db::Recordset line = c.query(
            QStringLiteral("SELECT \"Кому\", \"Вид\", \"Дата\" FROM \"Отчет\" WHERE \"Код\" = ?"), {code});
        if (line.RecordCount() == 0)
            continue;
        Shared.FromParty = party;
        Shared.ToParty = line.Fields(0).toString();
        Shared.OperationKind = line.Fields(1).toString();
        Shared.DocumentDate = line.Fields(2).toDate();
        AssignDocumentNumber();
        // Must run before the next turn, whose search reads the journal again: if the first line
        // gets new number 58, a second with the same parties, kind and day finds it and takes 58
        // too.
        c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Откого\" = ?, \"Номер\" = ? WHERE \"Код\" = ?"),
                  {party, Shared.DocumentNumber, code});
    }
    tx.commit();
    Shared.DocumentDateText = dateText;
}
