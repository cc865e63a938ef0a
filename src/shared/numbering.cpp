/*
 * Chooses a document number by reading the journal and writes nothing there. Two calls for new
 * documents therefore give the same number unless a line carrying it is stored in between.
 */
#include "shared/numbering.h"

#include "platform/db/connection.h"
#include "shared/posting.h"
#include "shared/shared_variables.h"

void AssignDocumentNumber()
{
    db::Connection& c = mainDb();
    const std::int64_t greatest = c.scalar(QStringLiteral("SELECT max(\"Номер\") FROM \"Отчет\"")).toInt64();

    // An existing invoice keeps its number even when no new one is left.
    if (!Shared.FromParty.isEmpty() && !Shared.ToParty.isEmpty()) {
        const QDate& d = Shared.DocumentDate;
        // Month first and without padding: 5 March 2024 becomes "3/5/2024". The text is renewed
        // only when both parties are named.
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
    if (greatest >= kMaxShort)
        throw PostingError(QStringLiteral("Номер накладной не может превышать %1: новая накладная не может быть "
                                          "заведена.").arg(kMaxShort));
    // With 41 as the greatest number the document gets 42; the check above keeps the sum within
    // kMaxShort.
    Shared.DocumentNumber = static_cast<int>(greatest) + 1;
}
