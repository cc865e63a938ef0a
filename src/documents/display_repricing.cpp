#include "documents/display_repricing.h"

#include "documents/invoice_window.h"
#include "platform/db/connection.h"
#include "platform/db/conversions.h"
#include "platform/forms/formats.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <optional>
#include <unordered_map>

using namespace forms;

namespace {

const QString kPurchasePrice = QStringLiteral("Цена закупки");
const QString kNoPrice = QStringLiteral("нет");

// The lookup indexes the repricing once made for itself: one set-based query needs none of them,
// and whatever an earlier run left of them goes, as it always has.
void dropLookupIndexes(db::Connection& c)
{
    for (const QString& sql : {schema::index::kDropGroupName, schema::index::kDropGoodsCode, schema::index::kDropPrice})
        try {
            c.execute(sql);
        } catch (const db::Error&) {
        }
}

struct LinePrices {
    db::Value purchase;  // the line's Цена
    db::Value named;     // the named price of its goods
};

// The prices of the lines with these keys. The goods item's code comes from its first stock row
// and the named price from the first price row of that code, as the goods card reads them. Only
// the stock rows of the invoice's goods are ranked: ranking every row costs the collation dearly.
std::unordered_map<qint64, LinePrices> readPrices(const QJsonArray& keys, const QString& priceName)
{
    std::unordered_map<qint64, LinePrices> found;
    db::Connection& c = mainDb();
    try {
        const db::Recordset rs = c.query(
            QStringLiteral(
                "WITH l AS (SELECT \"Код\", \"Группа\", \"Наименование\", \"Цена\" FROM \"Отчет\" "
                "  WHERE \"Код\" IN (SELECT CAST(value AS INTEGER) FROM json_each(?1))), "
                "g AS (SELECT \"Группа\", \"Наименование\", \"Мкод\", row_number() OVER "
                "  (PARTITION BY \"Группа\", \"Наименование\" ORDER BY \"Код\") AS n FROM \"Товары\" t "
                "  WHERE EXISTS (SELECT 1 FROM l WHERE l.\"Группа\" = t.\"Группа\" AND l.\"Наименование\" = t.\"Наименование\")), "
                "p AS (SELECT \"Мкод\", \"Цена\", row_number() OVER (PARTITION BY \"Мкод\" ORDER BY \"Ключ\") AS n "
                "  FROM \"Цены\" WHERE \"Наименование\" = ?2) "
                "SELECT l.\"Код\", l.\"Цена\", p.\"Цена\" FROM l "
                "LEFT JOIN g ON g.n = 1 AND g.\"Группа\" = l.\"Группа\" AND g.\"Наименование\" = l.\"Наименование\" "
                "LEFT JOIN p ON p.n = 1 AND p.\"Мкод\" = g.\"Мкод\""),
            {QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)), priceName});
        for (const auto& row : rs.rows())
            found[row[0].toInt64()] = LinePrices{row[1], row[2]};
    } catch (const db::Error&) {
        // Lines that cannot be read are shown as such below.
    }
    dropLookupIndexes(c);
    return found;
}

} // namespace

void ApplyPriceKindToGrid(frmНакладные& window)
{
    WaitCursor wait;
    FlexGrid* grid = window.MSFНакладная;
    if (grid->Rows() < 3)
        return;
    setStatusText(QStringLiteral("Загрузка данных! Подождите, пожалуйста..."));
    Shared.Amount = db::Money();

    const QString kind = window.Combo3->Text();
    const bool purchase = kind == kPurchasePrice;
    const int last = grid->Rows() - 2;
    QJsonArray keys;
    std::vector<std::optional<qint64>> rowKeys(last + 1);
    for (int r = 1; r <= last; ++r) {
        bool numeric = false;
        const qint64 key = grid->TextMatrix(r, 0).trimmed().toLongLong(&numeric);
        if (numeric) {
            rowKeys[r] = key;
            keys.append(key);
        }
    }
    const auto prices = readPrices(keys, kind);

    for (int r = 1; r <= last; ++r) {
        const auto it = rowKeys[r] ? prices.find(*rowKeys[r]) : prices.end();
        const bool read = it != prices.end();
        std::optional<db::Money> price;
        if (purchase) {
            if (!read) {
                // A line that cannot be read keeps the price it showed.
                price = db::Money::parse(grid->TextMatrix(r, 5));
            } else if (it->second.purchase.isNull()) {
                grid->setTextMatrix(r, 5, QString());
                grid->setTextMatrix(r, 6, QString());
            } else {
                price = it->second.purchase.toMoney();
            }
        } else if (read && !it->second.named.isNull()) {
            price = it->second.named.toMoney();
        } else {
            grid->setRow(r);
            grid->setColAlignment(5, flexAlignRightCenter);
            grid->setColAlignment(6, flexAlignRightCenter);
            grid->setTextMatrix(r, 5, kNoPrice);
            grid->setTextMatrix(r, 6, kNoPrice);
        }
        if (!price)
            continue;
        const auto quantity = static_cast<std::int64_t>(std::llround(db::Val(grid->TextMatrix(r, 4))));
        const QString sum = FormatCurrency(*price * quantity);
        grid->setTextMatrix(r, 5, FormatCurrency(*price));
        grid->setTextMatrix(r, 6, sum);
        // The total adds the sums as shown, each rounded to kopecks, as the drawing does.
        if (const auto shown = db::Money::parse(sum))
            Shared.Amount += *shown;
    }

    wait.release();
    setStatusText(QStringLiteral("Данные загружены!"));
    window.Text2->setText(FormatCurrency(Shared.Amount));
}
