#include "shared/goods_removal.h"

#include "platform/db/connection.h"
#include "shared/codes.h"
#include "shared/line_mark.h"
#include "shared/lookups.h"
#include "shared/shared_variables.h"
#include "shared/stock_notices.h"

#include <QStringList>

#include <vector>

namespace {

bool sameText(const QString& a, const QString& b) { return db::compareNoCase(a, b) == 0; }

bool isDeletedGroup(const QString& group) { return sameText(group, codes::kDeletedGroup); }

// Distinct texts, compared as the database compares them.
void addOnce(QStringList& list, const QString& text)
{
    for (const QString& t : list)
        if (sameText(t, text))
            return;
    list << text;
}

} // namespace

HideResult MoveGoodsToDeleted(const QString& group, const QString& name)
{
    db::Connection& c = mainDb();
    // Hiding a hidden item again would overwrite the former groups it keeps.
    if (isDeletedGroup(group))
        return HideResult::AlreadyHidden;

    db::Transaction tx(c);
    const db::Recordset lines = c.query(
        QStringLiteral("SELECT \"Код\", \"Инфо\", \"Группа\" FROM \"Отчет\" WHERE \"Группа\" = ? "
                       "AND \"Наименование\" = ? ORDER BY \"Код\""),
        {group, name});
    const db::Recordset stock = c.query(
        QStringLiteral("SELECT \"Мкод\" FROM \"Товары\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                       "ORDER BY \"Код\""),
        {group, name});
    if (lines.RecordCount() == 0 && stock.RecordCount() == 0)
        return HideResult::NotFound;
    // Only the lines keep the former group: stock rows alone would stay hidden for good.
    if (lines.RecordCount() == 0)
        return HideResult::NoLines;
    // The code tells this item's stock rows from those of a same-named item hidden from another
    // group, when both come back.
    const QString code = stock.RecordCount() > 0 && !stock.Fields(0).isNull() ? stock.Fields(0).toString() : QString();
    for (const auto& row : lines.rows()) {
        // The group as stored, not as the caller spelled it.
        const QString former = row[2].toString();
        c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Группа\" = ?, \"Инфо\" = ? WHERE \"Код\" = ?"),
                  {codes::kDeletedGroup, HiddenInfoText(former, code, row[1].isNull() ? QString() : row[1].toString()),
                   row[0]});
    }
    if (c.scalar(QStringLiteral("SELECT count(*) FROM \"Группа\" WHERE \"Наименование\" = ?"),
                 {codes::kDeletedGroup}).toInt64() == 0)
        c.execute(QStringLiteral("INSERT INTO \"Группа\" (\"Наименование\") VALUES (?)"), {codes::kDeletedGroup});
    c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Группа\" = ? WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
              {codes::kDeletedGroup, group, name});
    tx.commit();
    stock_notices::Announce();
    return HideResult::Hidden;
}

RestoreResult RestoreDeletedGoods(QString& group, const QString& name)
{
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    const db::Recordset lineRows = c.query(
        QStringLiteral("SELECT \"Код\", \"Инфо\", \"Откого\", \"Кому\" FROM \"Отчет\" WHERE \"Группа\" = ? "
                       "AND \"Наименование\" = ? ORDER BY \"Код\""),
        {codes::kDeletedGroup, name});
    const db::Recordset stockRows = c.query(
        QStringLiteral("SELECT \"Код\", \"Мкод\", \"Склад\" FROM \"Товары\" WHERE \"Группа\" = ? "
                       "AND \"Наименование\" = ? ORDER BY \"Код\""),
        {codes::kDeletedGroup, name});
    auto text = [](const db::Value& v) { return v.isNull() ? QString() : v.toString(); };

    struct Line { db::Value key; HiddenLineInfo info; QString from, to; QString group; };
    struct Stock { db::Value key; QString code, warehouse, group; };
    std::vector<Line> lines;
    QStringList formerGroups;
    QString target = group;
    for (const auto& row : lineRows.rows()) {
        Line l{row[0], ReadHiddenInfo(text(row[1])), text(row[2]), text(row[3]), {}};
        if (l.info.hasGroup) {
            l.group = l.info.group;
            target = l.group;
            addOnce(formerGroups, l.group);
        }
        lines.push_back(std::move(l));
    }
    // Lines that can tell: the former groups of a code, or of the lines that name a warehouse.
    auto groupsWhere = [&](auto&& matches) {
        QStringList out;
        for (const Line& l : lines)
            if (l.info.hasGroup && matches(l))
                addOnce(out, l.group);
        return out;
    };
    std::vector<Stock> stock;
    for (const auto& row : stockRows.rows()) {
        Stock s{row[0], text(row[1]), text(row[2]), {}};
        const QStringList byCode =
            s.code.isEmpty() ? QStringList() : groupsWhere([&](const Line& l) { return l.info.code == s.code; });
        const QStringList byPlace = groupsWhere(
            [&](const Line& l) { return sameText(l.from, s.warehouse) || sameText(l.to, s.warehouse); });
        if (byCode.size() == 1)
            s.group = byCode[0];
        else if (formerGroups.size() <= 1)
            s.group = target;
        else if (byPlace.size() == 1)
            s.group = byPlace[0];
        else
            s.group = target;
        stock.push_back(std::move(s));
    }
    // A line posted while hidden went to the stock row of its warehouse.
    for (Line& l : lines) {
        if (l.info.hasGroup)
            continue;
        QStringList byPlace;
        for (const Stock& s : stock)
            if (sameText(l.from, s.warehouse) || sameText(l.to, s.warehouse))
                addOnce(byPlace, s.group);
        l.group = byPlace.size() == 1 ? byPlace[0] : target;
    }

    QStringList targets;
    for (const Line& l : lines)
        if (!isDeletedGroup(l.group))
            addOnce(targets, l.group);
    for (const Stock& s : stock)
        if (!isDeletedGroup(s.group))
            addOnce(targets, s.group);
    if (targets.isEmpty())
        return {RestoreResult::NothingHidden, {}};
    // Two items under one (group, name) would be one item with two codes and two stock rows per
    // warehouse: a sale would take either.
    for (const QString& g : targets) {
        const db::Value held = c.scalar(
            QStringLiteral("SELECT (SELECT count(*) FROM \"Отчет\" WHERE \"Группа\" = ?1 AND \"Наименование\" = ?2) + "
                           "(SELECT count(*) FROM \"Товары\" WHERE \"Группа\" = ?1 AND \"Наименование\" = ?2)"),
            {g, name});
        bool twice = false;
        for (size_t i = 0; i < stock.size() && !twice; ++i)
            for (size_t j = i + 1; j < stock.size() && !twice; ++j)
                twice = sameText(stock[i].group, g) && sameText(stock[j].group, g) &&
                        sameText(stock[i].warehouse, stock[j].warehouse);
        if (held.toInt64() > 0 || twice)
            return {RestoreResult::NameTaken, g};
    }

    // What would stay in "УДАЛЕННЫЕ" keeps its row as it is.
    for (const Line& l : lines)
        if (!isDeletedGroup(l.group))
            c.execute(QStringLiteral("UPDATE \"Отчет\" SET \"Группа\" = ?, \"Инфо\" = ? WHERE \"Код\" = ?"),
                      {l.group, l.info.mark, l.key});
    for (const Stock& s : stock)
        if (!isDeletedGroup(s.group))
            c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Группа\" = ? WHERE \"Код\" = ?"), {s.group, s.key});
    tx.commit();
    stock_notices::Announce();
    group = target;
    return {RestoreResult::Restored, {}};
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

bool DeleteGoodsPermanently(const QString& group, const QString& name)
{
    // Copies: the caller may pass the very variables set below.
    const QString itemGroup = group, itemName = name;
    db::Connection& c = mainDb();
    db::Transaction tx(c);
    // The inner steps act on the same item as the deletion.
    Shared.GoodsGroup = itemGroup;
    Shared.ItemName = itemName;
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
    int deleted = c.execute(QStringLiteral("DELETE FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
                            {itemGroup, itemName});
    deleted += c.execute(QStringLiteral("DELETE FROM \"Товары\" WHERE \"Группа\" = ? AND \"Наименование\" = ?"),
                         {itemGroup, itemName});
    if (deleted == 0)
        return false;
    tx.commit();
    stock_notices::Announce();
    return true;
}
