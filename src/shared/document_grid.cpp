/*
 * Draws one invoice from the "Отчет" table into a grid on a form, with its parties and totals in
 * boxes beside it. The caller hands over the grid and the boxes through Shared, together with the
 * row filter, the sort choice and the operation mode, before calling FillDocumentGrid. The grid is
 * laid out empty first, then one query supplies the lines, the first of which also names the
 * parties. The totals are written last and the control pointers in Shared are cleared, so they
 * must be set again before the next call.
 */
#include "shared/modes.h"
#include "shared/document_grid.h"

#include "platform/db/connection.h"
#include "platform/db/money.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/formats.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"

#include <cstdint>
#include <stdexcept>

namespace {

const QString kPaidYes = QStringLiteral("Да");
const QString kPaidNo = QStringLiteral("Нет");

// Column 0 has zero width: it keeps each line's "Код" in the grid without showing it. Widths and
// headings are matched by index, so a new column needs an entry in both arrays and a new count in
// layOut.
constexpr int kColumnWidths[8] = {0, 1000, 3500, 800, 800, 1500, 2000, 800};
const char* const kHeadings[8] = {"", "№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."};

// The party and total boxes are combo or text boxes; a label is accepted as well.
void setControlText(QWidget* w, const QString& text)
{
    // A null pointer fails all three casts, so a box the form did not supply is simply skipped.
    if (auto* combo = qobject_cast<forms::ComboBox*>(w))
        combo->setText(text);
    else if (auto* box = qobject_cast<forms::TextBox*>(w))
        box->setText(text);
    else if (auto* label = qobject_cast<forms::Label*>(w))
        label->setCaption(text);
}

void layOut(forms::FlexGrid& grid)
{
    grid.Clear();
    // One heading row and one blank row, which is also how an invoice without lines stays.
    grid.setRows(2);
    grid.setCols(8);
    grid.setFixedRows(1);
    grid.setFixedCols(2);
    for (int c = 0; c < 8; ++c) {
        grid.setColWidth(c, kColumnWidths[c]);
        grid.setTextMatrix(0, c, QString::fromUtf8(kHeadings[c]));
    }
    grid.setColAlignment(1, forms::flexAlignLeftTop);
    grid.setColAlignment(2, forms::flexAlignLeftTop);
    grid.setColAlignment(3, forms::flexAlignCenterCenter);
    grid.setColAlignment(7, forms::flexAlignRightCenter);
}

void showParties(const db::Value& from, const db::Value& to)
{
    // A write-off reads as going from the warehouse to "Списание".
    if (!from.isNull() && from.toString() == codes::kFromShortage) {
        // In a write-off the "Кому" field holds the warehouse, so it goes into the "from" box and
        // the marker itself into the "to" box. In both branches a null or empty party leaves its
        // box's text alone.
        if (!to.isNull() && !to.toString().isEmpty())
            setControlText(Shared.FromControl, to.toString());
        setControlText(Shared.ToControl, codes::kFromShortage);
        return;
    }
    if (!from.isNull() && !from.toString().isEmpty())
        setControlText(Shared.FromControl, from.toString());
    if (!to.isNull() && !to.toString().isEmpty())
        setControlText(Shared.ToControl, to.toString());
}

void releaseSlots()
{
    Shared.DocumentGrid = nullptr;
    Shared.FromControl = nullptr;
    Shared.ToControl = nullptr;
    Shared.TotalControl = nullptr;
    Shared.SumTotalControl = nullptr;
}

} // namespace

void FillDocumentGrid()
{
    auto* grid = qobject_cast<forms::FlexGrid*>(Shared.DocumentGrid.data());
    if (!grid)
        throw std::runtime_error("Нет таблицы накладной для заполнения.");
    layOut(*grid);

    // The unit comes from the item's first stock row, whichever warehouse it is in: the stock
    // rows of the invoice's goods are looked up once, not once per line.
    const QString sql =
        QStringLiteral("WITH o AS (SELECT \"Код\", \"Откого\", \"Кому\", \"Наименование\", \"Кво\", \"Цена\", "
                       "\"ЦенаР\", \"ФормаОп\", \"Группа\" FROM \"Отчет\"")
        + (Shared.SqlFilter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Shared.SqlFilter.text)
        + QStringLiteral(
              ") SELECT o.\"Код\", o.\"Откого\", o.\"Кому\", o.\"Наименование\", o.\"Кво\", o.\"Цена\", "
              "o.\"ЦенаР\", o.\"ФормаОп\", u.\"ЕдИзм\" FROM o LEFT JOIN (SELECT \"Наименование\", \"Группа\", "
              "\"ЕдИзм\", min(\"Код\") FROM \"Товары\" WHERE \"Наименование\" IN (SELECT \"Наименование\" FROM o) "
              "GROUP BY \"Наименование\", \"Группа\") u ON u.\"Наименование\" = o.\"Наименование\" COLLATE NOCASE "
              "AND u.\"Группа\" = o.\"Группа\" COLLATE NOCASE")
        + (Shared.SortByName ? QStringLiteral(" ORDER BY o.\"Наименование\" ASC, o.\"Код\" ASC")
                             : QStringLiteral(" ORDER BY o.\"Код\" ASC"));
    db::Recordset rs;
    try {
        // The filter's values are bound as parameters, apart from its text. In the joined subquery
        // min("Код") makes SQLite take "ЕдИзм" from the row with the lowest code in each group;
        // without it the unit could come from any row. The left join keeps lines whose goods have
        // no stock row.
        rs = mainDb().query(sql, Shared.SqlFilter.params);
    } catch (const db::Error&) {
        // An invoice that cannot be read is drawn as having no line.
    }

    // These two modes show "Цена" (field 5 of the query); the others show "ЦенаР" (field 6).
    const bool purchasePrice = Shared.OperationMode == modes::kPurchase || Shared.OperationMode == modes::kReturnToSupplier;
    // Wider than the 16 bits of a quantity, so a large invoice shows its true total.
    std::int64_t quantityTotal = 0;
    db::Money sumTotal;
    const auto& rows = rs.rows();
    const int n = static_cast<int>(rows.size());
    Shared.LoopCounter = 0;
    if (n > 0) {
        showParties(rows.front()[1], rows.front()[2]);
        // The earlier redraw state is put back after the loop, so a caller that had switched
        // drawing off keeps it off.
        const bool redraw = grid->Redraw();
        grid->setRedraw(false);
        // Heading, n lines and a blank row at the end: 3 lines make 5 rows, with row 4 blank.
        grid->setRows(n + 2);
        for (int r = 1; r <= n; ++r) {
            const auto& line = rows[r - 1];
            Shared.LoopCounter = r;
            grid->setTextMatrix(r, 0, line[0].toString());
            grid->setTextMatrix(r, 1, QString::number(r));
            grid->setTextMatrix(r, 2, line[3].toString());
            const db::Value& quantity = line[4];
            const db::Value& price = line[purchasePrice ? 5 : 6];
            // A null leaves its cells blank. A line with quantity 5 and no price still adds 5 to
            // the quantity total but nothing to the sum.
            if (!quantity.isNull()) {
                grid->setTextMatrix(r, 4, QString::number(quantity.toInt64()));
                quantityTotal += quantity.toInt64();
            }
            if (!price.isNull()) {
                grid->setTextMatrix(r, 5, forms::FormatCurrency(price.toMoney()));
                if (!quantity.isNull()) {
                    const QString shown = forms::FormatCurrency(price.toMoney() * quantity.toInt64());
                    grid->setTextMatrix(r, 6, shown);
                    // The total adds the sums as shown, each rounded to kopecks.
                    if (const auto value = db::Money::parse(shown))
                        sumTotal += *value;
                }
            }
            // A null "ФормаОп" counts as not paid.
            grid->setTextMatrix(r, 7, !line[7].isNull() && line[7].toString() == codes::kPaid ? kPaidYes : kPaidNo);
            if (!line[8].isNull())
                grid->setTextMatrix(r, 3, line[8].toString().toLower());
        }
        // Scrolls to the blank last row, so a long invoice opens at its end.
        grid->setTopRow(grid->Rows() - 1);
        grid->setRedraw(redraw);
    }

    // Reached without lines too, so the boxes then show zero totals, not those of an earlier
    // invoice.
    setControlText(Shared.TotalControl, QString::number(quantityTotal));
    setControlText(Shared.SumTotalControl, forms::FormatCurrency(sumTotal));
    releaseSlots();
}
