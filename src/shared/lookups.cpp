#include "shared/lookups.h"

#include "platform/db/connection.h"
#include "platform/forms/flex_grid.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"

#include <QStringList>

namespace {

// The tables each lookup may name; anything else is treated as a table that cannot be read.
const QStringList kCodeTables = {QStringLiteral("Товары"), QStringLiteral("Контрагенты")};
const QStringList kGroupTables = {QStringLiteral("Отчет"), QStringLiteral("Товары")};

QString quoted(const QString& table) { return QChar('"') + table + QChar('"'); }

} // namespace

void LoadGoodsCard()
{
    db::Connection& c = mainDb();
    try {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Мкод\", \"Размерность\", \"ЕдИзм\", \"Группа\", \"Сетка\" FROM \"Товары\" "
                           "WHERE \"Группа\" = ? AND \"Наименование\" = ? ORDER BY \"Код\" LIMIT 1"),
            {Shared.GoodsGroup, Shared.ItemName});
        if (rs.RecordCount() > 0) {
            Shared.ItemCode = rs.Fields(0).toString();
            Shared.SizeKind = rs.Fields(1).toString();
            Shared.GoodsUnit = rs.Fields(2).toString();
            Shared.GoodsGroup = rs.Fields(3).toString();
            if (Shared.SizeKind != codes::kNoGrid && !rs.Fields(4).isNull())
                Shared.SizeGridName = rs.Fields(4).toString();
        }
    } catch (const db::Error&) {
    }
    try {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Цена\", \"ЦенаР\" FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                           "ORDER BY \"Код\" DESC LIMIT 1"),
            {Shared.GoodsGroup, Shared.ItemName});
        if (rs.RecordCount() > 0) {
            // An empty price keeps the one held before, as a failed conversion would.
            if (!rs.Fields(0).isNull())
                Shared.PurchasePrice = rs.Fields(0).toMoney();
            if (!rs.Fields(1).isNull())
                Shared.RetailPrice = rs.Fields(1).toMoney();
        }
    } catch (const db::Error&) {
    }
}

void NextItemCode()
{
    Shared.ItemCode = codes::kNoItemCode;
    if (!kCodeTables.contains(Shared.LookupTable))
        return;
    try {
        db::Connection& c = mainDb();
        const QString table = quoted(Shared.LookupTable);
        if (c.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt64() == 0) {
            Shared.ItemCode = QStringLiteral("1");
            return;
        }
        const double greatest = c.scalar(QStringLiteral("SELECT max(val(\"Мкод\")) FROM ") + table).toDouble();
        Shared.ItemCode = QString::number(static_cast<std::int64_t>(greatest) + 1);
    } catch (const db::Error&) {
    }
}

void LoadGoodsGridKind()
{
    try {
        const db::Recordset rs = mainDb().query(
            QStringLiteral("SELECT \"Размерность\", \"Сетка\" FROM \"Товары\" WHERE \"Наименование\" = ? "
                           "AND \"Группа\" = ? ORDER BY \"Код\" DESC LIMIT 1"),
            {Shared.ItemName, Shared.GoodsGroup});
        if (rs.RecordCount() == 0)
            return;
        // Exact: a lower-case letter is no grid kind.
        const QString kind = rs.Fields(0).toString();
        Shared.SizeKind = (kind == codes::kSizesAndHeights || kind == codes::kSizesOnly) ? kind : codes::kNoGrid;
        if (!rs.Fields(1).isNull())
            Shared.SizeGridName = rs.Fields(1).toString();
    } catch (const db::Error&) {
    }
}

void LookUpGoodsGroup()
{
    auto* grid = qobject_cast<forms::FlexGrid*>(Shared.CurrentControl.data());
    if (!grid || !kGroupTables.contains(Shared.LookupTable))
        return;
    const int row = grid->Row();
    if (row < 0 || row >= grid->Rows() || grid->Cols() < 1)
        return;
    bool numeric = false;
    const qlonglong key = grid->TextMatrix(row, 0).trimmed().toLongLong(&numeric);
    if (!numeric)
        return;
    try {
        const db::Value group = mainDb().scalar(
            QStringLiteral("SELECT \"Группа\" FROM ") + quoted(Shared.LookupTable) + QStringLiteral(" WHERE \"Код\" = ?"),
            {key});
        if (!group.isNull())
            Shared.GoodsGroup = group.toString();
    } catch (const db::Error&) {
    }
}
