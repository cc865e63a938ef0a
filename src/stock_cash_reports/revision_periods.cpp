/*
 * Reads, opens and deletes the revision periods a party has in the table Период. Opening one asks
 * the user first, takes the row with the highest code as the current period, then closes it and
 * adds its successor in one transaction.
 */
#include "stock_cash_reports/revision_periods.h"

#include "platform/db/connection.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

namespace revision {

namespace {

bool askOk(const QString& prompt)
{
    // The answer also stays in Shared.MsgAnswer; a result other than OK counts as a refusal.
    Shared.MsgAnswer = forms::MsgBox(prompt, forms::vbOKCancel + forms::vbQuestion);
    return Shared.MsgAnswer == forms::vbOK;
}

QString shortDate(const QDate& d) { return forms::FormatShortDate(d); }

void addPeriod(db::Connection& c, const QString& party, const QDate& start)
{
    // No end date is given, so the new period is open. The caller must hold the transaction and
    // commit it.
    c.execute(QStringLiteral("INSERT INTO \"Период\" (\"ДатаНач\", \"Склад\") VALUES (?, ?)"),
              {start, schema::cutToWidth(QStringLiteral("Период"), QStringLiteral("Склад"), party)});
}

} // namespace

std::vector<Period> PeriodsOf(const QString& party)
{
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Код\", \"ДатаНач\", \"ДатаКон\" FROM \"Период\" WHERE \"Склад\" = ? ORDER BY \"Код\""),
        {party});
    std::vector<Period> out;
    out.reserve(rs.rows().size());
    for (const auto& row : rs.rows())
        out.push_back({row[0].toInt64(), row[1].toDate(), row[2].toDate()});
    return out;
}

void CreateRevisionPeriod(const QString& party, const QDate& start)
{
    db::Connection& c = mainDb();
    const std::vector<Period> periods = PeriodsOf(party);
    if (periods.empty()) {
        // Both questions come before the transaction begins, so none is held open while a dialog
        // waits.
        if (!askOk(QStringLiteral("Текущий период для склада ") + party + QStringLiteral(" отсутствует. Создать новый?")))
            return;
        if (!askOk(QStringLiteral("Будет создан период с ") + shortDate(start) + QStringLiteral(". Создать?")))
            return;
        db::Transaction tx(c);
        addPeriod(c, party, start);
        tx.commit();
        return;
    }

    // Current means last by code, not latest by date.
    const Period& current = periods.back();
    if (!askOk(QStringLiteral("Текущий период для склада ") + party + QStringLiteral(" с: ") + shortDate(current.start)
               + QStringLiteral(" .Создать новый?")))
        return;
    if (start == current.start) {
        forms::MsgBox(QStringLiteral("Текущий период для склада ") + party
                          + QStringLiteral(" с этой даты уже создан. Повторяться не стоит! "),
                      forms::vbExclamation);
        return;
    }
    // A current period without a start date sets no lower limit.
    if (current.start.isValid() && start < current.start) {
        forms::MsgBox(QStringLiteral("Так как текущий период установлен с ") + shortDate(current.start)
                          + QStringLiteral(", то нельзя создать новый с более ранней датой!"),
                      forms::vbCritical);
        return;
    }
    // If the current period began on 1 March and the new one starts on 1 April, the old row ends
    // on 1 April too. One transaction keeps a period from being closed without a successor.
    db::Transaction tx(c);
    c.execute(QStringLiteral("UPDATE \"Период\" SET \"ДатаКон\" = ? WHERE \"Код\" = ?"), {start, current.code});
    addPeriod(c, party, start);
    tx.commit();
}

void DeleteRevisionPeriod(std::int64_t code)
{
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    // A code that no row has deletes nothing and raises no message here.
    c.execute(QStringLiteral("DELETE FROM \"Период\" WHERE \"Код\" = ?"), {code});
    tx.commit();
}

} // namespace revision
