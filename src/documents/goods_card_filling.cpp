/*
 * Fills the goods card from the shared goods variables and the database, and finds the controls of
 * the invoice window for the card's other code. ShowGoodsCard loads the item first, then the
 * units, the size-grid names, the price names and the price, and builds the size grid last. The
 * steps run apart, so a failing query leaves the rest of the card filled. What the boxes end up
 * showing goes back into the shared variables, and from there into the card's own ShownItem.
 */
#include "documents/goods_card_filling.h"

#include "documents/goods_card.h"
#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/shared_variables.h"
#include "shared/size_grids.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

// Also a marker: readPrices in the catalogue edits compares the price box with these same words
// and then leaves the selling price alone. If only one copy changed, the text would count as a bad
// number and the save would be refused.
const QString kNoPrice = QStringLiteral("Цена отсутствует");
const QString kAddPriceName = QStringLiteral("Добавьте цену продажи");
const QString kUnitPrompt = QStringLiteral("Введите ->>>");

// One step of a procedure that goes on past its failures.
template <class F>
void step(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

frmИнфтов* card() { return forms::form<frmИнфтов>(); }

// Sets a grid's size in an order the grid accepts whatever it held before.
void layOut(forms::FlexGrid* g, int rows, int cols, int fixedRows, int fixedCols)
{
    // The fixed counts drop to 0 first, so a grid going from one fixed row to no rows does not
    // pass through a state with more fixed rows than rows.
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(rows);
    g->setCols(cols);
    g->setFixedRows(fixedRows);
    g->setFixedCols(fixedCols);
}

} // namespace

void FillUnitsCombo()
{
    frmИнфтов* f = card();
    f->Combo4->Clear();
    const db::Recordset rs =
        mainDb().query(QStringLiteral("SELECT \"Наименование\" FROM \"ЕдИзмерений\" ORDER BY \"Ключ\""));
    if (rs.RecordCount() == 0) {
        f->Combo4->setText(kUnitPrompt);
    } else {
        f->Combo4->setText(rs.rows().front().at(0).toString());
        for (const auto& row : rs.rows())
            f->Combo4->AddItem(row.at(0).toString());
    }
    // An item on the card shows its own unit, as its stock row in the card's warehouse holds it:
    // the first of the list in its place would be stored with the item's next line or edit.
    if (!Shared.IsNewGoods && !Shared.ItemName.isEmpty()) {
        // The comparison sorts true before false under DESC, so the row of the card's warehouse
        // wins; without one, the row with the lowest "Код" does. With rows 5 (another warehouse)
        // and 9 (the card's), the unit of row 9 is shown.
        const db::Value unit = mainDb().scalar(
            QStringLiteral("SELECT \"ЕдИзм\" FROM \"Товары\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
                           "ORDER BY (\"Склад\" = ?) DESC, \"Код\" LIMIT 1"),
            {Shared.GoodsGroup, Shared.ItemName, f->CardWarehouse});
        if (!unit.isNull() && !unit.toString().isEmpty())
            f->Combo4->setText(unit.toString());
    }
    // RenameUnit looks for the old unit by this value, so it is read back from the box after the
    // last change of its text.
    Shared.SelectedUnit = f->ShownItem.SelectedUnit = f->Combo4->Text();
}

void ClearSizeGrid()
{
    forms::FlexGrid* g = card()->MSFРазмернаяСетка;
    g->Clear();
    layOut(g, 0, 0, 0, 0);
    g->setBackColorBkg(forms::vbButtonFace);
    g->setEnabled(false);
}

void ShowGoodsCard()
{
    if (Shared.ItemName.isEmpty() && !Shared.IsNewGoods)
        return;
    frmИнфтов* f = card();
    db::Connection& c = mainDb();

    step([] { LoadGoodsCard(); });
    step([] { FillUnitsCombo(); });
    if (Shared.IsNewGoods) {
        step([&] {
            f->Combo2->Clear();
            const db::Recordset rs = c.query(QStringLiteral(
                "SELECT \"Наименование\" FROM \"Сетка\" GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
            f->Combo2->setText(QStringLiteral("Выбор  сетки"));
            for (const auto& row : rs.rows())
                f->Combo2->AddItem(row.at(0).toString());
        });
        f->Text4->setText(kNoPrice);
    } else {
        if (Shared.SizeKind != codes::kNoGrid) {
            f->Label1->setCaption(QStringLiteral("Размерная сетка: ") + Shared.SizeGridName.toUpper());
            f->Combo2->setText(Shared.SizeGridName);
        } else {
            step([] { ClearSizeGrid(); });
            f->Combo2->setText(QStringLiteral("Выбор сетки"));
        }
        f->Text2->setText(Shared.ItemName);
        f->Text3->setText(Shared.PurchasePrice.toPlainString());
    }
    step([&] {
        f->Combo3->Clear();
        const std::vector<db::Value> names = SellingPriceNames();
        if (names.empty()) {
            f->Combo3->setText(kAddPriceName);
            return;
        }
        f->Combo3->setText(names.front().toString());
        for (const db::Value& name : names)
            f->Combo3->AddItem(name.toString());
    });
    // Runs after the price names are listed: the first name stands only until the one whose price
    // equals the item's retail price replaces it.
    step([&] {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Наименование\" FROM \"Цены\" WHERE \"Мкод\" = ? AND \"Цена\" = ? ORDER BY \"Ключ\""),
            {Shared.ItemCode, Shared.RetailPrice});
        if (rs.RecordCount() == 0) {
            f->Text4->setText(kNoPrice);
            return;
        }
        f->Text4->setText(Shared.RetailPrice.toPlainString());
        f->Combo3->setText(rs.rows().front().at(0).toString());
    });
    // RenamePriceName uses this as the old name, so it must be taken once both steps above have
    // settled the box.
    Shared.SelectedPriceName = f->Combo3->Text();
    if (Shared.SizeKind != codes::kNoGrid) {
        Shared.SqlFilter.clear();
        // BuildSizeGrid takes no arguments, so the filter and the target grid are set before the
        // call.
        Shared.CurrentControl = f->MSFРазмернаяСетка;
        step([] { BuildSizeGrid(); });
    }
    // Comes last, or ShownItem would keep the price name of the item shown before.
    f->TakeShownItem();
}

InvoiceControls invoiceWindow()
{
    InvoiceControls w;
    w.form = forms::Registry::instance().Load(QStringLiteral("frmНакладные"));
    if (!w.form)
        throw std::runtime_error("Окно накладной не открывается.");
    auto need = [&](auto*& slot, const char* name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        // The type sought follows from the field's own pointer type, so a control with the right
        // name but another type counts as missing. The pointers belong to the loaded window and
        // must be fetched again once it is unloaded.
        slot = w.form->findChild<T*>(QString::fromUtf8(name));
        if (!slot)
            throw std::runtime_error(std::string("В окне накладной нет поля ") + name + ".");
    };
    need(w.Combo1, "Combo1");
    need(w.Combo2, "Combo2");
    need(w.DTPicker1, "DTPicker1");
    need(w.DTPicker2, "DTPicker2");
    need(w.Label1, "Label1");
    need(w.MSFНакладная, "MSFНакладная");
    need(w.Text1, "Text1");
    need(w.Text2, "Text2");
    return w;
}
