#include "shared/goods_removal.h"

#include "platform/db/connection.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/shared_variables.h"

namespace {

// A hidden line's Инфо holds its former group, followed by this separator and the line's return
// mark when it had one, so that the mark comes back with the restore.
const QChar kMarkSeparator(0x1F);

bool isMark(const QString& info)
{
    return info == codes::kInfoReturn || info == codes::kInfoReturnToSupplier || info == codes::kInfoReturnFromBuyer;
}

} // namespace

void MoveGoodsToDeleted(const QString& group, const QString& name)
{
    db::Connection& c = mainDb();
    // Hiding a hidden item again would overwrite the former groups it keeps.
    if (db::compareNoCase(group, codes::kDeletedGroup) == 0)
        return;

    db::Transaction tx(c);
    const db::Recordset lines = c.query(
        QStringLiteral("SELECT \"Код\", \"Инфо\", \"Группа\" FROM \"Отчет\" WHERE \"Группа\" = ? "
                       "AND \"Наименование\" = ? ORDER BY \"Код\""),
        {group, name});
    for (const auto& row : lines.rows()) {
        // The group as stored, not as the caller spelled it.
        const QString former = row[2].toString();
        const QString info = row[1].toString();
        const QString kept = isMark(info) ? former + kMarkSeparator + info : former;
        c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Группа\" = ?, \"Инфо\" = ? WHERE \"Код\" = ?"),
                  {codes::kDeletedGroup, kept, row[0]});
    }
    if (c.scalar(QStringLiteral("SELECT count(*) FROM \"Группа\" WHERE \"Наименование\" = ?"),
                 {codes::kDeletedGroup}).toInt64() == 0)
        c.execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES (?)"), {codes::kDeletedGroup});
    c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Группа\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
              {codes::kDeletedGroup, group, name});
    tx.commit();
}

void RestoreDeletedGoods(QString& group, const QString& name)
{
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    const db::Recordset lines = c.query(
        QStringLiteral("SELECT \"Код\", \"Инфо\" FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                       "ORDER BY \"Код\""),
        {codes::kDeletedGroup, name});

    struct Restored { db::Value key; QString group; QString info; };
    std::vector<Restored> restored;
    QString target = group;
    for (const auto& row : lines.rows()) {
        const QString kept = row[1].toString();
        const qsizetype sep = kept.lastIndexOf(kMarkSeparator);
        Restored r{row[0], sep < 0 ? kept : kept.left(sep), sep < 0 ? codes::kInfoNone : kept.mid(sep + 1)};
        // A line posted while the item was hidden keeps no former group: it follows the others.
        if (r.group.isEmpty() || r.group == codes::kInfoNone || isMark(r.group)) {
            r.info = r.group.isEmpty() ? codes::kInfoNone : r.group;
            r.group.clear();
        } else {
            target = r.group;
        }
        restored.push_back(std::move(r));
    }
    for (const Restored& r : restored)
        c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Группа\" = ?, \"Инфо\" = ? WHERE \"Код\" = ?"),
                  {r.group.isEmpty() ? target : r.group, r.info, r.key});
    c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Группа\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
              {target, codes::kDeletedGroup, name});
    tx.commit();
    group = target;
}

void DeleteGoodsSizeHistory()
{
    LoadGoodsGridKind();
    // The history goes whatever the kind now reads: rows left behind would attach to the line that
    // reuses a deleted line's number.
    mainDb().execute(QStringLiteral("DELETE FROM \"ИсторияR\" WHERE \"Номер\" IN (SELECT \"Строка\" FROM \"Отчет\" "
                                    "WHERE \"Наименование\" = ? AND \"Группа\" = ?)"),
                     {Shared.ItemName, Shared.GoodsGroup});
}

void LookUpGoodsCode()
{
    const db::Value code = mainDb().scalar(
        QStringLiteral("SELECT \"Мкод\" FROM \"Товары\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                       "ORDER BY \"Код\" LIMIT 1"),
        {Shared.GoodsGroup, Shared.ItemName});
    if (!code.isNull())
        Shared.ItemCode = code.toString();
}

void DeleteGoodsPermanently(const QString& group, const QString& name)
{
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    DeleteGoodsSizeHistory();
    const QString before = Shared.ItemCode;
    Shared.ItemCode.clear();
    LookUpGoodsCode();
    const QString code = Shared.ItemCode;
    if (code.isEmpty())
        Shared.ItemCode = before;
    // Without a code of its own the item's prices cannot be told from those of other goods.
    if (!code.isEmpty() && code != codes::kNoItemCode)
        c.execute(QStringLiteral("DELETE FROM \"Цены\" WHERE \"Мкод\" = ?"), {code});
    c.execute(QStringLiteral("DELETE FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ?"), {group, name});
    c.execute(QStringLiteral("DELETE FROM \"Товары\" WHERE \"Группа\" = ? AND \"Наименование\" = ?"), {group, name});
    tx.commit();
}
